/*
 * Results area window that hosts four forms as tabs under one toolbar. FormCreate builds each form
 * through the tab maker, or makeDefaultTab when none is set, and puts it on its panel, with only
 * the results entry panel visible at first. A tab button click first asks the visible tab's
 * CanLeave, then swaps the tab looks, runs the target's Show, swaps the panels and switches the
 * month and year header panels. Print, month and year buttons are passed on by object name to the
 * visible tab when servesButton allows it. ShowJisseki runs the window modally and keeps
 * FrmJisseki set only while it is open.
 */
#include "results/Scjisseki.h"

#include "ui_Scjisseki.h"

#include "foundation/Confbuf.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Resbitmap.h"
#include "foundation/Resmodule.h"
#include "planning/Sckeikaku.h"
#include "planning/Scnenkan.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"
#include "results/Scdaityo.h"
#include "results/Scjissekim.h"
#include "results/Scjissekisettingdlg.h"
#include "results/Sckyuyo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// ShowJisseki sets FrmJisseki for the run; FormCreate sets FrmKyuyo to the pay-slip tab's form and
// FormDestroy clears it.
TFrmJisseki *FrmJisseki = nullptr;
TFrmKyuyo *FrmKyuyo = nullptr;

using Scjisseki::TTab;

namespace {

// Empty until SetTabMaker gives it a maker; FormCreate then falls back to makeDefaultTab.
Scjisseki::TTabMaker TabMaker;

// The Show and CanLeave closures capture the form pointer, so they may only run until FormDestroy
// deletes that form.
Scjisseki::TTabForm makeDefaultTab(TTab tab, QWidget *parent, std::function<void(bool)> setBusy)
{
    switch (tab) {
    case Scjisseki::TabJissekim: {
        auto *form = new TFrmJissekiMonth(parent);
        return {form, [form] { form->FormShow(); }, [form] { return form->QuerySave(); }};
    }
    case Scjisseki::TabKyuyo: {
        auto *form = new TFrmKyuyo(parent);
        // The pay slips have no leave check, so switching away from them or closing never asks
        // them.
        return {form, [form] { form->FormShow(); }, {}};
    }
    case Scjisseki::TabDaityo: {
        auto *form = new TFrmDaityo(parent);
        return {form, [form] { form->FormShow(); }, [form] { return form->CanLeave(); }};
    }
    default:
        // The graph computes on its own SpbShow, which the area clicks.
        return {new TFrmNenkan(parent, std::move(setBusy)), {}, {}};
    }
}

// The two glyphs of the tab buttons: a plain dot for the tabs not shown, a
// white arrow on the active tab's orange.
QIcon tabGlyph(bool active)
{
    // A 22 by 22 transparent pixmap; the active glyph is a right-pointing triangle, the inactive
    // one a small grey circle.
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (active) {
        p.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
        p.setBrush(Qt::white);
        QPainterPath arrow;
        arrow.moveTo(7, 4);
        arrow.lineTo(17, 11);
        arrow.lineTo(7, 18);
        arrow.closeSubpath();
        p.drawPath(arrow);
    } else {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(QColor(0xE8, 0xE8, 0xE8));
        p.drawEllipse(QRectF(6, 6, 10, 10));
    }
    return QIcon(pixmap);
}

// Which tabs have a button of the toolbar button's name.
bool servesButton(TTab tab, const QString &name)
{
    // Print is passed to every tab, the month button only to the two monthly tabs and the year
    // buttons only to the two yearly tabs; any other name is not passed on.
    if (name == u"SpbPrint")
        return true;
    if (name == u"SpbDaySelect")
        return tab == Scjisseki::TabJissekim || tab == Scjisseki::TabKyuyo;
    if (name == u"SbtnPrevYear" || name == u"SbtnNextYear")
        return tab == Scjisseki::TabDaityo || tab == Scjisseki::TabNenkan;
    return false;
}

// The results entry and the pay slips go by month, the ledger and the graph
// by year.
bool showsYear(TTab tab)
{
    return tab == Scjisseki::TabDaityo || tab == Scjisseki::TabNenkan;
}

} // namespace

