#include "PlanFixture.h"

#include "foundation/Confcomm.h"

#include <QImage>
#include <QPainter>

TEST_F(PlanTest, ShiftCellTextFollowsTheDayStateInBothModes)
{
    exec(QStringLiteral("UPDATE M_SHIFT SET SHIFT_KIGO = '解' WHERE SHIFT_NO = 0"));
    loadSeptember();
    MKCommCaptions->hatena = QStringLiteral("？？");
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Day));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 4, -1, Rest));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, Shina, Day));
    ASSERT_TRUE(
        rules().ApplySagyoToDay(1, 5, 0, 40, 37)); // the daily plan cleared part of the shift
    buf().SetHitoDayState(1, 6, 77);               // a pattern the month does not have
    // Day 7's shift begins only after midnight: its slots stand on day 8.
    buf().SetHitoDayState(1, 7, Night);
    buf().SetHitoKinmu(1, 8, 5, -1);
    buf().SetHitoSagyo(1, 8, 5, -Shina);

    struct Case {
        int day;
        QString symbol, time;
        int sagyo; // the same in both modes
    };
    const Case cases[] = {
        {1, QStringLiteral(" 解"), QString(), 0},
        {3, QStringLiteral(" 日"), QStringLiteral(" 9:00~"), Regi},
        {4, QStringLiteral(" 休"), QString(), 0},
        {5, QStringLiteral("*日"), QStringLiteral("10:00~"), Shina},
        {6, QStringLiteral("？？"), QString(), 0},
        {7, QStringLiteral(" 夜"), QStringLiteral("25:00~"), -Shina},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        QString text;
        int sagyo = -99;
        GetShiftCellText(1, c.day, true, text, sagyo);
        EXPECT_EQ(text, c.symbol);
        EXPECT_EQ(sagyo, c.sagyo);
        sagyo = -99;
        GetShiftCellText(1, c.day, false, text, sagyo);
        EXPECT_EQ(text, c.time);
        EXPECT_EQ(sagyo, c.sagyo);
    }
}

TEST(CellHelpers, RectanglesOfFramedAndComboCells)
{
    const QRect cell(10, 20, 60, 24);
    EXPECT_EQ(GetFramedCellRect(cell), QRect(12, 23, 52, 16));
    EXPECT_EQ(GetCellComboRect(cell), QRect(12, 23, 58, 30));
}

TEST(CellHelpers, FramedCellsShowTheirStateColourFrameAndAlignedText)
{
    Confcomm::DefaultColorSettings(ColorSettings);
    const auto rgb = [](int c) {
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb();
    };
    struct Case {
        bool highlight, selected;
        int colour;
    };
    const Case cases[] = {{false, false, ColorSettings.InputColor},
                          {false, true, ColorSettings.SelectedColor},
                          {true, true, ColorSettings.WarningColor}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        QImage image(100, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            QPainter p(&image);
            DrawFramedCell(&p, QRect(0, 0, 90, 24), QStringLiteral("88"), false, c.highlight,
                           c.selected);
        }
        EXPECT_EQ(image.pixel(5, 20), rgb(c.colour));
        EXPECT_EQ(image.pixel(0, 10), QColor(0x80, 0x80, 0x80).rgb());  // outer left frame
        EXPECT_EQ(image.pixel(1, 10), QColor(0x40, 0x40, 0x40).rgb());  // inner left frame
        EXPECT_EQ(image.pixel(45, 24), QColor(0xC0, 0xC0, 0xC0).rgb()); // bottom frame
        // Right-aligned text: ink near the right edge, none at the left.
        int inkRight = 0, inkLeft = 0;
        for (int y = 2; y < 24; ++y)
            for (int x = 2; x < 90; ++x)
                if (image.pixel(x, y) != rgb(c.colour))
                    ++(x > 60 ? inkRight : inkLeft);
        EXPECT_GT(inkRight, 0);
        EXPECT_EQ(inkLeft, 0);
    }

    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter p(&image);
        DrawComboCell(&p, QRect(0, 0, 100, 30), QStringLiteral("A"), false);
    }
    EXPECT_EQ(image.pixel(0, 0), QColor(0xC0, 0xC0, 0xC0).rgb()); // silver around the input
    EXPECT_EQ(image.pixel(20, 15), rgb(ColorSettings.InputColor));
}
