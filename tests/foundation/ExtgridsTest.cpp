#include "foundation/Extgrids.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Cell = std::pair<int, int>;

// A shown grid of 40 x 20 cells and no grid lines, with one fixed row and
// column and plain colours, so that cell (c, r) with c, r >= 1 starts at
// (40c, 20r) until the grid scrolls.
class ShownMoreGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(10);
        grid.SetRowCount(30);
        grid.SetDefaultColWidth(40);
        grid.SetDefaultRowHeight(20);
        grid.SetGridLineWidth(0);
        grid.SetDefaultDrawing(false);
        grid.ColorFixed = QColor(0xE0, 0xE0, 0xE0);
        grid.ColorCurFixed = QColor(0xFF, 0x80, 0x00);
        grid.ColorNormal = Qt::white;
        grid.ColorSelected = QColor(0xBF, 0xBF, 0xFF);
        grid.ColorFocused = QColor(0xB9, 0xFF, 0xDC);
        grid.setFrameShape(QFrame::NoFrame);
        QObject::connect(&grid, &TStringGrid::OnDrawCell,
                         [this](TStringGrid *, QPainter *, int col, int row, const QRect &rect,
                                TStringGrid::DrawState) {
                             drawn.insert({col, row});
                             rects[{col, row}] = rect;
                         });
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        settle();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // What the window shows at a point of the viewport, read back from the
    // screen without painting anything.
    QColor pixel(QPoint p)
    {
        settle();
        const QPoint at = grid.viewport()->mapTo(&grid, p);
        return grid.screen()
            ->grabWindow(grid.winId(), at.x(), at.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    }
    void moveMouse(QPoint pos)
    {
        QMouseEvent event(QEvent::MouseMove, pos, grid.viewport()->mapToGlobal(pos), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }

    TMoreStringGrid grid;
    QSet<Cell> drawn;
    QMap<Cell, QRect> rects;
};

} // namespace

TEST(CommaText, ItemsEndAtCommasAndBlanksUnlessQuoted)
{
    struct Case {
        const char *text;
        QStringList items;
    };
    const Case cases[] = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {",,,0,1", {"", "", "", "0", "1"}},
        {"a b", {"a", "b"}},
        {"  a , b ", {"a", "b"}},
        {R"("a b","c,d","e""f")", {"a b", "c,d", "e\"f"}},
        {"NO,勤務体系,分類", {"NO", "勤務体系", "分類"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Extgrids::CommaTextItems(QString::fromUtf8(c.text)), c.items);
    }
}

TEST(MoreStringGrid, GridClearLeavesOneEmptyRowThatTheFirstIncRowTakes)
{
    TMoreStringGrid grid;
    grid.SetRowCount(11);
    for (int r = 0; r < 11; ++r)
        grid.SetCells(0, QStringLiteral("%1,x,y").arg(r));
    grid.SetRow(7);
    grid.GridClear();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.RowTexts(1).join(QString()), QString());
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("x")); // the heading row stays
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    const int expected[] = {2, 3, 4};
    for (int n : expected) {
        grid.IncRow();
        EXPECT_EQ(grid.RowCount(), n);
    }
    EXPECT_EQ(grid.Cells(1, 3), QString()); // no old texts come back

    // A grid that was never cleared adds its first row on the call after
    // FixedCols + 1 calls.
    TMoreStringGrid fresh;
    fresh.SetFixedCols(2);
    const int before = fresh.RowCount();
    for (int i = 0; i < 3; ++i)
        fresh.IncRow();
    EXPECT_EQ(fresh.RowCount(), before);
    fresh.IncRow();
    EXPECT_EQ(fresh.RowCount(), before + 1);
}

TEST(MoreStringGrid, CellWidthsStopAtTheFirstItemThatIsNoNumber)
{
    TMoreStringGrid grid;
    grid.SetDefaultColWidth(64);
    grid.SetCellWidths(QStringLiteral("40,abc,60"));
    EXPECT_EQ(grid.ColWidths(0), 40);
    EXPECT_EQ(grid.ColWidths(1), 64);
    EXPECT_EQ(grid.ColWidths(2), 64);
    grid.SetCellWidths(QStringLiteral("20,0,30,40,50,60,70")); // more items than columns
    EXPECT_EQ(grid.ColWidths(1), 0);
    EXPECT_EQ(grid.ColWidths(4), 50);
}

