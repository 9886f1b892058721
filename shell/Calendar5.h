// The data maintenance menu: backup, restore and clearing of old data.
#pragma once

#include "shell/Menuform.h"

#include <memory>

namespace Ui {
class TFrmCalendar5;
}

// The data maintenance menu: backup, restore and clearing of old data.
class TFrmCalendar5 : public TPaintedMenuForm {
    Q_OBJECT
public:
    explicit TFrmCalendar5(QWidget *owner = nullptr);
    ~TFrmCalendar5() override;
    void FormCreate();

private:
    std::unique_ptr<Ui::TFrmCalendar5> ui;
};

void ShowMaintenanceMenu(QWidget *owner);
