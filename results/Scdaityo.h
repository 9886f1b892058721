// Wage ledger screen: one member's pay year.
#pragma once

#include <QWidget>

// Wage ledger screen, the third tab of the results area. The area reaches its
// hidden buttons (SpbPrint, SbtnPrevYear, SbtnNextYear) by name.
class TFrmDaityo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDaityo(QWidget *owner = nullptr);
    ~TFrmDaityo() override;

    // The tab's refresh when it is shown.
    void FormShow();
    // The leave check: saves typed figures; false keeps the user on the tab.
    bool CanLeave();
};