TEST(MoreStringGrid, KickReachesEveryListenerWithTheGridAsSender)
{
    TMoreStringGrid grid;
    grid.Kick(); // no listener: nothing happens
    // The plan views hang one recount on several grids and the palette's own
    // bookkeeping beside it.
    QList<TMoreStringGrid *> senders;
    QObject::connect(&grid, &TMoreStringGrid::OnKickByOther,
                     [&](TMoreStringGrid *s) { senders << s; });
    QObject::connect(&grid, &TMoreStringGrid::OnKickByOther,
                     [&](TMoreStringGrid *s) { senders << s; });
    grid.Kick();
    EXPECT_EQ(senders, (QList<TMoreStringGrid *>{&grid, &grid}));
}

TEST_F(ShownMoreGrid, HeadingsOfTheOldAndNewColumnAndRowRepaintOnSelectCell)
{
    EXPECT_EQ(pixel({45, 5}), grid.ColorCurFixed); // heading of current column 1
    EXPECT_EQ(pixel({85, 5}), grid.ColorFixed);
    EXPECT_EQ(pixel({5, 25}), grid.ColorCurFixed); // heading of current row 1
    drawn.clear();
    grid.SetCol(3);
    settle();
    EXPECT_TRUE(drawn.contains({1, 0}));
    EXPECT_TRUE(drawn.contains({3, 0}));
    EXPECT_FALSE(drawn.contains({2, 0}));
    EXPECT_EQ(pixel({45, 5}), grid.ColorFixed);
    EXPECT_EQ(pixel({125, 5}), grid.ColorCurFixed);

    // A refused selection repaints the headings all the same.
    QObject::connect(&grid, &TStringGrid::OnSelectCell,
                     [](TStringGrid *, int, int, TCanSelect &answer) { answer.Refuse(); });
    drawn.clear();
    grid.SetRow(4);
    settle();
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(drawn.contains({0, 1}));
    EXPECT_TRUE(drawn.contains({0, 4}));
}

TEST_F(ShownMoreGrid, CellsArePrefilledByStateUnlessTheScreenPaintsThemAlone)
{
    grid.SetSelection(TGridRect{2, 2, 3, 3});
    settle();
    struct Case {
        bool fullCustom, defaultDrawing;
        QColor selected, normal;
    };
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    const Case cases[] = {
        {false, false, grid.ColorSelected, grid.ColorNormal},
        {true, false, QColor(Qt::black),
         QColor(Qt::black)},                    // nothing fills: the screen's black stays
        {false, true, highlight, grid.Color()}, // the grid's own default drawing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullCustom);
        grid.FullCustomDrawing = c.fullCustom;
        grid.SetDefaultDrawing(c.defaultDrawing);
        // The black background of the "screen" is laid under the cell first;
        // the fixture's listener paints nothing of its own.
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        grid.viewport()->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        EXPECT_EQ(image.pixelColor(85, 45), c.selected); // (2, 2): selected, not current
        EXPECT_EQ(image.pixelColor(205, 105), c.normal);
    }
}

TEST_F(ShownMoreGrid, DoubleBufferedHandlerPaintsAtTheOriginAndTheCellShowsIt)
{
    grid.SetDoubleBuffered(true);
    QObject::connect(&grid, &TStringGrid::OnDrawCell,
                     [this](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
                            TStringGrid::DrawState) {
                         rects[{col, row}] = rect;
                         if (col == 2 && row == 3)
                             p->fillRect(rect, Qt::red);
                         grid.Blt();
                     });
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(rects.value({2, 3}), QRect(0, 0, 40, 20));
    EXPECT_EQ(image.pixelColor(80, 60), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(119, 79), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(79, 60), grid.ColorNormal); // the cell before stays
    EXPECT_EQ(image.pixelColor(0, 0), grid.ColorFixed);    // no spill into the corner
}

