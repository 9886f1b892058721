/*
 * A floating tool palette where the user picks how the plan is written: write or clear a shift
 * pattern, or write or clear a work type, with the pattern or work type chosen from owner-drawn
 * lists. One instance lives in KHitoKeikakuForm between CreatePalette and FreePalette, and closing
 * it only hides it. The four method buttons check their radios, UpdateLook redraws from the
 * radios, and the working/rest radios also refill the pattern list. Callers read the choice
 * through GetShiftNo, GetSagyoNo and HasNothingToWrite. PalettePlace works out where it goes, and
 * it may reserve room in a TPaletteHost until the user moves it.
 */
#include "planning/Khitokeikaku.h"

#include "ui_Khitokeikaku.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Masters.h"
#include "foundation/Formhelp.h"
#include "planning/Captionhooks.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// Null until CreatePalette, and null again after FreePalette.
TKHitoKeikakuForm *KHitoKeikakuForm = nullptr;

namespace {

// The highlight of a chosen method and of the selected list item.
constexpr int ChosenColor = 0xFF8000;

void fillList(QListWidget *list, const QList<int> &numbers, const std::function<bool(int)> &take)
{
    // Only a selected current item is remembered; a current item without a selection counts as
    // none.
    const QListWidgetItem *current = list->currentItem();
    const int remembered = current && current->isSelected() ? current->text().toInt() : -1;
    list->clear();
    for (int no : numbers)
        if (take(no))
            list->addItem(QString::number(no));
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().toInt() == remembered)
            row = i;
    // The remembered number stays selected if it passed the filter; otherwise the first row is
    // taken, and an empty list has no selection. Example: 5 was selected and the new list is 2, 7,
    // so 2 is selected.
    if (row < 0 && list->count() > 0)
        row = 0;
    if (row >= 0) {
        list->setCurrentRow(row);
        list->item(row)->setSelected(true);
    }
}

} // namespace

TKHitoKeikakuForm::TKHitoKeikakuForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TKHitoKeikakuForm>())
{
    ui->setupUi(this);
    // Both lists share one draw method, which tells them apart by the list passed to it.
    for (QListWidget *list : {ui->LboxShift, ui->LboxSagyo})
        list->setItemDelegate(new TOwnerDrawDelegate(
            list, 20, [this, list](QPainter *p, const auto &o, const auto &i) {
                LboxShiftDrawItem(list, p, o, i);
            }));
    // All four method buttons share one handler, which checks the radio that matches the pressed
    // button.
    for (QToolButton *b :
         {ui->SbtnShiftWrite, ui->SbtnShiftClear, ui->SbtnSagyoWrite, ui->SbtnSagyoClear})
        connect(b, &QToolButton::clicked, this, [this, b] { SbtnShiftWriteClick(b); });
    for (QRadioButton *r : {ui->RbtnSyukkin, ui->RbtnYasumi})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                FillLists();
                UpdateLook();
            }
        });
    for (QRadioButton *r : {ui->RbtnTanto, ui->RbtnNotTanto})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                UpdateLook();
        });
    connect(ui->SbtnClose, &QToolButton::clicked, this, &QWidget::hide);
    Mkcommc::ApplyCaptions(this);
    // Colours the method shapes for the radios' starting state.
    UpdateLook();
}

TKHitoKeikakuForm::~TKHitoKeikakuForm() = default;

bool TKHitoKeikakuForm::IsShiftMode() const
{
    return ui->RbtnShiftWrite->isChecked() || ui->RbtnShiftClear->isChecked();
}

int TKHitoKeikakuForm::selectedNumber(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    // Gives 0 when nothing is selected, the same value the clear methods give; HasNothingToWrite
    // tells the two apart by the method radios.
    return item && item->isSelected() ? item->text().toInt() : 0;
}

int TKHitoKeikakuForm::GetShiftNo() const
{
    if (ui->RbtnShiftClear->isChecked())
        return 0;
    return selectedNumber(ui->LboxShift);
}

int TKHitoKeikakuForm::GetSagyoNo() const
{
    if (ui->RbtnSagyoClear->isChecked())
        return 0;
    // Choosing 担当 gives -1 instead of a list number.
    if (ui->RbtnTanto->isChecked())
        return -1;
    return selectedNumber(ui->LboxSagyo);
}

bool TKHitoKeikakuForm::HasNothingToWrite() const
{
    if (ui->RbtnShiftWrite->isChecked()) {
        if (GetShiftNo() == 0)
            return true;
        // A working pattern takes a work type: "担当外" with none chosen has none.
        return ui->RbtnSyukkin->isChecked() && GetSagyoNo() == 0;
    }
    return ui->RbtnSagyoWrite->isChecked() && GetSagyoNo() == 0;
}

