/*
 * Tests clearing of old data. It checks the Confdeldata helpers that list the selectable years
 * with their cut-off dates, flag recent dates and match day files by name, and the TFrmConfDelData
 * screen as it clears the home database and each branch archive. The helpers put one row at each
 * cut-off and one just after into every date-keyed table, pack branch databases into archives, and
 * unpack them afterwards. Each test then compares the rows and day files left with those that must
 * stay. The Clearing fixture opens the home database with a branch name; openScreen builds the
 * calendar menu, sets it as FrmCalendar and shows the screen as its child.
 */
#include "shell/Branches.h"
#include "shell/Calendar.h"
#include "shell/Confdeldata.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Confdeldata.h"

#include "packing/Packing.h"
#include "platform/Paths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

TEST(ClearOldData, ItemsForAClockIn2024)
{
    struct Case {
        int closingDay;
        int monthBase;
        int index; // 0 is 2014, 9 is 2023
        const char *text;
        QDate date;
    };
    // The clock is 15 March 2024, so the ten items are the years 2014 to 2023 and index i names
    // year 2014 + i. With closing day 29, December ends on the 31st. With closing day 20 and
    // MonthBase 0, index 4 (December 2018) runs to 20 January 2019.
    const Case cases[] = {
        {29, 0, 0, "平成 26年分以前 (平成26年12月31日まで) のデータを削除する", {2014, 12, 31}},
        {29, 0, 5, "令和  1年分以前 (令和 1年12月31日まで) のデータを削除する", {2019, 12, 31}},
        {29, 1, 9, "令和  5年分以前 (令和 5年12月31日まで) のデータを削除する", {2023, 12, 31}},
        // An earlier closing day: the period named December ends in January
        // when months are named after their first day, else in December.
        {20, 0, 9, "令和  5年分以前 (令和 6年 1月20日まで) のデータを削除する", {2024, 1, 20}},
        {20, 0, 4, "平成 30年分以前 (平成31年 1月20日まで) のデータを削除する", {2019, 1, 20}},
        {15, 1, 9, "令和  5年分以前 (令和 5年12月15日まで) のデータを削除する", {2023, 12, 15}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TMSystem system;
        system.ClosingDay = c.closingDay;
        system.MonthBase = c.monthBase;
        const auto items = Confdeldata::ClearItems(QDate(2024, 3, 15), system);
        ASSERT_EQ(items.size(), 10);
        EXPECT_EQ(items[c.index].Text, QString::fromUtf8(c.text));
        EXPECT_EQ(items[c.index].Date, c.date);
        EXPECT_EQ(items[c.index].Year, 2014 + c.index);
    }
}

TEST(ClearOldData, WarningForDataOfTheLast360Days)
{
    const QDateTime now(QDate(2024, 12, 20), QTime(10, 0));
    struct Case {
        QDate date;
        bool recent;
    };
    // Now minus 360 days is 26 December 2023 at 10:00, which that day's
    // midnight does not pass.
    const Case cases[] = {{{2023, 12, 31}, true},
                          {{2023, 12, 27}, true},
                          {{2023, 12, 26}, false},
                          {{2022, 12, 31}, false},
                          {QDate(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(Confdeldata::IsRecent(c.date, now), c.recent);
    }
}

TEST(ClearOldData, OnlyDayFilesUpToTheCutoffMatch)
{
    struct Case {
        const char *name;
        bool match;
    };
    // In these cases only eight digits plus .bin no later than the cut-off match. 02005011 and
    // +2005011 are eight characters long but still refused, and 19991231 shows that earlier years
    // match too.
    const Case cases[] = {{"20050110.bin", true}, {"20050120.bin", true},  {"20050121.bin", false},
                          {"2005011.bin", false}, {"02005011.bin", false}, {"+2005011.bin", false},
                          {"kelmora.bin", false}, {"setting2.bin", false}, {"20050110.tmp", false},
                          {"19991231.bin", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Confdeldata::IsDayFileUpTo(QString::fromLatin1(c.name), u"20050120"_s), c.match);
    }
}

namespace {

// The rows the clearing looks at, one key column each.
const QList<std::pair<QString, QString>> Keys = {
    {u"M_HOLIDAY"_s, u"YYYYMMDD"_s},    {u"W_GATSUDO"_s, u"YYYYMM"_s},
    {u"TR_MAIL_BUF"_s, u"YMDHNS"_s},    {u"TR_MAIL_DETAIL"_s, u"YMDHNS"_s},
    {u"TR_CALENDAR"_s, u"YYYYMMDD"_s},  {u"TR_CAL_DETAIL"_s, u"YYYYMMDD"_s},
    {u"TR_CAL_YOTEI"_s, u"YYYYMMDD"_s}, {u"M_HITO_JISSEKI"_s, u"YYYYMMDD"_s},
    {u"M_KOYOMI"_s, u"YYYYMMDD"_s},     {u"M_HITO_DAITYO"_s, u"YYYYMM"_s}};

// Inserts a row with the given values; other required columns get 0.
void insertRow(TDatabase &db, const QString &table, const QVariantMap &given)
{
    QSqlQuery info(db.Connection());
    ASSERT_TRUE(info.exec(u"PRAGMA table_info("_s + table + u')'));
    QStringList columns;
    QVariantList values;
    while (info.next()) {
        const QString column = info.value(1).toString();
        if (given.contains(column)) {
            columns << column;
            values << given.value(column);
        } else if (info.value(3).toInt() && info.value(4).isNull()) {
            columns << column;
            values << 0;
        }
    }
    // One ? per column; the values are bound in the same order as the names.
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    QString error;
    ASSERT_TRUE(db.Execute(u"INSERT INTO "_s + table + u" ("_s + columns.join(u',') +
                               u") VALUES ("_s + marks.join(u',') + u')',
                           values, error))
        << error.toStdString();
}

// Lists every row left as TABLE:key, sorted, so results compare regardless of order. A table whose
// SELECT fails, such as a dropped one, is skipped.
QStringList remaining(TDatabase &db)
{
    QStringList rows;
    for (const auto &[table, key] : Keys) {
        QSqlQuery q(db.Connection());
        if (!q.exec(u"SELECT "_s + key + u" FROM "_s + table))
            continue;
        while (q.next())
            rows << table + u':' + q.value(0).toString();
    }
    rows.sort();
    return rows;
}

// One branch's fixture: for each kind of data a row at its cut-off, which
// goes, and one just after it, which stays. Returns the rows that must stay.
QStringList fill(TDatabase &db, int year, const QDate &cutoff)
{
    // A cut-off of 31 December 2021 gives at 20211231, after 20220101, month 202112 and nextMonth
    // 202201. M_KOYOMI gets both day rows and these month rows, and only the rows after the
    // cut-off must stay.
    const QString at = cutoff.toString(u"yyyyMMdd"_s),
                  after = cutoff.addDays(1).toString(u"yyyyMMdd"_s);
    const int month = cutoff.year() * 100 + cutoff.month();
    const int nextMonth = cutoff.addMonths(1).year() * 100 + cutoff.addMonths(1).month();
    for (const QString &day : {at, after}) {
        insertRow(db, u"M_HOLIDAY"_s, {{u"YYYYMMDD"_s, day}});
        insertRow(db, u"TR_MAIL_BUF"_s,
                  {{u"YMDHNS"_s, day + (day == at ? u"235959"_s : u"000000"_s)}});
        insertRow(
            db, u"TR_MAIL_DETAIL"_s,
            {{u"YMDHNS"_s, day + (day == at ? u"235959"_s : u"000000"_s)}, {u"HITO_NO"_s, 1}});
        for (const QString &table :
             {u"TR_CALENDAR"_s, u"TR_CAL_DETAIL"_s, u"TR_CAL_YOTEI"_s, u"M_HITO_JISSEKI"_s})
            insertRow(db, table, {{u"YYYYMMDD"_s, day}});
        insertRow(db, u"M_KOYOMI"_s, {{u"YYYYMMDD"_s, day.toInt()}, {u"COLORNO"_s, 2}});
    }
    insertRow(db, u"M_KOYOMI"_s, {{u"YYYYMMDD"_s, month}, {u"COLORNO"_s, 0}});
    insertRow(db, u"M_KOYOMI"_s, {{u"YYYYMMDD"_s, nextMonth}, {u"COLORNO"_s, 0}});
    // Budgets and the ledger go by the chosen year alone, whatever the period.
    for (int yyyymm : {year * 100 + 12, (year + 1) * 100 + 1})
        insertRow(db, u"W_GATSUDO"_s, {{u"YYYYMM"_s, yyyymm}, {u"YOSAN"_s, 1000}});
    // Ledger keys are the chosen December, an SS key of the chosen year and the next January; only
    // the next January stays.
    for (const QString &key : {QString::number(year) + u"12"_s, QString::number(year) + u"SS"_s,
                               QString::number(year + 1) + u"01"_s})
        insertRow(db, u"M_HITO_DAITYO"_s,
                  {{u"HITO_NO"_s, 1}, {u"YYYYMM"_s, key}, {u"DELETEHITODATE"_s, u"-"_s}});

    // The rows that must survive are each day-keyed table's row after the cut-off, the next day's
    // two mails, the next month's M_KOYOMI row, and next year's January budget and ledger. They
    // are sorted as remaining() sorts.
    QStringList kept;
    for (const QString &table : {u"M_HOLIDAY"_s, u"TR_CALENDAR"_s, u"TR_CAL_DETAIL"_s,
                                 u"TR_CAL_YOTEI"_s, u"M_HITO_JISSEKI"_s, u"M_KOYOMI"_s})
        kept << table + u':' + after;
    kept << u"TR_MAIL_BUF:"_s + after + u"000000"_s << u"TR_MAIL_DETAIL:"_s + after + u"000000"_s
         << u"M_KOYOMI:"_s + QString::number(nextMonth)
         << u"W_GATSUDO:"_s + QString::number((year + 1) * 100 + 1)
         << u"M_HITO_DAITYO:"_s + QString::number(year + 1) + u"01"_s;
    kept.sort();
    return kept;
}

class Clearing : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "本店\r\n"));
        ASSERT_TRUE(openDatabase());
    }
    void TearDown() override
    {
        // FrmCalendar points at the menu, so it is cleared first. The screen is then destroyed
        // before its parent menu, because deleting the menu first would take the child screen with
        // it and leave the pointer dangling.
        FrmCalendar = nullptr;
        screen.reset();
        menu.reset();
        ShellTest::TearDown();
    }
    // Writes the closing day and the month base to their M_SYSTEM rows in the given database.
    static void setClosing(TDatabase &db, int closingDay, int monthBase)
    {
        QString error;
        ASSERT_TRUE(
            db.Execute(u"UPDATE M_SYSTEM SET VAL=? WHERE SYS_NO=10001"_s, {closingDay}, error));
        ASSERT_TRUE(
            db.Execute(u"UPDATE M_SYSTEM SET VAL=? WHERE SYS_NO=10024"_s, {monthBase}, error));
    }
    // Makes a branch archive in dat/ whose database is prepared by the call;
    // returns what the preparation returns.
    QStringList makeBranch(const QString &name,
                           const std::function<QStringList(TDatabase &, const QString &)> &prepare)
    {
        // The branch is built in its own src- folder from the seed database, with a tenpo.bin
        // holding its name. The database closes at the end of the inner block, before the folder
        // is packed into the branch's archive.
        const QString folder = home.Path(u"src-"_s + name + u'/');
        QDir().mkpath(folder);
        QFile::copy(TestFiles::SeedDir() + u"kelmora.bin"_s, folder + u"kelmora.bin"_s);
        TestFiles::WriteAll(folder + u"tenpo.bin"_s, name.toUtf8() + "\r\n");
        QStringList result;
        {
            TQelDatabase db(folder + u"kelmora.bin"_s);
            EXPECT_TRUE(db.OpenDatabase());
            result = prepare(db, folder);
            EXPECT_TRUE(db.CloseDatabase());
        }
        EXPECT_TRUE(PackArchive(nullptr, folder.toUtf8().constData(),
                                Branches::Archive(name).toUtf8().constData(), "", 1));
        return result;
    }
    // What a branch archive holds now: its remaining rows, then its day files.
    std::pair<QStringList, QStringList> branchContents(const QString &name)
    {
        // The archive is unpacked into a separate check- folder, so the result is read from the
        // archive and not from the source folder.
        const QString folder = home.Path(u"check-"_s + name + u'/');
        EXPECT_TRUE(UnpackArchive(nullptr, Branches::Archive(name).toUtf8().constData(),
                                  folder.toUtf8().constData(), "", 0));
        TQelDatabase db(folder + u"kelmora.bin"_s);
        EXPECT_TRUE(db.OpenDatabase());
        const QStringList rows = remaining(db);
        EXPECT_TRUE(db.CloseDatabase());
        return {rows, dayFiles(folder)};
    }
    static QStringList dayFiles(const QString &folder)
    {
        // Only names starting with 2 and ending in .bin are listed, which leaves out kelmora.bin
        // and setting2.bin.
        return QDir(folder).entryList({u"2*.bin"_s}, QDir::Files);
    }
    static void writeDayFiles(const QString &folder, const QDate &cutoff)
    {
        // One file at the cut-off, which should go, and one the day after, which should stay.
        for (const QDate &d : {cutoff, cutoff.addDays(1)})
            TestFiles::WriteAll(folder + d.toString(u"yyyyMMdd"_s) + u".bin"_s, "day");
    }
    TFrmConfDelData *openScreen()
    {
        menu = std::make_unique<TFrmCalendar>();
        EXPECT_TRUE(menu->FormCreate());
        // FrmCalendar points at this menu while the screen is open; TearDown clears it.
        FrmCalendar = menu.get();
        screen = std::make_unique<TFrmConfDelData>(menu.get());
        screen->FormShow();
        return screen.get();
    }
    QStringList logLines() const
    {
        QStringList lines;
        // Strips the leading [hh:mm:ss] stamp so that lines compare without the time.
        static const QRegularExpression stamp(u"^\\[\\d\\d:\\d\\d:\\d\\d\\] "_s);
        for (const QString &line : screen->Form()->MemResult->toPlainText().split(u'\n')) {
            // Only the first line of each entry carries the time.
            if (line.contains(stamp))
                lines << QString(line).remove(stamp);
        }
        return lines;
    }

    std::unique_ptr<TFrmCalendar> menu;
    std::unique_ptr<TFrmConfDelData> screen;
};

