// The names of the fixed allowances.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"

#include "masters/Confform.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
namespace Ui {
class TconfteatenameForm;
}

namespace Confteatename {

// How many valid staff history rows hold an amount for the allowance: the
// rows whose amount is cleared when its name is erased. False with the
// error text when the rows cannot be read.
[[nodiscard]] bool CountAmountRows(const TMSystem &system, int allowance, int &rows,
                                   QString &error);

} // namespace Confteatename

// The names of the fixed allowances. Only allowances 1-4 are offered; the
// others are written back as read.
class TconfteatenameForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfteatenameForm(QWidget *owner);
    ~TconfteatenameForm() override;

    void FormShow() override;
    bool FormCloseQuery() override;
    void cmbShimebiChange();
    void EditTeateName1Exit(QLineEdit *edit);
    // True when the names were stored.
    bool btnKihonExecClick();
    void btnKihonRollbackClick();

    Ui::TconfteatenameForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void readSystem();
    void showNames();

    std::unique_ptr<Ui::TconfteatenameForm> ui;
    std::array<QLineEdit *, 8> m_edits{};
    TMSystem m_system;
    TSqlStatements m_sql;
};

// True when at least one save succeeded.
bool ShowConfTeateName(QWidget *owner);
