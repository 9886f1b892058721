/*
 * Starts with no message helper registered; each TDataWait keeps the helper it found at creation,
 * so its end turns off the cursor on that same helper.
 */
#include "foundation/Datamsg.h"

TDataMessages *DataMessages = nullptr;

TDataWait::TDataWait() : m_messages(DataMessages)
{
    if (m_messages)
        m_messages->SetBusy(true);
}

TDataWait::~TDataWait()
{
    if (m_messages)
        m_messages->SetBusy(false);
}
