// The shift patterns list screen and its master-list printout.
#pragma once

#include "foundation/Confcomm.h"
#include "masters/Conflist.h"

#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class TconfshiftForm;
}

namespace Confshift {

// Which buttons of the list work, for u user patterns, s system patterns
// shown and the selected row r of the user patterns' grid.
TConfListForm::TButtons ButtonStates(int u, int s, int r);

// Prints the shift-pattern master list: the system patterns, a null entry as
// the separator, then the user's. The report sets it; until then the list
// screen offers no printing.
using TPrintConfShift = std::function<void(QWidget *owner, const QList<const TMShift *> &shifts)>;
void SetPrintConfShift(TPrintConfShift print);

} // namespace Confshift

// The shift-pattern list: the five system patterns shown read-only above the
// user's patterns, which are added, changed, deleted, ordered and printed.
class TconfshiftForm : public TConfListForm {
    Q_OBJECT
public:
    explicit TconfshiftForm(QWidget *owner = nullptr);
    ~TconfshiftForm() override;

    void BtnPrintClick();
    void GridSysDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                         const QRect &rect, TStringGrid::DrawState state);

    const QList<TMShift> &Entries() const { return m_list; }
    const QList<TMShift> &SystemEntries() const { return m_sys; }
    Ui::TconfshiftForm *Form() const { return ui.get(); }

protected:
    void loadEntries() override;
    int entryCount() const override { return int(m_list.size()); }
    TButtons buttonStates(int n, int r) const override;
    void updateOwnButtons(int n, int r) override;
    QString entryName(int index) const override { return m_list[index].SHIFT_NAME; }
    bool editEntry(int index) override;
    [[nodiscard]] bool deleteEntry(int index, QString &error) override;
    void moveEntry(bool up) override;
    [[nodiscard]] bool saveOrder(QString &error) override;
    void drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area) override;

private:
    void drawShift(TMoreStringGrid *grid, int col, int row, const TMShift &shift, const QRect &area,
                   bool system);

    std::unique_ptr<Ui::TconfshiftForm> ui;
    QList<TMShift> m_list;
    QList<TMShift> m_sys;
    QStringList m_userBunrui;
    TMSystem m_system;
};

// Opens the list modally over the owner; errors pass to the caller.
void ShowConfShift(QWidget *owner);
