/*
 * Tests the print helpers of TPRComm: half-width to full-width conversion, the day and weekday
 * captions it writes into a report form's labels, the staff and work-type names it looks up, the
 * title and creation-date lines, and the ruler and day lines it paints. The lookups and the day
 * captions read a source registered through Prcomm::SetSource. The PrintHelpers fixture registers
 * a FakeMonth before each test and clears it after. The drawing tests paint on a prepared image
 * and count its dark pixels per column or row.
 */
#include "foundation/Prcomm.h"
#include "platform/Exception.h"
#include "platform/Report.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A loaded month: staff 1 works in レジ as パート, staff 2 has a version
// without work type or employment type, staff 3 points at ones not loaded.
class FakeMonth : public TPRCommSource {
public:
    // Tests overwrite start and days to move the period. The defaults give 28 days from
    // 2005-02-01.
    QDate start{2005, 2, 1};
    int days = 28;
    QDate PeriodStart() const override { return start; }
    int DayCount() const override { return days; }
    QDate BusinessMonth() const override { return {2005, 9, 1}; }
    bool HitoOnFirstDay(int hitoNo, THitoInfo &info) const override
    {
        // Staff 1's 10 and 2 are the only numbers SagyoName and KubunKigo accept. Staff 2's zeros
        // give blank names and staff 3's 99s give "?".
        const QHash<int, THitoInfo> staff = {{1, {QStringLiteral("山田 花子"), 10, 2}},
                                             {2, {QStringLiteral("佐藤 一郎"), 0, 0}},
                                             {3, {QStringLiteral("鈴木 次郎"), 99, 99}}};
        // Any other staff number reports false, and the helpers then show "?" for the name.
        if (!staff.contains(hitoNo))
            return false;
        info = staff.value(hitoNo);
        return true;
    }
    bool SagyoName(int sagyoNo, QString &name) const override
    {
        // The name is written whatever the number, so only the return value marks a match.
        // GetSagyoNameByNo(11) still yields "?".
        name = QStringLiteral("レジ");
        return sagyoNo == 10;
    }
    bool KubunKigo(int kubunNo, QString &kigo) const override
    {
        kigo = QStringLiteral("パ");
        return kubunNo == 2;
    }
};

class PrintHelpers : public ::testing::Test {
protected:
    // Clearing the source in TearDown means no later test sees a pointer to this fixture's
    // destroyed month.
    void SetUp() override { Prcomm::SetSource(&month); }
    void TearDown() override { Prcomm::SetSource(nullptr); }

    FakeMonth month;
    TPRComm comm;
};

// A report form with the 62 day and weekday labels of a month report.
struct DayLabelForm {
    // Builds QrlTime1..31 and QrlYobi1..31 on one band, each captioned "x". A test can then tell
    // which labels SetDayLabels set and which it emptied.
    DayLabelForm()
    {
        auto *band = new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, 17);
        for (int i = 1; i <= 31; ++i) {
            day[i] =
                new TQRLabel(band, QStringLiteral("QrlTime%1").arg(i), {}, QStringLiteral("x"));
            weekday[i] =
                new TQRLabel(band, QStringLiteral("QrlYobi%1").arg(i), {}, QStringLiteral("x"));
        }
    }
    QObject form;
    TQuickRep report{&form};
    // Slot 0 stays null, so each label is indexed by its day number.
    TQRLabel *day[32] = {};
    TQRLabel *weekday[32] = {};
};

bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// How many pixels of column x (or row y) are dark.
int darkInColumn(const QImage &image, int x)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        dark += isDark(image, x, y) ? 1 : 0;
    return dark;
}

int darkInRow(const QImage &image, int y)
{
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        dark += isDark(image, x, y) ? 1 : 0;
    return dark;
}

// The red fill counts as dark: qGray(255,0,0) is 87, below 128. A column with no dark pixel
// therefore proves the brush covered it and no line crossed it.
QImage drawn(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    draw(painter);
    return image;
}

} // namespace

