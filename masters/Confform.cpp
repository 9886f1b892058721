/*
 * Helpers that the setting windows call to frame themselves, keep text boxes within a Shift-JIS
 * byte count, tidy the name and mark boxes of an entry, set up grids that the screen paints itself
 * and decide whether a window may close. QueryClose passes its question on to AskSaveOnClose,
 * which runs the caller's save only on Yes and lets the window close only when that save returns
 * true. PickCellColor maps a grid cell's draw state to a colour from ColorSettings.
 */
#include "masters/Confform.h"

#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "platform/OneLineEdit.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace Confform {

void SetUpForm(QDialog *form, bool ownTaskbarButton)
{
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Fixing the window at the size it has at this point keeps it at its designed size and stops
    // the user from resizing it.
    form->setFixedSize(form->size());
    Mkcommc::ApplyCaptionsWithTitle(form);
    if (ownTaskbarButton)
        Mkcommc::SetAppWindowParams(form);
}

void LimitBytes(QLineEdit *edit, int n)
{
    // Names typed here also go into files, such as the notice of a staff
    // member. A password is left exactly as typed: the login, which takes it
    // as typed, compares it with what was set here.
    if (edit->echoMode() == QLineEdit::Normal)
        OneLineEdit::Keep(edit);
    // A character is at least one byte, so a cap of n characters never lets in text that fits in n
    // bytes but is refused here; the handler below then cuts the text further by bytes.
    edit->setMaxLength(n);
    // Only the user's own edits raise textEdited, so the setText call inside the handler does not
    // call the handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, n](const QString &text) {
        if (Sjis::ByteLength(text) <= n)
            return;
        const int pos = edit->cursorPosition();
        // Example with n = 4: typing three double-byte characters gives 6 bytes, LeftBytes keeps
        // the first two characters (4 bytes), and a cursor that was at position 3 moves to
        // position 2.
        const QString cut = Sjis::LeftBytes(text, n);
        edit->setText(cut);
        edit->setCursorPosition(qMin(pos, int(cut.size())));
    });
}

bool LeaveNameOrMark(QLineEdit *edit, QLineEdit *name, QLineEdit *mark)
{
    const QString cut = Fjutil::TrimSpaces(Fjutil::LeftBytes(edit->text(), edit->maxLength()));
    // The text is written back only when cutting or trimming changed it.
    if (cut != edit->text())
        edit->setText(cut);
    // The mark is filled only when the box being left is the name box, the mark box is empty and
    // the cut name is not empty. Leaving the mark box itself never changes the name.
    if (edit != name || !mark->text().isEmpty() || cut.isEmpty())
        return false;
    mark->setText(Fjutil::TrimSpaces(Fjutil::LeftBytes(cut, mark->maxLength())));
    return true;
}

void SetUpFixedGrid(TMoreStringGrid *grid, int cols, int rows, int fixedRows, int colWidth,
                    int rowHeight)
{
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetFixedCols(0);
    grid->SetFixedRows(fixedRows);
    grid->SetDefaultColWidth(colWidth);
    grid->SetDefaultRowHeight(rowHeight);
    grid->SetScrollBars(TStringGrid::ScrollNone);
    grid->SetDefaultDrawing(false);
    grid->FullCustomDrawing = true;
}

bool AskSaveOnClose(const QString &question, const std::function<bool()> &save)
{
    // Yes closes the window only if save() returns true. Any answer other than Yes or No keeps the
    // window open.
    switch (MKCommon->QueryMsgEx(question, 1)) {
    case Seams::IdYes:
        return save();
    case Seams::IdNo:
        return true;
    default:
        return false;
    }
}

bool QueryClose(QWidget *titlePanel, const QWidget *saveButton, const QLabel *notSaved,
                const std::function<bool()> &save)
{
    // The focus moves before the Save button is checked, so that an edit still open is finished
    // before the button's state is read.
    titlePanel->setFocus();
    if (!saveButton->isEnabled())
        return true;
    return AskSaveOnClose(notSaved->text(), save);
}

QColor PickCellColor(TStringGrid::DrawState state)
{
    // The focused colour wins over the selected colour when a cell is both focused and selected.
    if (state & TStringGrid::StateFocused)
        return Fjutil::BgrToColor(ColorSettings.FocusedColor);
    if (state & TStringGrid::StateSelected)
        return Fjutil::BgrToColor(ColorSettings.SelectedColor);
    return Fjutil::BgrToColor(ColorSettings.InputColor);
}


} // namespace Confform
