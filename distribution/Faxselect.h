// Recipient choice of the recruitment sheet: which address-book entries get it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmFaxSelect;
}

namespace Faxselect {
constexpr int ColumnBytes = 41;
// One line of the list: company, department and person, each in a column of
// 41 Shift-JIS bytes (cut without splitting a character, then padded with
// blanks), so that the lines line up in the fixed-pitch font.
QString ListLine(const QString &company, const QString &department, const QString &person);
} // namespace Faxselect

// 送信先選択: the address book as a list in which several entries can be
// chosen; the result holds the chosen section names in list order.
class TFrmFaxSelect : public QDialog {
    Q_OBJECT
public:
    TFrmFaxSelect(QWidget *sheet, QStringList &result);
    ~TFrmFaxSelect() override;

    void LoadRecipients();
    void CBSelectAllClick();
    void BtnOKClick();
    Ui::TFrmFaxSelect *Form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TFrmFaxSelect> ui;
    QStringList m_sections;
    QStringList &m_result;
};

extern TFrmFaxSelect *FrmFaxSelect;

// Lets the user tick entries of the sheet's address book. The result holds
// the section names of the chosen entries in list order; true when at least
// one was chosen.
bool SelectFaxRecipients(QWidget *sheet, QStringList &result);