TEST_F(ShownMoreGrid, BorderLinesLieOnTheCellsOwnEdgePixels)
{
    QObject::connect(&grid, &TStringGrid::OnDrawCell,
                     [this](TStringGrid *, QPainter *, int col, int row, const QRect &rect,
                            TStringGrid::DrawState) {
                         if (col == 1 && row == 1)
                             grid.LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
                         if (col == 2 && row == 1)
                             grid.LineH(rect, -2, 1, Qt::red);
                         if (col == 3 && row == 1)
                             grid.LineRBHH(rect, 1, Qt::blue, Qt::SolidLine, Qt::SolidLine);
                         if (col == 4 && row == 1)
                             grid.LineV(rect, 3, 1, Qt::green);
                         if (col == 5 && row == 1) // a thick line on the top edge
                             grid.LineH(rect, 0, 2, Qt::magenta);
                         grid.Blt();
                     });
    // A double-buffered cell paints at the origin; its lines land in the cell
    // all the same.
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered);
        grid.SetDoubleBuffered(buffered);
        const QImage image = grid.viewport()->grab().toImage();
        // Cell (1, 1) is x 40..79, y 20..39.
        EXPECT_EQ(image.pixelColor(79, 20), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(40, 39), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(78, 38), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(79, 39), QColor(Qt::black)); // a line ends short of its end
        // Two pixels above the bottom edge: the cell's row 38.
        EXPECT_EQ(image.pixelColor(85, 38), QColor(Qt::red));
        EXPECT_NE(image.pixelColor(85, 37), QColor(Qt::red));
        EXPECT_NE(image.pixelColor(85, 39), QColor(Qt::red));
        // The right border on the lower half only.
        EXPECT_EQ(image.pixelColor(159, 35), QColor(Qt::blue));
        EXPECT_NE(image.pixelColor(159, 25), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(163, 25), QColor(Qt::green));
        // What a line would paint beyond its cell stays out of the heading.
        EXPECT_EQ(image.pixelColor(225, 20), QColor(Qt::magenta));
        EXPECT_EQ(image.pixelColor(225, 19), grid.ColorFixed);
    }
}

// The texts of the paint helpers are laid out once per font and kept; wherever
// a kept text is drawn it must cover the same pixels as the text laid out
// afresh, also when cells switch fonts within one paint.
TEST_F(ShownMoreGrid, KeptTextsLandWhereFreshlyLaidOutTextsWould)
{
    using Draw = void (TMoreStringGrid::*)(const QRect &, const QString &);
    struct Case {
        Draw draw;
        int flags;
        const char *text;
        bool bold;
    };
    const Case cases[] = {
        {&TMoreStringGrid::DrawCC, Qt::AlignCenter, "早", false},
        {&TMoreStringGrid::DrawCC, Qt::AlignCenter, "早", true},
        {&TMoreStringGrid::DrawCC, Qt::AlignCenter, "A1", false},
        {&TMoreStringGrid::DrawRC, Qt::AlignRight | Qt::AlignVCenter, "12", true},
        {&TMoreStringGrid::DrawLT, Qt::AlignLeft | Qt::AlignTop, "山田 はなこ",
         false}, // cut by the cell
        {&TMoreStringGrid::DrawCB, Qt::AlignHCenter | Qt::AlignBottom, "&夜", false},
        {&TMoreStringGrid::DrawRT, Qt::AlignRight | Qt::AlignTop, "ケン", true},
        {&TMoreStringGrid::DrawCC, Qt::AlignCenter, " 5", false}, // a count as "%2d" gives it
        {&TMoreStringGrid::DrawRC, Qt::AlignRight | Qt::AlignVCenter, "8人 ", false},
    };
    const int n = int(std::size(cases));
    ASSERT_LT(n, grid.ColCount());
    grid.resize(40 * grid.ColCount() + 40, 300); // every column in view
    settle();
    QObject::connect(&grid, &TStringGrid::OnDrawCell,
                     [&](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
                         TStringGrid::DrawState) {
                         p->fillRect(rect, Qt::white);
                         if (row == 2 && col >= 1 && col <= n) {
                             p->setPen(Qt::black);
                             const Case &c = cases[col - 1];
                             QFont font = p->font();
                             font.setBold(c.bold);
                             p->setFont(font);
                             std::invoke(c.draw, grid, rect, QString::fromUtf8(c.text));
                         }
                     });
    for (int size : {12, 13}) {
        SCOPED_TRACE(size);
        QFont font = grid.font();
        font.setPixelSize(size);
        grid.AssignFont(font);
        grid.viewport()->grab(); // lays the texts out
        const QImage kept = grid.viewport()->grab().toImage();
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].text);
            const QRect rect = grid.CellRect(i + 1, 2);
            QImage fresh(rect.size(), kept.format());
            fresh.fill(Qt::white);
            QPainter p(&fresh);
            QFont cellFont = font;
            cellFont.setBold(cases[i].bold);
            p.setFont(cellFont);
            p.setPen(Qt::black);
            p.drawText(QRect(QPoint(), rect.size()), cases[i].flags | Qt::TextSingleLine,
                       QString::fromUtf8(cases[i].text));
            p.end();
            EXPECT_EQ(kept.copy(rect), fresh);
        }
    }
}