QStringList branchLog(const QString &name, bool fails)
{
    // Builds the log one branch writes: its start, the holiday, budget and mail steps, then either
    // an error line, the failure and the rollback, or the remaining steps and success followed by
    // the planning step, and finally the branch's end. The error line is written as <error>
    // because the test replaces the database's own text with it.
    QStringList log{
        name + u" の処理を開始します。"_s,
        u"  削除処理を開始します(削除に失敗した場合、これ以降の処理が取り消されます)。"_s,
        u"  休業日設定を削除しています。"_s, u"  予算情報を削除しています。"_s,
        u"  メール情報を削除しています。"_s};
    if (fails)
        log << u"  <error>"_s << u"  削除に失敗しました。"_s << u"  削除処理を取り消しました。"_s;
    else
        log << u"  予定表情報を削除しています。"_s << u"  スタッフ別実績を削除しています。"_s
            << u"  カレンダー設定を削除しています。"_s << u"  個別賃金台帳を削除しています。"_s
            << u"  削除に成功しました。"_s << u"  計画データを削除しています。"_s;
    log << u"  削除処理を終了しました。"_s << name + u" の処理を終了しました。"_s;
    return log;
}

} // namespace

TEST_F(Clearing, EachBranchIsClearedToItsOwnCutoffAndAFailingBranchIsRolledBack)
{
    // Index 7 is the preset: the ten items start at the current year minus 10, so it names the
    // current year minus 3.
    const int year = QDate::currentDate().year() - 3; // the preset choice
    // This installation closes at the month's end, branch A on the 20th with
    // months named after their first day, so its December ends in January.
    setClosing(*Database, 29, 0);
    // Home's December ends on the 31st. Branch A, with closing day 20 and MonthBase 0, ends on 20
    // January of the next year.
    const QDate ownCutoff(year, 12, 31), cutoffA(year + 1, 1, 20);
    const QStringList ownKept = fill(*Database, year, ownCutoff);
    writeDayFiles(home.Dat(), ownCutoff);
    const QStringList keptA = makeBranch(u"支店A"_s, [&](TDatabase &db, const QString &folder) {
        setClosing(db, 20, 0);
        writeDayFiles(folder, cutoffA);
        return fill(db, year, cutoffA);
    });
    // Branch B's database lacks a table, so its clearing fails half-way.
    const QStringList allB = makeBranch(u"支店B"_s, [&](TDatabase &db, const QString &folder) {
        // B keeps the home cut-off. Its expected result is every row it holds, since the rollback
        // must undo any deletions made before the failure.
        fill(db, year, ownCutoff);
        writeDayFiles(folder, ownCutoff);
        QString error;
        EXPECT_TRUE(db.Execute(u"DROP TABLE TR_MAIL_DETAIL"_s, error));
        return remaining(db);
    });

    TFrmConfDelData *form = openScreen();
    ASSERT_EQ(form->Form()->ComboSelect->count(), 10);
    EXPECT_EQ(form->Form()->ComboSelect->currentIndex(), 7);
    EXPECT_EQ(form->GetSelectedDate(), ownCutoff);
    // The recent-data warning stays hidden for a cut-off three years back.
    EXPECT_FALSE(form->Form()->LblCaution->isVisibleTo(form));
    form->Form()->BtnDelete->click();

    // The only message is the confirmation: the chosen item's text with the question, and Yes as
    // default. Nothing is shown after the clearing.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0].text,
              form->Form()->ComboSelect->currentText() + u"\r\n\r\n本当に削除しますか？"_s);
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));
    EXPECT_EQ(messages.size(), 1);

    EXPECT_EQ(remaining(*Database), ownKept);
    // Home keeps the day file after its cut-off, while kelmora.bin and setting2.bin are not day
    // files and remain.
    EXPECT_EQ(dayFiles(home.Dat()),
              QStringList{ownCutoff.addDays(1).toString(u"yyyyMMdd"_s) + u".bin"_s});
    EXPECT_TRUE(QFileInfo::exists(home.Dat() + u"kelmora.bin"_s));
    EXPECT_TRUE(QFileInfo::exists(home.Dat() + u"setting2.bin"_s));
    const auto [rowsA, filesA] = branchContents(u"支店A"_s);
    EXPECT_EQ(rowsA, keptA);
    EXPECT_EQ(filesA, QStringList{cutoffA.addDays(1).toString(u"yyyyMMdd"_s) + u".bin"_s});
    // B's rows and both its day files are untouched.
    const auto [rowsB, filesB] = branchContents(u"支店B"_s);
    EXPECT_EQ(rowsB, allB);
    EXPECT_EQ(filesB.size(), 2);

    // The database's error line names the missing table; it is replaced by <error> so the log
    // compares with branchLog.
    QStringList log = logLines();
    for (QString &line : log)
        if (line.contains(u"TR_MAIL_DETAIL"_s))
            line = u"  <error>"_s;
    QStringList expected{u"削除処理を開始します。"_s};
    expected << branchLog(u"本店"_s, false) << branchLog(u"支店A"_s, false)
             << branchLog(u"支店B"_s, true) << u"削除処理を終了しました。"_s;
    EXPECT_EQ(log, expected);
    // The button is enabled again after the run, and the home database is the open one once more.
    EXPECT_TRUE(form->Form()->BtnDelete->isEnabled());
    EXPECT_EQ(Database->DataFile(), home.Dat() + u"kelmora.bin"_s);
}

