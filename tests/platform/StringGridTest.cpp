#include "platform/StringGrid.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown grid of 40 x 20 pixel cells with 1-pixel lines, so a cell starts
// every 41 pixels across and every 21 down; one fixed row and column.
class ShownGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(12);
        grid.SetRowCount(60);
        grid.SetDefaultColWidth(40);
        grid.SetDefaultRowHeight(20);
        grid.setFrameShape(QFrame::NoFrame);
        grid.resize(300, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, pos, grid.viewport()->mapToGlobal(pos), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    static QPoint centre(QRect r) { return r.center(); }

    TStringGrid grid;
};

using Cell = std::pair<int, int>;

} // namespace

TEST_F(ShownGrid, FixedRowAndColumnStayWhileTheRestScrolls)
{
    grid.SetTopRow(10);
    grid.SetLeftCol(4);
    EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 40, 20));
    EXPECT_EQ(grid.CellRect(4, 0), QRect(41, 0, 40, 20));  // heading follows its column across
    EXPECT_EQ(grid.CellRect(0, 10), QRect(0, 21, 40, 20)); // row heading follows its row down
    EXPECT_EQ(grid.CellRect(5, 11), QRect(82, 42, 40, 20));
    EXPECT_TRUE(grid.CellRect(1, 1).isEmpty()); // scrolled out
    EXPECT_TRUE(grid.CellRect(3, 10).isEmpty());
    EXPECT_TRUE(grid.CellRect(4, 40).isEmpty()); // below the window

    // Only what shows is painted: the fixed cells and the cells from the
    // top-left cell on, never the rows and columns scrolled away.
    QSet<Cell> drawn;
    QObject::connect(
        &grid, &TStringGrid::OnDrawCell,
        [&](TStringGrid *, QPainter *, int col, int row, const QRect &, TStringGrid::DrawState) {
            drawn.insert({col, row});
        });
    grid.viewport()->grab();
    EXPECT_TRUE(drawn.contains({0, 0}));
    EXPECT_TRUE(drawn.contains({4, 0}));
    EXPECT_TRUE(drawn.contains({0, 10}));
    for (const Cell &c : drawn) {
        EXPECT_FALSE(c.first >= 1 && c.first < 4) << c.first << "," << c.second;
        EXPECT_FALSE(c.second >= 1 && c.second < 10) << c.first << "," << c.second;
        EXPECT_LT(c.second, 20);
    }
}

