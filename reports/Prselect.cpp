/*
 * Runs the print-selection dialog. It lists staff members or work types for the chosen mode, or
 * asks for a start date, and passes the choice to the matching report print function.
 * ShowPrintSelect checks that the configuration has staff members and work types, then shows
 * TFrmPRSelect modally. FormCreate sets up captions, icons and the list delegate, FormShow fills
 * the list on the first show, and BtnOKClick collects the selection and calls the print function
 * for the mode. The Drivers given to SetDrivers replace those print functions entry by entry, and
 * while a print runs the controls are disabled.
 */
#include "reports/Prselect.h"

#include "ui_Prselect.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "planning/Sckeikaku.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "reports/Prhito.h"
#include "reports/Prjissekim.h"
#include "reports/Prshift.h"
#include "reports/Pryotei.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Empty entries fall back to the built-in print functions in BtnOKClick.
Prselect::TDrivers Drivers;

// The list rows: staff members with their work type and employment type
// boxes, or work types with their colour.
class TSelectDelegate : public QStyledItemDelegate {
public:
    TSelectDelegate(TFrmPRSelect *dialog, QString unknown)
        : QStyledItemDelegate(dialog), m_dialog(dialog), m_unknown(std::move(unknown))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row is 18 pixels high; the colour boxes drawn in a row are sized from this height.
        return {option.rect.width(), 18};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        // The order of checks is focused selection, then plain selection, then alternating colours
        // for odd and even rows. The configured colours are BGR integers converted for Qt.
        const int bgr = selected && focused ? ColorSettings.FocusedColor
                        : selected          ? ColorSettings.SelectedColor
                        : index.row() % 2   ? ColorSettings.OddRowColor
                                            : ColorSettings.EvenRowColor;
        const QColor back = Fjutil::BgrToColor(bgr);
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, back);
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        // Each item's text is the decimal key that FormShow added.
        const int key = index.data().toString().toInt();
        const int h = r.height();
        // Mode 1 lists work types; every other mode paints staff rows.
        if (m_dialog->Mode() == 1)
            paintSagyo(painter, r, h, key, back);
        else
            paintHito(painter, option, r, h, key, back);
        painter->restore();
    }

private:
    void paintHito(QPainter *painter, const QStyleOptionViewItem &option, const QRect &r, int h,
                   int key, const QColor &back) const
    {
        // Each text starts as the dialog's unknown caption and each box as the row's background. A
        // staff member, work type or employment type missing from the configuration still draws a
        // full row.
        QString name = m_unknown, sagyoText = m_unknown, kubunText = m_unknown;
        QColor sagyoColor = back, kubunColor = back;
        THito hito;
        // Staff records are looked up with the dialog's value alongside the row's key.
        if (ConfigBuffer && ConfigBuffer->GetHito(m_dialog->Value(), key, hito)) {
            name = hito.HITO_NAME;
            TMSagyo sagyo;
            if (ConfigBuffer->GetSagyo(hito.MYSAGYO_NO, sagyo)) {
                sagyoText = sagyo.SAGYO_KIGO;
                sagyoColor = Fjutil::BgrToColor(sagyo.COLOR);
            }
            TMKubun kubun;
            if (ConfigBuffer->GetKubun(hito.KUBUN_NO, kubun)) {
                kubunText = kubun.KUBUN_KIGO;
                kubunColor = Fjutil::BgrToColor(kubun.COLOR);
            }
        }
        const QFontMetrics fm(option.font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          fm.elidedText(name, Qt::ElideRight, r.width()));
        // The two boxes start after 18 and 24 full-width characters, the same offsets FormCreate
        // uses for the column captions.
        const int w1 = fm.horizontalAdvance(QString(18, QChar(u'あ')));
        const int w2 = fm.horizontalAdvance(QString(24, QChar(u'あ')));
        for (const auto &[left, text, color] :
             {std::tuple{w1, sagyoText, sagyoColor}, std::tuple{w2, kubunText, kubunColor}}) {
            // Each box is inset 2 pixels and about as wide as the row is high. An 18-pixel row
            // gives a box of 15 by 14 pixels.
            const QRect box(QPoint(r.left() + left + 2, r.top() + 2),
                            QPoint(r.left() + left + h - 2, r.bottom() - 2));
            painter->fillRect(box, color);
            painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }

    void paintSagyo(QPainter *painter, const QRect &r, int h, int key, const QColor &back) const
    {
        QString text = m_unknown;
        QColor color = back;
        TMSagyo sagyo;
        if (ConfigBuffer && ConfigBuffer->GetSagyo(key, sagyo)) {
            // The row reads as symbol followed by the name in brackets.
            text = sagyo.SAGYO_KIGO + QStringLiteral(" (") + sagyo.SAGYO_NAME + QLatin1Char(')');
            color = Fjutil::BgrToColor(sagyo.COLOR);
        }
        painter->setBrush(color);
        // A rounded colour swatch at the row's start; the text begins h pixels in, just after it.
        painter->drawRoundedRect(
            QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + h - 3, r.bottom() - 3)), 2,
            2);
        const QRect textRect(QPoint(r.left() + h, r.top()), r.bottomRight());
        painter->drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }

    TFrmPRSelect *m_dialog;
    QString m_unknown;
};

} // namespace

