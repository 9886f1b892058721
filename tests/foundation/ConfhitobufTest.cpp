/*
 * Tests TConfigHitoBuffer's static helpers and its single statement builders, run directly against
 * the fixture database. The helpers are ClearHito, date and contract texts, list-column texts and
 * the hours-to-hundredths conversion. Further tests cover reading short or damaged list columns,
 * loading masters, Open and Close, batch rollback, and choosing a new staff number. The awkward
 * records are written through the insert builders and rewritten through the update builders. Both
 * times they are compared with stored(record), the fixture's form of a record after saving.
 */
#include "platform/Exception.h"
#include "tests/foundation/StaffBufferFixture.h"

#include <QDate>

#include <functional>

namespace {

// Expected refusal text when GetNewHitoNo finds no free number.
const QString CannotAdd =
    QStringLiteral("登録数が上限に達しました。これ以上追加することはできません。");

// Records that each stress one way of storing a value.
std::vector<std::pair<const char *, TMHito>> awkwardRecords()
{
    // Each record gets its own HITO_NO from 1 to 5, so all of them can be inserted together in one
    // database.
    std::vector<std::pair<const char *, TMHito>> records;
    TMHito plain = newStaff(1);
    records.emplace_back("new staff defaults", plain);

    TMHito quotes = newStaff(2);
    quotes.HITO_NAME = QStringLiteral("O'Brien \"Bob\"");
    quotes.BIKO = QStringLiteral("a,b c\td\r\nnext line");
    quotes.SikyuHoho.BankName = QStringLiteral("三井,住友 \"本店\"");
    quotes.SikyuHoho.BankMise = QStringLiteral(" leading and trailing ");
    quotes.SikyuHoho.YokinName = QStringLiteral("ﾔﾏﾀﾞ　ハナコ");
    quotes.SikyuHoho.YokinJusyo = QStringLiteral("line\nbreak");
    quotes.COMMENT = QStringLiteral("派遣'会社'");
    quotes.SYOZOKU = QStringLiteral("売場、二階");
    records.emplace_back("quotes, commas, blanks, control characters", quotes);

    TMHito full = newStaff(3);
    full.SEIBETSU = 2;
    full.SEINEN_DATE = QStringLiteral("19800229");
    full.KANRI_NO = QStringLiteral("Ｋ－００１");
    full.TEL_NO = QStringLiteral("03-1234-5678");
    full.KEITAI_NO = QStringLiteral("090-1234-5678");
    full.FAX_NO = QStringLiteral("03-1234-5679");
    full.MAIL_ADDR = QStringLiteral("hanako@example.jp");
    full.HAISHIN_NO = 1;
    full.YUBIN = QStringLiteral("1000001");
    full.JUSYO = QStringLiteral("東京都千代田区千代田１－１");
    full.MEN_DATE = QStringLiteral("20230315");
    full.MEN_TANTO = QStringLiteral("鈴木");
    // Aggregate initialisation follows the field order of the payment-method type, so reordering
    // its fields would silently shift these values.
    full.SikyuHoho = {true,
                      QStringLiteral("ヤマダ"),
                      QStringLiteral("東京"),
                      QStringLiteral("03"),
                      true,
                      QStringLiteral("ゆうちょ"),
                      QStringLiteral("〇一八"),
                      3,
                      QStringLiteral("1234567"),
                      QStringLiteral("10120"),
                      QStringLiteral("12345678"),
                      true,
                      true,
                      true,
                      true,
                      true,
                      true,
                      0};
    full.VALID = false;
    full.KUBUN_NO = 4;
    full.YUKYU_LEN = 7.75;
    full.YUKYU_KIN = 6500;
    full.WEEKWORKHOUR = 40;
    full.JikyuTime = {0, 500, 900, 1700, 2200, 2400};
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 6; ++b)
            full.Jikyu[t][b] = 1000 + 100 * t + b;
    for (int i = 0; i < 8; ++i) {
        full.TeateIsDay[i] = i % 2 == 0;
        full.TeateValue[i] = 100 * (i + 1);
    }
    full.HolidayTeate1 = 500;
    // A negative allowance checks that the sign survives the list column.
    full.HolidayTeate2 = -250;
    full.ShiftNo = {0, 1, 3, 6, 7, 1, 0};
    full.UserRestTime = {0, 60, 0, 0, 0, 45, 15};
    full.UserTime[1] = workTime("0900", "1800", {"1200", "1300"});
    // Times past 2400 run into the next day and must be stored as written.
    full.UserTime[5] = workTime("2200", "3000", {"2400", "2430", "2600", "2615"});
    full.MYSAGYO_NO = 0;
    full.KEIYAKU_EYMD = QStringLiteral("20240331");
    records.emplace_back("every field and list column set", full);

