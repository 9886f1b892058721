// The start-up password editor.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TconfpasswordForm;
}

// The start-up password editor: the current password is checked against the
// stored hash before the new one, typed twice, is stored.
class TconfpasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TconfpasswordForm(QWidget *owner = nullptr);
    ~TconfpasswordForm() override;

    void EdtNewPasswordChange();
    void BtnOKClick();

    Ui::TconfpasswordForm *Form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TconfpasswordForm> ui;
};

// Opens the editor modally over the owner; errors pass to the caller.
void ShowConfPassword(QWidget *owner);
