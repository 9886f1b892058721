/*
 * Builds the program's global objects on the test's data root in start-up order: the database, the
 * resource libraries, the message helper and the caches. m_stage records the last stage reached,
 * so Start can resume from there and Stop frees exactly what was made, in reverse order. The
 * destructor calls Stop, so a test that returns early still cleans up.
 */
#include "tests/common/TestStartup.h"

#include "foundation/Confbuf.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "foundation/Resbitmap.h"

#include <gtest/gtest.h>

TestStartup::~TestStartup()
{
    Stop();
}

bool TestStartup::Start(Stage upTo)
{
    if (m_stage < Database && upTo >= Database) {
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        // Set before the open is checked, so that after a failed open Stop still calls
        // FreeDatabase.
        m_stage = Database;
        if (!Dbunit::QelDatabaseOpenDatabase()) {
            ADD_FAILURE() << "the seed database does not open";
            return false;
        }
    }
    if (m_stage < Libraries && upTo >= Libraries) {
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Resbitmap::RSBCreate();
        m_stage = Libraries;
    }
    if (m_stage < Messages && upTo >= Messages) {
        Mkcomm::InitMKCommon();
        m_stage = Messages;
    }
    if (m_stage < Caches && upTo >= Caches) {
        Databuf::InitQelDataBuffer();
        Confkoyomi::InitKoyomi();
        // The calendar is opened before the config buffer is made, which receives it in
        // SetCalendar.
        Koyomi->Open();
        Confbuf::InitConfigBuffer();
        ConfigBuffer->SetCalendar(Koyomi);
        m_stage = Caches;
    }
    return true;
}

void TestStartup::Stop()
{
    if (m_stage >= Caches) {
        Confbuf::FreeConfigBuffer();
        Confkoyomi::FreeKoyomi();
        Databuf::FreeQelDataBuffer();
    }
    if (m_stage >= Messages)
        Mkcomm::FreeMKCommon();
    if (m_stage >= Libraries) {
        Resbitmap::RSBDestroy();
        Mkutil2::RSQDestroy();
    }
    if (m_stage >= Database)
        Dbunit::FreeDatabase();
    // Reset, so a second Stop, or the destructor after an explicit Stop, frees nothing twice.
    m_stage = Nothing;
}
