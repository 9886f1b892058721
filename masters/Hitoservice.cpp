/*
 * Carries out the staff master's actions on TConfigHitoBuffer and reports each one as a TResult
 * for the screen to show. A save or a deletion takes two steps: a Build call leaves a batch in the
 * buffer's SqlList, then either a Run call executes it or DropBatch discards it. The buffer's
 * lists are updated only after a run succeeds. The static methods only prepare the record an edit
 * starts from.
 */
#include "masters/Hitoservice.h"

#include "platform/Clock.h"

#include <QScopeGuard>

// With copy, the copy is passed through ClearHitoHeader; without it, through ClearHito.
TMHito THitoService::NewStaff(const TMHito &shown, bool copy)
{
    TMHito record = shown;
    if (copy)
        TConfigHitoBuffer::ClearHitoHeader(record);
    else
        TConfigHitoBuffer::ClearHito(record);
    return record;
}

TMHito THitoService::NewContract(const TMHito &shown)
{
    TMHito record = shown;
    // The revision date and the contract start are both today, and the end is OpenContractEnd.
    // Clearing the loaded keys makes the save store new rows rather than look up stored ones.
    record.YYYYMMDD = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
    record.VALID = true;
    record.KEIYAKU_SYMD = record.YYYYMMDD;
    record.KEIYAKU_EYMD = QString::fromLatin1(OpenContractEnd);
    record.LoadedYYYYMMDD.clear();
    record.LoadedKeiyakuSYMD.clear();
    record.LoadedKeiyakuEYMD.clear();
    return record;
}

TMHito THitoService::Revision(const TMHito &shown)
{
    TMHito record = shown;
    // Only the loaded date is cleared; the loaded contract keys stay, so the revision stays inside
    // the shown contract.
    record.LoadedYYYYMMDD.clear();
    return record;
}

TMHito THitoService::Correction(const TMHito &shown)
{
    return shown;
}

bool THitoService::IsDateLocked(const TMHito &shown)
{
    // True when the revision's date is the contract's start date.
    return shown.YYYYMMDD == shown.KEIYAKU_SYMD;
}

namespace {

// A broken rule is told as a notice, a database failure as an error.
THitoService::TResult refused(const THitoRefusal &why)
{
    using TOutcome = THitoService::TOutcome;
    return {why.Failed ? TOutcome::Failed : TOutcome::Refused, why.Text};
}

} // namespace

THitoService::TResult THitoService::BuildSave(THitoEditMode mode, TMHito &record)
{
    // The answerer serves this build only: the buffer keeps no hold on a
    // screen that may close.
    m_buffer->AskYes = m_ask;
    // The scope guard clears the answerer on every return, including the return for Browse and a
    // refusal.
    const auto forget = qScopeGuard([this] { m_buffer->AskYes = {}; });
    THitoRefusal why;
    QString question;
    bool ok = false;
    switch (mode) {
    case THitoEditMode::NewStaff:
        ok = m_buffer->BuildeSqlInsertHito(record, why);
        break;
    case THitoEditMode::Revision:
        // Only a revision can fill the question.
        ok = m_buffer->BuildeSqlInsertHitoRirekiKaitei(record, question, why);
        break;
    case THitoEditMode::Correction:
        ok = m_buffer->BuildeSqlUpdateHitoRireki(record, why);
        break;
    case THitoEditMode::NewContract:
        ok = m_buffer->BuildeSqlInsertHitoKeiyaku(record, why);
        break;
    case THitoEditMode::Browse:
        // Browse builds nothing and is refused with no text.
        return {TOutcome::Refused, {}};
    }
    if (!ok)
        return refused(why);
    // Only the contract's end can be saved, and the user decides.
    if (!question.isEmpty())
        return {TOutcome::Asks, question};
    return {TOutcome::Ready, {}};
}

void THitoService::DropBatch()
{
    // Clearing SqlList drops the batch that the last Build call made.
    m_buffer->SqlList.clear();
}

THitoService::TResult THitoService::run()
{
    QString error;
    if (!m_buffer->ExecuteSqlList(error))
        return {TOutcome::Failed, error};
    return {TOutcome::Done, {}};
}

THitoService::TResult THitoService::RunSave(THitoEditMode mode, const TMHito &record)
{
    // The branch, and for a new member the list entry, are added only after the batch has run.
    const TResult ran = run();
    if (ran.Outcome != TOutcome::Done)
        return ran;
    m_buffer->AddSyozoku(record);
    if (mode == THitoEditMode::NewStaff)
        m_buffer->AddPreview(record);
    return ran;
}

THitoService::TResult THitoService::BuildDeleteStaff(const TMHito &shown)
{
    // Always Asks: the buffer returns the question to put before the deletion.
    return {TOutcome::Asks, m_buffer->BuildDeleteHito(shown)};
}

THitoService::TResult THitoService::BuildDeleteRevision(const TMHito &shown)
{
    QString question;
    THitoRefusal why;
    if (!m_buffer->BuildDeleteRireki(shown, question, why))
        return refused(why);
    return {TOutcome::Asks, question};
}

THitoService::TResult THitoService::RunDeleteStaff(int index)
{
    const TResult ran = run();
    // The member leaves the preview list only after the deletion has run.
    if (ran.Outcome == TOutcome::Done)
        m_buffer->DeletePreview(index);
    return ran;
}

THitoService::TResult THitoService::RunDeleteRevision()
{
    return run();
}

THitoService::TResult THitoService::LoadStaffList()
{
    QString error;
    if (!m_buffer->LoadPreviewList(error))
        return {TOutcome::Failed, error};
    return {TOutcome::Done, {}};
}

THitoService::TResult THitoService::LoadHistory(int index)
{
    QString error;
    if (!m_buffer->LoadRirekiList(index, error))
        return {TOutcome::Failed, error};
    // Notes on rows completed while reading come back as the text of Done.
    return {TOutcome::Done, m_buffer->TakeReadNotes()};
}
