// The staff master: staff, their contracts and revisions, wages, allowances
// and weekly patterns.
#pragma once

#include "foundation/Confhitobuf.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "masters/Hitoservice.h"

#include "platform/StringGrid.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPainter;
class QRadioButton;
class QWidget;
namespace Ui {
class TconfhitoForm;
}

// The rules of the staff master's screen that need no window: the overlap of
// neighbouring weekdays, the wage bands and the money fields.
namespace Confhito {

// A weekday's start overlaps the day before when that day's end (an HHMM text,
// times of the next day from 2400 on) passes the start once brought back by 24
// hours. An empty start or an end that is no number never overlaps.
bool IsStartAfterPrevEnd(const QString &prevEnd, const QString &start);
// The same test from the other side: the end against the next day's start.
bool IsEndBeforeNextStart(const QString &end, const QString &nextStart);

// The band ends of the wage grid, band 1 first ("2400" for the last band).
// A band is spare when the band before it already ends at 2400, empty when it
// ends where it starts.
bool IsSpareBand(const std::array<QString, 6> &ends, int band);
bool IsEmptyBand(const std::array<QString, 6> &ends, int band);

// An amount as the screen shows it: whole yen with the thousands separators.
QString FormatAmount(int value);
// The number in a money field (separators allowed); fallback when it holds
// no number.
int AmountOf(const QString &text, int fallback);

// The reading a committed input-method text gives the reading field: the text
// in hiragana when it is kana only (katakana and half-width kana converted),
// else empty, as a kanji commit carries no reading the program can see.
QString ReadingOfCommit(const QString &commit);
// The reading field after a commit: its text and the reading within 30 bytes.
QString AppendReading(const QString &furigana, const QString &reading);

// What a finished edit of a weekday time cell (columns 2-13 of the weekly
// grid) leaves in it: the typed digits bound by the row's other cells,
// rounded by the settings and bound again. The row holds the cells before
// the edit, column 0 first.
QString CommitKinmuCell(int col, const QString &typed, const QStringList &row,
                        const TMSystem &settings);
// A weekday row that holds times must be whole: a start before its end and
// every rest inside it, in order, without overlapping.
bool IsKinmuRowValid(const TKinmuTime &time);

// The targets of Enter, Left and Right in the two grids by the current column.
int KinmuKeyTarget(int key, int col);
int GQKeyTarget(int key, int col);

// The selection and the busy state of the menu window around the staff
// master: the menu hides, the edit buffer opens, the body runs, and whatever
// happens the buffer closes and the menu shows again. An error escaping the
// body is shown through TMKCommon.
void RunWithBuffer(QWidget *menu, const std::function<void()> &body);

} // namespace Confhito

// The name box of the staff master: a committed kana phrase also goes to the
// reading field.
class TNameEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void(const QString &)> OnCommit;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
};

// The staff master: the staff list under the kana tabs, the selected staff
// member's revisions and the four pages of the shown revision.
class TconfhitoForm : public QDialog {
    Q_OBJECT
public:
    explicit TconfhitoForm(QWidget *owner);
    ~TconfhitoForm() override;

    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void BtnExitMainClick();
    void SpbHelpClick();

