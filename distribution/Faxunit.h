// The recruitment sheet: up to six job offers side by side, kept with the
// sender block and the address book in dat/kqsfax.ini.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmFax;
}
class QPainter;
class TMemIniFile;
class TStringGrid;

// スタッフ募集情報作成. The sheet ini is the open copy of the settings file;
// the dialogs of the sheet read and write it through FrmFax.
class TFrmFax : public QDialog {
    Q_OBJECT
public:
    static constexpr int Offers = 6;     // job offer columns 1 to 6
    static constexpr int Items = 13;     // rows 0 to 12
    static constexpr int CellBytes = 30; // Shift-JIS bytes per cell
    static constexpr int MessageBytes = 80;

    TFrmFax(QWidget *owner, int mode, const QString &iniPath);
    ~TFrmFax() override;

    void FormShow();
    // Frees the sheet ini without writing it and reads the file again.
    void ReopenIni();
    // Ends a cell edit in progress so that its text is committed.
    void CommitGridEdit();
    // Writes the 78 cells into "DEFAULT" of the sheet ini (memory only).
    void SaveSheetCells();
    void LoadSheet();
    // Writes the sheet ini to disk; false with the error text when it fails.
    [[nodiscard]] bool WriteIni(QString &error);

    TMemIniFile *SheetIni() const { return m_ini.get(); }
    int ResultFlag() const { return m_resultFlag; }
    void AddResult(int result) { m_resultFlag |= result; }
    Ui::TFrmFax *Form() const { return ui.get(); }

    void SpbDeleteClick();
    void SpbCopyClick();
    void SpbPasteClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitColumns();
    void RadioClick();
    void EditChange(const QString &name, const QString &text);
    void SGMainSetEditText(int col, int row, const QString &text);
    void SGMainKeyDown(int &key);
    void SGMainDrawCell(QPainter *p, int col, int row, const QRect &r, int state);

    std::unique_ptr<Ui::TFrmFax> ui;
    std::unique_ptr<TMemIniFile> m_ini;
    QStringList m_clipboard;
    QString m_iniPath;
    QString m_lastEditText;
    int m_mode = 0;
    int m_resultFlag = 0;
    bool m_closing = false;
};

// The open sheet, or null.
extern TFrmFax *FrmFax;

// Opens the sheet modally over the hidden owner; the result is the sheet's
// result flag.
int ShowFaxRecruitSheet(QWidget *owner, int mode, const QString &iniPath);

namespace Faxunit {
// "GRID" + column and row, two digits each.
QString CellKey(int col, int row);
} // namespace Faxunit
