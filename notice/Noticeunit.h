// The editor of one staff member's notice of working conditions.
#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class TMemIniFile;
namespace Ui {
class TFrmNoticeForm;
}

// The notice of working conditions of one staff member. The staff data comes
// from sections "STAFF" and "SYSTEM" of the exchange file; what the user types
// is kept in its section "NOTICE", which the caller stores with the staff
// member between openings.
class TFrmNotice : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNotice(QWidget *owner);
    ~TFrmNotice() override;

    int FPrinted = 0;   // 1 once the notice was printed
    int FBlankMode = 0; // 1: print the empty form
    QString FIniPath;   // the exchange file
    std::unique_ptr<TMemIniFile> FIni;

    // Opens the exchange file and fills the editor. Raises Exception when the
    // file cannot be read or the contract dates are missing or wrong; nothing
    // is then written back.
    void FormShow();
    // Writes the entries into "NOTICE" and the whole file back. Raises
    // Exception when the file cannot be written. Does nothing before a
    // completed FormShow, so a failed opening never overwrites stored entries.
    void SbtnSaveClick();
    // Saves when the editor was filled; the opener calls it before deleting.
    void FormDestroy();
    bool Loaded() const { return m_loaded; }

    void FillFromStaff(TMemIniFile &ini);
    void TransferNotice(TMemIniFile &ini, bool save);
    // The enable rules of every check box and radio button, as they stand.
    void ApplyEnableRules();
    void ApplyTermRule();

    // "%4.4d" of the value: the hour into hourLabel, the two minute digits into
    // minuteLabel; a value below 0 empties both. With the next-day mark an
    // hour of 24 or more shows as 翌 and the hour of the next day.
    static void FormatHHMM(int value, QLabel *hourLabel, QLabel *minuteLabel, bool nextDayMark);
    // Empty for 0 or less; grouped thousands with separators.
    static QString FormatAmount(int value, bool separators);
    // The date of an eight-digit text yyyymmdd; raises Exception when the
    // text is not one or the day does not exist.
    static QDate ParseYYYYMMDD(const QString &text);

    // Whether the key was the form's: Enter moves on through the fields.
    bool FormKeyPress(QWidget *focused, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void SbtnExitClick();
    void SbtnPrintClick();
    void SbtnPrintAllClick();
    void PageDrawTab(QWidget *tabBar);
    void Edit1YEnter(QWidget *field);
    void Edit1YExit(QWidget *field);
    void Cbox1Handan5Click(QAbstractButton *button);
    void Rbtn5Jikangai1Click(QAbstractButton *button);
    void Rbtn6HiteiWClick();
    void ClearEqualBand(int band);
    void SetPanelEdits(QWidget *panel, bool on);
    void SetEditState(QLineEdit *edit, bool on);
    void SetBreakEditState(QLineEdit *edit);
    void saveGuarded();

    QLabel *label(const QString &name) const;
    QLineEdit *edit(const QString &name) const;

    std::unique_ptr<Ui::TFrmNoticeForm> ui;
    bool m_loaded = false;
    QHash<QAbstractButton *, std::function<void()>> m_clickHandlers;
};

// The dialog of the running OpenKQSNotice call, or null.
extern Q_DECL_EXPORT TFrmNotice *FrmNotice;

extern "C" {
// Shows the notice of the exchange file at iniPath (zero-terminated UTF-8)
// modally, owned by owner (the caller's QWidget*). Returns 1 when the notice
// was printed while the dialog was open, else 0. Every error is shown here.
Q_DECL_EXPORT int OpenKQSNotice(void *owner, int blankMode, const char *iniPath);
}
