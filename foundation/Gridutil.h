// Grid and combo helpers of the screens: cell colours, data rows, moved rows, number-only edits.
#pragma once

#include <QString>

#include "platform/StringGrid.h"

#include <QColor>
#include <QRect>
#include <QStyle>

#include <utility>

class QComboBox;
class QLineEdit;
class QPainter;

namespace Fjutil {

// The state of one grid's cell editing, owned by the form: the text the grid
// delivered last and the cell's text when the edit began.
struct TCellEditTexts {
    QString LastText;
    QString InitialText;
};

// Selects the first item of a combo box that has none selected.
void SetComboDefault(QComboBox *combo);
// Lets the edit take digits only.
void SetEditNumberOnly(QLineEdit *edit);
// Paints a combo item of the form name=value: only the value (the whole item
// when it has no "="), 2 pixels in and centred vertically, on the highlight
// colours when selected or focused, button colours when the combo is disabled.
void DrawValueItem(QComboBox *combo, QPainter *painter, int index, const QRect &rect,
                   QStyle::State state);
// A colour value as the colour settings store it: 0x00BBGGRR, red lowest.
QColor BgrToColor(int bgr);
inline QColor BgrToColor(const QColor &color)
{
    return color;
}

// Background of a list-grid cell from the colour settings (any record with the
// fields FixedColor, FocusedColor, SelectedColor, OddRowColor and
// EvenRowColor): fixed cells, then the focused cell unless focus is ignored,
// then selected cells (the focused one too when focus is ignored), then
// stripes by the row's parity. The column does not matter.
template <typename Colors>
QColor GetGridCellColor(int /*column*/, int row, TStringGrid::DrawState state, bool ignoreFocus,
                        const Colors &colors)
{
    if (state & TStringGrid::StateFixed)
        return BgrToColor(colors.FixedColor);
    if ((state & TStringGrid::StateFocused) && !ignoreFocus)
        return BgrToColor(colors.FocusedColor);
    if (state & (TStringGrid::StateSelected | TStringGrid::StateFocused))
        return BgrToColor(colors.SelectedColor);
    return BgrToColor(row % 2 ? colors.OddRowColor : colors.EvenRowColor);
}

// One heading row and n data rows; at least one data row, empty when n is 0.
void SetGridDataRows(TStringGrid *grid, int n);
// Makes the given row current and repaints the grid (the second half of
// MoveGridRow, which needs no knowledge of the list).
void SelectMovedGridRow(TStringGrid *grid, int row);

// Moves the entry of the grid's current data row (list item Row - 1) one place
// up or down and follows it with the current row. The grids that use this
// paint their rows from the list, so the cell texts stay where they are. A
// move without a neighbour in that direction does nothing.
template <typename List> void MoveGridRow(TStringGrid *grid, List &list, bool up)
{
    const qsizetype from = grid->Row() - 1;
    const qsizetype to = up ? from - 1 : from + 1;
    const qsizetype count = qsizetype(list.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    std::swap(list[from], list[to]);
    SelectMovedGridRow(grid, int(to) + 1);
}

// Called when a cell edit starts: remembers the cell's text and resets the last
// delivered text to one that nobody types.
void BeginCellEdit(TCellEditTexts &texts, const QString &cell);
// True when the grid delivers the same text twice in a row, which it does
// only when the cell editor closes; otherwise remembers the text.
bool SameAsLastEdit(TCellEditTexts &texts, const QString &value);

} // namespace Fjutil

namespace Mkutil2 {

// The in-place editor of a grid while a cell is edited: its first child that
// is a line edit; null when there is none.
QLineEdit *GetGridEditor(QWidget *grid);

} // namespace Mkutil2