    // The selection chain from the kana tabs down to the shown revision.
    void TabFuriChange();
    void RefreshHitoList(int row);
    void GridMainClick();
    void RefreshRirekiList(int row);
    void GridRirekiClick();
    void GridRirekiSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void ShowCounts();
    bool IsBrowseMode() const;
    QColor GetListCellColor(int row, TStringGrid::DrawState state, bool rireki, bool locked) const;
    void GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                          const QRect &rect, TStringGrid::DrawState state);
    void GridRirekiDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                            const QRect &rect, TStringGrid::DrawState state);

    // The record and the controls.
    void ShowHito(TMHito hito);
    void CollectHito(TMHito &hito) const;
    void SetWeekdayFromShift(int day);
    void ShowJikyuTime(const std::array<int, 6> &bounds);
    void ShowWeekSum();
    void NameCommitted(const QString &commit);
    void TrimOnExit(QWidget *sender);
    void EditTeateD1Exit(QLineEdit *sender);
    void CheckEditOnExit(QLineEdit *sender);
    void ColorPayeeFields();
    void ColorAccountFields();
    void ShowTeateNames();

    // The edit modes and their commands.
    void SetEditMode(bool editing);
    void LockEditPanels(bool locked);
    void ColorEditControls(bool editing);
    void CheckInput();
    bool IsTeateValid() const;
    void RdoBtnChangeOnClick(QObject *sender);
    void CallOnChangeValue(QObject *sender);
    void DTpickKeiyakuSYMDChange(QObject *sender);
    void SetShiftOnChange(int day);
    void ComboKikanSadameChange();
    void BtnCopyFromSystemClick();
    void BtnShowSystemClick();
    void BtnConfTeateNameClick();
    void BtnStaffAddClick(QObject *sender);
    void BtnStaffCopyClick();
    void BtnKeiyakuAddClick();
    void BtnRirekiAddClick();
    void BtnRirekiModClick();
    void BtnCancelClick();
    void GridRirekiDblClick(TStringGrid *sender, const QPoint &at);
    void BtnStaffDelClick();
    void BtnRirekiDelClick();
    void BtnPrintClick();
    // True when the edit was stored.
    bool BtnSaveClick();
    void FocusFirstField(bool pageOnly);
    void PageChange();
    void EditKotsuHiEnter(QLineEdit *sender);

    // The two grids.
    void GridKinmuSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void GridKinmuGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridKinmuSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridKinmuKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void GridGQSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void GridGQGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridGQSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridGQKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void ZeroEmptyBandRates();
    void SetKinmuRow(int row, const TKinmuTime &time);
    TKinmuTime GetKinmuRow(int row) const;
    bool IsStartAfterPrevEnd(int row) const;
    bool IsEndBeforeNextStart(int row) const;
    void GridKinmuDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                           const QRect &rect, TStringGrid::DrawState state);
    void GridGQDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        TStringGrid::DrawState state);

    void PageDrawTab(QPainter *painter, int index, const QRect &rect, bool active);

    Ui::TconfhitoForm *Form() const { return ui.get(); }

    // Which commands the selection allows. The buttons follow these rules
    // once their editing handlers are connected.
    struct TCommandRules {
        bool StaffAdd = false, StaffCopy = false, StaffDel = false, KeiyakuAdd = false,
             Print = false, RirekiAdd = false, RirekiMod = false, RirekiDel = false;
        bool operator==(const TCommandRules &) const = default;
    } Rules;

    // Browsing, or the edit a command button started.
    using TEditMode = THitoEditMode;

    TMHito CurHito;
    TEditMode EditMode = TEditMode::Browse;
    int LastTabIndex = -1;
    int LastMainRow = -1;
    int LastRirekiRow = -1;
    std::array<QColor, 4> TabColors;
    std::array<bool, 7> UseShift{};
    std::array<bool, 7> UseUserTime{};

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of FormCreate: the form's pictures, lists and grids, and the
    // handlers of each panel.
    void SetUpGlyphs();
    void SetUpLists();
    void SetUpWeekGrids();
    void ReplaceNameEdit();
    void SetUpMarkers();
    void ConnectLists();
    void ConnectCommands();
    void ConnectFieldExits();
    void ConnectChangeHandlers();
    void ConnectWeekGrids();
    void InitControlTables();
    void ApplyCommandRules();
    void GridKeyMove(TStringGrid *sender, int &key, int (*target)(int, int));
    void SetWeekdayCombo(int day, int shiftNo);
    int ComboNumber(const QComboBox *combo, int fallback) const;
    std::array<QString, 6> BandEnds() const;
    // Shows what the staff service says happened: a failure as an error, a
    // refusal or a note as a notice, a question asked. True when the action
    // may go on.
    bool ShowResult(const THitoService::TResult &result);
    // The hints that a new member's or contract's start date is to be checked.
    void ShowNewMarkers();
    QColor Dead() const;

    std::unique_ptr<Ui::TconfhitoForm> ui;
    THitoService m_staff{ConfigHitoBuffer};
    std::array<QComboBox *, 7> m_shiftCombos{};
    std::array<QWidget *, 8> m_teatePanels{};
    std::array<QLabel *, 8> m_teateLabels{};
    std::array<QLineEdit *, 8> m_teateEdits{};
    std::array<QRadioButton *, 8> m_teateDay{};
    std::array<QRadioButton *, 8> m_teateMonth{};
    bool m_shown = false;
    bool m_showing = false;
    Fjutil::TCellEditTexts m_edit;
};

// Opens the staff master on the open branch, the menu window hidden meanwhile.
void ShowConfHito(QWidget *menu);