void Scjisseki::SetTabMaker(TTabMaker maker)
{
    // FormCreate reads TabMaker when a window is built, so a new maker acts on areas created
    // afterwards.
    TabMaker = std::move(maker);
}

TFrmJisseki::TFrmJisseki(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmJisseki>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Each tab button passes itself, so SbtnScJissekimClick finds the target by comparing against
    // its own button list.
    for (QToolButton *tab :
         {ui->SbtnScJissekim, ui->SbtnScKyuyo, ui->SbtnScDaityo, ui->SbtnScNenkan})
        connect(tab, &QToolButton::clicked, this, [this, tab] { SbtnScJissekimClick(tab); });
    connect(ui->SpbClose, &QToolButton::clicked, this, [this] {
        // Moving the focus to the top panel first lets an open cell editor of a tab close and
        // deliver its text before the window closes.
        ui->PnlTop->setFocus();
        close();
    });
    for (QToolButton *b : {ui->SpbDaySelect, ui->SpbPrint, ui->SbtnPrevYear, ui->SbtnNextYear})
        connect(b, &QToolButton::clicked, this, [this, b] { SpbForwardClick(b); });
    connect(ui->SbtnConfig, &QToolButton::clicked, this, [this] { SbtnConfigClick(); });
    connect(ui->SpbHelp, &QToolButton::clicked, this, [this] {
        ui->PnlTop->setFocus();
        Mkcommc::PressHelpKey();
    });
    FormCreate();
}

TFrmJisseki::~TFrmJisseki()
{
    FormDestroy();
}

void TFrmJisseki::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    const struct {
        QToolButton *button;
        const char *glyph;
    } glyphs[] = {{ui->SpbClose, "CLOSE"},      {ui->SpbPrint, "PRINT"},
                  {ui->SbtnConfig, "SETTING"},  {ui->SpbHelp, "HELP"},
                  {ui->SpbDaySelect, "CHANGE"}, {ui->SbtnPrevYear, "LEFT"},
                  {ui->SbtnNextYear, "RIGHT"}};
    for (const auto &g : glyphs)
        g.button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(g.glyph)));
    // With no resource module the title picture is left as the form designed it.
    if (RSB) {
        try {
            QPixmap title;
            RSB->Get(title, QStringLiteral("VER03"));
            ui->ImgTitle->setPixmap(title);
        } catch (const Exception &) {
            ui->ImgTitle->clear(); // the title picture is decoration only
        }
    }
    QWidget *panels[] = {ui->PnlBackScJissekim, ui->PnlBackScKyuyo, ui->PnlBackScDaityo,
                         ui->PnlBackScNenkan};
    const auto setBusy = [this](bool busy) { SetBusy(busy); };
    // Each form is made with its panel as parent; Qt::Widget flags make a form that was built as a
    // window sit inside the panel's layout.
    for (int i = 0; i < Scjisseki::TabCount; ++i) {
        const TTab tab = TTab(i);
        m_tabs[std::size_t(i)] =
            TabMaker ? TabMaker(tab, panels[i], setBusy) : makeDefaultTab(tab, panels[i], setBusy);
        QWidget *form = m_tabs[std::size_t(i)].Form;
        form->setWindowFlags(Qt::Widget);
        panels[i]->layout()->addWidget(form);
        // Only the results entry panel starts visible, matching the initial m_shown of
        // TabJissekim.
        panels[i]->setVisible(tab == Scjisseki::TabJissekim);
    }
    // qobject_cast gives null when a tab maker put some other kind of form on the pay-slip tab.
    FrmKyuyo = qobject_cast<TFrmKyuyo *>(m_tabs[Scjisseki::TabKyuyo].Form);
    MKCommon->SetFormSizeMax(this);
    for (int i = 0; i < Scjisseki::TabCount; ++i)
        setTabLook(TTab(i), i == Scjisseki::TabJissekim);
    // Enter on the pay-slip tab moves on instead of pressing a default button.
    qApp->installEventFilter(this);
}