TEST_F(Clearing, CancellingTheQuestionDeletesNothing)
{
    const int year = QDate::currentDate().year() - 3;
    fill(*Database, year, QDate(year, 12, 31));
    const QStringList all = remaining(*Database);
    // The queued No answers the confirmation.
    answers << Seams::IdNo;
    TFrmConfDelData *form = openScreen();
    form->Form()->BtnDelete->click();
    // The second message reports the cancel; nothing is deleted and the log stays empty.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, Seams::MessageKind::Info);
    EXPECT_EQ(messages[1].text, u"削除処理がキャンセルされました。"_s);
    EXPECT_EQ(remaining(*Database), all);
    EXPECT_TRUE(form->Form()->MemResult->toPlainText().isEmpty());
}

TEST_F(Clearing, UnreadableSettingsLeaveOnlyClosing)
{
    QString error;
    // A closing day of 'x' cannot be read. The screen then shows one info message, disables the
    // button, lists no years and has no selected date.
    ASSERT_TRUE(Database->Execute(u"UPDATE M_SYSTEM SET VAL='x' WHERE SYS_NO=10001"_s, error));
    TFrmConfDelData *form = openScreen();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Info);
    EXPECT_FALSE(form->Form()->BtnDelete->isEnabled());
    EXPECT_EQ(form->Form()->ComboSelect->count(), 0);
    EXPECT_FALSE(form->GetSelectedDate().isValid());
}
