#pragma once

#include "foundation/Confcomm.h"
#include "platform/StringGrid.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QStringList>

#include <memory>

class QMouseEvent;
class QPainter;
class TRecordSet;
namespace Ui {
class TconfkubunForm;
}

namespace Confkubun {

// Which buttons of the list work, for n entries shown and the selected row r.
// Rows 1 to 5 hold the built-in entries: they are neither moved nor deleted,
// and nothing moves above them.
struct TButtons {
    bool Add, Up, Down, Mod, Del;
    bool operator==(const TButtons &) const = default;
};
TButtons ButtonStates(int n, int r);

} // namespace Confkubun

// The employment-type list: add, change, delete and order the types; the
// built-in ones stay at the top.
class TconfkubunForm : public QDialog {
    Q_OBJECT
public:
    explicit TconfkubunForm(QWidget *owner = nullptr);
    ~TconfkubunForm() override;

    void FormShow();
    bool FormCloseQuery();
    void GridMainClick(TStringGrid *sender);
    void GridMainDblClick(TStringGrid *sender);
    void GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                          const QRect &rect, TStringGrid::DrawState state);
    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnSeqDownClick(QObject *sender);
    // True when the order was stored.
    bool btnSortSaveClick();

    const QList<TMKubun> &Entries() const { return m_list; }
    Ui::TconfkubunForm *Form() const { return ui.get(); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadList();
    void UpdateButtons();
    void selectRow(int row);

    std::unique_ptr<Ui::TconfkubunForm> ui;
    std::unique_ptr<TRecordSet> m_rs;
    QStringList m_sql;
    QList<TMKubun> m_list;
    QPoint m_lastPress{-1, -1};
    bool m_shown = false;
};

// Opens the list modally over the owner; errors pass to the caller.
void ShowConfKubun(QWidget *owner);
