// The wait cursor of long work, and pauses that keep the windows painting.
#pragma once

// The wait cursor while a screen's long work runs, and the pauses the
// screens make between the steps they report.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool m_set;
};

namespace Waitcursor {
// Waits the milliseconds while the windows keep painting; the user's input
// waits until the pause ends.
void Pause(int milliseconds);
} // namespace Waitcursor
