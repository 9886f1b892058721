// The monthly shift grid, the first tab of the plan screen, and its counts.
#pragma once

#include "foundation/Sharedstate.h"
#include "planning/Planview.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QHelpEvent;
class QMenu;
class QMouseEvent;
class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
class TMoreStringGrid;
class TStringGrid;

namespace Ui {
class TFrmShift;
}

// The first tab of the plan screen: one row per staff member, one column per
// day of the business month, each cell the shift pattern planned that day;
// per-staff pattern counts at the right (MSRight) and per-day counts below
// (MSBottom). Patterns are painted with the palette in its monthly mode.
class TFrmShift : public QWidget, public TPlanView {
    Q_OBJECT
public:
    explicit TFrmShift(QWidget *parent = nullptr);
    ~TFrmShift() override;

    Ui::TFrmShift *Form() const { return ui.get(); }

    // --- the plan screen's view ---------------------------------------------
    QWidget *ViewForm() override { return this; }
    int CurrentDay() const override { return DayIndex; }
    int CurrentHito() const override { return HitoNo; }
    void EnterView(int day, int hito) override;
    void OpenPalette() override;

    // The remembered day column and staff number, carried between tabs.
    int DayIndex = 0;
    int HitoNo = 0;

    // --- building and counting ----------------------------------------------
    // CmbSelect: "0" and then every work type of the month.
    void FillSagyoFilter();
    // A fresh undo history, the grids for the first n staff of the list, the
    // counts, and the remembered cell again.
    void Rebuild(int n);
    void RecountAll();
    // The counts after the palette changed the rows top to bottom, each row
    // taken whole; the same counts a full recount gives.
    void RecountRows(int top, int bottom);
    void SetWideColumns(bool wide);
    // Widths of the grid that hold their texts in the grid's font: the two
    // squares of the name column (each at least the row height, the header
    // word on one line), the name column (its button as wide as ever), and
    // the day columns narrow (symbols, head counts) and wide (start times,
    // weekdays, head counts with 人).
    int SquareWidth(int square) const { return m_squares[square == 0 ? 0 : 1]; }
    int NameColumnWidth() const { return m_nameWidth; }
    int DayColumnWidth(bool wide) const { return wide ? m_wideWidth : m_narrowWidth; }
    bool IsWide() const { return m_wide; }
    bool IsEmpty() const { return m_empty; }
    // Shown staff; the shown staff member of a MSMain row (0 when none).
    int ShownCount() const { return m_shownCount; }
    int StaffOfRow(int row) const;
    // A pattern's position in the month's pattern list; -1 when not listed.
    int PatternPosition(int shiftNo) const;
    // The count MSRight shows for (pattern column, row) and MSBottom for
    // (day, pattern row), with pattern 2 inside pattern 1.
    int DisplayedRightCount(int col, int row) const;
    int DisplayedBottomCount(int col, int row) const;
    // Shown staff on a working pattern that day (the day head count), as
    // counted at the last recount.
    int DayHeadCount(int day) const;
    // The text a day cell of MSMain shows (symbol or start time, as the
    // display button stands).
    QString DayText(int row, int day) { return dayCellText(row, day); }

    // --- handlers -------------------------------------------------------------
    void FormShow();
    void CmbSelectChange();
    void MSMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row, const QRect &rect);
    void MSRightDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                         const QRect &rect);
    void MSBottomDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                          const QRect &rect);
    void MSMainClick(TStringGrid *sender);
    void MSMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSMainMouseMove(TStringGrid *sender, QMouseEvent *event);
    void MSMainMouseUp(TStringGrid *sender, QMouseEvent *event);
    void MSMainKickByOther(TMoreStringGrid *sender);
    void MSBottomMouseDown(TStringGrid *sender, QMouseEvent *event);
    void CmbSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index);
    void SpbCopyFromClick();
    void SpbShiftEditClick(QObject *sender);
    void SpbDaySelectClick();
    void SpbUndoClick();
    void SpbRedoClick();
    void SpbPrintClick();
    void SpbSortClick() {}
    void SbtnChangeDispClick();
    void MnuKojinClick();
    // The coloured hint of a grid cell at the viewport position; false when
    // the grid shows its own hint there.
    bool ShowHint(TStringGrid *grid, const QPoint &pos);

    QMenu *PPMKojin = nullptr;
    QMenu *PPMMain = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Look {
        QColor color;
        QString kigo;
        QString name;
        bool working = false;
    };
    // What a day cell of MSMain shows, kept from one repaint to the next: its
    // pattern and availability as of the last recount, and its text once it
    // was painted (the text reads the day's and the next day's slots).
    struct DayCell {
        int state = 0;
        bool valid = false;
        bool textKnown = false;
        QString text;
    };
    DayCell &dayCell(int row, int day);
    const QString &dayCellText(int row, int day);
    void fitWidths();
    // The category caption of the first square's header.
    QString categoryCaption() const;
    void FormCreate();
    void cacheLooks();
    // Adds (sign 1) or takes back (sign -1) what the day cell counts.
    void tally(int row, int day, int sign);
    void addCount(TMoreStringGrid *grid, int col, int row, int delta);
    void refreshCell(int day, int row);
    void repaintCounts();
    void showStaffInfo();
    int countAt(const TMoreStringGrid *grid, int col, int row) const;

    std::unique_ptr<Ui::TFrmShift> ui;
    TEventWander m_wander;
    QHash<int, int> m_position; // pattern number -> position in the month's list
    QHash<int, Look> m_shiftLook;
    QHash<int, Look> m_sagyoLook;
    QHash<int, Look> m_kubunLook;
    std::vector<DayCell> m_dayCells; // by MSMain row, then day (0 unused)
    int m_dayStride = 1;
    std::vector<int> m_dayHeads; // by day
    std::array<int, 2> m_squares{20, 20};
    int m_nameWidth = 198;
    int m_narrowWidth = 18;
    int m_wideWidth = 40;
    int m_shownCount = 0;
    bool m_building = false;
    bool m_empty = false;
    bool m_wide = false;
    int m_pressedRow = -1;
};

namespace Scshift {

// The staff information view (owner, staff number, day) that the name button
// and the popup menus open; set by the unit that brings it.
void SetStaffInfoHook(std::function<void(QWidget *owner, int hitoNo, int day)> hook);
// Opens the staff information view through that hook (nothing while unset);
// the other plan views use it too.
void ShowStaffInfo(QWidget *owner, int hitoNo, int day);

} // namespace Scshift
