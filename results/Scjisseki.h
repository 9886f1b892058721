// Results area: the results entry, pay slips, wage ledger and annual graph as tabs.
#pragma once

#include <QWidget>

class TFrmKyuyo;

// The results area opened from the menu for the month just chosen.
class TFrmJisseki : public QWidget {
    Q_OBJECT
public:
    explicit TFrmJisseki(QWidget *owner = nullptr);
    ~TFrmJisseki() override;

    // Long work inside a tab turns the toolbar off (busy) and on again;
    // results settings and help stay as they are.
    void SetBusy(bool busy);
};

// The open results area and its pay-slip tab; null while none is open.
extern TFrmJisseki *FrmJisseki;
extern TFrmKyuyo *FrmKyuyo;

// Opens the results area modally for the month loaded into the cache.
void ShowJisseki(QWidget *owner, int day);