    TMHito hundredths = newStaff(4);
    hundredths.YUKYU_LEN = 0.29; // truncating 28.999... would store 28
    records.emplace_back("hundredths of an hour", hundredths);

    TMHito empty = newStaff(5);
    empty.HITO_NAME.clear();
    empty.FURIGANA.clear();
    empty.SEINEN_DATE.clear();
    empty.MEN_DATE.clear();
    records.emplace_back("empty texts", empty);
    return records;
}

} // namespace

TEST(StaffRecord, NewStaffMemberDefaults)
{
    TMHito h;
    h.HITO_NO = 7;
    h.LoadedYYYYMMDD = QStringLiteral("20200101");
    h.JikyuTime = {1, 2, 3, 4, 5, 6};
    h.UserTime[3].Start = QStringLiteral("0900");
    h.SikyuHoho.BankName = QStringLiteral("x");
    // The record is first filled with non-default values, so the checks below prove ClearHito
    // resets each of them.
    TConfigHitoBuffer::ClearHito(h);

    const QDate today = QDate::currentDate();
    const QString todayText = today.toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(h.HITO_NO, -1);
    EXPECT_EQ(h.YYYYMMDD, todayText);
    EXPECT_EQ(h.KEIYAKU_SYMD, todayText);
    EXPECT_EQ(h.MEN_DATE, todayText);
    EXPECT_EQ(h.KEIYAKU_EYMD, QStringLiteral("99999999"));
    // The default birth date is 1 January, twenty years before the current year.
    EXPECT_EQ(h.SEINEN_DATE, QString::number(today.year() - 20) + QStringLiteral("0101"));
    EXPECT_TRUE(h.VALID);
    EXPECT_EQ(h.SEIBETSU, 1);
    EXPECT_EQ(h.WEEKWORKHOUR, 999);
    EXPECT_EQ(h.SikyuHoho.TsukiBarai, 1);
    EXPECT_EQ(h.MYSAGYO_NO, 1);
    EXPECT_TRUE(h.LoadedYYYYMMDD.isEmpty());
    // The first time band starts at 0 and the other five boundaries sit at 2400.
    EXPECT_EQ(h.JikyuTime, (std::array<int, 6>{0, 2400, 2400, 2400, 2400, 2400}));
    EXPECT_EQ(h.UserTime[3], TKinmuTime{});
    EXPECT_TRUE(h.SikyuHoho.BankName.isEmpty());

    // ClearHito leaves nothing of the previous record: it equals a fresh one.
    TMHito fresh;
    TConfigHitoBuffer::ClearHito(fresh);
    // Comparing with a freshly cleared record catches any field the checks above do not name.
    EXPECT_EQ(h, fresh);
}

