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

// What becomes of the user's clicks and keys during a pause.
enum class TPauseInput {
    Held,     // they wait until the pause ends, so the steps a screen reports run on
    Answered, // they are handled at once, so a stop button answers between mails
};

// Waits the milliseconds while the windows keep painting; no wait at all for
// none or fewer.
void Pause(int milliseconds, TPauseInput input = TPauseInput::Held);

} // namespace Waitcursor
