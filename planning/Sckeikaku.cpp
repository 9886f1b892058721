/*
 * Hosts the three plan views (shift plan, daily plan, monthly plan) as tabs of one modal window,
 * and keeps process-wide registries shared across the planning screens: a print-selection hook,
 * factories that can replace views 1 and 2, plan cursors by number, and button handlers keyed by
 * button. Toolbar buttons that belong to a view are passed on by object name to the button of that
 * name inside the shown view. That button runs its registered handler or is clicked. A single
 * floating label gives the coloured hints over the grids. ShowKeikaku creates the window, runs it,
 * and deletes it with the undo history around it.
 */
#include "planning/Sckeikaku.h"

#include "ui_Sckeikaku.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Planview.h"
#include "planning/Schitom.h"
#include "planning/Schitosagyoday.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scsettingdlg.h"
#include "planning/Scshift.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"
#include "platform/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <map>

TFrmKeikaku *FrmKeikaku = nullptr;

namespace {

// Empty until SetPrintSelectHook is called; ShowPrintSelect then does nothing.
std::function<void(QWidget *, int, const QString &, int)> PrintSelectHook;
// Index 0 is never set: tab 0 is always the built-in shift view.
std::array<std::function<TPlanView *(TFrmKeikaku *)>, 3> ViewFactories;
std::map<int, QCursor> PlanCursors;
// Filled by ConnectClick so that ForwardClickByName can run a button's handler directly instead of
// clicking the button.
QHash<const QObject *, std::function<void()>> ClickHandlers;

// Runs a button handler; what it raises is shown.
void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}

// The active tab's shape.
constexpr int ActiveTabColor = 0xFF8000;

// The first registration of a number wins. Without a resource bundle, or when it has no cursor of
// that name, the number maps to the forbidden cursor.
void registerCursor(int number, const char *name)
{
    if (PlanCursors.count(number))
        return;
    std::optional<QCursor> cursor;
    if (RSB)
        cursor = RSB->Cursor(QString::fromLatin1(name));
    PlanCursors.emplace(number, cursor.value_or(QCursor(Qt::ForbiddenCursor)));
}

} // namespace

void Sckeikaku::SetPrintSelectHook(std::function<void(QWidget *, int, const QString &, int)> hook)
{
    PrintSelectHook = std::move(hook);
}

// Only tabs 1 and 2 can be replaced; other numbers are ignored. A factory must be set before the
// window's FormCreate to take effect.
void Sckeikaku::SetViewFactory(int tab, std::function<TPlanView *(TFrmKeikaku *)> factory)
{
    if (tab >= 1 && tab <= 2)
        ViewFactories[std::size_t(tab)] = std::move(factory);
}

// shapeStyle is appended inside the frame's rule after the background, so it can add to or
// override it.
void Sckeikaku::PaintTabLook(QFrame *shape, QAbstractButton *button, bool active,
                             const QColor &inactive, const QString &shapeStyle)
{
    const QColor back = active ? Fjutil::BgrToColor(ActiveTabColor) : inactive;
    shape->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; %3}")
                             .arg(shape->objectName(), back.name(), shapeStyle));
    // The active tab's button keeps its shape's colour under the mouse too:
    // the near-white raised panel of a hovered button would hide white text.
    button->setStyleSheet(
        active ? QStringLiteral("color: white; font-weight: bold; background: transparent; "
                                "border: none;")
               : QStringLiteral("color: black;"));
}

QCursor Sckeikaku::PlanCursor(int number)
{
    const auto it = PlanCursors.find(number);
    // An unregistered number gives the forbidden cursor rather than failing.
    return it == PlanCursors.end() ? QCursor(Qt::ForbiddenCursor) : it->second;
}

void Sckeikaku::ConnectClick(QAbstractButton *button, std::function<void()> handler)
{
    ClickHandlers.insert(button, handler);
    // Drops the stored handler when the button dies, so the hash never keeps a dangling key.
    QObject::connect(button, &QObject::destroyed, [button] { ClickHandlers.remove(button); });
    // The click goes through runHandler too, so errors are shown the same way whether the button
    // is clicked or forwarded.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler] { runHandler(handler); });
}

