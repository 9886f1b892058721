/*
 * Tests the plan view's cell helpers: the text and work type that a staff day's shift cell shows
 * in symbol and time modes, the rectangles and pixels of framed and combo cells, and the pictures
 * of text cells checked against the grid's own text helpers. The first test runs on the PlanTest
 * shop with September loaded. The others paint into QImages and check single pixels or compare
 * whole cells. The last one renders each grid twice, so that the second render reuses the pictures
 * drawn by the first.
 */
#include "PlanFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "planning/Planview.h"

#include <QImage>
#include <QPainter>

TEST_F(PlanTest, ShiftCellTextFollowsTheDayStateInBothModes)
{
    // Day 1 gets no shift in this test, and its expected symbol is this one with a leading space.
    exec(QStringLiteral("UPDATE M_SHIFT SET SHIFT_KIGO = '解' WHERE SHIFT_NO = 0"));
    loadSeptember();
    // Day 6 is given pattern 77, which the month lacks, and expects exactly this caption with no
    // leading space.
    MKCommCaptions->hatena = QStringLiteral("？？");
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Day));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 4, -1, Rest));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, Shina, Day));
    // The day 5 case expects "*" in place of the leading space, and work type Shina.
    ASSERT_TRUE(
        rules().ApplySagyoToDay(1, 5, 0, 40, 37)); // the daily plan cleared part of the shift
    buf().SetHitoDayState(1, 6, 77);               // a pattern the month does not have
    // Day 7's shift begins only after midnight: its slots stand on day 8.
    buf().SetHitoDayState(1, 7, Night);
    // The day is split into 96 quarter-hour slots, so slot 5 of day 8 begins at 01:00, which day 7
    // reports as "25:00~" along with that slot's work type -Shina.
    buf().SetHitoKinmu(1, 8, 5, -1);
    buf().SetHitoSagyo(1, 8, 5, -Shina);

    struct Case {
        int day;
        QString symbol, time;
        // Day 3 has no work type applied, so it expects Regi, staff 1's own type in the fixture's
        // history.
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
        // The sentinel -99 makes an expected 0 prove that the call wrote the value rather than
        // left it.
        int sagyo = -99;
        // true asks for the shift symbol, false for the start time.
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
    // The framed rectangle is inset by 2 left, 3 top and 8 in width and height: 10+2, 20+3, 60-8,
    // 24-8.
    EXPECT_EQ(GetFramedCellRect(cell), QRect(12, 23, 52, 16));
    // The combo rectangle keeps the same corner but is 2 narrower and 6 taller than the cell:
    // 60-2, 24+6.
    EXPECT_EQ(GetCellComboRect(cell), QRect(12, 23, 58, 30));
}

