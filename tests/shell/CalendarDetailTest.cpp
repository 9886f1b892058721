/*
 * Drives the calendar detail window (TFrmCalendarDetail) against a test database. It checks the
 * month grid of day serial numbers, month and year steps, the weather boxes, memo saving and
 * rollback, the staff list from the saved plan, printing to PDF, and how the window behaves when
 * opened from the calendar menu. The CalendarWindow fixture opens the database and applies the
 * default colours before each test. Its helpers run SQL, open the window non-modally on a date at
 * 10:00, make a day's cell current, and read back TR_CALENDAR and TR_CAL_DETAIL rows. Tests that
 * go through the menu run the window modally and drive it from zero-delay timers that fire inside
 * its loop.
 */
#include "shell/Sccal.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Sccal.h"

#include "distribution/Mailsend.h"
#include "foundation/Calinfo.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "platform/CommaText.h"
#include "platform/PrintSeam.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "tests/platform/PdfText.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// One TR_CALENDAR row as read back. When no row exists, exists stays false and the numbers stay
// -1, so a test can tell a missing row from one holding zeros.
struct DayRow {
    bool exists = false;
    int holiday = -1;
    QVariant comment;
    int asa = -1, hiru = -1, yoru = -1;
};

class CalendarWindow : public ShellTest {
protected:
    // The database must be open and the colour settings applied before any window is built,
    // because the windows are created and painted in the tests that follow.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // The colours the login and the menu window set up.
        Confcomm::DefaultColorSettings(ColorSettings);
        Confbuf::ApplyColorSettings();
    }
    // Runs one statement; on failure the assertion reports the database's error text.
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, error)) << error.toStdString();
    }
    // The window is shown with show() rather than modally, so control comes straight back and the
    // test can click and read it; the caller owns the window.
    std::unique_ptr<TFrmCalendarDetail> open(const QDate &date)
    {
        auto form = std::make_unique<TFrmCalendarDetail>();
        form->SetDate(QDateTime(date, QTime(10, 0)));
        form->show();
        return form;
    }
    // Makes the cell of the date current, as a click on it does.
    static void pick(TFrmCalendarDetail &form, const QDate &date)
    {
        // Cells hold each day's serial number as text, so the date is found by that text. Row 0 is
        // the weekday header and is skipped; rows 1 to 6 cover any month.
        const QString serial = QString::number(Sccal::SerialDay(date));
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (form.Form()->MSMain->Cells(col, row) == serial)
                    return form.Form()->MSMain->FocusCell(col, row);
        // Reached only when no cell of the shown month holds the date, for example a date of
        // another month.
        FAIL() << "no cell for " << date.toString(Qt::ISODate).toStdString();
    }
    // Reads the first TR_CALENDAR row for a YYYYMMDD key and returns a DayRow with exists false
    // when there is none. The comment stays a QVariant so that NULL can be told from an empty
    // text.
    DayRow dayRow(const QString &day)
    {
        TRecordSet rs(Database);
        QString error;
        DayRow r;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT * FROM TR_CALENDAR WHERE YYYYMMDD = ?"), {day}, error));
        if (!rs.NotXOF())
            return r;
        r.exists = true;
        r.holiday = rs.Value(QStringLiteral("HOLIDAY")).toInt();
        r.comment = rs.Value(QStringLiteral("COMMENT"));
        r.asa = rs.Value(QStringLiteral("TENKI_ASA")).toInt();
        r.hiru = rs.Value(QStringLiteral("TENKI_HIRU")).toInt();
        r.yoru = rs.Value(QStringLiteral("TENKI_YORU")).toInt();
        return r;
    }
    // Returns each detail row as "SEQ_NO|DCOMMENT|YMDHNS" in SEQ_NO order, so a whole day's diary
    // compares as one list.
    QStringList details(const QString &day)
    {
        TRecordSet rs(Database);
        QString error;
        QStringList out;
        EXPECT_TRUE(rs.Open(
            QStringLiteral("SELECT SEQ_NO, DCOMMENT, YMDHNS FROM TR_CAL_DETAIL WHERE YYYYMMDD = ? "
                           "ORDER BY SEQ_NO"),
            {day}, error));
        for (; rs.NotXOF(); rs.MoveNext())
            out << rs.NVLValue(QStringLiteral("SEQ_NO")) + u'|' +
                       rs.NVLValue(QStringLiteral("DCOMMENT")) + u'|' +
                       rs.NVLValue(QStringLiteral("YMDHNS"));
        return out;
    }
};

} // namespace