void ShowPrintSelect(QWidget *owner, int mode, const QString &key, int value)
{
    if (PrintSelectHook)
        PrintSelectHook(owner, mode, key, value);
}

TFrmKeikaku::TFrmKeikaku(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmKeikaku>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Each tab button passes itself, so SbtnScshiftClick can find its tab index by comparison.
    for (QToolButton *tab : {ui->SbtnScshift, ui->SbtnSchitosagyoday, ui->SbtnSchitom})
        connect(tab, &QToolButton::clicked, this, [this, tab] { SbtnScshiftClick(tab); });
    connect(ui->SpbClose, &QToolButton::clicked, this, [this] {
        ui->PnlTop->setFocus();
        close();
    });
    connect(ui->SpbSave, &QToolButton::clicked, this, [this] { SpbSaveClick(); });
    // These four buttons act on whichever view is shown; see SpbForwardClick.
    for (QToolButton *b : {ui->SpbCopyFrom, ui->SpbUndo, ui->SpbRedo, ui->SpbDaySelect})
        connect(b, &QToolButton::clicked, this, [this, b] { SpbForwardClick(b); });
    connect(ui->SpbShiftEdit, &QToolButton::clicked, this, [this] { SpbShiftEditClick(); });
    connect(ui->SbtnConfig, &QToolButton::clicked, this, [this] { SbtnConfigClick(); });
    connect(ui->SpbHelp, &QToolButton::clicked, this, [this] {
        ui->PnlTop->setFocus();
        Mkcommc::PressHelpKey();
    });
    FormCreate();
}

TFrmKeikaku::~TFrmKeikaku()
{
    // The palette may be this window's tool window: it leaves first.
    if (FloatingWindowManager2)
        FloatingWindowManager2->Close();
    PlanHint::Free();
}

void TFrmKeikaku::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    const struct {
        QToolButton *button;
        const char *glyph;
    } glyphs[] = {
        {ui->SpbClose, "CLOSE"},      {ui->SpbShiftEdit, "SHIFT"}, {ui->SpbHelp, "HELP"},
        {ui->SpbDaySelect, "CHANGE"}, {ui->SpbSave, "SAVE"},       {ui->SpbCopyFrom, "MASTERCOPY"},
        {ui->SpbUndo, "UNDO"},        {ui->SpbRedo, "REDO"},       {ui->SbtnConfig, "SETTING"}};
    for (const auto &g : glyphs)
        g.button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(g.glyph)));
    if (RSB) {
        try {
            QPixmap title;
            RSB->Get(title, QStringLiteral("VER03"));
            ui->ImgTitle->setPixmap(title);
        } catch (const Exception &) {
            ui->ImgTitle->clear(); // the title picture is decoration only
        }
    }
    // The shift view is always built in, so m_views[0] is never null, and later code indexes
    // m_views[m_shown] without checking it.
    m_shift = new TFrmShift(ui->PnlBackScshift);
    ui->PnlBackScshift->layout()->addWidget(m_shift);
    m_views[0] = m_shift;
    QWidget *hosts[] = {ui->PnlBackScshift, ui->PnlBackSchitosagyoday, ui->PnlBackSchitom};
    QToolButton *tabs[] = {ui->SbtnScshift, ui->SbtnSchitosagyoday, ui->SbtnSchitom};
    for (int tab = 1; tab <= 2; ++tab) {
        if (ViewFactories[std::size_t(tab)])
            m_views[std::size_t(tab)] = ViewFactories[std::size_t(tab)](this);
        else if (tab == 1)
            m_views[1] = new TFrmHitoSagyoDay(hosts[1]);
        else
            m_views[2] = new TFrmHitoMonth(hosts[2]);
        // A factory may return null; that tab's button is then disabled, and SbtnScshiftClick
        // never switches to it.
        if (TPlanView *view = m_views[std::size_t(tab)])
            hosts[tab]->layout()->addWidget(view->ViewForm());
        else
            tabs[tab]->setEnabled(false);
    }
    MKCommon->SetFormSizeMax(this);
    for (int tab = 0; tab < 3; ++tab)
        setTabLook(tab, tab == 0);
    // Numbers 5 and 6 are the palette's clearing cursors, looked up later through PlanCursor.
    registerCursor(5, "ERASESHIFT");
    registerCursor(6, "ERASESAGYO");
}

