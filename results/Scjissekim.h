// Monthly results entry: one staff member's month of actual times.
#pragma once

#include <QWidget>

// Monthly results entry, the first tab of the results area. The area reaches
// its hidden buttons (SpbDaySelect, SpbPrint) by name.
class TFrmJissekiMonth : public QWidget {
    Q_OBJECT
public:
    explicit TFrmJissekiMonth(QWidget *owner = nullptr);
    ~TFrmJissekiMonth() override;

    // The tab's refresh when it is shown.
    void FormShow();
    // The leave question: saves unsaved changes silently; false keeps the
    // user on the tab (a failed save not passed over).
    bool QuerySave();
};
