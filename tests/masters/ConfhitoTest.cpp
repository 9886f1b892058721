/*
 * Exercises the staff master form and the free rules beside it. Plain tests call Confhito's static
 * helpers directly: overlap of neighbouring days, empty wage bands, kana readings, money text,
 * grid cell commits and key targets. The StaffMaster fixture opens ConfigHitoBuffer in SetUp,
 * seeds records with store(), and in TearDown destroys the form before it closes the buffer.
 * StaffEditing adds helpers that set the name and reading and type into grids. These helpers drive
 * whole edit-and-save flows, whose results are read back from the buffer, the grids and SQL
 * queries, with questions answered from the fixture's answers list and every message kept in
 * messages.
 */
#include "masters/Confhito.h"
#include "foundation/Confbuf.h"
#include "masters/Confnotice.h"
#include "masters/Confsettings.h"
#include "platform/CommaText.h"
#include "platform/IniFiles.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "shell/Startup.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confhito.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

// Times are hhmm, and an end past 2400 runs into the next day. A previous end of 2600 reaches 0200
// the next morning, so a start of 0100 overlaps it and 0200 does not. With 3000 the night runs to
// 0600, so 0559 overlaps. An empty time on either side never conflicts.
TEST(ConfhitoRules, NeighbouringDaysOverlapByTheirTimes)
{
    struct Case {
        const char *prevEnd, *start;
        bool ok;
    };
    const Case starts[] = {{"2600", "0100", false}, {"2600", "0200", true},
                           {"2400", "0000", true},  {"", "0100", true},
                           {"2600", "", true},      {"3000", "0559", false}};
    for (const auto &c : starts) {
        SCOPED_TRACE(std::string(c.prevEnd) + "/" + c.start);
        EXPECT_EQ(Confhito::IsStartAfterPrevEnd(QString::fromLatin1(c.prevEnd),
                                                QString::fromLatin1(c.start)),
                  c.ok);
    }
    // The same rule seen from the earlier day: its end of 2600 clashes with a next start of 0100
    // but not with 0200, and an empty value on either side passes.
    const Case ends[] = {
        {"2600", "0100", false}, {"2600", "0200", true}, {"1800", "", true}, {"", "0100", true}};
    for (const auto &c : ends) {
        SCOPED_TRACE(std::string(c.prevEnd) + "/" + c.start);
        EXPECT_EQ(Confhito::IsEndBeforeNextStart(QString::fromLatin1(c.prevEnd),
                                                 QString::fromLatin1(c.start)),
                  c.ok);
    }
}

// Bands are counted from 1. Band 2 runs from 0900 to 2400, and band 3 starts and ends at 2400, so
// band 3 and the bands after it are empty. In the zero case, bands 1 and 2 both end at 0000, so
// neither covers any time.
TEST(ConfhitoRules, SpareAndEmptyBands)
{
    const std::array<QString, 6> ends{u"0900"_qs, u"2400"_qs, u"2400"_qs,
                                      u"2400"_qs, u"2400"_qs, u"2400"_qs};
    EXPECT_FALSE(Confhito::IsSpareBand(ends, 2));
    EXPECT_TRUE(Confhito::IsSpareBand(ends, 3));
    EXPECT_FALSE(Confhito::IsEmptyBand(ends, 2));
    EXPECT_TRUE(Confhito::IsEmptyBand(ends, 3));
    const std::array<QString, 6> zero{u"0000"_qs, u"0000"_qs, u"2400"_qs,
                                      u"2400"_qs, u"2400"_qs, u"2400"_qs};
    EXPECT_TRUE(Confhito::IsEmptyBand(zero, 1));
    EXPECT_TRUE(Confhito::IsEmptyBand(zero, 2));
}

TEST(ConfhitoRules, ReadingOfACommit)
{
    struct Case {
        const char *commit, *reading;
    };
    // Katakana, including half-width katakana with a separate voiced mark, becomes hiragana. A
    // commit with kanji or Latin letters gives no reading at all.
    const Case cases[] = {
        {"やまだ", "やまだ"}, {"ヤマダ", "やまだ"}, {"ﾔﾏﾀﾞ", "やまだ"}, {"山田", ""}, {"abc", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commit);
        EXPECT_EQ(Confhito::ReadingOfCommit(QString::fromUtf8(c.commit)),
                  QString::fromUtf8(c.reading));
    }
    // 30 bytes are 15 double-byte characters; nothing is split.
    EXPECT_EQ(Confhito::AppendReading(QString(14, QChar(u'あ')), u"いう"_qs),
              QString(14, QChar(u'あ')) + u"い"_qs);
}

TEST(ConfhitoRules, MoneyFields)
{
    // Amounts are written with thousands commas. AmountOf reads them back, and it returns the
    // given fallback, 7 here, when the text is empty or not a number.
    EXPECT_EQ(Confhito::FormatAmount(12500), u"12,500"_qs);
    EXPECT_EQ(Confhito::AmountOf(u"12,500"_qs, 7), 12500);
    EXPECT_EQ(Confhito::AmountOf(QString(), 7), 7);
    EXPECT_EQ(Confhito::AmountOf(u"x"_qs, 7), 7);
}

// The fields in which two records differ, by name.
QStringList differences(const TMHito &a, const TMHito &b)
{
    QStringList out;
// Each field is compared with !(a == b), so only operator== is needed, and array or struct fields
// compare as a whole. A field missing from this list is never reported, so a new TMHito field must
// be added here to be covered.
#define KELMORA_FIELD(f)                                                                           \
    if (!(a.f == b.f))                                                                             \
    out << QStringLiteral(#f)
    KELMORA_FIELD(HITO_NO);
    KELMORA_FIELD(HITO_NAME);
    KELMORA_FIELD(FURIGANA);
    KELMORA_FIELD(SEIBETSU);
    KELMORA_FIELD(SEINEN_DATE);
    KELMORA_FIELD(KANRI_NO);
    KELMORA_FIELD(TEL_NO);
    KELMORA_FIELD(KEITAI_NO);
    KELMORA_FIELD(FAX_NO);
    KELMORA_FIELD(MAIL_ADDR);
    KELMORA_FIELD(HAISHIN_NO);
    KELMORA_FIELD(YUBIN);
    KELMORA_FIELD(JUSYO);
    KELMORA_FIELD(MEN_DATE);
    KELMORA_FIELD(MEN_TANTO);
    KELMORA_FIELD(BIKO);
    KELMORA_FIELD(SikyuHoho);
    KELMORA_FIELD(YYYYMMDD);
    KELMORA_FIELD(VALID);
    KELMORA_FIELD(COMMENT);
    KELMORA_FIELD(KUBUN_NO);
    KELMORA_FIELD(YUKYU_LEN);
    KELMORA_FIELD(YUKYU_KIN);
    KELMORA_FIELD(WEEKWORKHOUR);
    KELMORA_FIELD(JikyuTime);
    KELMORA_FIELD(Jikyu);
    KELMORA_FIELD(TeateIsDay);
    KELMORA_FIELD(TeateValue);
    KELMORA_FIELD(HolidayTeate1);
    KELMORA_FIELD(HolidayTeate2);
    KELMORA_FIELD(ShiftNo);
    KELMORA_FIELD(UserRestTime);
    KELMORA_FIELD(SYOZOKU);
    KELMORA_FIELD(MYSAGYO_NO);
    KELMORA_FIELD(KEIYAKU_SYMD);
    KELMORA_FIELD(KEIYAKU_EYMD);
    KELMORA_FIELD(LoadedYYYYMMDD);
    KELMORA_FIELD(LoadedKeiyakuSYMD);
    KELMORA_FIELD(LoadedKeiyakuEYMD);
    KELMORA_FIELD(UserTime);
#undef KELMORA_FIELD
    return out;
}

class StaffMaster : public MastersTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the buffer is then opened so that every form the tests create
        // finds it open.
        MastersTest::SetUp();
        ConfigHitoBuffer->Open();
    }
    void TearDown() override
    {
        // The form goes before the buffer closes, so it never outlives the data it was opened on.
        form.reset();
        ConfigHitoBuffer->Close();
        MastersTest::TearDown();
    }
    static void store(const TMHito &h, const std::vector<TMHito> &more = {})
    {
        StoreStaff(h, more);
    }
    static TMHito staff(int no, const char *name, const char *reading)
    {
        return StaffRecord(no, name, reading);
    }
    void open()
    {
        form = std::make_unique<TconfhitoForm>(nullptr);
        form->show();
        // Lets the events posted while showing the form be handled before the test reads its
        // widgets.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TconfhitoForm> form;
};

