// What the setting screens share: the frame of a small setting window and text limits.
#pragma once

#include "platform/StringGrid.h"

#include <QColor>

#include <functional>

class QDialog;
class QLineEdit;
class TMoreStringGrid;

// What the setting screens share: the frame of a small fixed setting window
// and the byte limit of their text boxes.
namespace Confform {

// A fixed single border with the system menu and the minimise button, the
// program's name before the caption and the captions library's texts; a
// taskbar button of its own unless the form is a dialog of another screen.
// The dialog centres itself on its owner.
void SetUpForm(QDialog *form, bool ownTaskbarButton = true);
// Keeps what is typed into the box within n Shift-JIS bytes, a double-byte
// character never cut in half.
void LimitBytes(QLineEdit *edit, int n);
// Leaving the name or the mark box of a master entry: the text is cut to the
// box's byte limit (its maximum length) and trimmed of half- and full-width
// blanks; a name left with an empty mark gives the mark its first bytes.
// True when the mark was filled so.
bool LeaveNameOrMark(QLineEdit *edit, QLineEdit *name, QLineEdit *mark);
// A grid without scroll bars, all of whose cells show at once and which the
// screen paints alone; no fixed column.
void SetUpFixedGrid(TMoreStringGrid *grid, int cols, int rows, int fixedRows, int colWidth,
                    int rowHeight);
// The question of a screen closed with changes not saved: Yes closes only
// when the save succeeds (a failed save keeps the screen and its input), No
// closes without saving, Cancel keeps the screen. True when it may close.
bool AskSaveOnClose(const QString &question, const std::function<bool()> &save);

// The background of a cell the user picks: the focused-cell colour, the
// selected colour, else the input colour of the colour settings.
QColor PickCellColor(TStringGrid::DrawState state);

// The hourglass for as long as the object lives, also when a step raises.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace Confform
