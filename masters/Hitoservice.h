// The staff master's actions on the staff edit buffer, without a window: each
// says what happened and the screen shows it.
#pragma once

#include "foundation/Confhitobuf.h"

#include <QString>

// What the staff master's edit area is doing: browsing, or one of the four
// edits its command buttons start.
enum class THitoEditMode : quint8 {
    Browse,      // nothing edited; the lists and commands are free
    NewStaff,    // a new staff member, blank or copied from the shown one
    Revision,    // new conditions from a later revision date
    Correction,  // the selected revision changed in place
    NewContract, // a further contract of the shown staff member
};

// The staff master's saves on the staff edit buffer. It asks and shows
// nothing: a question or a text to show comes back to the screen.
class THitoService {
public:
    enum class TOutcome {
        Ready,   // the batch is built and may run
        Asks,    // the batch is built, but runs only when the text is answered Yes
        Refused, // nothing to run; the text, when there is one, is shown
        Failed,  // the database failed; the text is the error
        Saved,   // the batch ran and the buffer's lists hold the record
    };
    struct TResult {
        TOutcome Outcome;
        QString Text;
    };

    // The buffer is the program's staff edit buffer, open while the screen is.
    explicit THitoService(TConfigHitoBuffer *buffer) : m_buffer(buffer) {}

    // Builds the batch that saves the record in an edit mode. A new staff
    // member's record receives the new number. A new member's refusals the
    // buffer has shown itself, so they come back without a text.
    TResult BuildSave(THitoEditMode mode, TMHito &record);
    // Drops a built batch the user did not agree to.
    void DropBatch();
    // Runs the built batch in one transaction; once it is stored the staff
    // member's branch, and a new member, join the buffer's lists.
    TResult RunSave(THitoEditMode mode, const TMHito &record);

private:
    TConfigHitoBuffer *m_buffer;
};