TEST_F(StaffMaster, DatePickersSpeakJapaneseAndStartTheWeekOnSunday)
{
    // The program's start makes Japanese the language of Qt's own texts; the
    // machine here speaks English.
    const QLocale before;
    // The default locale is put back even when an assertion below leaves the test early, so later
    // tests keep the machine's language.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    Startup::UseJapanese();
    open();
    Ui::TconfhitoForm *u = form->Form();
    for (QDateEdit *picker : {u->DTpickKeiyakuSYMD, u->DTpickKeiyakuEYMD, u->DtpYMD,
                              u->dtpSeinen, u->dtpMensetsu}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        QCalendarWidget *calendar = picker->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
        // A fixed month lets the month button's text be checked exactly.
        calendar->setCurrentPage(2026, 12);
        const auto *month = calendar->findChild<QToolButton *>(u"qt_calendar_monthbutton"_qs);
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), u"12月"_qs);
        // The heading row: the first day column (after the week numbers, if any).
        const auto *days = calendar->findChild<QTableView *>(u"qt_calendar_calendarview"_qs);
        ASSERT_NE(days, nullptr);
        // When week numbers are shown they take column 0, which moves the first day column to 1.
        const int first =
            calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        EXPECT_EQ(days->model()->index(0, first).data().toString(), u"日"_qs);
        SaveShot(calendar, u"Confhito-calendar"_qs);
    }
}

TEST_F(StaffMaster, ShownRecordCollectsBackUnchanged)
{
    open();
    // The record below uses the last registered pattern number, so the list must not be empty.
    const QList<TMShift> &patterns = ConfigHitoBuffer->ShiftList;
    ASSERT_FALSE(patterns.isEmpty());
    TMHito full = staff(7, "山田 花子", "やまだ はなこ");
    full.SEIBETSU = 2;
    full.SEINEN_DATE = u"19900215"_qs;
    full.KANRI_NO = u"A-01"_qs;
    full.TEL_NO = u"03-1234-5678"_qs;
    full.KEITAI_NO = u"090-1"_qs;
    full.FAX_NO = u"03-9"_qs;
    full.MAIL_ADDR = u"a@example.jp"_qs;
    full.HAISHIN_NO = 1;
    full.YUBIN = u"1234567"_qs;
    full.JUSYO = u"東京都"_qs;
    full.MEN_DATE = u"20230320"_qs;
    full.MEN_TANTO = u"佐藤"_qs;
    full.BIKO = u"備考"_qs;
    full.SikyuHoho = {true,           u"ヤマダ"_qs, u"住所"_qs, u"03"_qs,      true,
                      u"銀行"_qs,     u"支店"_qs,   2,          u"1234567"_qs, u"12345"_qs,
                      u"87654321"_qs, true,         false,      true,          false,
                      true,           true,         0};
    full.COMMENT = u"派遣社"_qs;
    full.YUKYU_LEN = 7.75;
    full.YUKYU_KIN = 8000;
    full.WEEKWORKHOUR = 168;
    full.JikyuTime = {0, 900, 1800, 2200, 2400, 2400};
    full.Jikyu = {{{1000, 1100, 1200, 1300, 0, 0}, {1, 2, 3, 4, 0, 0}, {5, 6, 7, 8, 0, 0}}};
    full.TeateIsDay = {true, false, true, false, true, false, true, false};
    full.TeateValue = {500, 1000, 0, 3000, 0, 5, 6, 7};
    full.HolidayTeate1 = 1500;
    full.HolidayTeate2 = 2500;
    // The weekdays get unset, registered, last and unknown pattern numbers, and the shift numbers
    // must come back as given.
    const int last = patterns.last().SHIFT_NO;
    full.ShiftNo = {0, 1, last, 2, 4, 5, 99};
    full.UserTime[1].Start = u"0900"_qs;
    full.UserTime[1].End = u"1800"_qs;
    full.UserTime[1].RestStart[0] = u"1200"_qs;
    full.UserTime[1].RestEnd[0] = u"1300"_qs;
    full.SYOZOKU = u"販売"_qs;
    full.LoadedYYYYMMDD = full.YYYYMMDD;

    struct Case {
        const char *what;
        std::function<void(TMHito &)> change;
    };
    const Case cases[] = {
        {"open contract", [](TMHito &) {}},
        {"fixed contract", [](TMHito &h) { h.KEIYAKU_EYMD = u"20240331"_qs; }},
        {"no hour limit, cash, quarter hours",
         [](TMHito &h) {
             h.WEEKWORKHOUR = 999;
             h.SikyuHoho.Furikomi = false;
             h.YUKYU_LEN = 0.25;
         }},
        {"male, monthly",
         [](TMHito &h) {
             h.SEIBETSU = 1;
             h.SikyuHoho.TsukiBarai = 1;
         }},
    };
    // Each record runs twice: once in browse mode and once in correction mode, where the change
    // handlers react to ShowHito filling the widgets.
    for (const bool editing : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (editing ? " while correcting" : ""));
            // While correcting every change handler is live.
            form->EditMode = editing ? TconfhitoForm::TEditMode::Correction
                                     : TconfhitoForm::TEditMode::Browse;
            // EditMode is set before SetEditMode, which switches the widgets for the chosen state.
            form->SetEditMode(editing);
            TMHito r = full;
            c.change(r);
            // Times the collected record reads back: the weekday rows as the grid shows them.
            form->CurHito = r;
            // The record is made current as well as shown, because CollectHito's result is
            // compared with it below.
            form->ShowHito(r);
            TMHito back;
            form->CollectHito(back);
            TMHito expected = r;
            // Grid rows 1 to 7 hold days 0 to 6, so the expected times are read back through
            // GetKinmuRow rather than taken from the record itself.
            for (int d = 0; d < 7; ++d)
                expected.UserTime[d] = form->GetKinmuRow(d + 1);
            // Shift numbers and Monday's own times are checked directly for clearer failures.
            // Every other field is checked through differences(), where a joined empty list means
            // the records match.
            EXPECT_EQ(back.ShiftNo, r.ShiftNo);
            EXPECT_EQ(back.UserTime[1], r.UserTime[1]);
            EXPECT_EQ(differences(back, expected).join(u' ').toStdString(), "");
        }
}

TEST_F(StaffMaster, OpenContractHidesItsEnd)
{
    open();
    TMHito h = staff(1, "a", "あ");
    form->ShowHito(h);
    // A record from staff() has an open contract, so the end picker is hidden. A date set on it
    // anyway is ignored, and the collected end is 99999999.
    EXPECT_FALSE(form->Form()->DTpickKeiyakuEYMD->isVisible());
    form->Form()->DTpickKeiyakuEYMD->setDate(QDate(2030, 1, 1));
    TMHito back;
    form->CollectHito(back);
    EXPECT_EQ(back.KEIYAKU_EYMD, u"99999999"_qs);
}

TEST_F(StaffMaster, EmptyDatabaseLeavesEmptyListsAndOnlyAdding)
{
    open();
    // Both grids keep the title row plus one more row when there are no records.
    EXPECT_EQ(form->Form()->GridMain->RowCount(), 2);
    EXPECT_EQ(form->Form()->GridRireki->RowCount(), 2);
    TMHito fresh;
    // The shown record is a cleared one carrying only the form's revision date.
    TConfigHitoBuffer::ClearHito(fresh);
    fresh.YYYYMMDD = form->CurHito.YYYYMMDD;
    EXPECT_EQ(form->CurHito.HITO_NO, fresh.HITO_NO);
    TconfhitoForm::TCommandRules onlyAdd;
    onlyAdd.StaffAdd = true;
    // With nothing to select, adding a member is the only command allowed.
    EXPECT_EQ(form->Rules, onlyAdd);
    EXPECT_EQ(form->LastTabIndex, 11);
    EXPECT_TRUE(form->IsBrowseMode());
}