TEST(ToZenkaku, ConvertsHalfWidthFormsAndLeavesTheRest)
{
    const TPRComm comm;
    struct Case {
        QString in;
        QString out;
    };
    // Half-width kana followed by a voicing mark become one full-width character (ｶﾞ to ガ, ｳﾞ to
    // ヴ). A mark with no kana before it, or after マ, which takes none, becomes a separate
    // full-width mark.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("12:30 AB"), QStringLiteral("１２：３０　ＡＢ")},
        {QStringLiteral("(月)"), QStringLiteral("（月）")},
        {QStringLiteral("9日 ~x"), QStringLiteral("９日　～ｘ")},
        {QStringLiteral("ｶﾞｯｺｳ ﾊﾟﾝ ｳﾞｧ ｰ｡"), QStringLiteral("ガッコウ　パン　ヴァ　ー。")},
        {QStringLiteral("ﾞﾏﾟ"), QStringLiteral("゛マ゜")}, // marks that cannot join stay as marks
        {QStringLiteral("平成１７年 勤務予定表"), QStringLiteral("平成１７年　勤務予定表")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(comm.ToZenkaku(c.in), c.out);
    }
}

TEST(ToZenkaku, LongTextsConvertWhole)
{
    // A fixed buffer once cut texts whose full-width form passed 255 bytes.
    const QString text = QStringLiteral("A1").repeated(300);
    EXPECT_EQ(TPRComm().ToZenkaku(text), QStringLiteral("Ａ１").repeated(300));
}

TEST_F(PrintHelpers, DayLabelsOfA28DayPeriodLeaveTheLastThreeEmpty)
{
    DayLabelForm form;
    comm.SetDayLabels(&form.form, QStringLiteral("QrlTime"), QStringLiteral("QrlYobi"));
    // 2005-02-01 was a Tuesday.
    EXPECT_EQ(form.day[1]->Caption, QStringLiteral("１日"));
    EXPECT_EQ(form.weekday[1]->Caption, QStringLiteral("（火）"));
    // Day 6 is five days after Tuesday, so it is Sunday. Day 28 is 27 days on, which is three
    // weeks and six days, so it is Monday. Labels 29 to 31 lie beyond DayCount and lose their "x".
    EXPECT_EQ(form.day[6]->Caption, QStringLiteral("６日"));
    EXPECT_EQ(form.weekday[6]->Caption, QStringLiteral("（日）"));
    EXPECT_EQ(form.day[28]->Caption, QStringLiteral("２８日"));
    EXPECT_EQ(form.weekday[28]->Caption, QStringLiteral("（月）"));
    for (int i = 29; i <= 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(form.day[i]->Caption.isEmpty());
        EXPECT_TRUE(form.weekday[i]->Caption.isEmpty());
    }
}

TEST_F(PrintHelpers, DayLabelsFollowAPeriodThatCrossesTheMonthEnd)
{
    // From 21 August, label 11 is 31 August, label 12 is 1 September and label 31 is 20 September.
    // The label number is the position in the period, and the caption is the calendar day.
    month.start = QDate(2005, 8, 21);
    month.days = 31;
    DayLabelForm form;
    comm.SetDayLabels(&form.form, QStringLiteral("QrlTime"), QStringLiteral("QrlYobi"));
    EXPECT_EQ(form.day[11]->Caption, QStringLiteral("３１日"));
    EXPECT_EQ(form.day[12]->Caption, QStringLiteral("１日"));
    EXPECT_EQ(form.day[31]->Caption, QStringLiteral("２０日"));
    EXPECT_EQ(form.weekday[31]->Caption, QStringLiteral("（火）"));
}

TEST_F(PrintHelpers, AFormWithoutTheDayLabelsIsRefused)
{
    DayLabelForm form;
    // With QrlYobi17 gone, SetDayLabels throws rather than filling the labels it can find.
    delete form.weekday[17];
    EXPECT_THROW(
        comm.SetDayLabels(&form.form, QStringLiteral("QrlTime"), QStringLiteral("QrlYobi")),
        Exception);
}

