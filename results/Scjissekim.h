// Monthly results entry: one staff member's month of actual times.
#pragma once

#include "foundation/Gridutil.h"
#include "results/Kinmuyotei.h"
#include "results/Prjissekim.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class TFrmJissekiMonth;
}
class QComboBox;
class QMouseEvent;
class QPainter;
class TGridScrollLink;
class TStringGrid;

// Monthly results entry, the first tab of the results area: one staff
// member's business month as a grid of days with the kind of day, the wage
// type and the times, a side grid of each day's pay state and minutes, the
// month's totals, and the copy of the plan into the empty days. The results
// area reaches its hidden buttons (SpbDaySelect, SpbPrint) by name.
class TFrmJissekiMonth : public QWidget {
    Q_OBJECT
public:
    explicit TFrmJissekiMonth(QWidget *owner = nullptr);
    ~TFrmJissekiMonth() override;

    // The tab's refresh when it is shown: the current staff member's month
    // read anew.
    void FormShow();
    // The leave question: saves unsaved changes silently; false keeps the
    // user on the tab (a failed save not passed over).
    bool QuerySave();

    // The staff member shown; -1 while the month has none.
    int HitoNo() const { return m_hitoNo; }
    // The results rows: row 0 the day before the period, n + 1 the day after.
    THitoJissekiBuf &Rows() { return m_buf; }
    // The plan of each day 1..n as the plan list holds it.
    const QStringList &PlanList() const { return m_plans; }

    void SpbDaySelectClick();
    void SpbPrintClick();
    void SpbSelectClick();
    void SpbBackClick(const QObject *sender);
    void SbtnImportYoteiClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void Show();
    void Load();
    void Recount(int day);
    void fillRow(int day);
    void showStaff();
    void endEdit();
    void repaintGrids();
    bool hasStaff() const { return m_hitoNo >= 0; }
    bool rowEditable(int day);

    void GridMainDrawCell(QPainter *p, int col, int row, const QRect &rect, bool selected);
    void GridSideDrawCell(QPainter *p, int col, int row, const QRect &rect);
    void drawTitle(QPainter *p, int col, const QRect &rect);
    void GridMainSelectCell(int col, int row, bool &refuse);
    void GridMainGetEditText(TStringGrid *grid, int col, int row);
    void GridMainSetEditText(int col, int row, const QString &text);
    void GridMainKeyDown(int &key);
    void GridMainMouseDown(QMouseEvent *event);
    void ComboClick(QComboBox *combo);
    void ComboExit(QComboBox *combo);
    void moveTo(int col, int row);

    std::unique_ptr<Ui::TFrmJissekiMonth> ui;
    Fjutil::TCellEditTexts m_edit;
    THitoJissekiBuf m_buf;
    int m_hitoNo = -1;
    int m_dayRow = 0;
    TGridScrollLink *m_scroll = nullptr;
    QStringList m_dates;
    QStringList m_plans;
    bool m_preview = false;
    // The plan list read back once per load, for painting the preview.
    QList<TKinmuYotei> m_planRecords;
};