TEST_F(ShownMoreGrid, CrossHairFollowsTheMouseAndGoesWhenTheGridScrolls)
{
    const QColor under = pixel({300, 100});
    moveMouse({300, 130});
    settle();
    EXPECT_EQ(grid.LastCrossPoint(), QPoint(300, 130));
    EXPECT_NE(pixel({300, 100}), under); // the vertical line lies over the cells
    moveMouse({300, 130});               // the same point again: still one cross
    settle();
    EXPECT_NE(pixel({300, 100}), under);

    // The lines go with the scroll; only the strips they leave and the rows
    // that come in are painted again, not the cells that merely moved.
    drawn.clear();
    grid.SetTopRow(5);
    settle();
    EXPECT_FALSE(drawn.contains({2, 8}));
    EXPECT_EQ(grid.LastCrossPoint(), QPoint(-1, -1));
    EXPECT_EQ(pixel({300, 100}), under);
    EXPECT_EQ(pixel({200, 50}), grid.ColorNormal); // where the horizontal line moved to

    moveMouse({200, 50});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.viewport(), &leave);
    EXPECT_EQ(grid.LastCrossPoint(), QPoint(-1, -1));

    grid.CrossDrawH = false;
    grid.CrossDrawV = false;
    moveMouse({200, 50});
    EXPECT_EQ(grid.LastCrossPoint(), QPoint(-1, -1));
}

TEST(MkcommGrid, GridClearAndWidthsFromCommaLists)
{
    TStringGrid grid;
    grid.SetRowCount(6);
    grid.SetCells(2, 0, QStringLiteral("heading"));
    grid.SetCells(0, 1, QStringLiteral("x"));
    grid.SetCells(2, 1, QStringLiteral("y"));
    grid.SetRow(5);
    Mkcomm::GridClear(&grid);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Cells(0, 1), QString()); // the fixed column of a data row is emptied too
    EXPECT_EQ(grid.Cells(2, 1), QString());
    EXPECT_EQ(grid.Cells(2, 0), QStringLiteral("heading"));

    Mkcomm::SetGridWidth(&grid, QStringLiteral("NO,勤務体系,分類,略称,勤務時間,実働時間"),
                         QStringLiteral("32,150,40,65,80"));
    EXPECT_EQ(grid.RowTexts(0),
              (QStringList{QStringLiteral("NO"), QStringLiteral("勤務体系"), QStringLiteral("分類"),
                           QStringLiteral("略称"), QStringLiteral("勤務時間")}));
    EXPECT_EQ(grid.ColWidths(1), 150);
    EXPECT_EQ(grid.ColWidths(4), 80);
    EXPECT_THROW(Mkcomm::SetGridWidth(&grid, QString(), QStringLiteral("10,x")), Exception);
    EXPECT_EQ(grid.ColWidths(0), 10);
}

