// One entry of the recruitment sheet's address book, new or changed.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmFaxToInput;
}

// 宛先登録: the ten fields of one recipient. A new entry leaves the dialog
// open for the next one; a changed entry closes it.
class TFrmFaxToInput : public QDialog {
    Q_OBJECT
public:
    // section: the entry to change, or empty for new entries.
    TFrmFaxToInput(QWidget *owner, const QString &section);
    ~TFrmFaxToInput() override;

    void FormShow();
    void BtnSaveClick();
    Ui::TFrmFaxToInput *Form() const { return ui.get(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmFaxToInput> ui;
    QString m_section;
};

void ShowFaxToInput(QWidget *owner, const QString &section);
