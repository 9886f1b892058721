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

// The staff master's actions on the staff edit buffer: the record each edit
// starts from, the saves, the deletions and the loads of the lists. It shows
// nothing: a question or a text to show comes back to the screen. Only the
// questions before a save that repair the record on Yes are asked by the
// buffer itself.
class THitoService {
public:
    enum class TOutcome {
        Ready,   // the batch is built and may run
        Asks,    // the batch is built, but runs only when the text is answered Yes
        Refused, // nothing to run; the text, when there is one, is a notice
        Failed,  // the database failed; the text is the error
        Done,    // the batch ran (or the list was read) and the buffer's lists follow it;
                 // a text is a notice
    };
    struct TResult {
        TOutcome Outcome;
        QString Text;
    };

    // The buffer is the program's staff edit buffer, open while the screen is.
    explicit THitoService(TConfigHitoBuffer *buffer) : m_buffer(buffer) {}

    // --- the record each edit starts from, given the shown revision
    // A new member: every default, or with copy the shown revision's
    // conditions under a new person and a contract from today.
    static TMHito NewStaff(const TMHito &shown, bool copy);
    // A further contract of the shown member from today, open-ended, with the
    // shown conditions; it is stored as new rows, so no stored key is kept.
    static TMHito NewContract(const TMHito &shown);
    // New conditions from a date yet to be chosen: without a loaded date the
    // save adds a revision instead of changing the shown one.
    static TMHito Revision(const TMHito &shown);
    // The shown revision changed in place, found again by its loaded date.
    static TMHito Correction(const TMHito &shown);
    // A contract's opening revision keeps its date in a correction: the
    // contract's start stands on it.
    static bool IsDateLocked(const TMHito &shown);

    // --- saving
    // Builds the batch that saves the record in an edit mode. A new staff
    // member's record receives the new number.
    TResult BuildSave(THitoEditMode mode, TMHito &record);
    // Drops a built batch the user did not agree to.
    void DropBatch();
    // Runs the built batch in one transaction; once it is stored the staff
    // member's branch, and a new member, join the buffer's lists.
    TResult RunSave(THitoEditMode mode, const TMHito &record);

    // --- deleting: Asks with the question to put before the run, or Refused
    // or Failed with nothing to run.
    TResult BuildDeleteStaff(const TMHito &shown);
    TResult BuildDeleteRevision(const TMHito &shown);
    // Runs the built deletion of the member shown at that index of the staff
    // list, who then leaves the buffer's lists.
    TResult RunDeleteStaff(int index);
    // Runs the built deletion of a revision or a contract; the history is to
    // be read again, as a whole contract may have gone.
    TResult RunDeleteRevision();

    // --- the lists
    TResult LoadStaffList();
    // The history of the member at that index of the shown staff list; Done
    // carries the notes on rows completed while reading.
    TResult LoadHistory(int index);

private:
    TResult run();

    TConfigHitoBuffer *m_buffer;
};
