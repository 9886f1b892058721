// Wage ledger screen: one member's pay year.
#pragma once

#include "foundation/Gridutil.h"
#include "results/Hitodaityo.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QPainter;
class TGridScrollLink;
class TMoreStringGrid;
class TStringGrid;
class TCanSelect;

namespace Ui {
class TFrmDaityo;
}

namespace Scdaityo {

// The bonus and adjustment columns of the first and second half year.
constexpr int InputCols[] = {8, 9, 17, 18};
// The cells of the main grid that take typed figures (when a year is shown).
bool IsInputColRow(int col, int row);
// Where Enter goes from a cell: down the input rows of the column, then to
// the top of the next input column; false at the last input cell.
bool NextInputCell(int col, int row, int &nextCol, int &nextRow);
// A finished cell edit: an empty text is 0, an integer of up to seven digits
// (a minus sign allowed) is written plainly, anything else gives back the
// text the cell had before.
QString TypedAmount(const QString &typed, const QString &before);
// Figures as the grids show them: amounts with thousands separators, hours
// with two decimals.
QString AmountText(qint64 value);
QString HoursText(qint64 hundredths);
// A cell's text as a number; an unreadable text is 0.
qint64 CellAmount(const QString &text);
qint64 CellHundredths(const QString &text);

} // namespace Scdaityo

// Wage ledger screen, the third tab of the results area: one staff member's
// pay year with the months, the typed bonus and adjustment columns and the
// half-year and year totals, recalculated while typing. The area reaches its
// hidden buttons (SpbPrint, SbtnPrevYear, SbtnNextYear) by name.
class TFrmDaityo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDaityo(QWidget *owner = nullptr);
    ~TFrmDaityo() override;

    Ui::TFrmDaityo *Form() const { return ui.get(); }

    // The tab's refresh when it is shown: the year staff list of the
    // displayed year and the current member's year.
    void FormShow();
    // The leave check: saves typed figures; false keeps the user on the tab.
    bool CanLeave();

    const QStringList &YearStaffList() const { return m_staffList; }
    int CurrentIndex() const { return m_index; }
    bool IsModified() const { return m_modified; }
    bool IsYearLoaded() const { return m_loaded; }
    const THitoDaityoYear &Rows() const { return m_rows; }

    void SetTitles();
    void ClearScreen();
    void ShowCurrentStaff();
    void ShowYear();
    void Recalculate();
    // The save of the typed columns with the refresh of the year's sums;
    // false when no year is shown.
    bool BuildSaveSql(TSqlStatements &list) const;
    bool IsInputCell(int col, int row) const;
    bool IsZeroShown(int col, int row) const;
    // The text a cell of one of the four grids shows.
    QString ShownText(const TStringGrid *grid, int col, int row) const;

    void SpbBackClick(QObject *sender);
    void SpbSelectClick();
    void SpbPrintClick();
    void SpbSaveClick();
    void SbtnPrevYearClick(QObject *sender);

    void GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                          const QRect &rect, int state);
    void GridMainSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void GridMainGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridMainSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridMainKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void GridMainEnter(TStringGrid *sender);
    void GridMainExit(TStringGrid *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormResize();
    void FormDestroy();
    void FillCellBack(TMoreStringGrid *grid, int col, int row, int state, const QRect &rect);
    void DrawCellText(TMoreStringGrid *grid, int col, int row, int state, const QRect &rect);
    void DrawCellLines(TMoreStringGrid *grid, int col, int row, const QRect &rect);
    // Closes an open cell editor so that its text is taken first.
    void commitEdit();
    void beginUpdate();
    void endUpdate();
    void repaintGrids();
    QString currentEntry() const;
    [[nodiscard]] bool loadCurrentYear(QString &error);

    std::unique_ptr<Ui::TFrmDaityo> ui;
    TGridScrollLink *m_scrollLink = nullptr;
    Fjutil::TCellEditTexts m_edit;
    QStringList m_staffList;
    int m_index = -1;
    THitoDaityoYear m_rows;
    // The year and member of the rows shown; the save writes under this key.
    int m_year = 0;
    int m_hitoNo = 0;
    QString m_deleteHitoDate;
    bool m_noStaff = true;
    bool m_loaded = false;
    bool m_modified = false;
};