// The room the closed combo box gives its text, as the style draws it.
int comboTextRoom(QComboBox *combo)
{
    // The option is built as the closed combo is drawn; the style then gives the edit field's
    // rectangle, whose width is the room left for the text.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

TEST_F(StaffMaster, WeekdayCombosShowEachPatternWhole)
{
    // A shop's own patterns beside the built-in ones: marks of one and two
    // double-byte characters, names of up to four.
    exec(u"INSERT INTO M_SHIFT VALUES (7, '日勤A', '日A', NULL, 0, 7, 16777215, 1, NULL)"_qs);
    exec(u"INSERT INTO M_SHIFT VALUES (8, '遅番勤務', '遅Ｂ', NULL, 0, 8, 16777215, 1, NULL)"_qs);
    open();
    Ui::TconfhitoForm *u = form->Form();
    u->Page->setCurrentIndex(1);
    QComboBox *const combos[] = {u->cmbShiftMon, u->cmbShiftTue, u->cmbShiftWed, u->cmbShiftThu,
                                 u->cmbShiftFri, u->cmbShiftSat, u->cmbShiftSun};
    const QRect page = u->PanelD2T->rect();
    QRect previous;
    for (QComboBox *combo : combos) {
        SCOPED_TRACE(combo->objectName().toStdString());
        // Each combo lies inside the page and does not overlap the one placed before it.
        EXPECT_TRUE(page.contains(combo->geometry()));
        EXPECT_FALSE(previous.intersects(combo->geometry()));
        previous = combo->geometry();
        ASSERT_GE(combo->findData(7), 0);
        ASSERT_GE(combo->findData(8), 0);
        const QFontMetrics fm(combo->font());
        for (int i = 0; i < combo->count(); ++i) {
            SCOPED_TRACE(combo->itemText(i).toStdString());
            // Every item of every weekday list must fit the closed combo without being cut off.
            EXPECT_LE(fm.horizontalAdvance(combo->itemText(i)), comboTextRoom(combo));
        }
    }
    // The first item of the lists is the one that ends with 解除.
    EXPECT_TRUE(u->cmbShiftSun->itemText(0).endsWith(u"解除"_qs));
}

TEST_F(StaffMaster, WageButtonsAndTheDateHintHoldTheirTexts)
{
    open();
    Ui::TconfhitoForm *u = form->Form();
    for (QPushButton *button : {u->BtnShowSystem, u->BtnCopyFromSystem}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(button->text().isEmpty());
        // The size hint counts the glyph, the text and the style's margins.
        EXPECT_LE(button->sizeHint().width(), button->width());
        EXPECT_LE(button->sizeHint().height(), button->height());
        EXPECT_TRUE(u->PanelD3->rect().contains(button->geometry()));
        EXPECT_FALSE(button->geometry().intersects(u->GridGQ->geometry()));
    }
    EXPECT_FALSE(u->BtnShowSystem->geometry().intersects(u->BtnCopyFromSystem->geometry()));

    // The hints on the date stand on one line beside the page's tabs.
    const QTabBar *tabs = u->Page->tabBar();
    const QRect lastTab = tabs->tabRect(tabs->count() - 1);
    // The last tab's rectangle is mapped into PanelB2's coordinates, so it can be compared with
    // the hints, which are children of PanelB2.
    const QRect tabsInPanel(tabs->mapTo(u->PanelB2, lastTab.topLeft()), lastTab.size());
    for (QLabel *hint : {u->LblShowOnNew, u->LblShowOnKaitei}) {
        SCOPED_TRACE(hint->text().toStdString());
        hint->ensurePolished();
        const QFontMetrics fm(hint->font());
        EXPECT_LE(fm.horizontalAdvance(hint->text()), hint->contentsRect().width());
        EXPECT_LE(fm.height(), hint->contentsRect().height());
        EXPECT_GT(hint->x(), tabsInPanel.right());
        EXPECT_TRUE(u->PanelB2->rect().contains(hint->geometry()));
        for (QWidget *other :
             {static_cast<QWidget *>(u->PnlB2_2), static_cast<QWidget *>(u->Label6)})
            EXPECT_FALSE(hint->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
    }
}

TEST_F(StaffMaster, SelectionFollowsTabsAndSkipsClosingRows)
{
    TMHito a = staff(1, "青木", "あおき");
    a.KEIYAKU_EYMD = u"20230930"_qs;
    // Enough to look at: own times that overlap from Saturday into Sunday,
    // a registered pattern and three wage bands.
    a.ShiftNo = {1, 3, 0, 1, 0, 0, 1};
    a.UserTime[0].Start = u"0100"_qs;
    a.UserTime[0].End = u"0900"_qs;
    a.UserTime[3].Start = u"0900"_qs;
    a.UserTime[3].End = u"1800"_qs;
    a.UserTime[3].RestStart[0] = u"1200"_qs;
    a.UserTime[3].RestEnd[0] = u"1300"_qs;
    a.UserTime[6].Start = u"1800"_qs;
    a.UserTime[6].End = u"2600"_qs;
    a.JikyuTime = {0, 900, 2200, 2400, 2400, 2400};
    a.Jikyu = {{{1200, 1000, 1250, 0, 0, 0}, {1300, 1100, 1350, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
    TMHito closing = a;
    closing.YYYYMMDD = u"20231001"_qs;
    closing.VALID = false;
    store(a, {closing});
    TMHito k = staff(2, "加藤", "かとう");
    TMHito k2 = k;
    k2.YYYYMMDD = u"20240101"_qs;
    store(k, {k2});
    open();
    // Two members with history rows are listed, and the count label includes the 2.
    ASSERT_EQ(ConfigHitoBuffer->GetPreviewCount(), 2);
    EXPECT_TRUE(form->Form()->LblFullNinzu->text().contains(u"2"_qs));

    // Clicking the selected row again reloads nothing.
    const TMHito *shown = ConfigHitoBuffer->GetRireki(0);
    form->GridMainClick();
    EXPECT_EQ(ConfigHitoBuffer->GetRireki(0), shown);

    form->Form()->TabFuri->setCurrentIndex(1); // か行
    // Only member 2's reading falls under this tab, so one member remains, becomes current, and
    // can have its revision corrected or be copied.
    EXPECT_EQ(ConfigHitoBuffer->GetPreviewCount(), 1);
    EXPECT_EQ(form->CurHito.HITO_NO, 2);
    EXPECT_TRUE(form->Rules.RirekiMod);
    EXPECT_TRUE(form->Rules.StaffCopy);

    // A member whose history is led by the closing row of an ended contract:
    // the closing row is never the one selected.
    form->Form()->TabFuri->setCurrentIndex(11);
    // Grid row r shows history entry r - 1; row 0 is the title.
    const int rows = ConfigHitoBuffer->GetRirekiCount();
    for (int r = 1; r <= rows; ++r) {
        TCanSelect answer;
        form->GridRirekiSelectCell(form->Form()->GridRireki, 0, r, answer);
        // Selection is refused exactly on closing rows, which have VALID false, and allowed on
        // every revision.
        EXPECT_EQ(answer.Refused(), !ConfigHitoBuffer->GetRireki(r - 1)->VALID) << r;
    }
    // Whatever row was tried last, the row left selected holds a valid revision.
    EXPECT_TRUE(ConfigHitoBuffer->GetRireki(form->Form()->GridRireki->Row() - 1)->VALID);
    SaveShot(form.get(), u"Confhito-0"_qs);
    // One screenshot is saved for each of pages 0 to 3.
    for (int page = 1; page < 4; ++page) {
        form->Form()->Page->setCurrentIndex(page);
        SaveShot(form.get(), u"Confhito-"_qs + QString::number(page));
    }
}

TEST_F(StaffMaster, ExitHandlersNormaliseFields)
{
    open();
    TMHito h = staff(1, "a", "あ");
    h.TeateValue[1] = 4200;
    h.YUKYU_KIN = 900;
    h.WEEKWORKHOUR = 200;
    form->CurHito = h;
    Ui::TconfhitoForm *u = form->Form();
    struct Case {
        QLineEdit *edit;
        const char *typed, *left;
        std::function<void(QLineEdit *)> leave;
    };
    auto trim = [this](QLineEdit *e) { form->TrimOnExit(e); };
    auto teate = [this](QLineEdit *e) { form->EditTeateD1Exit(e); };
    auto check = [this](QLineEdit *e) { form->CheckEditOnExit(e); };
    // Traced: "03--1234-" loses its doubled and trailing hyphens. "  A1  " is trimmed. An empty
    // allowance field falls back to the record's 4200 and shows it with a comma, while 12500
    // becomes 12,500. An empty leave amount falls back to 900. An empty weekly hour limit becomes
    // 0, not the record's 200.
    const Case cases[] = {
        {u->edtTelNo, "03--1234-", "03-1234", trim},    {u->edtFaxNo, "０３ 12", "12", trim},
        {u->edtKanriNo, "  A1  ", "A1", trim},          {u->EditTeate1, "", "4,200", teate},
        {u->EditTeate1, "12500", "12,500", teate},      {u->EdtYukyuKin, "", "900", check},
        {u->EditHolidayTeate1, "3000", "3,000", check}, {u->edtWeekWorkHour, "", "0", check},
        {u->edtWeekWorkHour, "40", "40", check},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->setText(QString::fromUtf8(c.typed));
        c.leave(c.edit);
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.left));
    }
}

TEST_F(StaffMaster, KanaCommitFillsTheReadingAndKanjiDoesNot)
{
    open();
    Ui::TconfhitoForm *u = form->Form();
    u->edtFurigana->clear();
    // Commit-only input method events stand in for finished typing: a kana commit also fills an
    // empty reading, and a kanji commit is appended to the name while the reading stays the same.
    QInputMethodEvent kana(QString(), {});
    kana.setCommitString(u"ヤマダ"_qs);
    QCoreApplication::sendEvent(u->edtName, &kana);
    EXPECT_EQ(u->edtName->text(), u"ヤマダ"_qs);
    EXPECT_EQ(u->edtFurigana->text(), u"やまだ"_qs);
    QInputMethodEvent kanji(QString(), {});
    kanji.setCommitString(u"花子"_qs);
    QCoreApplication::sendEvent(u->edtName, &kanji);
    EXPECT_EQ(u->edtName->text(), u"ヤマダ花子"_qs);
    EXPECT_EQ(u->edtFurigana->text(), u"やまだ"_qs);
}

TEST_F(StaffMaster, AllowanceWithoutNameIsHiddenAndZero)
{
    ConfigHitoBuffer->SystemSettings.TeateNames = {u"通勤手当"_qs, QString(), u"皆勤"_qs};
    open();
    // The names are set again after opening, and ShowTeateNames is called, so the panels follow
    // these names whatever open() loaded.
    ConfigHitoBuffer->SystemSettings.TeateNames = {u"通勤手当"_qs, QString(), u"皆勤"_qs};
    form->ShowTeateNames();
    // A panel is hidden when its name is empty or has no entry (index 3), and the unnamed
    // allowance's field shows 0.
    EXPECT_FALSE(form->Form()->PnlTeateName0->isHidden());
    EXPECT_TRUE(form->Form()->PnlTeateName1->isHidden());
    EXPECT_FALSE(form->Form()->PnlTeateName2->isHidden());
    EXPECT_TRUE(form->Form()->PnlTeateName3->isHidden());
    EXPECT_EQ(form->Form()->EditTeate1->text(), u"0"_qs);
}

TEST_F(StaffMaster, OpenerClosesTheBufferAndShowsTheMenuWhenTheFormFails)
{
    // The buffer starts closed so that RunWithBuffer has to open it: the callback sees it active
    // and the menu hidden, and the thrown error still ends with the buffer closed, the menu shown
    // and the error's text as the only message.
    ConfigHitoBuffer->Close();
    QWidget menu;
    menu.show();
    bool ran = false;
    Confhito::RunWithBuffer(&menu, [&] {
        ran = true;
        EXPECT_TRUE(ConfigHitoBuffer->Active);
        EXPECT_FALSE(menu.isVisible());
        throw std::runtime_error("broken");
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ConfigHitoBuffer->Active);
    EXPECT_TRUE(menu.isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u"broken"_qs);
    // Reopened so that TearDown's Close has an open buffer to close.
    ConfigHitoBuffer->Open();
}

} // namespace

namespace {

TEST(ConfhitoGridInput, WeekdayCellsAreBoundAndRounded)
{
    TMSystem settings; // starts rounded up, ends down, 15 minutes
    struct Case {
        int col;
        const char *typed;
        const char *start, *end;
        const char *cell;
    };
    // Traced: start "930" is padded to 0930, and "0907" rounds up to 0915. An end of "0300" after
    // a 2200 start becomes 2700 on the next day, while "3700" is capped at 3600. "0800" in column
    // 5 is raised to the 0900 start. "99" and "1290" are refused and leave the cell empty. "1310"
    // in column 7 rounds down to 1300.
    const Case cases[] = {
        {2, "930", "", "", "0930"},
        {2, "0907", "", "", "0915"},
        {4, "0300", "2200", "", "2700"},
        {4, "3700", "2200", "", "3600"},
        {5, "0800", "0900", "1800", "0900"},
        {2, "99", "", "", ""},
        {2, "1290", "", "", ""},
        {7, "1310", "0900", "1800", "1300"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.typed);
        // A 14-cell weekday row with the start in cell 2, the end in cell 4 and, for the column 7
        // case, 1200 in cell 5.
        QStringList row(14);
        row[2] = QString::fromLatin1(c.start);
        row[4] = QString::fromLatin1(c.end);
        if (c.col == 7)
            row[5] = u"1200"_qs;
        EXPECT_EQ(Confhito::CommitKinmuCell(c.col, QString::fromLatin1(c.typed), row, settings),
                  QString::fromLatin1(c.cell));
    }
}

TEST(ConfhitoGridInput, BandEndsPushLaterBandsAndRefuseNonsense)
{
    TMSystem settings;
    std::array<QString, 6> ends{u"0900"_qs, u"1800"_qs, u"2200"_qs,
                                u"2300"_qs, u"2400"_qs, u"2400"_qs};
    // Moving band 2's end to 2400 pushes every later end to 2400, so band 3 becomes empty.
    EXPECT_TRUE(Confsettings::CommitBandEnd(2, u"2400"_qs, ends, settings));
    EXPECT_EQ(ends, (std::array<QString, 6>{u"0900"_qs, u"2400"_qs, u"2400"_qs, u"2400"_qs,
                                            u"2400"_qs, u"2400"_qs}));
    EXPECT_TRUE(Confhito::IsEmptyBand(ends, 3));

    std::array<QString, 6> kept{u"0900"_qs, u"1800"_qs, u"2200"_qs,
                                u"2400"_qs, u"2400"_qs, u"2400"_qs};
    const auto before = kept;
    // A refused entry returns false and leaves the array exactly as it was.
    EXPECT_FALSE(Confsettings::CommitBandEnd(1, u"99"_qs, kept, settings));
    EXPECT_EQ(kept, before);
    // An end before the next one leaves the later bands alone.
    EXPECT_TRUE(Confsettings::CommitBandEnd(1, u"0800"_qs, kept, settings));
    EXPECT_EQ(kept[1], u"1800"_qs);
}

TEST(ConfhitoGridInput, KeyTargets)
{
    struct Case {
        int key, col, kinmu, gq;
    };
    // Return moves from column 2 to 4 in both grids, and from column 8 to 10. Left from column 2
    // reaches column 1 in the weekday grid but stays on column 2 in the band grid. Return from
    // column 13 is only defined for the weekday grid.
    const Case cases[] = {{Qt::Key_Return, 2, 4, 4}, {Qt::Key_Return, 13, 14, -1},
                          {Qt::Key_Left, 5, 4, 4},   {Qt::Key_Right, 7, 8, 8},
                          {Qt::Key_Left, 2, 1, 2},   {Qt::Key_Return, 8, 10, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.col));
        EXPECT_EQ(Confhito::KinmuKeyTarget(c.key, c.col), c.kinmu);
        if (c.gq >= 0) {
            EXPECT_EQ(Confhito::GQKeyTarget(c.key, c.col), c.gq);
        }
    }
}

// The staff master with its editing commands, questions answered by the test.
class StaffEditing : public StaffMaster {
protected:
    void name(const QString &name, const QString &reading)
    {
        form->Form()->edtName->setText(name);
        form->Form()->edtFurigana->setText(reading);
        // Only the reading's change handler is called; it reacts as a user's edit does, for
        // example by enabling the save button.
        form->CallOnChangeValue(form->Form()->edtFurigana);
    }
    QString value(const QString &sql, const QVariantList &values = {})
    {
        return MastersTest::value(sql, values);
    }
    int rirekiRows(int hitoNo)
    {
        return value(u"SELECT COUNT(*) FROM M_HITO_RIREKI WHERE HITO_NO = ?"_qs, {hitoNo}).toInt();
    }
    void type(TMoreStringGrid *grid, int col, int row, const QString &text)
    {
        grid->FocusCell(col, row);
        grid->ShowEditor();
        grid->InplaceEditor()->selectAll();
        // An empty text is typed as Delete, because key clicks of an empty string would leave the
        // selected text in place.
        if (text.isEmpty())
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Delete);
        else
            QTest::keyClicks(grid->InplaceEditor(), text);
        grid->HideEditor();
    }
};

TEST_F(StaffEditing, NewMemberIsStoredAndSelected)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnStaffAdd, Qt::LeftButton);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewStaff);
    // A new member without a name cannot be saved yet: the name caution shows, and closing the
    // form is refused.
    EXPECT_FALSE(u->BtnSave->isEnabled());
    EXPECT_FALSE(u->LblCautionByName->isHidden());
    EXPECT_FALSE(form->FormCloseQuery());
    // Index 1 chooses a fixed-term contract, which the save question later describes with both
    // dates.
    u->ComboKikanSadame->setCurrentIndex(1);
    form->ComboKikanSadameChange();
    u->DTpickKeiyakuSYMD->setDate(QDate(2024, 4, 1));
    EXPECT_EQ(u->DtpYMD->date(), QDate(2024, 4, 1)); // the revision follows the contract start
    u->DTpickKeiyakuEYMD->setDate(QDate(2025, 3, 31));
    name(u"加藤"_qs, u"かとう"_qs);
    ASSERT_TRUE(u->BtnSave->isEnabled());
    SaveShot(form.get(), u"Confhito-new"_qs);

    // Answering No to the save question keeps the new-member mode and everything typed.
    answers = {Seams::IdNo};
    EXPECT_FALSE(form->BtnSaveClick());
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewStaff);
    EXPECT_EQ(u->edtName->text(), u"加藤"_qs);

    messages.clear();
    // This time the save goes through and returns the form to browse mode; the question names the
    // member, the contract kind and its period.
    EXPECT_TRUE(form->BtnSaveClick());
    EXPECT_EQ(
        messages.value(0).text,
        u"新規スタッフ[加藤] 期間の定めあり (2024/4/1～2025/3/31)\nを入力された内容で保存します。\nよろしいですか？"_qs);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Browse);
    EXPECT_EQ(
        value(
            u"SELECT KEIYAKU_EYMD FROM M_HITO_RIREKI R JOIN M_HITO H USING (HITO_NO) WHERE H.HITO_NAME = ? AND R.VALID = 1"_qs,
            {u"加藤"_qs}),
        u"20250331"_qs);
    // Under 全部 the new member is the selected last row.
    EXPECT_EQ(u->GridMain->Row(), 2);
    EXPECT_EQ(form->CurHito.HITO_NAME, u"加藤"_qs);
}