TEST_F(CalendarWindow, OctoberOf2005StartsOnSaturdayAndNeedsSixRows)
{
    auto form = open(QDate(2005, 10, 15));
    const auto *ui = form->Form();
    EXPECT_EQ(ui->LblGatudo->text(), QStringLiteral("平成 17年 10月 予定表"));
    EXPECT_EQ(ui->MSMain->RowTexts(0), QStringLiteral("日,月,火,水,木,金,土").split(u','));

    struct Case {
        int col, row;
        QDate date;
    };
    // 1 October is a Saturday, column 6 of row 1. Day d sits 6 + (d - 1) cells in: day 15 is cell
    // 20, row 1 + 20 / 7 = 3, column 20 % 7 = 6. Day 31 is cell 36, row 6, column 1. Cells before
    // the 1st and after the 31st are empty.
    const Case cases[] = {{6, 1, {2005, 10, 1}},
                          {0, 2, {2005, 10, 2}},
                          {6, 3, {2005, 10, 15}},
                          {0, 6, {2005, 10, 30}},
                          {1, 6, {2005, 10, 31}},
                          {5, 1, {}},
                          {2, 6, {}}};
    for (const auto &c : cases) {
        // The trace reads as column then row, so 61 is column 6, row 1.
        SCOPED_TRACE(c.col * 10 + c.row);
        EXPECT_EQ(ui->MSMain->Cells(c.col, c.row),
                  c.date.isValid() ? QString::number(Sccal::SerialDay(c.date)) : QString());
    }
    EXPECT_EQ(ui->MSMain->Cells(6, 1),
              QStringLiteral("38626")); // the day's serial number, as the cells hold it
    // The current cell starts on the opened date, 15 October, at column 6, row 3.
    EXPECT_EQ(ui->MSMain->Col(), 6);
    EXPECT_EQ(ui->MSMain->Row(), 3);

    // An empty cell cannot become the current day.
    ui->MSMain->FocusCell(0, 1);
    EXPECT_EQ(ui->MSMain->Col(), 6);
    EXPECT_EQ(form->Date().date(), QDate(2005, 10, 15));
}

