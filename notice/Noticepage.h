// What the two printed pages of the notice share.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TMemIniFile;
class TQRBand;
class TQRLabel;
class TQuickRep;

// What the two printed pages of the notice share: an A4 report with one
// title band that holds the page's fixed texts, frames and one printable
// label per field, named like the editor's field, filled from "NOTICE" just
// before the page is laid out.
class TNoticePrintForm {
public:
    TNoticePrintForm();
    virtual ~TNoticePrintForm();
    TNoticePrintForm(const TNoticePrintForm &) = delete;
    TNoticePrintForm &operator=(const TNoticePrintForm &) = delete;

    std::unique_ptr<TQuickRep> QRMain;
    TQRBand *QRTitle = nullptr;
    TMemIniFile *FIni = nullptr; // the editor's, not owned
    bool FBlank = false;

    // Sets every field label's caption by its Tag: 1 the stored text, 2 ■ or
    // □ for a stored state, 3 a stored box text or □; all empty or □ in blank
    // mode. Raises Exception without an ini to read.
    void QRTitleBeforePrint();
    // Makes the page with make, gives it the ini and the blank mode, and
    // prepares it. False after an error, shown owned by editor.
    static bool Prepare(QWidget *editor, const std::function<TNoticePrintForm *()> &make,
                        TMemIniFile *ini, bool blank);
    // The label of that name on the page, or null.
    TQRLabel *Label(const QString &name) const;

    // A piece of a printed line: a fixed text, or the field of that name.
    struct Piece {
        QString text;
        QString field;
        double widthMm = 0; // fields only; 0: from the field's byte limit
    };
    using Line = QList<Piece>;
    static Piece T(const QString &text) { return {text, {}, 0}; }
    static Piece F(const QString &field, double widthMm = 0) { return {{}, field, widthMm}; }

protected:
    // Places the lines one below the other from the current top, in a frame
    // with the heading in its first column (no frame without a heading).
    void Section(const QString &heading, const QList<Line> &lines);
    void Footnote(double top, const QString &name1, const QString &name2);
    TQRLabel *Text(double left, double top, const QString &caption, const QString &name = {});
    TQRLabel *Field(const QString &name, double left, double top, double widthMm);
    // The articles of the work rules: ○詳細は、就業規則第…条～第…条、… for
    // the edit boxes prefix1 … prefixN.
    static Line Articles(const QString &prefix, int count);
    // A line "lead ■有(…)　■無": the radio buttons pair1 and pair0 with the
    // edit box between them.
    static Line YesNo(const QString &lead, const QString &pair, const QString &open,
                      const QString &edit, double widthMm, const QString &close);
    double m_top = 0; // millimetres from the band's top

private:
    double place(const Line &line, double left, double top);
};
