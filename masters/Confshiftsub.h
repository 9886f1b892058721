// The dialog that adds or changes one shift pattern, with its time row.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"

#include "platform/StringGrid.h"

#include "masters/Confform.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPainter;
class TRecordSet;
namespace Ui {
class TconfshiftsubForm;
}

// The rules of the time row of the shift-pattern dialog: one row of 13
// columns, the start (1) and end (3) of the working time and three rests
// (4-6, 7-9, 10-12); columns 2, 5, 8 and 11 only separate them and column 0
// is hidden. Times are HHMM texts; times of the next day run up to 3600.
namespace Confshiftsub {

inline constexpr int KinmuColumns = 13;

bool IsSeparatorColumn(int col);
// Where the cursor goes from a column: the next or the previous input column,
// skipping the separators. Beyond the last column is KinmuColumns; before the
// first is 0.
int NextColumn(int col);
int PrevColumn(int col);

// The text a finished edit of an input column leaves in its cell: the typed
// digits read as a time between the column's bounds (the start cell, the end
// cell, a rest's start cell), rounded to the unit of the settings in the
// column's direction, and bound once more. A time at or before the lower
// bound is taken a day later; anything that is no time leaves the cell empty.
// The row holds the cells as they are before the edit.
QString CommitTimeCell(int col, const QString &typed, const QStringList &row,
                       const TMSystem &settings);

// The row's eight times as a working time, and back.
TKinmuTime RowToKinmuTime(const QStringList &row);
QStringList KinmuTimeToRow(const TKinmuTime &time);

// A row is checked whole before it is stored, as each cell was bound only
// when it was edited: a row that holds times needs a start before its end,
// every rest with both its times inside start to end, and the rests one
// after the other without overlapping. An empty row passes.
bool IsTimeRowValid(const TKinmuTime &time);

// Starts the edit of a time cell: the text before the edit is kept, and the
// cell's editor takes at most four digits with the input method off.
void BeginTimeEdit(Fjutil::TCellEditTexts &edit, TStringGrid *grid, const QString &text);

} // namespace Confshiftsub

// What the shift-pattern list hands its dialog.
struct TConfShiftArg {
    QWidget *Owner = nullptr;
    TRecordSet *RecordSet = nullptr;
    TSqlStatements *Sql = nullptr;
    TMShift Shift;                     // the pattern to change, or a cleared one to add
    QList<TMShift> *List = nullptr;    // the user patterns; added ones are appended
    int Index = -1;                    // of the changed pattern in List; -1 when adding
    TMSystem Settings;                 // the rounding of typed times
    QStringList *UserBunrui = nullptr; // sorted user classes; a new one is added
    int AddMode = 0;                   // 1 = add, 0 = change
};

// One shift pattern: name, mark, colour and its time row. In add mode the
// dialog stays open for the next pattern after each one stored.
class TconfshiftsubForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfshiftsubForm(const TConfShiftArg &arg);
    ~TconfshiftsubForm() override;

    void FormShow() override;
    bool FormCloseQuery() override;
    void edtNameChange(QObject *sender);
    void edtNameExit(QLineEdit *edit);
    void edtRestTimeExit();
    void btnColorClick();
    // True when the pattern was stored.
    bool btnExecClick();
    void btnRollbackClick();
    void GridKinmuSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void GridKinmuGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridKinmuSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridKinmuKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void GridKinmuDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                           const QRect &rect, TStringGrid::DrawState state);
    void GridKinmuEnter(TStringGrid *sender);
    void GridKinmuExit(TStringGrid *sender);

    QColor ShownColor() const { return m_color; }
    Ui::TconfshiftsubForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void ShowRecord();
    // The pattern as the controls give it; its working minutes beside.
    TMShift ReadRecord(int &minutes) const;
    void showColor(const QColor &color);

    std::unique_ptr<Ui::TconfshiftsubForm> ui;
    TConfShiftArg m_arg;
    Fjutil::TCellEditTexts m_edit;
    QColor m_color;
};

// True when at least one pattern was stored.
bool ShowConfShiftSub(const TConfShiftArg &arg);