TEST_F(ShownGrid, MouseToCellCountsFixedCellsScrollingAndHiddenColumns)
{
    grid.SetColWidths(2, 0); // hidden: column 3 takes its place
    struct Case {
        int top, left, x, y, col, row;
    };
    const Case cases[] =
        {
            {1, 1, 5, 5, 0, 0},   {1, 1, 45, 25, 1, 1},
            {1, 1, 40, 20, 0, 0}, // the line belongs to the cell before it
            {1, 1, 85, 25, 3, 1}, {20, 5, 5, 30, 0, 20},
            {20, 5, 45, 5, 5, 0}, {20, 5, 130, 50, 7, 21},
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 at %3,%4")
                         .arg(c.top)
                         .arg(c.left)
                         .arg(c.x)
                         .arg(c.y)
                         .toStdString());
        grid.SetTopRow(c.top);
        grid.SetLeftCol(c.left);
        int col = 0, row = 0;
        grid.MouseToCell(c.x, c.y, col, row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    // Beyond the last column and row nothing is hit.
    grid.SetColCount(3);
    grid.SetRowCount(3);
    int col = 0, row = 0;
    grid.MouseToCell(250, 150, col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
}

TEST_F(ShownGrid, KeysMoveTheCurrentCellIntoViewAndOnlyWhereSelectCellAllows)
{
    int clicks = 0;
    int scrolled = 0;
    QObject::connect(&grid, &TStringGrid::OnClick, [&](TStringGrid *) { ++clicks; });
    QObject::connect(&grid, &TStringGrid::OnTopLeftChanged, [&](TStringGrid *) { ++scrolled; });
    QObject::connect(&grid, &TStringGrid::OnSelectCell,
                     [](TStringGrid *, int col, int, TCanSelect &answer) {
                         if (col == 3)
                             answer.Refuse();
                     });
    grid.setFocus();

    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Right); // column 3 refuses
    EXPECT_EQ(grid.Col(), 2);
    grid.SetCol(3);
    EXPECT_EQ(grid.Col(), 2);

    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 13);
    EXPECT_GT(grid.TopRow(), 1);
    EXPECT_FALSE(grid.CellRect(2, 13).isEmpty());
    EXPECT_LE(grid.CellRect(2, 13).bottom(), grid.viewport()->height());
    EXPECT_GT(scrolled, 0);
    EXPECT_GE(clicks, 13);

    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(ShownGrid, DraggingSelectsABlockAndClicksOnceOnRelease)
{
    int clicks = 0;
    QObject::connect(&grid, &TStringGrid::OnClick, [&](TStringGrid *) { ++clicks; });
    mouse(QEvent::MouseButtonPress, centre(grid.CellRect(1, 1)));
    mouse(QEvent::MouseMove, centre(grid.CellRect(2, 2)));
    mouse(QEvent::MouseMove, centre(grid.CellRect(3, 2)));
    EXPECT_EQ(clicks, 0);
    mouse(QEvent::MouseButtonRelease, centre(grid.CellRect(3, 2)), Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 3, 2}));
    EXPECT_EQ(grid.Col(), 3);

    // A click on a fixed cell selects nothing.
    mouse(QEvent::MouseButtonPress, centre(grid.CellRect(0, 0)));
    mouse(QEvent::MouseButtonRelease, centre(grid.CellRect(0, 0)), Qt::NoButton);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 3, 2}));

    grid.SetOptions(grid.Options() | TStringGrid::RowSelect);
    grid.SetRow(4);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 4, 11, 4}));
}

TEST_F(ShownGrid, EditorDeliversEveryChangeAndTheFinalTextOnceMore)
{
    grid.SetOptions(grid.Options() | TStringGrid::Editing);
    grid.SetCells(1, 1, QStringLiteral("930"));
    QStringList delivered;
    QObject::connect(&grid, &TStringGrid::OnGetEditText,
                     [](TStringGrid *, int, int, QString &text) { text = u'0' + text; });
    QObject::connect(&grid, &TStringGrid::OnSetEditText,
                     [&](TStringGrid *, int col, int row, const QString &text) {
                         delivered << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(text);
                     });
    grid.setFocus();

    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.EditText(), QStringLiteral("0930"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Backspace);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_5);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("1,1=093"), QStringLiteral("1,1=0935"),
                                      QStringLiteral("1,1=0935")}));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("0935"));

    // Typing opens the editor with the typed text; moving away ends the edit
    // on the cell that was edited.
    delivered.clear();
    QTest::keyClick(&grid, Qt::Key_7);
    ASSERT_TRUE(grid.EditorMode());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("1,1=7"), QStringLiteral("1,1=7")}));

    // Esc takes the edit back.
    delivered.clear();
    grid.SetRow(1);
    grid.ShowEditor();
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("12"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("07"));
    ASSERT_GE(delivered.size(), 2);
    EXPECT_EQ(delivered.last(), QStringLiteral("1,1=07"));
    EXPECT_EQ(delivered.at(delivered.size() - 2), QStringLiteral("1,1=07"));
}

TEST_F(ShownGrid, EditorStaysShutOnFixedCellsAndWithoutEditing)
{
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_FALSE(grid.EditorMode());
    grid.SetOptions(grid.Options() | TStringGrid::Editing);
    grid.SetFixedRows(2); // the current cell moves off the fixed rows
    EXPECT_EQ(grid.Row(), 2);
    grid.ShowEditor();
    EXPECT_TRUE(grid.EditorMode());
}

