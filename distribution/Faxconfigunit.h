// The sender block and the address book of the recruitment sheet.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class TFrmFaxConfig;
}
class QLineEdit;
class QPainter;
class TCustomIniFile;
struct TMailInfo;

// The fields of the sender block ("SETTINGS") and of one address-book entry,
// in the order they are written: the key is the edit's name.
namespace Faxconfigunit {

struct TField {
    const char *Sender;
    const char *Recipient;
    int Bytes;     // Shift-JIS bytes the edit takes
    bool Japanese; // typed with the Japanese input method
};
extern const TField Fields[10];

// The ini of the open sheet; raises Exception when no sheet is open.
TCustomIniFile &SheetIni();

QStringList SenderKeys();
QStringList RecipientKeys();

// The address-book sections of the sheet ini: every section whose name has
// 14 characters, in ascending order (the order they were made in).
QStringList RecipientSections(TCustomIniFile &ini);
// The section of a new entry: the time as "YYYYMMDDHHNNSS", moved on by a
// second while a section of that name exists.
QString NewSectionName(TCustomIniFile &ini, const QDateTime &now);
// Changes one section of the sheet ini and writes the file; when the write
// fails the section is put back as it was, so that the address book shows
// what the file holds. False with the reason.
[[nodiscard]] bool ChangeSection(TCustomIniFile &ini, const QString &section,
                                 const std::function<void()> &change, QString &error);
// "<" or ">" would break the mail header the name goes into.
bool HasAngleBrackets(const QString &text);

// The edits of a sender or recipient form: byte limits, input mode, the
// selected colour while the edit has the focus.
void SetUpEdits(QDialog *form, const QStringList &keys);
void ColourOnEntry(QLineEdit *edit, bool entering);

} // namespace Faxconfigunit

// FAX送信票の設定: the sender block of every cover and mail, and the list of
// recipients. Works on the open sheet's ini and writes the file itself.
class TFrmFaxConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFaxConfig(QWidget *sheet);
    ~TFrmFaxConfig() override;

    void FormShow();
    void LoadSender();
    // Writes the sender into "SETTINGS" and the whole sheet ini to disk.
    [[nodiscard]] bool SaveSender(QString &error);
    void LoadRecipientList();
    void FitListColumns();
    Ui::TFrmFaxConfig *Form() const { return ui.get(); }

    void BtnOKClick();
    void BtnSettingClick();
    void BtnNewClick();
    void BtnUpdateClick();
    void BtnDeleteClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The checks and saves that 保存 and 設定 share; the mail record as it
    // stands afterwards. False when a check refused or a write failed.
    bool saveSenderAndMail(TMailInfo &info);
    void selectRow(int row);
    void MSMainDrawCell(QPainter *p, int col, int row, const QRect &r, int state);

    std::unique_ptr<Ui::TFrmFaxConfig> ui;
};

void ShowFaxConfig(QWidget *sheet);