TFrmPRSelect::TFrmPRSelect(QWidget *owner, int mode, const QString &key, int value)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmPRSelect>()), m_mode(mode), m_key(key),
      m_value(value)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(472, 333);
    connect(ui->CBSelectAll, &QCheckBox::clicked, this, [this] { CBSelectAllClick(); });
    connect(ui->BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(ui->BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // FormCreate runs in the constructor; filling the list waits for the first show.
    FormCreate();
}

TFrmPRSelect::~TFrmPRSelect() = default;

void TFrmPRSelect::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->LblHitoSho->setText(Mkcommc::ReplaceCategoryWords(ui->LblHitoSho->text()));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    QFont listFont = Report::GothicFont(9);
    listFont.setPixelSize(12);
    ui->LBSelect->setFont(listFont);
    // The delegate's text for entries missing from the configuration is taken from the
    // LblCaption03 label.
    ui->LBSelect->setItemDelegate(new TSelectDelegate(this, ui->LblCaption03->text()));
    // The column captions over the two boxes of a staff row.
    const QFontMetrics fm(listFont);
    // The captions sit in the panel above the list, so the difference of the two frame widths
    // keeps them over the boxes the delegate draws.
    const int frame = ui->LBSelect->frameWidth() - ui->PnlHito->frameWidth();
    ui->LblHitoSho->move(frame + fm.horizontalAdvance(QString(18, QChar(u'あ'))), 1);
    ui->LblHitoKubun->move(frame + fm.horizontalAdvance(QString(24, QChar(u'あ'))), 1);
    m_mayClose = true;
}

void TFrmPRSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show; later shows keep the list and its selection.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmPRSelect::FormShow()
{
    const QList<int> *list = nullptr;
    // Modes 0 and 4 list staff members and show their caption panel. Mode 1 lists work types after
    // sorting them. Mode 3 shows a date picker instead of the list.
    if (m_mode == 0 || m_mode == 4) {
        ui->LblCaption->setText(ui->LblCaption01->text());
        list = &ConfigBuffer->HitoList;
        ui->PnlHito->show();
    } else if (m_mode == 1) {
        ConfigBuffer->SortSagyoList();
        ui->LblCaption->setText(ui->LblCaption02->text());
        list = &ConfigBuffer->SagyoList;
    } else if (m_mode == 3) {
        ui->LblCaption->setText(ui->LblCaption04->text());
        // In mode 3 m_value is a day of the configuration; in mode 1 it is passed to the
        // shift-plan print instead.
        ui->DtpHibiSagyoFrom->setDate(ConfigBuffer->DayToDate(m_value));
        ui->PnlHibiSagyo->show();
        ui->LBSelect->hide();
        ui->CBSelectAll->hide();
        ui->DtpHibiSagyoFrom->setFocus();
    }
    if (list && !ui->LBSelect->isHidden()) {
        ui->LBSelect->clear();
        for (int no : *list)
            ui->LBSelect->addItem(QString::number(no));
        // The key selects its row only on an exact text match, so an empty or absent key leaves
        // nothing selected. NoUpdate moves the current item without touching the selection.
        const auto found = ui->LBSelect->findItems(m_key, Qt::MatchExactly);
        if (!m_key.isEmpty() && !found.isEmpty()) {
            found.first()->setSelected(true);
            ui->LBSelect->setCurrentItem(found.first(), QItemSelectionModel::NoUpdate);
        }
    }
    // The work-type list is sorted again whatever the mode.
    ConfigBuffer->SortSagyoList();
}