void TFrmKeikaku::setTabLook(int tab, bool active)
{
    QFrame *shapes[] = {ui->ShpScshift, ui->ShpSchitosagyoday, ui->ShpSchitom};
    QToolButton *tabs[] = {ui->SbtnScshift, ui->SbtnSchitosagyoday, ui->SbtnSchitom};
    // The inactive colour is read from the text colour of LblDeactiveColor, a label used only to
    // hold that colour.
    Sckeikaku::PaintTabLook(shapes[tab], tabs[tab], active,
                            ui->LblDeactiveColor->palette().color(QPalette::WindowText));
}

void TFrmKeikaku::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs the first-show setup once; later shows, such as after a restore, skip it.
    if (m_formShown)
        return;
    m_formShown = true;
    FormShow();
}

void TFrmKeikaku::FormShow()
{
    Mkcommc::SetAppWindowParams(this);
    // The window opens on the shift view at DayIndex with no staff member chosen (0).
    m_shift->EnterView(DayIndex, 0);
    ui->PnlBackScshift->show();
    ui->PnlBackSchitosagyoday->hide();
    ui->PnlBackSchitom->hide();
    m_shown = 0;
    SetHeader();
    // FormResize also opens the palette for the shown view.
    FormResize();
}

void TFrmKeikaku::SetHeader()
{
    ui->LblGatudo->setText(Mkcommc::GetBusinessMonthText());
    ui->LblKikan->setText(QStringLiteral("(%1 ～ %2)")
                              .arg(ConfigBuffer->PeriodStart.toString(QStringLiteral("M/d")),
                                   ConfigBuffer->PeriodEnd.toString(QStringLiteral("M/d"))));
}

void TFrmKeikaku::SbtnScshiftClick(QObject *sender)
{
    ui->PnlTop->setFocus();
    QToolButton *tabs[] = {ui->SbtnScshift, ui->SbtnSchitosagyoday, ui->SbtnSchitom};
    QWidget *hosts[] = {ui->PnlBackScshift, ui->PnlBackSchitosagyoday, ui->PnlBackSchitom};
    int target = -1;
    for (int i = 0; i < 3; ++i)
        if (tabs[i] == sender)
            target = i;
    // Clicking the shown tab, an unknown sender, or a tab without a view does nothing.
    if (target < 0 || target == m_shown || !m_views[std::size_t(target)])
        return;
    // The chosen day and staff member carry over, so the new view opens at the same place.
    const TPlanView *from = m_views[std::size_t(m_shown)];
    const int day = from->CurrentDay();
    const int hito = from->CurrentHito();
    TPlanView *to = m_views[std::size_t(target)];
    PlanHint::Hide();
    to->EnterView(day, hito);
    // The palette stays open across the switch, reopened by the new view.
    if (KHitoKeikakuForm && KHitoKeikakuForm->isVisible())
        to->OpenPalette();
    // The new host is shown before the old one is hidden, so no moment has no view.
    hosts[target]->show();
    setTabLook(target, true);
    setTabLook(m_shown, false);
    hosts[m_shown]->hide();
    m_shown = target;
}

void TFrmKeikaku::SpbSaveClick()
{
    ui->PnlTop->setFocus();
    FloatingWindowManager2->HidePalette();
    SavePlanMonthNow();
    FloatingWindowManager2->RestorePalette();
}