TEST(CellHelpers, FramedCellsShowTheirStateColourFrameAndAlignedText)
{
    // DrawFramedCell reads its fill colours from ColorSettings, so the defaults must be in place
    // first.
    Confcomm::DefaultColorSettings(ColorSettings);
    // Colour settings hold red in the low byte and blue in the third, the reverse of QColor's
    // argument order.
    const auto rgb = [](int c) {
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb();
    };
    struct Case {
        bool highlight, selected;
        int colour;
    };
    // With both highlight and selected set, the warning colour wins over the selected one.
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
        // The point (5,20) lies inside the fill but away from the right-aligned text.
        EXPECT_EQ(image.pixel(5, 20), rgb(c.colour));
        EXPECT_EQ(image.pixel(0, 10), QColor(0x80, 0x80, 0x80).rgb());  // outer left frame
        EXPECT_EQ(image.pixel(1, 10), QColor(0x40, 0x40, 0x40).rgb());  // inner left frame
        EXPECT_EQ(image.pixel(45, 24), QColor(0xC0, 0xC0, 0xC0).rgb()); // bottom frame
        // Right-aligned text: ink near the right edge, none at the left.
        int inkRight = 0, inkLeft = 0;
        // Any pixel inside the frame that differs from the fill counts as ink, and x 61 to 89
        // counts as the right side.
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

TEST(CellHelpers, TextCellPicturesShowWhatTheGridsTextHelpersDraw)
{
    // The daily plan copies pictures of its count, minute and name cells;
    // each must look exactly as the grid's own fill and text helpers draw
    // it, and cells that differ only in ink, place, alignment or cutting
    // must not be served one another's picture.
    const QString minutes = QStringLiteral("8時間0分");
    const QString name = QStringLiteral("山田 はなこ（長い名前の見本）");
    struct Case {
        QString text;
        QColor back, ink;
        QMargins inset; // of the text within the cell
        int flags;
        bool elide;
    };
    const Case cases[] = {
        {minutes,
         QColor(0xFF, 0xFF, 0xF0),
         Qt::black,
         {0, 0, 3, 0},
         Qt::AlignRight | Qt::AlignVCenter,
         false},
        {minutes,
         QColor(0xFF, 0xFF, 0xF0),
         Qt::red,
         {0, 0, 3, 0},
         Qt::AlignRight | Qt::AlignVCenter,
         false},
        {minutes, QColor(0xFF, 0xFF, 0xF0), Qt::black, {}, Qt::AlignCenter, false},
        {QStringLiteral("12"), QColor(0xC0, 0xFF, 0xC0), Qt::black, {}, Qt::AlignCenter, false},
        {name,
         QColor(0xFF, 0x80, 0x00),
         Qt::white,
         {4, 2, 3, 3},
         Qt::AlignLeft | Qt::AlignVCenter,
         true},
        {name,
         QColor(0xFF, 0x80, 0x00),
         Qt::white,
         {4, 2, 3, 3},
         Qt::AlignLeft | Qt::AlignVCenter,
         false},
        {QString(), Qt::yellow, Qt::black, {}, Qt::AlignCenter, false},
    };
    const int count = int(std::size(cases));
    // Builds a one-row grid with one 90-pixel column per case and returns its rendered viewport.
    const auto paint = [&](bool pictured) {
        TMoreStringGrid grid;
        grid.SetColCount(count);
        grid.SetRowCount(1);
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetLeftCol(0);
        grid.SetTopRow(0);
        for (int c = 0; c < count; ++c)
            grid.SetColWidths(c, 90);
        grid.SetRowHeights(0, 30);
        // With custom drawing on and default drawing off, the handler below is the only painter of
        // each cell.
        grid.FullCustomDrawing = true;
        grid.SetDefaultDrawing(false);
        QObject::connect(&grid, &TStringGrid::OnDrawCell,
                         [&](TStringGrid *, QPainter *p, int col, int, const QRect &rect,
                             TStringGrid::DrawState) {
                             const Case &c = cases[col];
                             // The inset places the text within the cell. DrawTextCell gets both
                             // rectangles, while the direct path fills the cell and draws into the
                             // inset one.
                             const QRect at = rect.marginsRemoved(c.inset);
                             if (pictured) {
                                 Planview::DrawTextCell(p, rect, c.back, at, c.flags, c.ink, c.text,
                                                        c.elide);
                                 return;
                             }
                             p->fillRect(rect, c.back);
                             p->setPen(c.ink);
                             if (c.elide)
                                 grid.DrawLCE(at, c.text);
                             else if (c.flags & Qt::AlignRight)
                                 grid.DrawRC(at, c.text);
                             else if (c.flags & Qt::AlignLeft)
                                 grid.DrawLC(at, c.text);
                             else
                                 grid.DrawCC(at, c.text);
                         });
        // The grid is 40 pixels wider than its columns, so every cell lies inside the viewport.
        grid.resize(count * 90 + 40, 60);
        grid.show();
        QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // Twice: the second paint copies the pictures the first one drew.
        QImage first;
        // Both renders must give equal images, so a copied picture has to look exactly like the
        // drawing it replaced.
        for (int i = 0; i < 2; ++i) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            grid.viewport()->render(&painter);
            painter.end();
            if (i == 0)
                first = image.copy();
        }
        EXPECT_EQ(first, image);
        return image;
    };
    const QImage drawn = paint(false);
    const QImage pictured = paint(true);
    for (int c = 0; c < count; ++c) {
        SCOPED_TRACE(c);
        // With no fixed rows or columns and scrolling at 0, column c starts at x = c*90 in the
        // viewport.
        const QRect cell(c * 90, 0, 90, 30);
        EXPECT_EQ(drawn.copy(cell), pictured.copy(cell));
    }
}
