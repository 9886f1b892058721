// The staff month view, the third tab of the plan screen.
#pragma once

#include "foundation/Sharedstate.h"
#include "planning/Planview.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QMenu;
class QMouseEvent;
class QPainter;
class TMoreStringGrid;
class TStringGrid;

namespace Ui {
class TFrmHitoMonth;
}

// "スタッフ別予定計画": one staff member's plan over the loaded period, one
// row per day with the day's planned shift and wage type and its quarter
// hours, the day and week minutes beside it and the month's totals above.
// The palette paints the rows in its staff mode.
class TFrmHitoMonth : public QWidget, public TPlanView {
    Q_OBJECT
public:
    explicit TFrmHitoMonth(QWidget *parent = nullptr);
    ~TFrmHitoMonth() override;

    Ui::TFrmHitoMonth *Form() const { return ui.get(); }

    // --- the plan screen's view ---------------------------------------------
    QWidget *ViewForm() override { return this; }
    int CurrentDay() const override;
    int CurrentHito() const override { return HitoNo; }
    void EnterView(int day, int hito) override;
    void OpenPalette() override;
    void ScrollToColumn(int column) override;

    // The staff member shown and the remembered day row.
    int HitoNo = 0;
    int DayRow = 0;

    void Reload();
    void BuildMainGrid();
    void BuildSideGrid();
    void ShowSyozoku();
    void Recount();
    void SetZoom(bool wide);
    void ShowJikyuCombo(int row);

    // --- handlers -------------------------------------------------------------
    void MSMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row, const QRect &rect,
                        int state);
    void MSSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row, const QRect &rect);
    void MSMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSMainMouseMove(TStringGrid *sender, QMouseEvent *event);
    void MSMainMouseUp(TStringGrid *sender, QMouseEvent *event);
    void MSSideMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSMainClick();
    void MnuKojinClick();
    void SpbBackClick(QObject *sender);
    void SpbSelectClick();
    void SpbShiftEditClick(QObject *sender);
    void SpbCopyFromClick();
    void SpbUndoClick();
    void SpbRedoClick();
    void SpbDaySelectClick();
    void SbtnChangeDispClick();
    void SpbPrintClick();
    void ComboJikyuTypeClick();
    void ComboJikyuTypeExit();
    // The coloured hint of a place of MSMain at the viewport position; false
    // when there is none.
    bool ShowHint(TStringGrid *grid, const QPoint &pos);

    QMenu *PPMMain = nullptr;
    QComboBox *ComboJikyuType = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void kickMain();
    void staffChanged();
    void showStaffButtons(int position);
    QString dayText(int day) const;

    std::unique_ptr<Ui::TFrmHitoMonth> ui;
    TEventWander m_wander;
};

namespace Schitom {

// "¥" and the amount with thousands separators and two decimals.
QString YenText(double amount);
// Asks for a staff member other than hitoNo (the staff selection dialog);
// -1 when none was chosen. Until a dialog is set, nothing is chosen.
int SelectStaff(QWidget *owner, int hitoNo);
void SetStaffSelectHook(std::function<int(QWidget *owner, int hitoNo)> hook);

} // namespace Schitom