void TFrmKeikaku::SpbForwardClick(QObject *sender)
{
    ui->PnlTop->setFocus();
    QWidget *view = m_views[std::size_t(m_shown)]->ViewForm();
    // Undo and redo keep the palette; the other buttons open dialogs.
    const bool keepPalette = sender == ui->SpbUndo || sender == ui->SpbRedo;
    if (!keepPalette)
        FloatingWindowManager2->HidePalette();
    ForwardClickByName(view, sender);
    if (!keepPalette)
        FloatingWindowManager2->RestorePalette();
    // Choosing a different day can change the business month and period that the header shows.
    if (sender == ui->SpbDaySelect)
        SetHeader();
}

void TFrmKeikaku::SpbShiftEditClick()
{
    ui->PnlTop->setFocus();
    // Makes the button a toggle: when the palette is showing, it only hides it.
    if (KHitoKeikakuForm && KHitoKeikakuForm->isVisible()) {
        KHitoKeikakuForm->hide();
        return;
    }
    SpbForwardClick(ui->SpbShiftEdit);
}

void TFrmKeikaku::SbtnConfigClick()
{
    ui->PnlTop->setFocus();
    FloatingWindowManager2->HidePalette();
    if (ShowPlanSettingDialog(this)) {
        QString error;
        if (!ConfigBuffer->LoadSystem(error))
            MKCommon->ErrorMsg(error);
        // Columns count quarter hours after the fixed column 0. For example, an offset of 8 gives
        // 8 × 4 + 1 = 33. The shift view (tab 0) is not scrolled.
        const int column = ConfigBuffer->GetStartHourOffset() * 4 + 1;
        if (m_shown != 0)
            m_views[std::size_t(m_shown)]->ScrollToColumn(column);
    }
    FloatingWindowManager2->RestorePalette();
}

void TFrmKeikaku::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_formShown)
        FormResize();
}

void TFrmKeikaku::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_formShown)
        FormResize();
}

void TFrmKeikaku::FormResize()
{
    Mkcommc::ClosePaletteIfMinimized(this);
    if (!isVisible() || isMinimized())
        return;
    // The palette comes with the window, and again after every resize.
    if (KHitoKeikakuForm && KHitoKeikakuForm->isVisible())
        KHitoKeikakuForm->hide();
    // Reopens the palette through the view's own shift-edit button, so it is placed against the
    // new size. The toggling SpbShiftEditClick is not used, because the palette was just hidden.
    ForwardClickByName(m_views[std::size_t(m_shown)]->ViewForm(), ui->SpbShiftEdit);
}

QRect TFrmKeikaku::PaletteRoom(int width)
{
    const std::array<QWidget *, 3> hosts = {ui->PnlBackScshift, ui->PnlBackSchitosagyoday,
                                             ui->PnlBackSchitom};
    for (QWidget *host : hosts)
        host->layout()->setContentsMargins(0, 0, std::max(width, 0), 0);
    if (width <= 0)
        return {};
    // Applies the new margins at once so the host's geometry below is current.
    layout()->activate();
    QWidget *shown = hosts[std::size_t(std::clamp(m_shown, 0, 2))];
    const QRect r = shown->rect();
    // A strip of the given width along the right edge of the shown host, in global coordinates.
    // For example, a host 800 wide with width 200 gives a strip from x = 600 to 799.
    return {shown->mapToGlobal(QPoint(r.right() + 1 - width, 0)), QSize(width, r.height())};
}

void TFrmKeikaku::closeEvent(QCloseEvent *event)
{
    // Unsaved changes are the menu window's question, after the screen closed.
    ui->PnlTop->setFocus();
    QDialog::closeEvent(event);
}

