// What the two batch print dialogs of the pay slips and the ledger share.
#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QListWidget;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// A batch print dialog: a multi-select list of members drawn by the form,
// "すべて選択", print and close buttons, and the may-close flag that keeps the
// dialog open while it prints.
class TPrintBatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPrintBatchDialog(QWidget *owner);

    bool MayClose() const { return m_mayClose; }
    // The list, the buttons, the check box and the may-close flag together.
    void SetInputEnabled(bool enabled);
    // Selects every item when the box is ticked, clears every selection
    // (those made by hand too) when it is not.
    void CBSelectAllClick();
    // Draws an item of the list (at 18 pixels).
    virtual void LBSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) = 0;
    void BtnCancelClick() { close(); }
    // Escape and the close box: refused while it prints.
    void reject() override;

protected:
    // The form's controls, after its setup: the list drawn by
    // LBSelectDrawItem, the check box and the close button connected, the
    // captions and glyphs.
    void setupBatch(QListWidget *list, QCheckBox *selectAll, QAbstractButton *ok,
                    QAbstractButton *cancel);
    // The item's background in the list colours, the pen black and the
    // list's font: focused and selected, selected, odd and even rows.
    void paintItemBackground(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const;
    void closeEvent(QCloseEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QAbstractButton *m_ok = nullptr;
    QAbstractButton *m_cancel = nullptr;
    bool m_mayClose = true;
};

namespace Prbatchdlg {

// Messages of the printouts through the message helper (or the message seam
// before it exists).
void ShowInfo(const QString &text);
void ShowError(const QString &text);

} // namespace Prbatchdlg