void TKHitoKeikakuForm::ShowSagyoMethods(bool shown)
{
    // Kept so UpdateLook can leave the work-type panel hidden while a working pattern is written.
    m_sagyoMethodsShown = shown;
    for (QWidget *w :
         {static_cast<QWidget *>(ui->SbtnSagyoWrite), static_cast<QWidget *>(ui->SbtnSagyoClear),
          static_cast<QWidget *>(ui->ShpSagyo), static_cast<QWidget *>(ui->ShpSagyoWrite),
          static_cast<QWidget *>(ui->ShpSagyoClear)})
        w->setVisible(shown);
}

void TKHitoKeikakuForm::UpdateLook()
{
    ui->PnlShiftBack->setVisible(ui->RbtnShiftWrite->isChecked());
    // The work-type panel shows for the work-type write, and also when a working pattern is
    // written while the work-type methods are shown.
    ui->PnlSagyoBack->setVisible(
        (m_sagyoMethodsShown && ui->RbtnShiftWrite->isChecked() && ui->RbtnSyukkin->isChecked()) ||
        ui->RbtnSagyoWrite->isChecked());
    // The list is only needed when a specific work type is picked instead of 担当.
    ui->LboxSagyo->setVisible(ui->RbtnNotTanto->isChecked());
    ui->LblTantoOnShift->setVisible(ui->RbtnShiftWrite->isChecked() &&
                                    ui->RbtnSyukkin->isChecked());
    const struct {
        QFrame *shape;
        QToolButton *button;
        QRadioButton *radio;
    } methods[] = {{ui->ShpShiftWrite, ui->SbtnShiftWrite, ui->RbtnShiftWrite},
                   {ui->ShpShiftClear, ui->SbtnShiftClear, ui->RbtnShiftClear},
                   {ui->ShpSagyoWrite, ui->SbtnSagyoWrite, ui->RbtnSagyoWrite},
                   {ui->ShpSagyoClear, ui->SbtnSagyoClear, ui->RbtnSagyoClear}};
    for (const auto &m : methods) {
        const bool chosen = m.radio->isChecked();
        QPalette p = m.shape->palette();
        // The chosen method's shape takes the highlight colour, and the others take the input
        // colour.
        p.setColor(QPalette::Window,
                   Fjutil::BgrToColor(chosen ? ChosenColor : ColorSettings.InputColor));
        m.shape->setPalette(p);
        // The chosen button lets its shape's colour show even under the
        // mouse: the raised panel of a hovered button is near white and
        // would hide the white text.
        m.button->setStyleSheet(
            chosen ? QStringLiteral("color: white; background: transparent; border: none;")
                   : QStringLiteral("color: black;"));
    }
}

void TKHitoKeikakuForm::FillLists()
{
    // Without the configuration, both lists keep their current items.
    if (!ConfigBuffer)
        return;
    const bool working = ui->RbtnSyukkin->isChecked();
    fillList(ui->LboxShift, ConfigBuffer->ShiftList, [working](int no) {
        TMShift shift;
        // Lists only patterns that exist, have a nonzero BUNRUI, and match the radio as working or
        // rest; with 休み checked, working patterns are left out.
        return ConfigBuffer->GetShift(no, shift) && shift.BUNRUI != 0 &&
               ConfigBuffer->IsWorkShift(no) == working;
    });
    fillList(ui->LboxSagyo, ConfigBuffer->SagyoList, [](int) { return true; });
}

void TKHitoKeikakuForm::SbtnShiftWriteClick(QObject *sender)
{
    // Sets all four radios, so only the sender's method is checked.
    ui->RbtnShiftWrite->setChecked(sender == ui->SbtnShiftWrite);
    ui->RbtnShiftClear->setChecked(sender == ui->SbtnShiftClear);
    ui->RbtnSagyoWrite->setChecked(sender == ui->SbtnSagyoWrite);
    ui->RbtnSagyoClear->setChecked(sender == ui->SbtnSagyoClear);
    UpdateLook();
}