TEST(StaffRecord, DateAndContractTexts)
{
    struct Case {
        const char *start;
        const char *end;
        const char *dateText;   // of the start
        const char *periodText; // the contract period
    };
    // An open end shows as "～ " with a trailing blank. The year keeps four digits ("0099") while
    // month and day drop their zero padding.
    const Case cases[] = {
        {"20230401", "99999999", "2023/4/1", "2023/4/1～ "},
        {"20230401", "20240331", "2023/4/1", "2023/4/1～2024/3/31"},
        {"20231110", "20231231", "2023/11/10", "2023/11/10～2023/12/31"},
        {"00990101", "99999999", "0099/1/1", "0099/1/1～ "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        TMHito h;
        h.KEIYAKU_SYMD = QString::fromLatin1(c.start);
        h.KEIYAKU_EYMD = QString::fromLatin1(c.end);
        EXPECT_EQ(TConfigHitoBuffer::GetDateText(h.KEIYAKU_SYMD), QString::fromUtf8(c.dateText));
        EXPECT_EQ(TConfigHitoBuffer::GetKeiyakuKikanText(h), QString::fromUtf8(c.periodText));
    }
    // A text that is no date shows today.
    const QDate today = QDate::currentDate();
    const QString todayText =
        QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
    // Each of these falls back to today, including "20230230", a day February does not have.
    for (const char *bad : {"", "2023", "20230230", "abcdefgh"})
        EXPECT_EQ(TConfigHitoBuffer::GetDateText(QString::fromLatin1(bad)), todayText) << bad;
}

TEST(StaffRecord, ListColumnTexts)
{
    TMHito h;
    TConfigHitoBuffer::ClearHito(h);
    h.TeateIsDay[0] = true;
    h.TeateValue[0] = 300;
    h.HolidayTeate2 = 9;
    h.Jikyu[1][0] = 1200;
    h.YUKYU_LEN = 7.5;
    QString jikyuTime, jikyu, teate, rest;
    TConfigHitoBuffer::BuildRirekiTexts(h, jikyuTime, jikyu, teate, rest);
    EXPECT_EQ(jikyuTime, QStringLiteral("0,2400,2400,2400,2400,2400"));
    // Jikyu is written row by row, 3 × 6 = 18 values, so Jikyu[1][0] is the seventh value.
    EXPECT_EQ(jikyu, QStringLiteral("0,0,0,0,0,0,1200,0,0,0,0,0,0,0,0,0,0,0"));
    // Eight pairs of flag and amount make 16 values; the two holiday allowances follow, so
    // HolidayTeate2 comes last.
    EXPECT_EQ(teate, QStringLiteral("1,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9"));
    EXPECT_EQ(rest, QStringLiteral("0,0,0,0,0,0,0"));
    // Text items are quoted and number or flag items are not, 17 items in all.
    EXPECT_EQ(TConfigHitoBuffer::BuildSikyuHohoText(h),
              QStringLiteral("0,\"\",\"\",\"\",0,\"\",\"\",0,\"\",\"\",\"\",0,0,0,0,0,0"));

    struct Hours {
        double hours;
        int stored;
    };
    // Hours are stored as rounded hundredths: 0.29 gives 29, where truncating 28.999… would give
    // 28.
    for (const Hours &c :
         {Hours{7.5, 750}, Hours{7.75, 775}, Hours{0.29, 29}, Hours{0.57, 57}, Hours{0.0, 0}})
        EXPECT_EQ(TConfigHitoBuffer::YukyuLenToColumn(c.hours), c.stored) << c.hours;
}

TEST_F(StaffBuffer, AwkwardRecordsReadBackAsSavedThroughInsertAndUpdate)
{
    for (const auto &[name, record] : awkwardRecords()) {
        SCOPED_TRACE(name);
        // Each record is inserted and read back, then its read-back row is saved again through the
        // update statements. The second pass must change nothing.
        run({TConfigHitoBuffer::BuildSqlInsHito(record),
             TConfigHitoBuffer::BuildSqlInsRireki(record)});
        auto rows = readBack(record.HITO_NO);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], stored(record));

        // Saved again unchanged through the update statements, it still reads the same.
        run({TConfigHitoBuffer::BuildSqlUpdHito(rows[0]),
             TConfigHitoBuffer::BuildSqlUpdRireki(rows[0])});
        rows = readBack(record.HITO_NO);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], stored(record));
    }
    // No record needed a list column completed, so no read note was produced.
    EXPECT_TRUE(buffer.TakeReadNotes().isEmpty());

    // Values are bound as they are: a quote stays single, an empty text is NULL.
    EXPECT_EQ(column(QStringLiteral("SELECT HITO_NAME FROM M_HITO WHERE HITO_NO = 2")),
              QStringLiteral("O'Brien \"Bob\""));
    // column renders a NULL as the text NULL, so an empty BIKO is stored as NULL, not as an empty
    // string.
    EXPECT_EQ(column(QStringLiteral("SELECT BIKO FROM M_HITO WHERE HITO_NO = 1")),
              QStringLiteral("NULL"));
    EXPECT_EQ(column(QStringLiteral("SELECT COMMENT FROM M_HITO_RIREKI WHERE HITO_NO = 1")),
              QStringLiteral("NULL"));
    // In HITO_NO order: 7.75 hours become 775 for record 3 and 0.29 becomes 29 for record 4.
    EXPECT_EQ(column(QStringLiteral("SELECT YUKYU_LEN FROM M_HITO_RIREKI ORDER BY HITO_NO")),
              QStringLiteral("0,0,775,29,0"));
}

