// The mail recipients screen: the staff who may get mail, ticked one by one
// or all at once, and the way to the document, its preview and the send wizard.
#pragma once

#include "distribution/Mailcomm.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmMail;
}
class QPainter;
class QRect;
class TRecordSet;

namespace Mailsend {

constexpr int Columns = 17;
constexpr int ChosenCol = 0;
constexpr int SentCol = 1;
constexpr int StaffCol = 3; // staff number "," name
constexpr int KindCol = 5;  // delivery class number followed by its name
constexpr int AddressCol = 6;

// A staff member can be ticked when the address is not blank and passes the
// address check, and the delivery class (the first character of the kind
// cell) is not 0, which means no mail.
bool IsSendable(const QString &kindCell, const QString &address);
// The name of a staff cell: the text after the first comma; empty when there
// is none or it stands first or last.
QString StaffName(const QString &staffCell);
// The 17 cells of one row of the staff search, unticked and not sent.
QStringList RowCells(const TRecordSet &rs);
// The header titles from the comma list of the screen: the list names one
// column more than the grid has and from the seventh item on not in the
// grid's order, so each column takes the item that names its content.
QStringList HeaderTitles(const QString &commaList);

} // namespace Mailsend

// メール配信: the staff found with the search option, ticked for sending.
class TFrmMail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMail(QWidget *owner);
    ~TFrmMail() override;

    void FormShow();
    void SearchStaff();

    // Ticks, by the rules of the sendable check.
    void ToggleRow(int row);
    void SelectRow(int row);
    void DeselectRow(int row);
    void SetAllSelected(bool on);
    bool AllSelected() const { return m_allSelected; }
    bool RowSendable(int row) const;
    // One entry per ticked row, in row order.
    QStringList Entries() const;

    void SpbDocumentClick();
    void SpbPreviewClick();
    void SpbSendMailClick();
    void SpbMailSettingClick();

    const QStringList &BodyLines() const { return m_bodyLines; }
    const TMailDocument &Document() const { return m_document; }
    const TMailOption &Option() const { return m_option; }
    Ui::TFrmMail *Form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void SGMainMouseDown(int x, int y);
    void SGMainDblClick();
    void SGMainKeyDown(int &key);
    void SGMainDrawCell(int col, int row, const QRect &rect, int state);
    QColor rowColor(int row) const;

    std::unique_ptr<Ui::TFrmMail> ui;
    QStringList m_bodyLines;
    TMailDocument m_document;
    TMailOption m_option;
    bool m_allSelected = false;
    bool m_searchPending = true;
    bool m_shown = false;
    int m_pressedCol = -1;
    int m_pressedRow = -1;
};

// The open recipients screen, or null.
extern TFrmMail *FrmMail;

// Opens the recipients screen modally over the hidden owner.
void ShowMail(QWidget *owner);
