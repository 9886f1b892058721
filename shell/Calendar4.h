// The branch data menu: import, export and removal of branch data.
#pragma once

#include "shell/Menuform.h"

#include <memory>

namespace Ui {
class TFrmCalendar4;
}

// The branch data menu: import, export and removal of branch data.
class TFrmCalendar4 : public TPaintedMenuForm {
    Q_OBJECT
public:
    explicit TFrmCalendar4(QWidget *owner = nullptr);
    ~TFrmCalendar4() override;
    void FormCreate();

private:
    std::unique_ptr<Ui::TFrmCalendar4> ui;
};

void ShowBranchDataMenu(QWidget *owner);