void ShowKeikaku(QWidget *owner, int dayIndex)
{
    // Without staff or work types there is nothing to plan, and the window is not opened.
    if (ConfigBuffer->HitoList.isEmpty() || ConfigBuffer->SagyoList.isEmpty())
        return;
    THiddenOwner hidden(owner);
    try {
        QelDataBuffer->ClearUndo();
        // The undo history starts empty with the loaded plan as its first state.
        QelDataBuffer->SaveUndo();
        // The destructor runs whether exec returns or throws: the window is deleted, the global
        // pointer cleared and undo emptied before any error is shown.
        struct Reset {
            ~Reset()
            {
                delete FrmKeikaku;
                FrmKeikaku = nullptr;
                QelDataBuffer->ClearUndo();
            }
        } reset;
        FrmKeikaku = new TFrmKeikaku(owner);
        FrmKeikaku->DayIndex = dayIndex;
        FrmKeikaku->exec();
    } catch (const std::exception &e) {
        // Errors of the project's Exception type show their own message; others show what().
        const auto *own = dynamic_cast<const Exception *>(&e);
        MKCommon->ErrorMsg(own ? own->Message() : QString::fromLocal8Bit(e.what()));
    }
}

void ForwardClickByName(QWidget *view, const QObject *sender)
{
    if (!view || !sender)
        return;
    const QString name = sender->objectName();
    // Searches the whole view tree, but acts only on the first button found with the sender's
    // exact name. Nothing happens when there is none.
    const auto buttons = view->findChildren<QAbstractButton *>(name);
    for (QAbstractButton *button : buttons) {
        if (button->objectName() != name)
            continue;
        if (const auto it = ClickHandlers.constFind(button); it != ClickHandlers.constEnd())
            runHandler(*it);
        else
            button->click();
        return;
    }
}

// --- the coloured hint -------------------------------------------------------

namespace {

QPointer<QLabel> HintLabel;
QRect HintArea;

} // namespace

QLabel *PlanHint::Label()
{
    if (!HintLabel) {
        // One shared frameless tool-tip window. Mouse events pass through it, so it does not take
        // hover from the grid beneath.
        HintLabel = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        HintLabel->setObjectName(QStringLiteral("PlanHint"));
        HintLabel->setAlignment(Qt::AlignCenter);
        HintLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return HintLabel;
}

void PlanHint::Show(const QString &text, const QColor &color, const QRect &area,
                    const QPoint &mouse)
{
    QLabel *label = Label();
    label->setText(text);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: black; border: 1px solid #808080; }")
            .arg(color.name()));
    // Sized to the text plus 6 pixels of padding on each side.
    const QSize size = label->fontMetrics().size(0, text) + QSize(12, 12);
    label->resize(size);
    HintArea = area;
    // With no area the hint hangs 20 pixels below the mouse; otherwise it is centred on the area.
    if (area.isEmpty())
        label->move(mouse + QPoint(0, 20));
    else
        label->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    label->show();
    label->raise();
}

void PlanHint::Hide()
{
    if (HintLabel)
        HintLabel->hide();
    HintArea = QRect();
}

void PlanHint::HideOutside(const QPoint &mouse)
{
    // An empty stored area contains no point, so a hint shown at the mouse is hidden on the first
    // call.
    if (HintLabel && HintLabel->isVisible() && !HintArea.contains(mouse))
        Hide();
}

bool PlanHint::FilterGridEvent(QObject *watched, QEvent *event,
                               std::initializer_list<TStringGrid *> grids,
                               const std::function<bool(TStringGrid *, const QPoint &)> &show)
{
    // Only tool-tip events on the viewports of the listed grids are handled. Returning true
    // consumes the event, so the grid's own tooltip does not show; returning false leaves it to
    // the grid.
    if (event->type() == QEvent::ToolTip) {
        for (TStringGrid *grid : grids)
            if (watched == grid->viewport() && show(grid, static_cast<QHelpEvent *>(event)->pos()))
                return true;
    } else if (event->type() == QEvent::Leave) {
        // Leaving a watched widget always hides the hint.
        Hide();
    }
    return false;
}

void PlanHint::Free()
{
    // HintLabel is a QPointer and becomes null here, so a later Label() builds a fresh label.
    delete HintLabel;
    HintArea = QRect();
}
