// A window that steps aside while a screen opened from it runs.
#pragma once

#include <QPoint>
#include <QPointer>

class QWidget;

// Hides the window a screen was opened from for as long as the screen runs,
// and shows it again where the user left it. A dialog's own hide would end
// the modal loop it may be running in, so the owner is hidden as a plain
// window: when the screen closes, the owner is back in its loop and takes
// clicks and keys again.
class THiddenOwner {
public:
    explicit THiddenOwner(QWidget *owner);
    ~THiddenOwner();
    THiddenOwner(const THiddenOwner &) = delete;
    THiddenOwner &operator=(const THiddenOwner &) = delete;

private:
    QPointer<QWidget> m_owner;
    QPoint m_place;
};