void TFrmJisseki::FormDestroy()
{
    qApp->removeEventFilter(this);
    for (auto &tab : m_tabs) {
        // Forms are deleted here, before the panels go, and their entries emptied so that no Show
        // or CanLeave closure reaches a deleted form.
        delete tab.Form;
        tab = {};
    }
    FrmKyuyo = nullptr;
}

void TFrmJisseki::setTabLook(TTab tab, bool active)
{
    QFrame *shapes[] = {ui->ShpScJissekim, ui->ShpScKyuyo, ui->ShpScDaityo, ui->ShpScNenkan};
    QToolButton *buttons[] = {ui->SbtnScJissekim, ui->SbtnScKyuyo, ui->SbtnScDaityo,
                              ui->SbtnScNenkan};
    Sckeikaku::PaintTabLook(shapes[tab], buttons[tab], active,
                            ui->LblDeactiveColor->palette().color(QPalette::WindowText),
                            QStringLiteral("border: 1px solid #a0a0a0; border-radius: 8px; "));
    buttons[tab]->setIcon(tabGlyph(active));
}

void TFrmJisseki::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs once, at the first show of the window.
    if (m_formShown)
        return;
    m_formShown = true;
    FormShow();
}

void TFrmJisseki::FormShow()
{
    Mkcommc::SetAppWindowParams(this);
    // Every form is shown, but only the visible tab's panel is, and only that tab gets its Show
    // refresh.
    for (const auto &tab : m_tabs)
        tab.Form->show();
    if (const auto &show = m_tabs[std::size_t(m_shown)].Show)
        show();
    SetHeader();
}

void TFrmJisseki::SetHeader()
{
    ui->LblGatudo->setText(Mkcommc::GetBusinessMonthText());
    const QString dayFormat = QStringLiteral("m/d");
    ui->LblKikan->setText(QStringLiteral("(%1 ～ %2)")
                              .arg(Era::FormatDateTime(dayFormat, ConfigBuffer->PeriodStart),
                                   Era::FormatDateTime(dayFormat, ConfigBuffer->PeriodEnd)));
    ui->LblNendo->setText(
        Era::FormatDateTime(QStringLiteral("ggge'年分'"), QDate(ConfigBuffer->Year, 1, 1)));
}

bool TFrmJisseki::canLeave(TTab tab) const
{
    const auto &check = m_tabs[std::size_t(tab)].CanLeave;
    // A tab without a check can always be left.
    return !check || check();
}

void TFrmJisseki::SbtnScJissekimClick(QObject *sender)
{
    ui->PnlTop->setFocus();
    const QObject *buttons[] = {ui->SbtnScJissekim, ui->SbtnScKyuyo, ui->SbtnScDaityo,
                                ui->SbtnScNenkan};
    QWidget *panels[] = {ui->PnlBackScJissekim, ui->PnlBackScKyuyo, ui->PnlBackScDaityo,
                         ui->PnlBackScNenkan};
    int target = -1;
    for (int i = 0; i < Scjisseki::TabCount; ++i)
        if (buttons[i] == sender)
            target = i;
    // A click on the visible tab's own button, or from an unknown sender, does nothing.
    if (target < 0 || target == m_shown)
        return;
    // A refusing tab keeps the panels, the tab looks and m_shown unchanged.
    if (!canLeave(m_shown))
        return;
    const TTab from = m_shown;
    const TTab to = TTab(target);
    setTabLook(to, true);
    setTabLook(from, false);
    // The target's Show runs before its panel appears, so the panel comes up refreshed.
    if (const auto &show = m_tabs[std::size_t(to)].Show)
        show();
    panels[to]->show();
    panels[from]->hide();
    m_shown = to;
    // The month and year panels swap only between a monthly and a yearly tab; e.g. ledger to graph
    // leaves both as they are.
    if (showsYear(from) != showsYear(to)) {
        ui->PnlMonth->setVisible(!showsYear(to));
        ui->PnlYear->setVisible(showsYear(to));
    }
    // A temporary QObject named SpbShow carries the name the graph's button goes by, so every
    // switch to the graph recomputes it.
    if (to == Scjisseki::TabNenkan) {
        QObject show;
        show.setObjectName(QStringLiteral("SpbShow"));
        ForwardClickByName(m_tabs[std::size_t(to)].Form, &show);
    }
}