TEST_F(CalendarWindow, MonthAndYearStepsKeepTheDayOrTakeTheMonthsLast)
{
    struct Case {
        QDate from;
        const char *button;
        QDate to;
    };
    // A step that lands on a day the target month lacks takes that month's last day: 31 October
    // back a month gives 30 September, and 29 February 2004 forward a year gives 28 February 2005.
    // Other days are kept.
    const Case cases[] = {{{2005, 10, 31}, "SpbMonthBack", {2005, 9, 30}},
                          {{2005, 12, 15}, "SpbMonthFore", {2006, 1, 15}},
                          {{2004, 2, 29}, "SpbYearFore", {2005, 2, 28}},
                          {{2005, 3, 31}, "SpbYearBack", {2004, 3, 31}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto form = open(c.from);
        QTest::mouseClick(form->findChild<QToolButton *>(QString::fromLatin1(c.button)),
                          Qt::LeftButton);
        EXPECT_EQ(form->Date().date(), c.to);
        // After each step the current cell must hold the new date's serial, so the grid follows
        // the date.
        const QString serial = QString::number(Sccal::SerialDay(c.to));
        EXPECT_EQ(
            form->Form()->MSMain->Cells(form->Form()->MSMain->Col(), form->Form()->MSMain->Row()),
            serial);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CalendarWindow, WeatherBoxesCycleAndANewDayIsSavedWithDefaults)
{
    auto form = open(QDate(2005, 10, 5));
    const auto *ui = form->Form();
    const QString day = QStringLiteral("20051005");
    struct Step {
        QWidget *box;
        Qt::MouseButton button;
        int asa, hiru, yoru;
    };
    // A left click steps a box forward and a right click steps it back, within 0 to 6 with
    // wrap-around: right from 0 gives 6, left from 6 gives 0. The first click on a day without a
    // row leaves the other two boxes at 0.
    const Step steps[] = {
        {ui->PBMorning, Qt::LeftButton, 1, 0, 0}, // a new day starts at the first step
        {ui->PBNight, Qt::RightButton, 1, 0, 6},  // backwards from 0 to the last picture
        {ui->PBNight, Qt::LeftButton, 1, 0, 0},   // past the last picture to 0
        {ui->PBNight, Qt::RightButton, 1, 0, 6},
        {ui->PBMorning, Qt::LeftButton, 2, 0, 6}};
    for (const auto &s : steps) {
        QTest::mouseClick(s.box, s.button);
        // DayInfo is the window's in-memory record of the day, so the values are checked before
        // anything is written.
        const TCalendarInfo *info = form->DayInfo(day);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetTenkiAsa(), s.asa);
        EXPECT_EQ(info->GetTenkiHiru(), s.hiru);
        EXPECT_EQ(info->GetTenkiYoru(), s.yoru);
    }
    // Closing writes the day; the row checked below exists only after this click.
    QTest::mouseClick(ui->SpbClose, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());

    const DayRow r = dayRow(day);
    ASSERT_TRUE(r.exists);
    // A day created by the weather boxes is saved with HOLIDAY 0 and no diary rows.
    EXPECT_EQ(r.holiday, 0);
    EXPECT_FALSE(r.comment.isNull()); // an empty memo is an empty text, not NULL
    EXPECT_EQ(r.comment.toString(), QString());
    EXPECT_EQ(std::tuple(r.asa, r.hiru, r.yoru), std::tuple(2, 0, 6));
    EXPECT_TRUE(details(day).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CalendarWindow, WeatherNotSetLooksTheSameWithOrWithoutTheDaysRow)
{
    auto form = open(QDate(2005, 10, 5));
    const auto *ui = form->Form();
    // The midday box is grabbed before the day has a row and again after, so an unset weather
    // value must paint the same whether or not a row backs it.
    const QImage withoutRow = ui->PBDay->grab().toImage();
    QTest::mouseClick(ui->PBMorning, Qt::LeftButton); // the day gets its row, midday stays 0
    ASSERT_NE(form->DayInfo(QStringLiteral("20051005")), nullptr);
    EXPECT_EQ(ui->PBDay->grab().toImage(), withoutRow);
    // The morning box, now at step 1, must not match that picture, which shows the grabs do
    // reflect the weather.
    EXPECT_NE(ui->PBMorning->grab().toImage(), withoutRow);
}

TEST_F(CalendarWindow, MemoWithQuotesAndPlaceholderTextRoundTripsWithTheDiaryRows)
{
    // Values in table order are the key, HOLIDAY 1, COMMENT 'old' and the three weather values.
    // One detail row holds a doubled quote and a $YMDHNS$ token, so any requoting or token
    // replacement during the save would show up in it.
    exec(QStringLiteral("INSERT INTO TR_CALENDAR VALUES ('20051003', 1, 'old', 1, 2, 3)"));
    exec(
        QStringLiteral("INSERT INTO TR_CAL_DETAIL VALUES ('20051003', 1, '朝礼', '20051003090000'),"
                       " ('20051003', 16, 'it''s $YMDHNS$', '20051003210000')"));
    auto form = open(QDate(2005, 10, 3));
    const auto *ui = form->Form();
    EXPECT_EQ(ui->MemComment->toPlainText(), QStringLiteral("old"));

    // The memo mixes single and double quotes, a newline and $...$ tokens named like columns, to
    // catch quoting or substitution in the saved text.
    const QString memo = QStringLiteral("店長's \"メモ\"\n'$TENKI_ASA$' $COMMENT$ ''");
    ui->MemComment->setPlainText(memo);
    // Stepping the month saves the edited day, and the step must raise no message.
    QTest::mouseClick(ui->SpbMonthFore, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();

    const DayRow r = dayRow(QStringLiteral("20051003"));
    EXPECT_EQ(r.comment.toString(), memo);
    // Only the memo changes; holiday and weather keep their stored values.
    EXPECT_EQ(std::tuple(r.holiday, r.asa, r.hiru, r.yoru), std::tuple(1, 1, 2, 3));
    EXPECT_EQ(details(QStringLiteral("20051003")),
              (QStringList{QStringLiteral("1|朝礼|20051003090000"),
                           QStringLiteral("16|it's $YMDHNS$|20051003210000")}));

    // Coming back shows the memo exactly as it was saved.
    QTest::mouseClick(ui->SpbMonthBack, Qt::LeftButton);
    EXPECT_EQ(ui->MemComment->toPlainText(), memo);
}

TEST_F(CalendarWindow, MemoHoldingANulCharacterIsSavedAsTyped)
{
    auto form = open(QDate(2005, 10, 3));
    const auto *ui = form->Form();
    // A NUL sits in the middle of the memo. The ASSERT first checks that the edit box itself keeps
    // it, so any failure below lies in saving or loading.
    const QString memo = QStringLiteral("前半") + QChar(0) + QStringLiteral("後半 'x'");
    ui->MemComment->setPlainText(memo);
    ASSERT_EQ(ui->MemComment->toPlainText(), memo);
    QTest::mouseClick(ui->SpbMonthFore, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();

    EXPECT_EQ(dayRow(QStringLiteral("20051003")).comment.toString(), memo);
    QTest::mouseClick(ui->SpbMonthBack, Qt::LeftButton);
    EXPECT_EQ(ui->MemComment->toPlainText(), memo);
}

TEST_F(CalendarWindow, AFailingDayRollsBackAloneAndTheWindowStaysOnItsMonth)
{
    // Day two already has a row, yet the trigger fires on INSERT; the message check below shows
    // that saving that day goes through an INSERT.
    exec(QStringLiteral("INSERT INTO TR_CALENDAR VALUES ('20051002', 0, 'before', 0, 0, 0)"));
    exec(QStringLiteral(
        "CREATE TRIGGER RefuseDayTwo BEFORE INSERT ON TR_CALENDAR WHEN NEW.YYYYMMDD = '20051002' "
        "BEGIN SELECT RAISE(ABORT, 'day two refused'); END"));
    auto form = open(QDate(2005, 10, 1));
    const auto *ui = form->Form();
    // Each picked day gets its own memo, so three days wait to be saved.
    for (int d : {1, 2, 3}) {
        pick(*form, QDate(2005, 10, d));
        ui->MemComment->setPlainText(QStringLiteral("memo %1").arg(d));
    }

    // The save goes day by day. Day 1 is written, day 2 fails and its change is rolled back to
    // 'before', and day 3 is not written at all. The month step is refused, and the window stays
    // on 3 October with its memo still in memory.
    QTest::mouseClick(ui->SpbMonthFore, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("day two refused")));
    EXPECT_EQ(form->Date().date(), QDate(2005, 10, 3));
    EXPECT_EQ(ui->LblGatudo->text(), QStringLiteral("平成 17年 10月 予定表"));
    EXPECT_EQ(dayRow(QStringLiteral("20051001")).comment.toString(), QStringLiteral("memo 1"));
    EXPECT_EQ(dayRow(QStringLiteral("20051002")).comment.toString(), QStringLiteral("before"));
    EXPECT_FALSE(dayRow(QStringLiteral("20051003")).exists);
    EXPECT_EQ(form->DayInfo(QStringLiteral("20051003"))->GetComment(), QStringLiteral("memo 3"));

    // Closing while the day still cannot be written asks first; No keeps the edits open.
    messages.clear();
    // The queued No replies to the close question. That question must carry LblMsg01's text, with
    // No as the default button.
    answers = {Seams::IdNo};
    QTest::mouseClick(ui->SpbClose, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, Seams::MessageKind::Query);
    EXPECT_EQ(messages[1].text, ui->LblMsg01->text());
    EXPECT_EQ(messages[1].defaultButton, int(Seams::IdNo));
    EXPECT_TRUE(form->isVisible());

    // With Yes queued, the close goes through despite the day that could not be written.
    answers = {Seams::IdYes};
    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CalendarWindow, StaffOnDutyComesFromTheSavedPlanOfTheDay)
{
    // Each staff entry is a comma text of fields, and the plan stores the list of entries as one
    // more comma text. The third entry has only two fields.
    const QStringList items = {
        CommaText::Join(
            {QStringLiteral("09:00～"), QStringLiteral("Ａ"), QStringLiteral("山田 太郎")}),
        CommaText::Join({QStringLiteral("       "), QStringLiteral("Ｂ"), QStringLiteral("佐藤")}),
        CommaText::Join({QStringLiteral("13:00～"), QStringLiteral("Ｃ")})};
    QString error;
    ASSERT_TRUE(Database->Execute(
        QStringLiteral("INSERT INTO TR_CAL_YOTEI (YYYYMMDD, YOTEI) VALUES (?, ?)"),
        {QStringLiteral("20051004"), CommaText::Join(items)}, error));
    auto form = open(QDate(2005, 10, 4));
    const auto *ui = form->Form();
    // The label counts the plan's entries (three here), and the list shows each entry's text
    // unchanged.
    EXPECT_EQ(ui->LblNinzu->text(), QStringLiteral(" 出勤者(3 名)"));
    ASSERT_EQ(ui->LBStaff->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui->LBStaff->item(i)->text(), items[i]);
    const QPixmap shot =
        form->grab(); // the list paints its items, the one with two fields included
    // The screenshot is written only when the variable is set, into the folder it names.
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR")) // for looking at it
        shot.save(qEnvironmentVariable("KELMORA_SHOT_DIR") + QStringLiteral("/calendar.png"));

    // A day with no saved plan empties the list and counts 0.
    pick(*form, QDate(2005, 10, 5));
    EXPECT_EQ(ui->LblNinzu->text(), QStringLiteral(" 出勤者(0 名)"));
    EXPECT_EQ(ui->LBStaff->count(), 0);
}

TEST_F(CalendarWindow, PrintIsOneLandscapePageOfTheWindowUndistorted)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("calendar.pdf"));
    // The file responder answers every file request with this text. It is empty at first, which
    // the first print click takes as a cancel.
    QString answer;
    Seams::SetFileResponder([&answer](const Seams::FileRequest &) { return answer; });
    // AskPdfFile makes printing ask for a file name through the file responder and print into that
    // PDF.
    PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
    exec(QStringLiteral("INSERT INTO TR_CALENDAR VALUES ('20051003', 0, '棚卸の日', 1, 2, 3)"));
    auto form = open(QDate(2005, 10, 3));
    const auto *ui = form->Form();

    QTest::mouseClick(ui->SpbPrintG, Qt::LeftButton); // cancelled in the dialog
    EXPECT_FALSE(QFile::exists(pdf));

    answer = pdf;
    QTest::mouseClick(ui->SpbPrintG, Qt::LeftButton);
    // Both responders are reset so they do not carry over to later tests.
    PrintSeam::SetPrintResponder({});
    Seams::SetFileResponder({});
    ASSERT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();

    EXPECT_EQ(PdfText::PageCount(pdf), 1);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Title")), QStringLiteral("予定表印刷"));
    const auto size = QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+)"))
                          .match(PdfText::Info(pdf, QStringLiteral("Page size")));
    ASSERT_TRUE(size.hasMatch());
    // Width greater than height means a landscape page.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    // The window's picture keeps its proportions: the same resolution both ways.
    const QStringList images =
        PdfText::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(u'\n', Qt::SkipEmptyParts)
            .mid(2);
    ASSERT_EQ(images.size(), 1);
    const QStringList columns = images[0].simplified().split(u' ');
    ASSERT_GE(columns.size(), 14);
    // Equal resolutions mean the window's picture was scaled by the same factor both ways.
    EXPECT_EQ(columns[12], columns[13]);

    // The window is whole again.
    EXPECT_TRUE(ui->SpbClose->isVisible());
    EXPECT_TRUE(ui->PnlBottom->isVisible());
    // LblDateTime is hidden again once printing is over.
    EXPECT_FALSE(ui->LblDateTime->isVisible());
}

