/*
 * Implements the shared base of the batch print dialogs and routes their messages to the user.
 * setupBatch stores the form's list, check box and buttons, and installs an owner-draw delegate
 * that calls the subclass's LBSelectDrawItem. The may-close flag is set through SetInputEnabled
 * and checked by both closeEvent and reject, so the dialog stays open while it prints. The message
 * helpers use MKCommon when it exists and fall back to the message seam otherwise.
 */
#include "results/Prbatchdlg.h"

#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QPainter>

TPrintBatchDialog::TPrintBatchDialog(QWidget *owner) : QDialog(owner) {}

void TPrintBatchDialog::setupBatch(QListWidget *list, QCheckBox *selectAll, QAbstractButton *ok,
                                   QAbstractButton *cancel)
{
    m_list = list;
    m_selectAll = selectAll;
    m_ok = ok;
    m_cancel = cancel;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Rows are 18 pixels high. Drawing goes through this lambda, so the subclass override is only
    // called when items are painted, after construction has finished.
    list->setItemDelegate(new TOwnerDrawDelegate(
        list, 18, [this](QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) {
            LBSelectDrawItem(p, o, i);
        }));
    connect(selectAll, &QCheckBox::clicked, this, &TPrintBatchDialog::CBSelectAllClick);
    connect(cancel, &QAbstractButton::clicked, this, &TPrintBatchDialog::BtnCancelClick);
    // FormCreate: captions, glyphs, may close.
    Mkcommc::ApplyCaptionsWithTitle(this);
    cancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ok->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    m_mayClose = true;
}

void TPrintBatchDialog::paintItemBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    // Row 0 takes the even colour and row 1 the odd colour. Selection overrides both, and a
    // focused selection takes FocusedColor. The colours are stored as BGR integers.
    int color = index.row() % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor;
    if (selected)
        color = focused ? ColorSettings.FocusedColor : ColorSettings.SelectedColor;
    painter->fillRect(option.rect, Fjutil::BgrToColor(color));
    painter->setPen(Qt::black);
    painter->setFont(m_list->font());
}

void TPrintBatchDialog::SetInputEnabled(bool enabled)
{
    // Requires setupBatch to have run first, because these pointers are null until then.
    for (QWidget *w : std::initializer_list<QWidget *>{m_list, m_ok, m_cancel, m_selectAll})
        w->setEnabled(enabled);
    // Closing is refused exactly while input is disabled.
    m_mayClose = enabled;
}

void TPrintBatchDialog::CBSelectAllClick()
{
    if (m_selectAll->isChecked())
        m_list->selectAll();
    else
        m_list->clearSelection();
}

void TPrintBatchDialog::closeEvent(QCloseEvent *event)
{
    // Both the close box and BtnCancelClick's close() come through here.
    if (!m_mayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPrintBatchDialog::reject()
{
    // Escape does nothing while the dialog prints.
    if (m_mayClose)
        QDialog::reject();
}

namespace Prbatchdlg {

namespace {

void show(Seams::MessageKind kind, const QString &title, const QString &text)
{
    // The title is used only in this fallback, which shows a single OK button.
    if (!MKCommon) {
        Seams::ShowMessage(nullptr, {kind, title, text, Seams::IdOk});
        return;
    }
    if (kind == Seams::MessageKind::Error)
        MKCommon->ErrorMsg(text);
    else
        MKCommon->InfoMsg(text);
}

} // namespace

void ShowInfo(const QString &text)
{
    show(Seams::MessageKind::Info, QStringLiteral("情報"), text);
}

void ShowError(const QString &text)
{
    show(Seams::MessageKind::Error, QStringLiteral("エラー"), text);
}

} // namespace Prbatchdlg