TEST_F(StaffEditing, CancelRestoresTheShownRevision)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    // The current record is kept so that Cancel can be checked to restore it field for field.
    const TMHito shown = form->CurHito;
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Correction);
    EXPECT_FALSE(u->PnlB2_2->isEnabled()); // the first revision keeps its date
    name(QString(), QString());
    EXPECT_FALSE(u->BtnSave->isEnabled());
    QTest::mouseClick(u->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Browse);
    EXPECT_EQ(u->edtName->text(), u"青木"_qs);
    EXPECT_EQ(form->CurHito, shown);
}

TEST_F(StaffEditing, RevisionCorrectionAndContract)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();

    // A revision from a later date.
    QTest::mouseClick(u->BtnRirekiAdd, Qt::LeftButton);
    // A revision keeps its contract fields locked.
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Revision);
    EXPECT_FALSE(u->PnlB2_1_2->isEnabled());
    SaveShot(form.get(), u"Confhito-revision"_qs);
    u->DtpYMD->setDate(QDate(2023, 3, 1)); // before the contract: raised to its start
    EXPECT_EQ(u->DtpYMD->date(), QDate(2023, 4, 1));
    u->DtpYMD->setDate(QDate(2024, 1, 1));
    u->edtKanriNo->setText(u"K9"_qs);
    form->CallOnChangeValue(u->edtKanriNo);
    ASSERT_TRUE(form->BtnSaveClick());
    EXPECT_EQ(rirekiRows(1), 2);
    EXPECT_EQ(form->CurHito.YYYYMMDD, u"20240101"_qs);
    // The row selected after the save is the new revision.
    EXPECT_EQ(ConfigHitoBuffer->GetRireki(u->GridRireki->Row() - 1)->YYYYMMDD, u"20240101"_qs);

    // A correction of that revision in place.
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    u->EdtYukyuKin->setText(u"7000"_qs);
    u->CmbYukyuLenH->setCurrentIndex(7); // an amount without hours would be cleared
    form->CallOnChangeValue(u->EdtYukyuKin);
    ASSERT_TRUE(form->BtnSaveClick());
    // A correction rewrites the revision in place, so the row count stays at two.
    EXPECT_EQ(rirekiRows(1), 2);
    EXPECT_EQ(
        value(
            u"SELECT YUKYU_KIN FROM M_HITO_RIREKI WHERE HITO_NO = 1 AND YYYYMMDD = '20240101'"_qs),
        u"7000"_qs);
    EXPECT_EQ(form->CurHito.YUKYU_KIN, 7000);

    // A new contract after a closed one is refused while the first is open.
    QTest::mouseClick(u->BtnKeiyakuAdd, Qt::LeftButton);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewContract);
    u->DTpickKeiyakuSYMD->setDate(QDate(2022, 1, 1));
    messages.clear();
    // The refusal comes after the save question as a second message, an information notice, and
    // the form stays in new-contract mode.
    EXPECT_FALSE(form->BtnSaveClick());
    // The overlap is a rule of the shop, told as a notice after the question.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, Seams::MessageKind::Info);
    EXPECT_TRUE(messages[1].text.startsWith(u"作成しようとしている契約期間[2022/1/1～ ]は"_qs))
        << messages[1].text.toStdString();
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewContract);
    QTest::mouseClick(u->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(rirekiRows(1), 2);
}