TEST_F(CalendarWindow, MenuItemOpensTheCalendarOnTodayWithinTheBranch)
{
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    ASSERT_TRUE(menu.Menu()->Item(8)->isEnabled());
    QDate shown;
    // PaintBox1Click runs the window modally and returns only when it closes. The check is
    // therefore queued on a zero-delay timer that fires inside that modal loop, reads the date and
    // closes the window.
    QTimer::singleShot(0, [&shown] {
        if (auto *form = qobject_cast<TFrmCalendarDetail *>(QApplication::activeModalWidget())) {
            shown = form->Date().date();
            form->close();
        }
    });
    menu.PaintBox1Click(8);
    // The menu opens the window on today's date.
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}

TEST_F(CalendarWindow, TheCallersMonthOfDayColoursComesBackAfterTheWindow)
{
    // The caller's month, October 2005, is loaded into Koyomi before the window opens.
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Koyomi->LoadMonth(2005, 10);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto *form = qobject_cast<TFrmCalendarDetail *>(QApplication::activeModalWidget())) {
            shown = true;
            // Inside the window, Koyomi holds the window's own months: March 2006, then April
            // after a step.
            EXPECT_EQ(Koyomi->LoadedMonth(), 3); // the window colours its own month
            QTest::mouseClick(form->Form()->SpbMonthFore, Qt::LeftButton);
            EXPECT_EQ(Koyomi->LoadedMonth(), 4);
            form->close();
        }
    });
    ShowCalendarDetail(nullptr, QDateTime(QDate(2006, 3, 10), QTime(9, 0)));
    EXPECT_TRUE(shown);
    // After ShowCalendarDetail returns, the caller's year and month are loaded again.
    EXPECT_EQ(std::pair(Koyomi->LoadedYear(), Koyomi->LoadedMonth()),
              std::pair(quint16(2005), quint16(10)));
    Confkoyomi::FreeKoyomi();
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}