TEST(TimeRuler, TitlesLabelEachHourAfterTheDateChangeHour)
{
    TMoreStringGrid grid;
    grid.SetColCount(97);
    grid.SetCells(0, 0, QStringLiteral("old"));
    Mkcommc::SetTimeRulerTitles(&grid, 0);
    EXPECT_EQ(grid.Cells(0, 0), QString());
    EXPECT_EQ(grid.Cells(4, 0), QStringLiteral("0"));
    EXPECT_EQ(grid.Cells(5, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.Cells(6, 0), QString());
    EXPECT_EQ(grid.Cells(92, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.Cells(93, 0), QStringLiteral("3"));
    EXPECT_EQ(grid.Cells(1, 0), QString()); // the first hour has no label

    Mkcommc::SetTimeRulerTitles(&grid, 5);
    struct Case {
        int col;
        const char *tens, *units;
    };
    const Case cases[] = {
        {4, "0", "6"}, {44, "1", "6"}, {72, "2", "3"}, {76, "0", "0"}, {92, "0", "4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(grid.Cells(c.col, 0), QString::fromUtf8(c.tens));
        EXPECT_EQ(grid.Cells(c.col + 1, 0), QString::fromUtf8(c.units));
    }
}

// Paints a daily-plan style grid with its time ruler and checks that the hour
// labels stand where the ruler puts them; with KELMORA_GRID_SHOT set, the
// picture is saved there to be looked at.
TEST(TimeRuler, DemoGridShowsHourLabelsAcrossColumnBoundaries)
{
    TMoreStringGrid grid;
    grid.SetColCount(97);
    grid.SetRowCount(8);
    grid.SetDefaultColWidth(20);
    grid.SetDefaultRowHeight(24);
    grid.SetRowHeights(0, 32);
    grid.SetCellWidths(QStringLiteral("120"));
    grid.SetDefaultDrawing(false);
    grid.SetGridLineWidth(0);
    grid.SetDoubleBuffered(true);
    grid.ColorNormal = QColor(0xFF, 0xFF, 0xF0);
    grid.resize(720, 240);
    Mkcommc::SetTimeRulerTitles(&grid, 5);
    const QStringList names = {QString(), QStringLiteral("山田 花子"), QStringLiteral("佐藤 一郎"),
                               QStringLiteral("鈴木 & 田中"), QStringLiteral("高橋 美咲")};
    for (int r = 1; r < names.size(); ++r)
        grid.SetCells(0, r, names[r]);
    grid.SetCol(10);
    QObject::connect(
        &grid, &TStringGrid::OnDrawCell,
        [&](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
            TStringGrid::DrawState) {
            if (row == 0 && col > 0) {
                Mkcommc::DrawTimeRulerCell(&grid, col, row, rect, 5, QColor(0xFF, 0xFF, 0xF0),
                                           QColor(0xBF, 0xBF, 0xFF));
            } else if (col == 0) {
                grid.Button(rect.adjusted(0, 0, -30, 0), row == 2);
                grid.DrawLCE(rect.adjusted(6, 0, -34, 0), grid.Cells(0, row));
                grid.DrawRC(rect.adjusted(0, 0, -4, 0),
                            row > 0 ? Mkcommc::MinutesToText(row * 75, QStringLiteral("%d:%.2d"))
                                    : QString());
            } else if (row >= 1 && row <= 4 && col >= 12 + 4 * row && col < 40 + 2 * row) {
                grid.FillBack(rect, QColor(0xDF, 0xFF, 0xBF));
                p->setPen(Qt::black);
                grid.DrawCC(rect, QString::number(row));
            }
            grid.LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::DotLine, Qt::SolidLine);
            grid.Blt();
        });
    if (qEnvironmentVariableIsSet("KELMORA_GRID_SHOT"))
        grid.grab().save(QDir(qEnvironmentVariable("KELMORA_GRID_SHOT"))
                             .filePath(QStringLiteral("demo-grid.png")));
    const QImage image = grid.viewport()->grab().toImage();
    // Column 4 (x 120 + 3 * 20 = 180 .. 199) carries "6:" in its upper right.
    bool ink = false;
    for (int x = 185; x < 200; ++x)
        for (int y = 2; y < 14; ++y)
            ink = ink || image.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(ink);
}

TEST(Mkutil, DrawStateBitsKeepTheFrameControlValues)
{
    TDraw draw;
    EXPECT_TRUE(draw.GetActive());
    draw.SetActive(false);
    draw.SetChecked(true);
    draw.SetPressed(true);
    draw.SetFlat(true);
    EXPECT_EQ(draw.State(), 0x100 | 0x400 | 0x200 | 0x4000);
    draw.SetActive(true);
    EXPECT_EQ(draw.State(), 0x400 | 0x200 | 0x4000);
    draw.ControlClear();
    EXPECT_EQ(draw.State(), 0);
}

// The screen, the cross-hair and linked scrolling all listen to one grid; none
// pushes another out, whichever comes first or goes first.
TEST(Mkutil, CrossHairListensBesideTheScreensOwnHandlers)
{
    TStringGrid grid;
    grid.resize(200, 200);
    auto moveMouse = [&grid] {
        QMouseEvent event(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    int before = 0, after = 0;
    QObject::connect(&grid, &TStringGrid::OnMouseMove, [&] { ++before; });
    {
        TDrawCross cross(&grid);
        // The screen hooks its handler after the cross-hair came.
        QObject::connect(&grid, &TStringGrid::OnMouseMove, &grid, [&] { ++after; });
        moveMouse();
        EXPECT_EQ(before, 1);
        EXPECT_EQ(after, 1);
        EXPECT_EQ(cross.LastPoint(), QPoint(30, 40));
        cross.DoDrawCross(-5, 10); // a negative point erases and draws none
        EXPECT_EQ(cross.LastPoint(), QPoint(-1, -1));
    }
    moveMouse();
    EXPECT_EQ(before, 2); // both handlers stay when the cross-hair goes
    EXPECT_EQ(after, 2);
}

TEST(GridScrollLink, LinkedGridsScrollTogetherAndTheScreenStillHearsEach)
{
    // One table in three grids: staff rows and day columns in the main grid,
    // counts per staff at its right, counts per day below it.
    auto makeGrid = [](int cols, int rows) {
        auto grid = std::make_unique<TMoreStringGrid>();
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->resize(200, 150);
        grid->show();
        return grid;
    };
    auto main = makeGrid(40, 60), right = makeGrid(5, 60), bottom = makeGrid(40, 5);
    TGridScrollLink link;
    link.LinkRows(main.get(), right.get());
    link.LinkCols(main.get(), bottom.get());
    QMap<TStringGrid *, int> heard;
    for (TStringGrid *g : {main.get(), right.get(), bottom.get()})
        QObject::connect(g, &TStringGrid::OnTopLeftChanged,
                         [&](TStringGrid *sender) { ++heard[sender]; });

    main->SetTopRow(10);
    EXPECT_EQ(right->TopRow(), 10);
    EXPECT_EQ(bottom->TopRow(), 1); // the day counts keep their rows
    main->SetLeftCol(7);
    EXPECT_EQ(bottom->LeftCol(), 7);
    EXPECT_EQ(right->LeftCol(), 1);
    right->SetTopRow(20);
    EXPECT_EQ(main->TopRow(), 20);
    bottom->SetLeftCol(3);
    EXPECT_EQ(main->LeftCol(), 3);
    // Each move reached the screen once from every grid it moved.
    EXPECT_EQ(heard.value(main.get()), 4);
    EXPECT_EQ(heard.value(right.get()), 2);
    EXPECT_EQ(heard.value(bottom.get()), 2);
    EXPECT_FALSE(link.Moving());
}
