// Pay-slip screen: the month's payees and their slips.
#pragma once

#include <QWidget>

// Pay-slip screen, the second tab of the results area. The area reaches its
// hidden buttons (SpbDaySelect, SpbPrint) by name.
class TFrmKyuyo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmKyuyo(QWidget *owner = nullptr);
    ~TFrmKyuyo() override;

    // The tab's refresh when it is shown.
    void FormShow();
};
