/*
 * Checks small helpers used by grid and form screens: Mkcommc's minute and weekday texts and blank
 * test, Fjutil's detection of a repeated cell edit, cell colouring, grid row counts and row moves,
 * and the setup of two Qt controls. Each test calls the helpers directly on plain values or on
 * widgets it builds itself, so no state passes between tests.
 */
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(MinutesToText, HoursAndMinutesWithTheSignInFront)
{
    const QString standard = QStringLiteral("%d時間%d分");
    struct Case {
        int minutes;
        const char *format;
        const char *text;
    };
    // The sign goes in front of the hours and the minutes print as a positive remainder: -90 gives
    // -1 and 30. The format is printf-like: %.2d pads and %% prints a percent sign. With " 1 h
    // %s", only the hours are shown and the %s stays as written.
    const Case cases[] = {
        {0, "%d時間%d分", "0時間0分"},     {59, "%d時間%d分", "0時間59分"},
        {-60, "%d時間%d分", "-1時間0分"},  {-90, "%d時間%d分", "-1時間30分"},
        {1505, "%d時間%d分", "25時間5分"}, {75, "%d:%.2d", "1:15"},
        {75, "%2d h %s", " 1 h %s"},       {75, "100%% %d", "100% 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Mkcommc::MinutesToText(c.minutes, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.text));
    }
}

TEST(WeekdayTexts, LettersAndColoursFromSundayToSaturday)
{
    const QStringList letters = QString::fromUtf8("日,月,火,水,木,金,土").split(u',');
    // Numbers run from 1 for Sunday to 7 for Saturday into the list; any other number gives an
    // empty text. Sunday is red, Saturday is blue, and every other number, 0 included, is black.
    EXPECT_EQ(Mkcommc::GetWeekdayText(1, letters), QStringLiteral("日"));
    EXPECT_EQ(Mkcommc::GetWeekdayText(7, letters), QStringLiteral("土"));
    EXPECT_EQ(Mkcommc::GetWeekdayText(0, letters), QString());
    EXPECT_EQ(Mkcommc::GetWeekdayText(8, letters), QString());
    EXPECT_EQ(Mkcommc::GetWeekdayColor(1), QColor(Qt::red));
    EXPECT_EQ(Mkcommc::GetWeekdayColor(7), QColor(Qt::blue));
    EXPECT_EQ(Mkcommc::GetWeekdayColor(4), QColor(Qt::black));
    EXPECT_EQ(Mkcommc::GetWeekdayColor(0), QColor(Qt::black));
}

TEST(IsBlankText, OnlyBlanksLineBreaksAndControlCharacters)
{
    // Half- and full-width spaces, tab, CR and LF all count as blank; an x inserted at any
    // position, ends included, makes the text not blank.
    const QString blanks = QStringLiteral("　 \t\r\n　");
    EXPECT_TRUE(Mkcommc::IsBlankText(blanks));
    EXPECT_TRUE(Mkcommc::IsBlankText(QString()));
    for (int at = 0; at <= blanks.size(); ++at) {
        QString text = blanks;
        text.insert(at, u'x');
        EXPECT_FALSE(Mkcommc::IsBlankText(text)) << at;
    }
    // A CR between other characters is no blank at the ends.
    EXPECT_FALSE(Mkcommc::IsBlankText(QStringLiteral("\t\r.\r")));
}

TEST(CellEdit, ActsOnlyWhenTheSameTextArrivesTwice)
{
    // SameAsLastEdit is true only when the text matches the one passed on the previous call;
    // BeginCellEdit stores the initial text without counting it as a previous call.
    Fjutil::TCellEditTexts texts;
    Fjutil::BeginCellEdit(texts, QStringLiteral("0900"));
    EXPECT_EQ(texts.InitialText, QStringLiteral("0900"));
    EXPECT_FALSE(
        Fjutil::SameAsLastEdit(texts, QStringLiteral("0900"))); // the cell's own text, first time
    EXPECT_TRUE(Fjutil::SameAsLastEdit(texts, QStringLiteral("0900")));
    // Starting again forgets the last text, so the next text must arrive twice before it counts.
    Fjutil::BeginCellEdit(texts, QStringLiteral("0900"));
    EXPECT_FALSE(Fjutil::SameAsLastEdit(texts, QStringLiteral("9")));
    EXPECT_FALSE(Fjutil::SameAsLastEdit(texts, QStringLiteral("93")));
    EXPECT_TRUE(Fjutil::SameAsLastEdit(texts, QStringLiteral("93")));
    // An empty text after "93" differs from it, so the result is false.
    EXPECT_FALSE(Fjutil::SameAsLastEdit(texts, QString()));
}

TEST(GridCellColor, FixedFocusedSelectedThenRowStripes)
{
    struct Colors {
        int FixedColor = 0xFFDFDF, FocusedColor = 0xDCFFB9, SelectedColor = 0xBFBFFF,
            OddRowColor = 0xDFFFFF, EvenRowColor = 0xFFFFFF;
    } colors;
    using S = TStringGrid;
    struct Case {
        int row;
        S::DrawState state;
        bool ignoreFocus;
        int bgr;
    };
    // A fixed cell takes the fixed colour even when it is selected. Focus wins over selection
    // unless ignoreFocus is set, and then a focused cell takes the selected colour. Other cells
    // take the odd or even row colour; the colours are given as BGR integers.
    const Case cases[] = {
        {0, S::StateFixed | S::StateSelected, false, 0xFFDFDF},
        {3, S::StateFocused | S::StateSelected, false, 0xDCFFB9},
        {3, S::StateFocused, true, 0xBFBFFF},
        {3, S::StateSelected, false, 0xBFBFFF},
        {3, {}, false, 0xDFFFFF},
        {4, {}, true, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bgr);
        EXPECT_EQ(Fjutil::GetGridCellColor(1, c.row, c.state, c.ignoreFocus, colors),
                  Fjutil::BgrToColor(c.bgr));
    }
    EXPECT_EQ(Fjutil::BgrToColor(0x0000FF), QColor(255, 0, 0)); // red lies in the low byte
}

TEST(GridRows, DataRowsAndMovingListEntries)
{
    TStringGrid grid;
    // Row 0 is a header and at least one data row is kept: 0 or a negative count still gives two
    // rows, and n gives n+1.
    const std::pair<int, int> rows[] = {{0, 2}, {-3, 2}, {1, 2}, {7, 8}};
    for (auto [n, count] : rows) {
        Fjutil::SetGridDataRows(&grid, n);
        EXPECT_EQ(grid.RowCount(), count) << n;
    }

    std::vector<std::unique_ptr<int>> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(std::make_unique<int>(i));
    Fjutil::SetGridDataRows(&grid, 4);
    // Grid row r shows list entry r-1: row 2 is entry 1, which moving up swaps with entry 0, and
    // the selection follows it to row 1.
    grid.SetRow(2);
    Fjutil::MoveGridRow(&grid, list, true);
    EXPECT_EQ(*list[0], 1);
    EXPECT_EQ(*list[1], 0);
    EXPECT_EQ(grid.Row(), 1);
    Fjutil::MoveGridRow(&grid, list, true); // no neighbour above: nothing moves
    EXPECT_EQ(*list[0], 1);
    EXPECT_EQ(grid.Row(), 1);
    // Row 3 is entry 2; moving down swaps it with entry 3 and selects row 4, the last, where a
    // second move down has no neighbour and changes nothing.
    grid.SetRow(3);
    Fjutil::MoveGridRow(&grid, list, false);
    EXPECT_EQ(*list[3], 2);
    EXPECT_EQ(*list[2], 3);
    EXPECT_EQ(grid.Row(), 4);
    Fjutil::MoveGridRow(&grid, list, false);
    EXPECT_EQ(grid.Row(), 4);
}

TEST(FormControls, NumberOnlyEditAndComboDefault)
{
    QLineEdit edit;
    // Only digits get through typed keys; the letter and the minus are dropped.
    Fjutil::SetEditNumberOnly(&edit);
    QTest::keyClicks(&edit, QStringLiteral("1a2-3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));

    QComboBox combo;
    Fjutil::SetComboDefault(&combo); // empty: nothing to select
    combo.addItems({QStringLiteral("1=早番"), QStringLiteral("2=遅番")});
    // A default is chosen only when no item is selected; a selection made beforehand is kept.
    combo.setCurrentIndex(-1);
    Fjutil::SetComboDefault(&combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(1);
    Fjutil::SetComboDefault(&combo);
    EXPECT_EQ(combo.currentIndex(), 1);
}
