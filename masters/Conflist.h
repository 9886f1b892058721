// What the list screens of employment types, shift patterns and work types share.
#pragma once

#include "foundation/Dbunit.h"
#include "platform/StringGrid.h"

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QLabel;
class QMouseEvent;
class QPainter;
class TMoreStringGrid;
class TRecordSet;

// What the list screens of employment types, shift patterns and work types
// share: a whole-row grid of entries in display order with its heading row,
// 追加, 変更 (also a double click on the grid), 削除 after a question, ▲ and
// ▼ to move an entry, 保存 to store the order, and the question when the
// screen closes with an order not stored. Each screen keeps its own list and
// says which buttons work where.
class TConfListForm : public QDialog {
    Q_OBJECT
public:
    struct TButtons {
        bool Add, Up, Down, Mod, Del;
        bool operator==(const TButtons &) const = default;
    };

    ~TConfListForm() override;

    void FormShow();
    bool FormCloseQuery();
    void GridMainClick(TStringGrid *sender);
    void GridMainDblClick(TStringGrid *sender);
    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnSeqDownClick(QObject *sender);
    // True when the order was stored.
    bool btnSortSaveClick();

public slots:
    void reject() override;

protected:
    struct TControls {
        TMoreStringGrid *Grid;
        QAbstractButton *Add, *Mod, *Del, *Up, *Down, *SortSave;
        QLabel *GridTitle;     // the headings as a comma text
        QLabel *NotSaved;      // the close question
        QLabel *ConfirmDelete; // follows the entry's name in the delete question
    };

    explicit TConfListForm(QWidget *owner);
    // Sets up the grid with the column widths and connects the controls.
    void bindControls(const TControls &controls, const QString &widths);
    void showEvent(QShowEvent *event) override;

    // Reads the screen's lists again; shows its own errors.
    virtual void loadEntries() = 0;
    virtual int entryCount() const = 0;
    virtual TButtons buttonStates(int n, int r) const = 0;
    virtual QString entryName(int index) const = 0;
    // Opens the dialog on the entry, -1 to add; true when something was stored.
    virtual bool editEntry(int index) = 0;
    [[nodiscard]] virtual bool deleteEntry(int index, QString &error) = 0;
    virtual void moveEntry(bool up) = 0;
    [[nodiscard]] virtual bool saveOrder(QString &error) = 0;
    // Buttons of the screen's own, set with the others.
    virtual void updateOwnButtons(int /*n*/, int /*r*/) {}
    // Paints data cell (col, row) of the entry index = row - 1 in the area.
    virtual void drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area) = 0;

    void LoadList();
    void UpdateButtons();
    void selectRow(int row);
    TMoreStringGrid *grid() const { return m_c.Grid; }

    std::unique_ptr<TRecordSet> m_rs;
    TSqlStatements m_sql;
    // Whether a double click on the heading row opens the selected entry too.
    bool m_headingOpens = false;

private:
    void GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                          const QRect &rect, TStringGrid::DrawState state);

    TControls m_c{};
    QPoint m_lastPress{-1, -1};
    bool m_shown = false;
};
