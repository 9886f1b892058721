#include "masters/Hitoservice.h"

THitoService::TResult THitoService::BuildSave(THitoEditMode mode, TMHito &record)
{
    QString text;
    bool ok = false;
    switch (mode) {
    case THitoEditMode::NewStaff:
        ok = m_buffer->BuildeSqlInsertHito(record);
        break;
    case THitoEditMode::Revision:
        ok = m_buffer->BuildeSqlInsertHitoRirekiKaitei(record, text);
        break;
    case THitoEditMode::Correction:
        ok = m_buffer->BuildeSqlUpdateHitoRireki(record, text);
        break;
    case THitoEditMode::NewContract:
        ok = m_buffer->BuildeSqlInsertHitoKeiyaku(record, text);
        break;
    case THitoEditMode::Browse:
        return {TOutcome::Refused, {}};
    }
    if (!ok) {
        // A new member's builder leaves its list as it is; the others' lists
        // may hold the part built before the refusal.
        if (mode != THitoEditMode::NewStaff)
            m_buffer->SqlList.clear();
        return {TOutcome::Refused, text};
    }
    // With a built batch a text is a question: only the contract's end can
    // be saved, and the user decides.
    if (!text.isEmpty())
        return {TOutcome::Asks, text};
    return {TOutcome::Ready, {}};
}

void THitoService::DropBatch()
{
    m_buffer->SqlList.clear();
}

THitoService::TResult THitoService::RunSave(THitoEditMode mode, const TMHito &record)
{
    QString error;
    if (!m_buffer->ExecuteSqlList(error))
        return {TOutcome::Failed, error};
    m_buffer->AddSyozoku(record);
    if (mode == THitoEditMode::NewStaff)
        m_buffer->AddPreview(record);
    return {TOutcome::Saved, {}};
}