TEST_F(StaffBuffer, CorrectingARevisionFindsItByItsStoredDate)
{
    TMHito first = newStaff(9);
    TMHito closing = first;
    closing.YYYYMMDD = QStringLiteral("20240331");
    closing.VALID = false;
    first.KEIYAKU_EYMD = closing.KEIYAKU_EYMD = QStringLiteral("20240331");
    run({TConfigHitoBuffer::BuildSqlInsHito(first), TConfigHitoBuffer::BuildSqlInsRireki(first),
         TConfigHitoBuffer::BuildSqlInsRireki(closing)});

    // The history reads newest first, so back() is the opening 20230401 row with its stored date
    // loaded.
    TMHito edited = readBack(9).back(); // the history reads newest first
    edited.YYYYMMDD = QStringLiteral("20230501");
    edited.VALID = false;                             // not written by the update
    edited.KEIYAKU_SYMD = QStringLiteral("20230501"); // nor is the contract
    edited.KUBUN_NO = 3;
    // The update finds the row by its loaded date and moves it to 20230501. Only KUBUN_NO changes
    // besides the date; VALID and the contract stay as stored.
    run({TConfigHitoBuffer::BuildSqlUpdRireki(edited)});
    EXPECT_EQ(column(QStringLiteral("SELECT YYYYMMDD || ':' || VALID || ':' || KEIYAKU_SYMD || "
                                    "':' || KUBUN_NO FROM M_HITO_RIREKI ORDER BY YYYYMMDD")),
              QStringLiteral("20230501:1:20230401:3,20240331:0:20230401:0"));
}

TEST_F(StaffBuffer, ContractStatementsMoveRemoveAndDeleteTheRightRows)
{
    // Two contracts of one member and a row of another member with the same dates.
    TMHito a = newStaff(11);
    a.KEIYAKU_EYMD = QStringLiteral("20240331");
    TMHito aRevision = a;
    aRevision.YYYYMMDD = QStringLiteral("20231001");
    TMHito aClosing = a;
    aClosing.YYYYMMDD = a.KEIYAKU_EYMD;
    aClosing.VALID = false;
    TMHito aNext = a;
    aNext.YYYYMMDD = aNext.KEIYAKU_SYMD = QStringLiteral("20240401");
    aNext.KEIYAKU_EYMD = QStringLiteral("99999999");
    TMHito other = newStaff(12);
    other.KEIYAKU_EYMD = QStringLiteral("20240331");
    TMHito otherClosing = other;
    otherClosing.YYYYMMDD = other.KEIYAKU_EYMD;
    otherClosing.VALID = false;
    TSqlStatements batch{TConfigHitoBuffer::BuildSqlInsHito(a),
                         TConfigHitoBuffer::BuildSqlInsHito(other)};
    for (const TMHito *h : {&a, &aRevision, &aClosing, &aNext, &other, &otherClosing})
        batch << TConfigHitoBuffer::BuildSqlInsRireki(*h);
    run(batch);

    const QString rows = QStringLiteral(
        "SELECT HITO_NO || ':' || YYYYMMDD || ':' || KEIYAKU_SYMD || '-' || KEIYAKU_EYMD FROM "
        "M_HITO_RIREKI ORDER BY HITO_NO, YYYYMMDD");

    // Extending the first contract: its closing row goes, its rows get the new period.
    TMHito moved = readBack(11).back(); // the first contract's first revision
    moved.KEIYAKU_EYMD = QStringLiteral("20240630");
    // The delete removes only this contract's closing row, leaving the next contract's 20240401
    // row and member 12's identical dates. The update rewrites the period on this contract's rows.
    // No closing row is added here.
    run({TConfigHitoBuffer::BuildSqlDelInvalidKeiyakuKikan(moved),
         TConfigHitoBuffer::BuildSqlUpdKeiyakuKikan(moved)});
    EXPECT_EQ(column(rows), QStringLiteral("11:20230401:20230401-20240630,"
                                           "11:20231001:20230401-20240630,"
                                           "11:20240401:20240401-99999999,"
                                           "12:20230401:20230401-20240331,"
                                           "12:20240331:20230401-20240331"));

    // Deletes the 20231001 row alone. The closing row had already gone with the extension, so two
    // rows remain.
    run({TConfigHitoBuffer::BuildSqlDelRireki(aRevision)});
    EXPECT_EQ(column(QStringLiteral("SELECT YYYYMMDD FROM M_HITO_RIREKI WHERE HITO_NO = 11 "
                                    "ORDER BY YYYYMMDD")),
              QStringLiteral("20230401,20240401"));
}

