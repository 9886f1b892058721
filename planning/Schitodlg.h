// The staff selection dialog with its kana tabs.
#pragma once

#include "platform/StringGrid.h"

#include <QDialog>
#include <QList>
#include <QPoint>

#include <memory>

class QFont;
class QPainter;
class QTabBar;
class TConfigBuffer;
class TMoreStringGrid;

namespace Ui {
class TschitodlgForm;
}

// Picks one staff member of the loaded month from a list that the kana tabs
// narrow by the first kana of the reading.
class TschitodlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TschitodlgForm(QWidget *owner = nullptr);
    ~TschitodlgForm() override;

    Ui::TschitodlgForm *Form() const { return ui.get(); }

    // The staff member shown by the caller.
    void SetHitoNo(int hitoNo) { m_hitoNo = hitoNo; }
    // The chosen staff member; -1 until OK picks another one.
    int Result() const { return m_result; }
    const QList<int> &ShownList() const { return m_shown; }
    // A data row's cell: the row number, then the employment type's and the
    // own work type's marks and the name of the version on day 1 (empty
    // without one).
    QString CellText(int col, int row) const;

    void FilterByKana(int tab);
    void FormShow();
    void TabFuriChange(int tab);
    void BtnOKClick();
    void GridMainDblClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void refill(int currentRow);

    std::unique_ptr<Ui::TschitodlgForm> ui;
    int m_hitoNo = -1;
    int m_result = -1;
    const QList<int> *m_source = nullptr; // the cache's ordered staff list
    QList<int> m_shown;
    QPoint m_lastPress;
    bool m_shownOnce = false;
};

// The staff member chosen in the dialog, or -1 when it was cancelled or the
// choice is the current staff member.
int ShowStaffSelectDialog(QWidget *owner, int hitoNo);

struct THito;

namespace Schitodlg {

// The staff member's version in effect on day 1 of the cache's period; null
// for one who joins later.
const THito *VersionOnDayOne(const TConfigBuffer &cache, int hitoNo);

// The staff of the source whose reading (that of their version on day 1 of
// the cache's period) falls under the kana tab: tabs 0-9 the rows あ to わ,
// 10 digits and Latin letters, 11 everyone. A staff member without a reading
// is under every tab.
QList<int> FilterByKana(const QList<int> &source, int tab, const TConfigBuffer &cache);

// The kana tabs of the staff pickers: the ten kana rows, 英数 and 全部.
void SetupKanaTabs(QTabBar *tabs);
// A picker's list grid: four columns, whole rows selected, painted by the
// picker, titles and widths from comma lists.
void SetupPickerGrid(TMoreStringGrid *grid, const QFont &font, const QString &titles,
                     const QString &widths);
// A picker's cell: the list colours, the titles and the texts left-aligned,
// the row numbers of column 0 right-aligned, 3 pixels in.
void DrawPickerCell(TMoreStringGrid *grid, QPainter *painter, int col, int row, const QRect &rect,
                    TStringGrid::DrawState state, const QString &text);

} // namespace Schitodlg