TEST_F(StaffEditing, DateChecksRefuseBeforeAsking)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnStaffAdd, Qt::LeftButton);
    name(u"加藤"_qs, u"かとう"_qs);
    u->ComboKikanSadame->setCurrentIndex(1);
    form->ComboKikanSadameChange();
    u->DTpickKeiyakuSYMD->setDate(QDate(2024, 4, 1));
    u->DTpickKeiyakuEYMD->setDate(QDate(2024, 4, 1));
    messages.clear();
    // Equal start and end dates are refused before any question, so there is only one message and
    // no member is added.
    EXPECT_FALSE(form->BtnSaveClick());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text,
              u"雇用契約期間の開始日と終了日に同一の日を設定することはできません。"_qs);
    EXPECT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 1);
}

TEST_F(StaffEditing, DailyPayAndHourLimitRadios)
{
    store(staff(1, "青木", "あおき"));
    ConfigHitoBuffer->SystemSettings.TeateNames[0] = u"通勤手当"_qs;
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    u->Page->setCurrentIndex(2);
    u->RbKotsuM->setChecked(true);
    // Choosing daily pay switches the monthly commuting allowance to daily. Choosing monthly again
    // brings up the caution and blocks saving until daily is chosen.
    u->RbtnTsukiBarai0->click();
    EXPECT_TRUE(u->RbKotsuD->isChecked());
    u->RbKotsuM->click();
    EXPECT_FALSE(u->LblCautionByTeate->isHidden());
    EXPECT_FALSE(u->BtnSave->isEnabled());
    u->RbKotsuD->click();
    EXPECT_TRUE(u->BtnSave->isEnabled());

    // No hour limit stores 999 and hides the entry; choosing a limit starts again from 0.
    u->RbtnWeekWorkHour0->click();
    EXPECT_EQ(u->edtWeekWorkHour->text(), u"999"_qs);
    EXPECT_TRUE(u->PnlWeekWorkHour->isHidden());
    u->RbtnWeekWorkHour1->click();
    EXPECT_EQ(u->edtWeekWorkHour->text(), u"0"_qs);
}