void TKHitoKeikakuForm::LboxShiftDrawItem(QListWidget *list, QPainter *painter,
                                          const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    // Items hold their number as text; a number ConfigBuffer does not know draws no text and the
    // default white swatch.
    const int no = index.data().toInt();
    QString text;
    int color = 0xFFFFFF;
    if (list == ui->LboxShift) {
        TMShift shift;
        if (ConfigBuffer && ConfigBuffer->GetShift(no, shift)) {
            text = QStringLiteral("%1 (%2)").arg(shift.SHIFT_KIGO, shift.SHIFT_NAME);
            color = shift.COLOR;
        }
    } else {
        TMSagyo sagyo;
        if (ConfigBuffer && ConfigBuffer->GetSagyo(no, sagyo)) {
            text = QStringLiteral("%1 (%2)").arg(sagyo.SAGYO_KIGO, sagyo.SAGYO_NAME);
            color = sagyo.COLOR;
        }
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, Fjutil::BgrToColor(selected || focused ? ColorSettings.SelectedColor
                                                                : ColorSettings.InputColor));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::black);
    painter->setBrush(Fjutil::BgrToColor(color));
    const int h = r.height();
    // For a row height of 20, the swatch spans 2 to 17 across and 2 to 16 down, and the text
    // starts 25 pixels in.
    painter->drawRoundedRect(
        QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + h - 3, r.bottom() - 3)), 3, 3);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawText(r.adjusted(h + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    // A selected item also gets a frame in the highlight colour; a row that only has the focus
    // does not.
    if (selected) {
        painter->setPen(QPen(Fjutil::BgrToColor(ChosenColor), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

void TKHitoKeikakuForm::PlaceAt(const QPoint &framePos)
{
    // Kept so moveEvent can tell this move from one made by the user.
    m_placedAt = framePos;
    move(framePos);
}

QRect TKHitoKeikakuForm::KeepRoom(QWidget *host, int width)
{
    // Switching to another host first frees the room kept in the old one.
    if (host != m_host)
        giveRoomBack();
    m_host = host;
    auto *keeper = dynamic_cast<TPaletteHost *>(host);
    // A host that is not a TPaletteHost keeps no room and gets an empty rectangle.
    return keeper ? keeper->PaletteRoom(width) : QRect();
}

void TKHitoKeikakuForm::giveRoomBack()
{
    // PaletteRoom(0) releases the room; nothing happens when m_host is null or is not a
    // TPaletteHost.
    if (auto *keeper = dynamic_cast<TPaletteHost *>(m_host.data()))
        keeper->PaletteRoom(0);
}

void TKHitoKeikakuForm::showEvent(QShowEvent *event)
{
    // Refilled on every show, so changes to the patterns or work types made while the palette was
    // hidden appear.
    FillLists();
    UpdateLook();
    QWidget::showEvent(event);
}

void TKHitoKeikakuForm::hideEvent(QHideEvent *event)
{
    // With m_holdRoom set, the host keeps its room while the palette is hidden.
    if (!m_holdRoom)
        giveRoomBack();
    QWidget::hideEvent(event);
}

void TKHitoKeikakuForm::moveEvent(QMoveEvent *event)
{
    // Any place but the one the program chose is the user's: it is kept, and
    // the plan window no longer needs to keep its room free.
    if (isVisible() && pos() != m_placedAt) {
        m_userPlace = pos();
        giveRoomBack();
    }
    QWidget::moveEvent(event);
}

void TKHitoKeikakuForm::closeEvent(QCloseEvent *event)
{
    // The palette stays made; closing it only hides it.
    event->ignore();
    hide();
}

bool TKHitoKeikakuForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        raise();
    return QWidget::event(event);
}

void Khitokeikaku::CreatePalette()
{
    // A second call keeps the existing palette and only sets the refresher again.
    if (!KHitoKeikakuForm)
        KHitoKeikakuForm = new TKHitoKeikakuForm;
    // A rename of the work-type category in the work-type list reaches the palette.
    Captionhooks::SetPaletteRefresher([] { RefreshPaletteCaptions(); });
}

void Khitokeikaku::FreePalette()
{
    // The refresher is removed before the palette is freed, so no caption change reaches a deleted
    // palette.
    Captionhooks::SetPaletteRefresher({});
    delete KHitoKeikakuForm;
    KHitoKeikakuForm = nullptr;
}

QPoint Khitokeikaku::PalettePlace(const QRect &area, const QSize &frame,
                                  const std::optional<QPoint> &userPlace, const QRect &room)
{
    QPoint at;
    // A place the user chose wins. Otherwise the palette is centred across the kept room,
    // RoomMargin below its top; with no room it goes to the area's top-right corner. Example: a
    // room starting at x 100 and 500 wide, with a frame 300 wide, gives x 200.
    if (userPlace)
        at = *userPlace;
    else if (!room.isEmpty())
        at = QPoint(room.left() + (room.width() - frame.width()) / 2, room.top() + RoomMargin);
    else
        at = QPoint(area.right() + 1 - frame.width(), area.top());
    // A palette larger than the work area keeps its title bar on it.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    // Example: for an area from y 0 to 1039 and a frame 400 high, y is held between 0 and 640.
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    return at;
}

void RefreshPaletteCaptions()
{
    // Does nothing while no palette exists.
    if (KHitoKeikakuForm)
        Mkcommc::ApplyCaptions(KHitoKeikakuForm);
}
