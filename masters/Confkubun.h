// The employment types list screen.
#pragma once

#include "foundation/Confcomm.h"
#include "masters/Conflist.h"

#include <QList>

#include <memory>

namespace Ui {
class TconfkubunForm;
}

namespace Confkubun {

// Which buttons of the list work, for n entries shown and the selected row r.
// Rows 1 to 5 hold the built-in entries: they are neither moved nor deleted,
// and nothing moves above them.
TConfListForm::TButtons ButtonStates(int n, int r);

} // namespace Confkubun

// The employment-type list: add, change, delete and order the types; the
// built-in ones stay at the top.
class TconfkubunForm : public TConfListForm {
    Q_OBJECT
public:
    explicit TconfkubunForm(QWidget *owner = nullptr);
    ~TconfkubunForm() override;

    const QList<TMKubun> &Entries() const { return m_list; }
    Ui::TconfkubunForm *Form() const { return ui.get(); }

protected:
    void loadEntries() override;
    int entryCount() const override { return int(m_list.size()); }
    TButtons buttonStates(int n, int r) const override { return Confkubun::ButtonStates(n, r); }
    QString entryName(int index) const override { return m_list[index].KUBUN_NAME; }
    bool editEntry(int index) override;
    [[nodiscard]] bool deleteEntry(int index, QString &error) override;
    void moveEntry(bool up) override;
    [[nodiscard]] bool saveOrder(QString &error) override;
    void drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area) override;

private:
    std::unique_ptr<Ui::TconfkubunForm> ui;
    QList<TMKubun> m_list;
};

// Opens the list modally over the owner; errors pass to the caller.
void ShowConfKubun(QWidget *owner);