TEST_F(StaffEditing, WeekdayInputSetsOwnTimeAndWarnsOfOverlaps)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    u->Page->setCurrentIndex(1);
    TMoreStringGrid *g = u->GridKinmu;
    type(g, 2, 7, u"1800"_qs); // Saturday
    // 0200 after an 1800 start is stored as 2600, which runs into Sunday, and Saturday now uses
    // its own times.
    type(g, 4, 7, u"0200"_qs);
    EXPECT_EQ(g->Cells(4, 7), u"2600"_qs);
    EXPECT_TRUE(form->UseUserTime[6]);
    type(g, 2, 1, u"0100"_qs); // Sunday starts inside Saturday's night
    type(g, 4, 1, u"0900"_qs);
    // Sunday's 0100 start lies inside Saturday's night that ends at 0200, so both neighbouring
    // checks fail, the caution shows and saving is blocked until the start is moved to 0200.
    EXPECT_FALSE(form->IsStartAfterPrevEnd(1));
    EXPECT_FALSE(form->IsEndBeforeNextStart(7));
    EXPECT_FALSE(u->LblCautionByKinmu->isHidden());
    EXPECT_FALSE(u->BtnSave->isEnabled());
    SaveShot(form.get(), u"Confhito-kinmu"_qs);
    type(g, 2, 1, u"0200"_qs);
    EXPECT_TRUE(u->LblCautionByKinmu->isHidden());
    ASSERT_TRUE(form->BtnSaveClick());
    EXPECT_EQ(form->CurHito.ShiftNo[6], 1);
    EXPECT_EQ(form->CurHito.UserTime[6].End, u"2600"_qs);
    // Clearing the times clears the own-time flag.
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    // Clearing Saturday's end removes its own-time flag.
    type(g, 4, 7, QString());
    EXPECT_FALSE(form->UseUserTime[6]);
}

TEST_F(StaffEditing, DeletingRevisionAndMember)
{
    TMHito a = staff(1, "青木", "あおき");
    TMHito a2 = a;
    a2.YYYYMMDD = u"20240101"_qs;
    store(a, {a2});
    store(staff(2, "加藤", "かとう"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    ASSERT_EQ(ConfigHitoBuffer->GetRirekiCount(), 2);
    ASSERT_EQ(form->CurHito.YYYYMMDD, u"20240101"_qs); // opened on the newest revision
    // The first delete is answered No and keeps both rows; the second is not refused, and it
    // removes the shown revision from both the database and the buffer.
    answers = {Seams::IdNo};
    form->BtnRirekiDelClick();
    EXPECT_EQ(rirekiRows(1), 2);
    form->BtnRirekiDelClick();
    EXPECT_EQ(rirekiRows(1), 1);
    EXPECT_EQ(ConfigHitoBuffer->GetRirekiCount(), 1);

    // Deleting member 1 leaves member 2 on row 1 as the current record.
    form->BtnStaffDelClick();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM M_HITO WHERE HITO_NO = 1"_qs), u"0"_qs);
    EXPECT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 1);
    EXPECT_EQ(u->GridMain->Row(), 1); // row 1 stays selected
    EXPECT_EQ(form->CurHito.HITO_NO, 2);
}

// The database refusing a batch is a failure, shown as an error: nothing is
// stored, the lists stay, and an edit stays open to be saved again.
TEST_F(StaffEditing, StoreFailuresAreErrorsAndKeepTheEdit)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    // Triggers on every insert, update and delete in both tables make every write fail with the
    // same text.
    for (const char *event : {"INSERT", "UPDATE", "DELETE"})
        for (const char *table : {"M_HITO", "M_HITO_RIREKI"})
            exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 "
                                "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                     .arg(QLatin1String(event), QLatin1String(table)));
    // The last message must be an error that carries the database's text.
    const auto lastIsTheError = [this] {
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().kind, Seams::MessageKind::Error);
        EXPECT_TRUE(messages.last().text.contains(u"disk is full"_qs))
            << messages.last().text.toStdString();
    };

    {
        SCOPED_TRACE("a correction");
        QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
        u->edtKanriNo->setText(u"K9"_qs);
        form->CallOnChangeValue(u->edtKanriNo);
        ASSERT_TRUE(u->BtnSave->isEnabled());
        messages.clear();
        // The failed save keeps correction mode and the typed text, so it can be saved again.
        EXPECT_FALSE(form->BtnSaveClick());
        lastIsTheError();
        EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Correction);
        EXPECT_EQ(u->edtKanriNo->text(), u"K9"_qs);
        QTest::mouseClick(u->BtnCancel, Qt::LeftButton);
    }
    {
        SCOPED_TRACE("a new member");
        QTest::mouseClick(u->BtnStaffAdd, Qt::LeftButton);
        name(u"加藤"_qs, u"かとう"_qs);
        ASSERT_TRUE(u->BtnSave->isEnabled());
        messages.clear();
        EXPECT_FALSE(form->BtnSaveClick());
        lastIsTheError();
        EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewStaff);
        EXPECT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 1);
        QTest::mouseClick(u->BtnCancel, Qt::LeftButton);
    }
    {
        SCOPED_TRACE("a deletion");
        messages.clear();
        form->BtnStaffDelClick();
        lastIsTheError();
        EXPECT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 1);
        EXPECT_EQ(form->CurHito.HITO_NO, 1);
    }
    // After all three failures the database is unchanged: one member, still without a management
    // number.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM M_HITO"_qs), u"1"_qs);
    EXPECT_EQ(value(u"SELECT KANRI_NO FROM M_HITO WHERE HITO_NO = 1"_qs), QString());
}

} // namespace

namespace {

TEST_F(StaffEditing, CopyKeepsConditionsAndStartsANewMember)
{
    TMHito a = staff(1, "青木", "あおき");
    a.Jikyu[0][0] = 1234;
    a.SYOZOKU = u"販売"_qs;
    a.ShiftNo[1] = 3; // Monday
    a.YUKYU_LEN = 5.0;
    a.YUKYU_KIN = 8000;
    a.WEEKWORKHOUR = 30;
    // Personal and contract settings the copy starts afresh.
    a.SEIBETSU = 2;
    a.HAISHIN_NO = 1;
    a.KUBUN_NO = 2;
    store(a);
    open();
    Ui::TconfhitoForm *u = form->Form();
    answers = {Seams::IdYes};
    // The copy is confirmed with Yes. The question begins with the source's name, contract period
    // and revision date, and the new member starts without a name but with the copied wage rate.
    QTest::mouseClick(u->BtnStaffCopy, Qt::LeftButton);
    ASSERT_EQ(form->EditMode, TconfhitoForm::TEditMode::NewStaff);
    EXPECT_TRUE(messages.value(0).text.startsWith(
        u"氏名[青木] (契約期間 2023/4/1～ ) の雇用条件改定日[2023/4/1] の\r\n"_qs));
    EXPECT_TRUE(u->edtName->text().isEmpty());
    EXPECT_EQ(u->GridGQ->Cells(4, 1), u"1234"_qs);
    name(u"加藤"_qs, u"かとう"_qs);
    ASSERT_TRUE(form->BtnSaveClick());
    // The copy is a second member. Its stored row shows Monday's pattern 3, leave length 5.0
    // stored as 500, the 8000 leave amount, 30 weekly hours and the department kept, while the
    // employment type, sex and mail setting come back as 0, 1 and 0.
    EXPECT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 2);
    EXPECT_EQ(
        value(
            u"SELECT R.JIKYU FROM M_HITO_RIREKI R JOIN M_HITO H USING (HITO_NO) WHERE H.HITO_NAME = '加藤'"_qs)
            .left(4),
        u"1234"_qs);
    // The conditions of the shown revision come along; the person's own data
    // (sex, what mail is sent) and the employment type start as for a new
    // member.
    EXPECT_EQ(
        value(u"SELECT R.MON_SHIFT_NO || '/' || R.YUKYU_LEN || '/' || R.YUKYU_KIN || '/' || "
              u"R.WEEKWORKHOUR || '/' || "
              u"R.SYOZOKU || '/' || R.KUBUN_NO || '/' || H.SEIBETSU || '/' || H.HAISHIN_NO "
              u"FROM M_HITO_RIREKI R JOIN M_HITO H USING (HITO_NO) WHERE H.HITO_NAME = '加藤'"_qs),
        u"3/500/8000/30/販売/0/1/0"_qs);
}