void TFrmJisseki::SpbForwardClick(QAbstractButton *sender)
{
    ui->PnlTop->setFocus();
    // Buttons the visible tab does not serve are ignored, and the header is then not read again
    // either.
    if (!servesButton(m_shown, sender->objectName()))
        return;
    ForwardClickByName(m_tabs[std::size_t(m_shown)].Form, sender);
    // The header is read again from the cache after every forwarded click.
    SetHeader();
}

void TFrmJisseki::SbtnConfigClick()
{
    ui->PnlTop->setFocus();
    // The system settings are reloaded only when the settings dialog returns true; a load failure
    // is shown and the window stays open.
    if (!ShowJissekiSettingDialog(this))
        return;
    QString error;
    if (!ConfigBuffer->LoadSystem(error))
        MKCommon->ErrorMsg(error);
}

void TFrmJisseki::SetBusy(bool busy)
{
    // Results settings and help are not in this list, so they stay usable while busy.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->SpbClose, ui->SbtnScJissekim, ui->SbtnScKyuyo, ui->SbtnScDaityo, ui->SbtnScNenkan,
             ui->SpbDaySelect, ui->SbtnPrevYear, ui->SbtnNextYear, ui->SpbPrint})
        w->setEnabled(!busy);
}

void TFrmJisseki::reject()
{
    ui->PnlTop->setFocus();
    // A busy tab keeps the window; so does a tab that refuses to be left.
    if (!ui->SpbClose->isEnabled())
        return;
    // Only the results entry and the ledger are asked here; a tab maker's check on the other two
    // tabs is not consulted on closing.
    if ((m_shown == Scjisseki::TabJissekim || m_shown == Scjisseki::TabDaityo) &&
        !canLeave(m_shown))
        return;
    QDialog::reject();
}

void TFrmJisseki::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Mkcommc::ClosePaletteIfMinimized(this);
}

void TFrmJisseki::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels inside a tab; it never closes the whole area.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmJisseki::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the whole application, so it acts only while the pay-slip tab is
    // shown and the key's widget lies inside this window; returning true swallows the Enter after
    // the focus has moved.
    if (event->type() == QEvent::KeyPress && m_shown == Scjisseki::TabKyuyo) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget &&
            isAncestorOf(widget)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowJisseki(QWidget *owner, int day)
{
    // Nothing opens when the cached month has no staff or no work types.
    if (ConfigBuffer->HitoList.isEmpty() || ConfigBuffer->SagyoList.isEmpty())
        return;
    THiddenOwner hidden(owner);
    FrmJisseki = nullptr;
    try {
        // Reset's destructor runs on a normal return and on an exception alike, deleting the area
        // and clearing FrmJisseki before the catch shows the error.
        struct Reset {
            ~Reset()
            {
                delete FrmJisseki;
                FrmJisseki = nullptr;
            }
        } reset;
        FrmJisseki = new TFrmJisseki(owner);
        FrmJisseki->Day = day;
        FrmJisseki->exec();
    } catch (const std::exception &e) {
        // The program's own Exception shows its Message; any other std::exception shows its what()
        // text in the local encoding.
        const auto *own = dynamic_cast<const Exception *>(&e);
        MKCommon->ErrorMsg(own ? own->Message() : QString::fromLocal8Bit(e.what()));
    }
}