TEST(StringGrid, MovedRowTakesItsTextsValuesAndHeightAndTheCurrentRowFollows)
{
    TStringGrid grid;
    grid.SetRowCount(5);
    for (int r = 1; r < 5; ++r) {
        grid.SetCells(1, r, QString::number(r));
        grid.SetObjects(1, r, r * 10);
        grid.SetRowHeights(r, 20 + r);
    }
    grid.SetRow(1);
    int movedFrom = 0, movedTo = 0;
    QObject::connect(&grid, &TStringGrid::OnRowMoved, [&](TStringGrid *, int from, int to) {
        movedFrom = from;
        movedTo = to;
    });
    grid.MoveRow(1, 3);
    EXPECT_EQ(grid.RowTexts(1).at(1), QStringLiteral("2"));
    EXPECT_EQ(grid.RowTexts(2).at(1), QStringLiteral("3"));
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("1"));
    EXPECT_EQ(grid.Objects(1, 3).toInt(), 10);
    EXPECT_EQ(grid.RowHeights(3), 21);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(movedFrom, 1);
    EXPECT_EQ(movedTo, 3);

    grid.MoveRow(4, 1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("4"));
    EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("1"));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_THROW(grid.MoveRow(1, 5), Exception);
}

TEST(StringGrid, ShrinkingDropsTextsSoGrowingShowsEmptyCells)
{
    TStringGrid grid;
    grid.SetCells(2, 4, QStringLiteral("x"));
    grid.SetCells(4, 1, QStringLiteral("y"));
    grid.SetCells(7, 9, QStringLiteral("beyond")); // kept until the counts shrink below it
    grid.SetRowCount(10);
    grid.SetColCount(8);
    EXPECT_EQ(grid.Cells(7, 9), QStringLiteral("beyond"));
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.SetRowCount(10);
    grid.SetColCount(8);
    EXPECT_EQ(grid.Cells(2, 4), QString());
    EXPECT_EQ(grid.Cells(4, 1), QString());
    EXPECT_EQ(grid.Cells(7, 9), QString());

    grid.SetRowTexts(1, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(grid.RowTexts(1).mid(0, 3),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
    EXPECT_THROW(grid.SetColWidths(8, 10), Exception);
    EXPECT_THROW(grid.SetFixedRows(10), Exception);
}

TEST_F(ShownGrid, EveryListenerHearsEachEventAndAnyOneMayRefuseACell)
{
    // Two parts of a screen hang on the same grid, as the plan screens do.
    QStringList heard;
    QObject::connect(&grid, &TStringGrid::OnClick, [&] { heard << QStringLiteral("screen"); });
    QObject::connect(&grid, &TStringGrid::OnClick, [&] { heard << QStringLiteral("tracker"); });
    QObject::connect(&grid, &TStringGrid::OnSelectCell,
                     [](TStringGrid *, int col, int, TCanSelect &answer) {
                         if (col == 3)
                             answer.Refuse();
                     });
    int asked = 0;
    QObject::connect(&grid, &TStringGrid::OnSelectCell,
                     [&](TStringGrid *, int, int row, TCanSelect &answer) {
                         ++asked; // hears the question even after a refusal
                         if (row == 5)
                             answer.Refuse();
                     });

    grid.FocusCell(2, 2);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("screen"), QStringLiteral("tracker")}));
    grid.SetCol(3); // the first listener refuses; the second cannot allow it again
    grid.SetRow(5); // the second refuses
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(asked, 3);
    grid.SetRow(6);
    EXPECT_EQ(grid.Row(), 6);
}