TEST_F(StaffEditing, MoneyFieldsAndPageFocus)
{
    store(staff(1, "青木", "あおき"));
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    u->EdtYukyuKin->setText(u"12,500"_qs);
    // Entering a money field drops its commas and selects the whole text without marking the
    // record as changed.
    form->EditKotsuHiEnter(u->EdtYukyuKin);
    EXPECT_EQ(u->EdtYukyuKin->text(), u"12500"_qs);
    EXPECT_EQ(u->EdtYukyuKin->selectedText(), u"12500"_qs);
    EXPECT_FALSE(u->BtnSave->isEnabled()) << "entering a field changes nothing";

    form->activateWindow();
    u->Page->setCurrentIndex(3);
    QCoreApplication::processEvents();
    // Showing page 3 puts the focus on its health insurance box.
    EXPECT_EQ(QApplication::focusWidget(), u->CboxKenkoHoken);
}

TEST_F(StaffEditing, WageBandInputPushesLaterBandsAndZeroesTheirRates)
{
    TMHito a = staff(1, "青木", "あおき");
    a.JikyuTime = {0, 900, 1800, 2200, 2400, 2400};
    a.Jikyu[0] = {1000, 1100, 1200, 1300, 0, 0};
    store(a);
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
    u->Page->setCurrentIndex(2);
    // Band 2's new 2400 end pushes band 3 to 2400 and sets band 3's rate to 0, while band 2 keeps
    // 1100. Text without digits leaves band 1's rate at 1000.
    type(u->GridGQ, 2, 2, u"2400"_qs);
    EXPECT_EQ(u->GridGQ->Cells(2, 3), u"2400"_qs);
    EXPECT_EQ(u->GridGQ->Cells(4, 3), u"0"_qs);
    EXPECT_EQ(u->GridGQ->Cells(4, 2), u"1100"_qs);
    type(u->GridGQ, 4, 1, u"abc"_qs); // no number: the rate stays
    EXPECT_EQ(u->GridGQ->Cells(4, 1), u"1000"_qs);
    ASSERT_TRUE(form->BtnSaveClick());
    // The saved ends match the grid: band 1 still ends at 0900, and every later band ends at 2400.
    EXPECT_EQ(form->CurHito.JikyuTime, (std::array<int, 6>{0, 900, 2400, 2400, 2400, 2400}));
    EXPECT_EQ(form->CurHito.Jikyu[0][2], 0);
}

} // namespace

namespace {

TEST_F(StaffMaster, MenuItemFourOpensTheStaffMasterAndComesBack)
{
    ConfigHitoBuffer->Close();
    // The menu needs this file before FormCreate succeeds.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_qs, "本店\r\n"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    ASSERT_TRUE(menu.Menu()->Item(4)->isEnabled());
    bool hidden = false, active = false;
    // The callback runs while the staff master dialog is open and records the state at that
    // moment: the menu hidden and the buffer active.
    ModalCloser closer([&](QDialog *) {
        hidden = !menu.isVisible();
        active = ConfigHitoBuffer->Active;
    });
    menu.PaintBox1Click(4);
    EXPECT_EQ(closer.opened, QStringList{u"TconfhitoForm"_qs});
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(active);
    // After the dialog the menu is shown again and the buffer is closed, so it is reopened here
    // for TearDown.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(ConfigHitoBuffer->Active);
    ConfigHitoBuffer->Open();
}

} // namespace

namespace {

TEST_F(StaffEditing, RevisionOnTheContractEndIsRefused)
{
    TMHito a = staff(1, "青木", "あおき");
    a.KEIYAKU_EYMD = u"20240331"_qs;
    store(a);
    open();
    Ui::TconfhitoForm *u = form->Form();
    QTest::mouseClick(u->BtnRirekiAdd, Qt::LeftButton);
    EXPECT_FALSE(u->PnlB2_1_1->isEnabled()); // a fixed-term contract keeps its kind
    u->DtpYMD->setDate(QDate(2024, 6, 1));   // past the end: brought back to it
    EXPECT_EQ(u->DtpYMD->date(), QDate(2024, 3, 31));
    messages.clear();
    // Saving is refused with one message, and no history row is added.
    EXPECT_FALSE(form->BtnSaveClick());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u"雇用条件の改定日は雇用契約期間内に設定してください。"_qs);
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Revision);
    EXPECT_EQ(rirekiRows(1), 1);
}

} // namespace

namespace {

TEST_F(StaffEditing, DoubleClickOnADataRowStartsACorrection)
{
    store(staff(1, "青木", "あおき"));
    open();
    TMoreStringGrid *grid = form->Form()->GridRireki;
    // The first double click lands on the title row and leaves browse mode unchanged; the second,
    // on data row 1, starts a correction.
    form->GridRirekiDblClick(grid, grid->CellRect(0, 0).center());
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Browse) << "the title row does nothing";
    form->GridRirekiDblClick(grid, grid->CellRect(0, 1).center());
    EXPECT_EQ(form->EditMode, TconfhitoForm::TEditMode::Correction);
}

} // namespace