void TFrmPRSelect::CBSelectAllClick()
{
    if (ui->CBSelectAll->isChecked())
        ui->LBSelect->selectAll();
    else
        ui->LBSelect->clearSelection();
}

void TFrmPRSelect::setControlsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->LBSelect, ui->BtnOK, ui->BtnCancel,
                                                       ui->CBSelectAll, ui->DtpHibiSagyoFrom})
        w->setEnabled(enabled);
    // m_mayClose follows the controls, so it is false exactly while they are disabled.
    m_mayClose = enabled;
}

void TFrmPRSelect::BtnOKClick()
{
    QStringList keys;
    if (!ui->LBSelect->isHidden()) {
        // The selected keys in list order, not in the order they were picked.
        for (int i = 0; i < ui->LBSelect->count(); ++i)
            if (ui->LBSelect->item(i)->isSelected())
                keys.append(ui->LBSelect->item(i)->text());
        // An empty selection shows the message and keeps the dialog open without printing.
        if (keys.isEmpty()) {
            MKCommon->InfoMsg(ui->LblMsg01->text());
            ui->LBSelect->setFocus();
            return;
        }
    }
    // Disabled before the print function runs, so no second click or close can start while this
    // print is active.
    setControlsEnabled(false);
    try {
        switch (m_mode) {
        case 0:
            (Drivers.HitoMonth ? Drivers.HitoMonth : PrintHitoMonth)(this, keys);
            break;
        case 1:
            (Drivers.ShiftPlan ? Drivers.ShiftPlan : PrintShiftPlan)(this, keys, m_value);
            break;
        case 3: {
            // The week runs from the chosen date through the sixth day after it, seven days in
            // all; mode 3 passes no keys.
            const QDate first = ui->DtpHibiSagyoFrom->date();
            (Drivers.YoteiWeek ? Drivers.YoteiWeek : PrintYoteiWeek)(this, first, first.addDays(6));
            break;
        }
        case 4:
            (Drivers.JissekiMonth ? Drivers.JissekiMonth : PrintJissekiMonth)(this, keys);
            break;
        default:
            break;
        }
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
    // Whatever the driver did, the dialog can be used and closed again.
    setControlsEnabled(true);
}

void TFrmPRSelect::BtnCancelClick()
{
    close();
}

void TFrmPRSelect::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmPRSelect::reject()
{
    // Esc while a report prints is refused like the close box.
    if (FormCloseQuery())
        QDialog::reject();
}

namespace Prselect {

void SetDrivers(const TDrivers &drivers)
{
    // Copies the whole set, so any entry left empty reverts to its built-in function.
    Drivers = drivers;
}

void ShowPrintSelect(QWidget *owner, int mode, const QString &key, int value)
{
    // Without a configuration, work types or staff members, the dialog is not opened at all.
    if (!ConfigBuffer || ConfigBuffer->SagyoList.isEmpty() || ConfigBuffer->HitoList.isEmpty())
        return;
    // The plan views' hint stays away while the dialog is open.
    PlanHint::Hide();
    try {
        // The dialog lives on the stack and is destroyed when exec returns. Errors from building
        // or running it are shown as messages rather than passed on.
        TFrmPRSelect dialog(owner, mode, key, value);
        dialog.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
    // The hint is hidden again once the dialog has closed.
    PlanHint::Hide();
}

} // namespace Prselect
