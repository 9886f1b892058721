// What the setting screens share: the frame of a small setting window and text limits.
#pragma once

#include "platform/StringGrid.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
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
// Closing a setting window with its own Save button: the focus moves to the
// title panel (so an open edit ends), a disabled Save button closes at once,
// else the not-saved question of the label decides as in AskSaveOnClose.
bool QueryClose(QWidget *titlePanel, const QWidget *saveButton, const QLabel *notSaved,
                const std::function<bool()> &save);
// Shows a setting window modally and tells whether it stored anything.
template <class Form, class Arg> bool ShowModal(const Arg &arg)
{
    Form form(arg);
    form.exec();
    return form.Saved();
}

// The background of a cell the user picks: the focused-cell colour, the
// selected colour, else the input colour of the colour settings.
QColor PickCellColor(TStringGrid::DrawState state);


} // namespace Confform

// A setting window that fills itself the first time it shows.
class TConfForm : public QDialog {
public:
    using QDialog::QDialog;
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (!m_shown) {
            m_shown = true;
            FormShow();
        }
    }

private:
    bool m_shown = false;
};

// A setting window that asks before it closes with changes not saved (Esc and
// the close box included) and tells its opener whether it stored anything.
class TConfDialog : public TConfForm {
public:
    using TConfForm::TConfForm;
    // True when the window may close; the window's own question and saving.
    virtual bool FormCloseQuery() = 0;
    bool Saved() const { return m_saved; }
    void reject() override
    {
        if (FormCloseQuery())
            QDialog::reject();
    }

protected:
    // After an entry is stored: in add mode the window stays open and shows
    // the next, cleared entry; a change closes it.
    void entryStored(bool adding, QWidget *saveButton, const std::function<void()> &showNext)
    {
        m_saved = true;
        if (adding) {
            showNext();
            return;
        }
        saveButton->setEnabled(false);
        accept();
    }

    bool m_saved = false;
};