TEST_F(StaffBuffer, ShortListColumnsAreCompletedAndNotedOnce)
{
    // SIKYUHOHO has only two items, so the missing items must be completed on reading.
    exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, SEIBETSU, HAISHIN_NO, SIKYUHOHO) VALUES "
                        "(21, 1, 0, '1,\"名義\"')"));
    staffRow(21, "20230401", 0, {0, 0, 0, 0, 0, 0, 0}, 1,
             QStringLiteral("'1,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0'"));
    // JIKYU_TIME and JIKYU are short, JIKYU holds a non-number, and USER_RESTTIME has one value
    // too many.
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET JIKYU_TIME = '0,900', JIKYU = '1000,1100,x', "
                        "USER_RESTTIME = '60,30,30,30,30,30,30,99'"));

    const auto rows = readBack(21);
    ASSERT_EQ(rows.size(), 1u);
    const TMHito &h = rows[0];
    // Missing time boundaries read as 2400, the value ClearHito gives them.
    EXPECT_EQ(h.JikyuTime, (std::array<int, 6>{0, 900, 2400, 2400, 2400, 2400}));
    // The non-number reads as 0, as do the missing cells.
    EXPECT_EQ(h.Jikyu[0], (std::array<int, 6>{1000, 1100, 0, 0, 0, 0}));
    EXPECT_EQ(h.Jikyu[2], (std::array<int, 6>{}));
    // The extra eighth value is dropped.
    EXPECT_EQ(h.UserRestTime, (std::array<int, 7>{60, 30, 30, 30, 30, 30, 30}));
    // A short allowance list reads with both holiday allowances 0, unnoted.
    EXPECT_TRUE(h.TeateIsDay[0]);
    EXPECT_EQ(h.TeateValue[0], 300);
    EXPECT_EQ(h.HolidayTeate1, 0);
    EXPECT_EQ(h.HolidayTeate2, 0);
    // A short payment method reads its missing items as "0".
    EXPECT_TRUE(h.SikyuHoho.Furikomi);
    EXPECT_EQ(h.SikyuHoho.YokinName, QStringLiteral("名義"));
    EXPECT_EQ(h.SikyuHoho.BankName, QStringLiteral("0"));

    // Exactly two notes: one for JIKYU_TIME naming the row's date, one for JIKYU. The long rest
    // list, short allowances and short payment method add none.
    const QStringList notes = buffer.TakeReadNotes().split(u'\n');
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].contains(u"JIKYU_TIME") && notes[0].contains(u"2023/4/1"))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].contains(u"JIKYU") && notes[1].contains(u"15")) << notes[1].toStdString();
    // TakeReadNotes empties the notes, so a second call returns nothing.
    EXPECT_TRUE(buffer.TakeReadNotes().isEmpty()) << "told once";
}

TEST_F(StaffBuffer, DamagedNumberColumnsRaise)
{
    exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, SEIBETSU, HAISHIN_NO) VALUES (22, 1, 0)"));
    staffRow(22, "20230401", 0, {0, 0, 0, 0, 0, 0, 0}, 1);
    // A non-numeric KUBUN_NO makes both readers throw, whereas the list loaders report failure
    // through their error text.
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET KUBUN_NO = 'abc'"));
    TRecordSet q(Database);
    // Opens the history query for member 22 directly, so the readers can be called on its row.
    ASSERT_TRUE(q.Open(TSqlStatement("QM_LoadRirekiList", {22}), error));
    TMHito h;
    EXPECT_THROW(buffer.ReadHito(q, h), Exception);
    EXPECT_THROW(buffer.ReadHitoHeader(q, h), Exception);
}