TEST_F(PrintHelpers, NamesFromTheCacheWithPlaceholders)
{
    struct Case {
        int hitoNo;
        QString name;
        QString sagyo;
        QString kigo;
    };
    const Case cases[] = {
        {1, QStringLiteral("山田 花子"), QStringLiteral("レジ"), QStringLiteral("パ")},
        {2, QStringLiteral("佐藤 一郎"), QString(), QString()}, // joins later: blank version
        {3, QStringLiteral("鈴木 次郎"), QStringLiteral("?"),
         QStringLiteral("?")},                          // types not loaded
        {4, QStringLiteral("?"), QString(), QString()}, // not loaded at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hitoNo);
        // Staff 2's zero numbers give empty texts, not "?". Only numbers the source does not know
        // become "?".
        EXPECT_EQ(comm.GetHitoName(c.hitoNo), c.name);
        EXPECT_EQ(comm.GetSagyoName(c.hitoNo), c.sagyo);
        EXPECT_EQ(comm.GetHitoKubunKigo(c.hitoNo), c.kigo);
    }
    EXPECT_EQ(comm.GetSagyoNameByNo(10), QStringLiteral("レジ"));
    EXPECT_EQ(comm.GetSagyoNameByNo(11), QStringLiteral("?"));
}

TEST_F(PrintHelpers, TitleAndCreationDateLines)
{
    EXPECT_EQ(comm.GetTitle(QStringLiteral("予定表")),
              QStringLiteral("平成１７年　９月分　予定表"));
    // The date comes from the current clock, so only its shape and era are checked.
    const QRegularExpression sakusei(
        QStringLiteral("^作成日 (令和|平成) \\d{1,2}年\\d{1,2}月\\d{1,2}日\\d{1,2}時\\d{1,2}分$"));
    EXPECT_TRUE(sakusei.match(comm.GetSakuseiDate()).hasMatch())
        << comm.GetSakuseiDate().toStdString();
}

TEST(DrawTimeRuler, HourLinesSolidOverQuarterHourDots)
{
    TPRComm comm;
    // The ruler is 40 pixels per hour and 10 per quarter. A width of 961 keeps x = 960, the 24th
    // hour line, inside the image.
    comm.UnitWidth = 40;
    comm.SubUnitWidth = 10;
    const int height = 20;
    QPen afterwards;
    const QImage image = drawn(961, height, [&](QPainter &p) {
        comm.DrawTimeRuler(p, 961, height);
        afterwards = p.pen();
    });
    // The helper leaves the painter with a solid pen, even though it draws the quarter marks
    // dotted.
    EXPECT_EQ(afterwards.style(), Qt::SolidLine);
    for (int x = 0; x <= 960; ++x) {
        SCOPED_TRACE(x);
        const int dark = darkInColumn(image, x);
        // Multiples of 40 are full-height solid lines. Other multiples of 10 are dotted and only
        // partly dark. Column 0 carries no line.
        if (x > 0 && x % 40 == 0)
            EXPECT_EQ(dark, height);
        else if (x > 0 && x % 10 == 0)
            EXPECT_TRUE(dark > 0 && dark < height);
        else
            EXPECT_EQ(dark, 0);
    }
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb()); // filled with the brush
}

TEST(DrawDayLines, DayLinesWithADottedMiddle)
{
    TPRComm comm;
    comm.UnitWidth = 10.5; // columns at the integer part of i × width
    const int width = 330;
    const int height = 21;
    QPen afterwards;
    const QImage image = drawn(width, height, [&](QPainter &p) {
        comm.DrawDayLines(p, width, height);
        afterwards = p.pen();
    });
    // Unlike DrawTimeRuler, this helper leaves the pen dotted.
    EXPECT_EQ(afterwards.style(), Qt::DotLine);
    QList<int> lines;
    for (int x = 0; x < width; ++x)
        if (darkInColumn(image, x) == height)
            lines.append(x);
    QList<int> expected;
    for (int i = 1; i <= 31; ++i)
        expected.append(int(i * 10.5));
    EXPECT_EQ(lines, expected);
    // The middle row meets the dotted line, so more than a quarter of the row is dark but not all
    // of it. Row 3 meets only the 31 day lines.
    const int middle = darkInRow(image, height / 2);
    EXPECT_GT(middle, width / 4);
    EXPECT_LT(middle, width); // dotted, not solid
    EXPECT_EQ(darkInRow(image, 3), 31);
}