// Scrolling by a row or a column moves the pixels already painted and paints
// only the cells that come into view; what the window then shows must equal a
// full repaint at the new place.
TEST_F(ShownGrid, ScrollingMovesThePaintedCellsAndPaintsOnlyWhatComesIntoView)
{
    QSet<Cell> drawn;
    QObject::connect(&grid, &TStringGrid::OnDrawCell,
                     [&](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
                         TStringGrid::DrawState) {
                         drawn.insert({col, row});
                         p->fillRect(rect, QColor::fromHsv((col * 37 + row * 11) % 360, 120, 250));
                         p->drawText(rect, Qt::AlignCenter, QString::number(row));
                     });
    // What the window shows, read back from the screen without painting.
    auto shown = [&] {
        QCoreApplication::processEvents();
        return grid.screen()
            ->grabWindow(grid.winId())
            .toImage()
            .copy(QRect(grid.viewport()->mapTo(&grid, QPoint()), grid.viewport()->size()));
    };
    grid.viewport()->update();
    shown();
    struct Case {
        const char *what;
        int top, left;
    };
    const Case cases[] = {
        {"down one row", 2, 1},     {"down two rows", 4, 1},   {"up one row", 3, 1},
        {"right one column", 3, 2}, {"left one column", 3, 1}, {"a page down", 12, 1},
    };
    int oldTop = 1, oldLeft = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drawn.clear();
        grid.SetTopRow(c.top);
        grid.SetLeftCol(c.left);
        const QImage moved = shown();
        QSet<int> rows, cols;
        for (const Cell &cell : drawn) {
            cols.insert(cell.first);
            rows.insert(cell.second);
        }
        const int step = std::abs(c.top - oldTop) + std::abs(c.left - oldLeft);
        if (step < 3) {
            // The cells that stayed in view were not painted again: only the
            // strip that came in, a row or column more where it was cut.
            EXPECT_FALSE(drawn.isEmpty());
            EXPECT_LE(c.top != oldTop ? rows.size() : cols.size(), step + 1);
        }
        oldTop = c.top;
        oldLeft = c.left;
        grid.viewport()->update();
        EXPECT_EQ(moved, shown()); // the same picture as a full repaint
    }

    // The open editor rides along with its cell, and leaves no trace behind
    // when its cell scrolls out of view.
    grid.SetOptions(grid.Options() | TStringGrid::Editing);
    grid.FocusCell(3, 14);
    grid.ShowEditor();
    ASSERT_TRUE(grid.EditorMode());
    for (int top : {13, 14, 15, 14}) {
        SCOPED_TRACE(top);
        grid.SetTopRow(top);
        const QImage moved = shown();
        EXPECT_EQ(grid.InplaceEditor()->isVisible(), top <= 14);
        grid.viewport()->update();
        EXPECT_EQ(moved, shown());
    }
}

// A grid whose options leave the lines out still keeps their space between
// the cells; the viewport paints opaque, so that space must be painted too or
// it shows what stood there before a scroll.
TEST_F(ShownGrid, SpacesOfLinesLeftOutTakeTheGridColourAfterEveryScroll)
{
    grid.SetOptions(TStringGrid::RowSelect);
    grid.SetColor(Qt::white);
    QObject::connect(
        &grid, &TStringGrid::OnDrawCell,
        [](TStringGrid *, QPainter *p, int, int row, const QRect &rect, TStringGrid::DrawState) {
            p->fillRect(rect, QColor::fromHsv(row * 23 % 360, 255, 200));
        });
    for (int top : {1, 2, 3, 7, 6}) {
        SCOPED_TRACE(top);
        grid.SetTopRow(top);
        QCoreApplication::processEvents();
        const QImage shown =
            grid.screen()
                ->grabWindow(grid.winId())
                .toImage()
                .copy(QRect(grid.viewport()->mapTo(&grid, QPoint()), grid.viewport()->size()));
        QRegion cells;
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                cells += grid.CellRect(c, r);
        int stale = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!cells.contains(QPoint(x, y)) && shown.pixelColor(x, y) != QColor(Qt::white))
                    ++stale;
        EXPECT_EQ(stale, 0);
    }
}