namespace {

// A member's history as the staff master shows it: newest first, with a
// contract's closing row above the contract's revisions. The member opens on
// the current revision, which the staff line and the notice (労働条件通知書)
// take; a deletion or a save leaves a revision of the history selected.
TEST_F(StaffEditing, HistoryStandsNewestFirstAndOpensOnTheCurrentRevision)
{
    // A revision of member 1; its dispatching company (派遣会社名) and its
    // holiday allowance mark it on the staff line and in the notice.
    const auto rev = [](const char *ymd, const char *start, const char *end, const char *company) {
        TMHito h = staff(1, "青木", "あおき");
        h.YYYYMMDD = QString::fromLatin1(ymd);
        h.KEIYAKU_SYMD = QString::fromLatin1(start);
        h.KEIYAKU_EYMD = QString::fromLatin1(end);
        h.VALID = h.YYYYMMDD != h.KEIYAKU_EYMD; // the closing row stands on the end
        h.COMMENT = QString::fromUtf8(company);
        // Each revision's holiday allowance is its year and month, so the printed notice shows
        // which revision it was given.
        h.HolidayTeate1 = h.YYYYMMDD.left(6).toInt();
        return h;
    };
    const std::vector<TMHito> current = {rev("20230401", "20230401", "99999999", "甲派遣"),
                                         rev("20240401", "20230401", "99999999", "乙派遣")};
    const std::vector<TMHito> ended = {rev("20220401", "20220401", "20230331", "旧派遣"),
                                       rev("20221001", "20220401", "20230331", "旧派遣二"),
                                       rev("20230331", "20220401", "20230331", "旧派遣")};
    std::vector<TMHito> both = ended;
    both.insert(both.end(), current.begin(), current.end());
    Ui::TconfhitoForm *u = nullptr;
    // A revision from the given date with a new company, saved.
    const auto revise = [&](QDate date, const char *company) {
        // A closure is returned for each case's action; it reads u by reference because u is only
        // set after each case opens its form.
        return [this, &u, date, company] {
            QTest::mouseClick(u->BtnRirekiAdd, Qt::LeftButton);
            u->DtpYMD->setDate(date);
            u->EditComment->setText(QString::fromUtf8(company));
            u->EditHolidayTeate1->setText(date.toString(u"yyyyMM"_qs));
            form->CallOnChangeValue(u->EditComment);
            ASSERT_TRUE(form->BtnSaveClick());
        };
    };

    struct Case {
        const char *what;
        std::vector<TMHito> history;
        std::function<void()> action;
        QStringList rows; // top down: revision date and mark
        int selected;
        const char *period, *company; // the staff line
        int notice;                   // the holiday allowance the notice is given
    };
    const Case cases[] = {
        {"one open contract",
         current,
         {},
         {"2024/4/1 改", "2023/4/1 入"},
         1,
         "2023/4/1～ ",
         "乙派遣",
         202404},
        {"an ended contract and a current one",
         both,
         {},
         {"2024/4/1 改", "2023/4/1 入", "2023/3/31 退", "2022/10/1 改", "2022/4/1 入"},
         1,
         "2023/4/1～ ",
         "乙派遣",
         202404},
        {"only an ended contract",
         ended,
         {},
         {"2023/3/31 退", "2022/10/1 改", "2022/4/1 入"},
         2,
         "2022/4/1～2023/3/31",
         "旧派遣二",
         202210},
        {"after deleting the newest contract",
         both,
         [&] {
             u->GridRireki->FocusCell(0, 2); // the contract's first revision
             form->GridRirekiClick();
             ASSERT_EQ(form->CurHito.YYYYMMDD, u"20230401"_qs);
             form->BtnRirekiDelClick();
         },
         {"2023/3/31 退", "2022/10/1 改", "2022/4/1 入"},
         2,
         "2022/4/1～2023/3/31",
         "旧派遣二",
         202210},
        {"after a revision dated before the others",
         current,
         revise(QDate(2023, 10, 1), "丙派遣"),
         {"2024/4/1 改", "2023/10/1 改", "2023/4/1 入"},
         2,
         "2023/4/1～ ",
         "乙派遣",
         202310},
        {"after a revision with a new company",
         {current[0]},
         revise(QDate(2024, 1, 1), "新派遣"),
         {"2024/1/1 改", "2023/4/1 入"},
         1,
         "2023/4/1～ ",
         "新派遣",
         202401},
    };
    int noticeGiven = 0;
    // The print call is replaced: it reads STAFF/HolidayTeate1 from the ini file the form wrote
    // and reports success.
    Confnotice::SetNoticeCall([&](void *, int, const char *path) {
        noticeGiven = TMemIniFile(QString::fromUtf8(path))
                          .ReadString(u"STAFF"_qs, u"HolidayTeate1"_qs, {})
                          .toInt();
        return 0;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The old form is destroyed before its tables are emptied, and a fresh form then opens on
        // the case's history.
        form.reset();
        exec(u"DELETE FROM M_HITO_RIREKI"_qs);
        exec(u"DELETE FROM M_HITO"_qs);
        // The first record of the history is stored together with the rest of it.
        store(c.history.front(), {c.history.begin() + 1, c.history.end()});
        open();
        u = form->Form();
        if (c.action)
            c.action();
        ASSERT_EQ(form->EditMode, TconfhitoForm::TEditMode::Browse);

        QStringList rows;
        for (int i = 0; i < ConfigHitoBuffer->GetRirekiCount(); ++i) {
            const TMHito *h = ConfigHitoBuffer->GetRireki(i);
            // A row dated on its contract start is a joining row (入). A later valid row is a
            // revision (改). An invalid row is a contract's closing row (退).
            const char *mark = h->YYYYMMDD == h->KEIYAKU_SYMD ? "入" : h->VALID ? "改" : "退";
            rows << TConfigHitoBuffer::GetDateText(h->YYYYMMDD) + u' ' + QString::fromUtf8(mark);
        }
        EXPECT_EQ(rows, c.rows);
        // The grid has one row per history entry plus the title row.
        EXPECT_EQ(u->GridRireki->RowCount(), c.rows.size() + 1);
        EXPECT_EQ(u->GridRireki->Row(), c.selected);
        EXPECT_EQ(form->CurHito.YYYYMMDD,
                  ConfigHitoBuffer->GetRireki(u->GridRireki->Row() - 1)->YYYYMMDD);
        const TMHito *line = ConfigHitoBuffer->GetPreview(u->GridMain->Row() - 1);
        ASSERT_TRUE(line);
        EXPECT_EQ(TConfigHitoBuffer::GetKeiyakuKikanText(*line), QString::fromUtf8(c.period));
        EXPECT_EQ(line->COMMENT, QString::fromUtf8(c.company));
        QStringList enabled;
        for (QPushButton *b : {u->BtnRirekiAdd, u->BtnRirekiMod, u->BtnRirekiDel, u->BtnKeiyakuAdd,
                               u->BtnPrint, u->BtnStaffDel, u->BtnStaffAdd, u->BtnStaffCopy})
            if (b->isEnabled())
                enabled << b->objectName();
        // In every case, including after a deletion or a save, all eight commands stay enabled.
        EXPECT_EQ(enabled, (QStringList{u"BtnRirekiAdd"_qs, u"BtnRirekiMod"_qs, u"BtnRirekiDel"_qs,
                                        u"BtnKeiyakuAdd"_qs, u"BtnPrint"_qs, u"BtnStaffDel"_qs,
                                        u"BtnStaffAdd"_qs, u"BtnStaffCopy"_qs}));
        noticeGiven = 0;
        u->BtnPrint->click();
        EXPECT_EQ(noticeGiven, c.notice);
    }
    // The real print call is put back for later tests.
    Confnotice::SetNoticeCall({});
}

// The commuting allowance's tax on the payment page is stored as entry 16 of
// the payment method, 1 for 課税 and 0 for 非課税, and reaches the month
// cache's staff version as its taxable flag.
TEST_F(StaffEditing, CommutingTaxChoiceIsStoredAndReachesTheMonthCache)
{
    for (const bool taxable : {true, false}) {
        SCOPED_TRACE(taxable ? "課税" : "非課税");
        form.reset();
        exec(u"DELETE FROM M_HITO_RIREKI"_qs);
        exec(u"DELETE FROM M_HITO"_qs);
        TMHito a = staff(1, "青木", "あおき");
        // The opposite choice is stored first, so that the click is a change and the save button
        // becomes enabled.
        a.SikyuHoho.KotsuHiKazei = !taxable; // the click changes it
        store(a);
        open();
        Ui::TconfhitoForm *u = form->Form();
        EXPECT_EQ(u->RbtnKotsuHiKazei->isChecked(), !taxable);
        EXPECT_EQ(u->RbtnKotsuHiHiKazei->isChecked(), taxable);
        QTest::mouseClick(u->BtnRirekiMod, Qt::LeftButton);
        u->Page->setCurrentIndex(3);
        (taxable ? u->RbtnKotsuHiKazei : u->RbtnKotsuHiHiKazei)->click();
        ASSERT_TRUE(u->BtnSave->isEnabled());
        ASSERT_TRUE(form->BtnSaveClick());
        const QStringList stored =
            CommaText::Split(value(u"SELECT SIKYUHOHO FROM M_HITO WHERE HITO_NO = 1"_qs));
        EXPECT_EQ(stored.value(16), taxable ? u"1"_qs : u"0"_qs);
        EXPECT_EQ(u->RbtnKotsuHiKazei->isChecked(), taxable) << "shown again as stored";

        QString error;
        // Loading the month builds the staff versions from the stored data, so the flag read here
        // comes from the saved row.
        ASSERT_TRUE(ConfigBuffer->SetMonth(2024, 4, error)) << error.toStdString();
        THito h;
        ASSERT_TRUE(ConfigBuffer->GetHito(1, 1, h));
        EXPECT_EQ(h.KotsuHiKazei, taxable);
    }
}

} // namespace
