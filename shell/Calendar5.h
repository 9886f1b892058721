// The data maintenance menu: backup, restore and clearing of old data.
#pragma once

#include <QDialog>

#include <memory>

class TPaintedMenu;
namespace Ui {
class TFrmCalendar5;
}

// The data maintenance menu: backup, restore and clearing of old data.
class TFrmCalendar5 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalendar5(QWidget *owner = nullptr);
    ~TFrmCalendar5() override;
    void FormCreate();
    TPaintedMenu *Menu() const { return m_menu; }

private:
    std::unique_ptr<Ui::TFrmCalendar5> ui;
    TPaintedMenu *m_menu = nullptr;
};

void ShowMaintenanceMenu(QWidget *owner);