TEST_F(StaffBuffer, MastersNeverOfferThePlanOwnPatterns)
{
    TMShift mine;
    Confcomm::ClearShift(mine);
    mine.SHIFT_NAME = QStringLiteral("早番");
    mine.SHIFT_KIGO = QStringLiteral("早");
    ASSERT_TRUE(Confcomm::InsertShift(*rs, mine, sql, error)) << error.toStdString();

    ASSERT_TRUE(buffer.LoadMasters(error)) << error.toStdString();
    QStringList keys;
    for (int i = 0; i < buffer.ShiftItems.size(); ++i)
        keys << buffer.GetShiftItemKey(i);
    // The item list offers shifts 0, 3 and 6 and the inserted shift. The shift list holds all
    // eight patterns, so the inserted one is at index 7.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("6"),
                                 QString::number(mine.SHIFT_NO)}));
    EXPECT_EQ(buffer.ShiftList.size(), 8) << "every pattern keeps its times";
    ASSERT_NE(buffer.GetShift(7), nullptr);
    EXPECT_EQ(buffer.GetShift(7)->SHIFT_NO, mine.SHIFT_NO);
    // Index 8 is past the end, and so is item 99; out-of-range lookups return null or an empty
    // key.
    EXPECT_EQ(buffer.GetShift(8), nullptr);
    EXPECT_EQ(buffer.GetShiftItemKey(99), QString());

    EXPECT_FALSE(buffer.GetKubunName(1).isEmpty());
    EXPECT_EQ(buffer.GetKubunName(1),
              column(QStringLiteral("SELECT KUBUN_NAME FROM M_KUBUN WHERE KUBUN_NO = 1")));
    // An unknown KUBUN_NO gives an empty name.
    EXPECT_EQ(buffer.GetKubunName(999), QString());
    EXPECT_FALSE(buffer.SagyoItems.isEmpty());
    EXPECT_EQ(buffer.SystemSettings.ClosingDay, 29);
}

TEST_F(StaffBuffer, OpeningAgainStartsFromNothing)
{
    // Fills every list by hand so Open must be the one emptying them.
    buffer.HitoList.push_back(std::make_unique<TMHito>());
    buffer.DispHitoList.push_back(buffer.HitoList.back().get());
    buffer.RirekiList.push_back(std::make_unique<TMHito>());
    buffer.SyozokuList << QStringLiteral("売場");
    buffer.Open();
    EXPECT_TRUE(buffer.Active);
    EXPECT_TRUE(buffer.HitoList.empty());
    EXPECT_TRUE(buffer.DispHitoList.empty());
    EXPECT_TRUE(buffer.RirekiList.empty());
    EXPECT_TRUE(buffer.SyozokuList.isEmpty());
    ASSERT_TRUE(buffer.RecordSet);

    buffer.Close();
    EXPECT_FALSE(buffer.Active);
    EXPECT_FALSE(buffer.RecordSet);
    int no = 0;
    THitoRefusal why;
    // After Close, number lookup fails with Failed set, an error rather than the limit refusal
    // that NewStaffNumbers checks.
    EXPECT_FALSE(buffer.GetNewHitoNo(no, why));
    EXPECT_TRUE(why.Failed);
    EXPECT_FALSE(buffer.LoadMasters(error));
}

