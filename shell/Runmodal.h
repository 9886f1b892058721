// Opening a screen modally in place of its owner, as every menu item does.
#pragma once

#include <functional>

class QWidget;

namespace Calendar {
// Opens a screen the way every menu item does: the owner hides while the
// screen runs, an escaped error is shown, and the owner shows again.
void RunModal(QWidget *owner, const std::function<void()> &screen);
} // namespace Calendar