// The calendar runs in a modal loop of its own while the staff mail screen
// stands in its place; closing the screen must give it back in that loop.
TEST_F(CalendarWindow, ClosingTheMailScreenGivesTheCalendarBackAndThenTheMenu)
{
    // The menu is shown and exposed first, so that its hiding and showing again can be checked.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    bool mailInPlace = false;
    bool calendarBack = false;
    int calendarsClosed = 0;
    // Opens the calendar from menu item 8 and closes it from inside its modal loop; with
    // throughMail, the mail screen is opened on top of it first.
    const auto openAndClose = [&](bool throughMail) {
        // Each timer has a context object (the menu here, the calendar for the inner ones), so Qt
        // drops a queued call whose object has already been destroyed.
        QTimer::singleShot(0, &menu, [&, throughMail] {
            auto *calendar = qobject_cast<TFrmCalendarDetail *>(QApplication::activeModalWidget());
            ASSERT_NE(calendar, nullptr);
            // The menu is hidden while the calendar runs in its place.
            EXPECT_FALSE(menu.isVisible());
            if (throughMail) {
                // Queued before the click, this timer fires inside the mail screen's modal loop.
                // It records that the calendar is hidden while mail is up, then closes the mail
                // screen.
                QTimer::singleShot(0, calendar, [&, calendar] {
                    auto *mail = qobject_cast<TFrmMail *>(QApplication::activeModalWidget());
                    ASSERT_NE(mail, nullptr);
                    mailInPlace = !calendar->isVisible();
                    QTest::mouseClick(mail->findChild<QToolButton *>(QStringLiteral("SpbClose")),
                                      Qt::LeftButton);
                });
                // The click returns only when the mail screen's loop ends. The calendar must then
                // be visible and the active modal widget again.
                QTest::mouseClick(calendar->Form()->SpbSendMail, Qt::LeftButton);
                calendarBack =
                    calendar->isVisible() && QApplication::activeModalWidget() == calendar;
            }
            // The calendar still answers its own close button.
            QTimer::singleShot(0, calendar, [&, calendar] {
                // The counter proves the close timer ran in the calendar's loop.
                ++calendarsClosed;
                QTest::mouseClick(calendar->Form()->SpbClose, Qt::LeftButton);
            });
        });
        menu.PaintBox1Click(8);
    };
    openAndClose(true);
    EXPECT_TRUE(mailInPlace);
    EXPECT_TRUE(calendarBack);
    EXPECT_EQ(calendarsClosed, 1);
    // After the calendar closes, the menu is shown again and no modal window is left.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // And the menu opens its next window as before.
    openAndClose(false);
    EXPECT_EQ(calendarsClosed, 2);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}

// Every menu item that opens a window in the menu's place gives the menu
// back, ready to open the next one.
TEST_F(CalendarWindow, EveryWindowOpenedInTheMenusPlaceGivesTheMenuBack)
{
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The settings list, the staff, the recruitment sheet, the calendar and
    // the two submenus.
    for (int item : {3, 4, 7, 8, 9, 10}) {
        SCOPED_TRACE(item);
        QString opened;
        bool menuHidden = false;
        // Fires inside the modal loop of whatever the item opened. It records the window's class
        // name for the failure messages and whether the menu was hidden, then closes the window.
        QTimer::singleShot(0, &menu, [&] {
            QWidget *window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            opened = QString::fromLatin1(window->metaObject()->className());
            menuHidden = !menu.isVisible();
            window->close();
        });
        // Returns once the opened window's loop ends; the menu must then be visible with no modal
        // window left.
        menu.PaintBox1Click(item);
        EXPECT_FALSE(opened.isEmpty());
        EXPECT_TRUE(menuHidden) << opened.toStdString();
        EXPECT_TRUE(menu.isVisible()) << opened.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << opened.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}
