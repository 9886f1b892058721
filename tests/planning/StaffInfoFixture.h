// The plan shop with the staff data the staff screens read.
#pragma once

// The plan shop with what the staff screens read beside the month: the staff
// edit buffer for reading a full staff row, and staff 1 with personal data
// and a second revision from 16 September 2005 with other wages, weekday
// patterns and allowances.

#include "PlanFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Progini.h"

class StaffScreens : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        Confcomm::CreateConfigHitoBuffer();
        Mkcommc::InitIniFileControl(); // the category words, "グループ" at first
        exec(QStringLiteral(
            "UPDATE M_HITO SET SEIBETSU = 2, SEINEN_DATE = '19800615', KANRI_NO = 'A-01', "
            "TEL_NO = '03-1111-2222', MAIL_ADDR = 'yamada@example.jp', HAISHIN_NO = 1, "
            "JUSYO = '東京都', MEN_DATE = '20041220', MEN_TANTO = '店長', BIKO = '最初の備考' "
            "WHERE HITO_NO = 1"));
        exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '皆勤手当' WHERE SYS_NO = 10012"));
        exec(QStringLiteral("UPDATE M_HITO_RIREKI SET SUN_SHIFT_NO = 0, MON_SHIFT_NO = %1 "
                            "WHERE HITO_NO = 1")
                 .arg(Day));
        // Monday 9:00-17:00 with an hour's rest, Saturday 10:00-14:00.
        TKinmuTime monday;
        monday.Start = QStringLiteral("0900");
        monday.End = QStringLiteral("1700");
        monday.RestStart[0] = QStringLiteral("1200");
        monday.RestEnd[0] = QStringLiteral("1300");
        TKinmuTime saturday;
        saturday.Start = QStringLiteral("1000");
        saturday.End = QStringLiteral("1400");
        addRireki({.hitoNo = 1,
                   .ymd = QStringLiteral("20050916"),
                   .kubun = 2,
                   .yukyuLen = 775,
                   .yukyuKin = 6000,
                   .weekWorkHour = 40,
                   .jikyuTime = QStringLiteral("0000,0900,1700,2400,2400,2400"),
                   .jikyu = QStringLiteral("900,1000,1200,0,0,0,950,1050,1250,0,0,0,"
                                           "1000,1100,1300,0,0,0"),
                   .teate = QStringLiteral("1,300,0,5000,0,0,0,0,0,0,0,0,0,0,0,0,800,900"),
                   .shiftNo = {0, Late, 0, 0, 0, 0, Day},
                   .userTime = {QString(), Fjutil::KinmuTimeToText(monday), QString(), QString(),
                                QString(), QString(), Fjutil::KinmuTimeToText(saturday)},
                   .syozoku = QStringLiteral("食品"),
                   .mySagyo = Shina});
    }
    void TearDown() override
    {
        Mkcommc::FreeIniFileControl();
        Confcomm::DestroyConfigHitoBuffer();
        PlanTest::TearDown();
    }
    QString biko(int hitoNo)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT BIKO FROM M_HITO WHERE HITO_NO = ?"), {hitoNo}, error));
        return rs.NVLValue(QStringLiteral("BIKO"));
    }
    // Makes every later change of the staff rows fail.
    void failStaffWrites()
    {
        exec(QStringLiteral("CREATE TRIGGER fail_hito BEFORE UPDATE ON M_HITO "
                            "BEGIN SELECT RAISE(ABORT, '書き込めません'); END"));
    }
};