TEST_F(StaffBuffer, AFailedBatchLeavesNothingAndEmptiesTheList)
{
    const TMHito h = newStaff(31);
    // The third statement inserts HITO_NO 31 a second time, so the batch fails part-way.
    buffer.SqlList << TConfigHitoBuffer::BuildSqlInsHito(h)
                   << TConfigHitoBuffer::BuildSqlInsRireki(h)
                   << TConfigHitoBuffer::BuildSqlInsHito(h); // the same number twice
    EXPECT_FALSE(buffer.ExecuteSqlList(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(buffer.SqlList.isEmpty());
    // The history row from the second statement is gone too, so the batch commits all or nothing.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_HITO_RIREKI")), QStringLiteral("0"));
}

TEST_F(StaffBuffer, NewStaffNumbers)
{
    struct Case {
        const char *name;
        std::function<void()> fixture;
        int number;  // 0: none is free
        bool reused; // the batch starts by clearing the reused number
    };
    // A new number is one past the highest used in any of the member tables. Row 0 of the mailing
    // table is ignored, and 30000 is the highest number allowed. Once 30000 is taken, the lowest
    // number free in every table is reused, and the batch starts by clearing it.
    const std::vector<Case> cases = {
        {"empty database", [] {}, 1, false},
        {"a recruitment mailing's row 0 uses no number",
         [&] { useNumber(QStringLiteral("TR_MAIL_DETAIL"), 0); }, 1, false},
        {"dense range", [&] { staffRange(1, 40); }, 41, false},
        {"below the limit", [&] { staffRange(29999, 29999); }, 30000, false},
        {"a deleted member's ledger and results keep their numbers",
         [&] {
             staffRange(1, 40);
             useNumber(QStringLiteral("M_HITO_DAITYO"), 41);
             useNumber(QStringLiteral("M_HITO_JISSEKI"), 43);
         },
         44, false},
        {"the limit reached: the lowest free number",
         [&] {
             staffRange(1, 3);
             staffRange(30000, 30000);
         },
         4, true},
        {"reuse passes over numbers of deleted members' rows",
         [&] {
             staffRange(1, 3);
             staffRange(30000, 30000);
             useNumber(QStringLiteral("M_HITO_DAITYO"), 4);
             useNumber(QStringLiteral("M_HITO_JISSEKI"), 5);
             useNumber(QStringLiteral("M_HITOSKILL"), 6);
             useNumber(QStringLiteral("TR_MAIL_DETAIL"), 7);
             // Numbers 4 to 8 are each taken in a different table, so the lowest number free in
             // all of them is 9.
             useNumber(QStringLiteral("M_HITO_RIREKI"), 8);
         },
         9, true},
        {"no number free", [&] { staffRange(1, 30000); }, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from empty tables so earlier cases leave no numbers behind.
        for (const char *table : {"M_HITO", "M_HITO_RIREKI", "M_HITOSKILL", "M_HITO_JISSEKI",
                                  "M_HITO_DAITYO", "TR_MAIL_DETAIL"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        c.fixture();
        // GetNewHitoNo must discard this stale statement: afterwards the list holds only its own
        // clearing statement, or nothing.
        buffer.SqlList << TSqlStatement("QM_DEL_HITO", {1}); // left from an earlier action
        int no = -1;
        THitoRefusal why;
        const bool found = buffer.GetNewHitoNo(no, why);
        EXPECT_EQ(found, c.number != 0);
        if (!found) {
            EXPECT_EQ(why.Text, CannotAdd);
            EXPECT_FALSE(why.Failed) << "the shop's limit, not a failure";
            EXPECT_TRUE(buffer.SqlList.isEmpty());
            continue;
        }
        EXPECT_EQ(no, c.number);
        ASSERT_EQ(buffer.SqlList.size(), c.reused ? 1 : 0);
        if (c.reused) {
            EXPECT_EQ(buffer.SqlList[0].Key(), QStringLiteral("QM_DEL_HITO_FOR_INS"));
            // The clearing statement binds only the reused number.
            EXPECT_EQ(buffer.SqlList[0].Values(), (QVariantList{no}));
        }
        // The new member is saved in the same batch; every other row stays.
        const QString others = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM M_HITO_DAITYO) || ':' || (SELECT COUNT(*) FROM "
            "M_HITO_JISSEKI) || ':' || (SELECT COUNT(*) FROM M_HITO_RIREKI)");
        const QString before = column(others);
        buffer.SqlList << TConfigHitoBuffer::BuildSqlInsHito(newStaff(no));
        ASSERT_TRUE(buffer.ExecuteSqlList(error)) << error.toStdString();
        // Running the clear and the insert leaves the ledger, results and history counts as they
        // were; only the M_HITO rows under the number are cleared.
        EXPECT_EQ(column(others), before);
    }
}
