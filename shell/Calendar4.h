// The branch data menu: import, export and removal of branch data.
#pragma once

#include <QDialog>

#include <memory>

class TPaintedMenu;
namespace Ui {
class TFrmCalendar4;
}

// The branch data menu: import, export and removal of branch data.
class TFrmCalendar4 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalendar4(QWidget *owner = nullptr);
    ~TFrmCalendar4() override;
    void FormCreate();
    TPaintedMenu *Menu() const { return m_menu; }

private:
    std::unique_ptr<Ui::TFrmCalendar4> ui;
    TPaintedMenu *m_menu = nullptr;
};

void ShowBranchDataMenu(QWidget *owner);
