/*
 * Prints pay slips from the slip screen: the open slip, or the stored slips of a batch chosen in a
 * dialog. The dialog lists staff numbers and draws each row with the member's management number
 * and name. On OK it passes the selected numbers to printBatch, which asks for a printer.
 * PrintBatch then loads each member through the source's LoadSavedSlip and adds pages to one job,
 * singly through TFrmPRKyuyo or four at a time through TFrmPRKyuyo2. Members that could not be
 * loaded are collected and named in one message after the job. ListedVersion chooses the staff
 * version that names a member, both in the list and in that message.
 */
#include "results/Prkyuyobat.h"

#include "ui_Prkyuyobat.h"

#include "foundation/Confbuf.h"
#include "foundation/Prcomm.h"
#include "platform/Exception.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Waitcursor.h"
#include "results/Kyuyoclass.h"
#include "results/Prkyuyo.h"
#include "results/Prkyuyo2.h"

#include <QPainter>
#include <QPrinter>

namespace {

// "管理番号 氏名" of the member as the slip screen lists it.
QString staffText(int hitoNo, const Kyuyostore::TSlipPeriod &period)
{
    const THito *version =
        ConfigBuffer ? Prkyuyobat::ListedVersion(*ConfigBuffer, period, hitoNo) : nullptr;
    if (!version)
        return QStringLiteral("スタッフ番号 %1").arg(hitoNo);
    // Trimming drops the joining space when either the number or the name is empty.
    return (version->KANRI_NO + QLatin1Char(' ') + version->HITO_NAME).trimmed();
}

// Asks for the printer of a batch: the paper of the layout, copies collated.
bool askPrinter(QWidget *owner, QPrinter &printer, QPageLayout::Orientation orientation)
{
    // Set before the dialog so it opens with the layout's paper and orientation.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    if (!PrintSeam::ExecPrintDialog(owner, printer))
        return false;
    printer.setDocName(QStringLiteral("給与明細書"));
    // Page coordinates then start at the paper corner rather than at the printable area.
    printer.setFullPage(true);
    // All slips once, then all again: the copies are always collated.
    printer.setCollateCopies(true);
    return true;
}

void printBatch(QWidget *owner, const QStringList &hitoNos, const Prkyuyobat::TSlipSource &source,
                bool fourPerPage)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(owner, printer, fourPerPage ? QPageLayout::Landscape : QPageLayout::Portrait))
        return;
    Prkyuyobat::TBatchResult result;
    try {
        TWaitCursor busy;
        TPrintJob job(printer, QStringLiteral("給与明細書"));
        result = Prkyuyobat::PrintBatch(job, hitoNos, source, fourPerPage);
        // Ending the job only after at least one slip was added means an all-failed batch sends
        // nothing to the printer.
        if (result.Printed > 0)
            job.End();
    } catch (const Exception &e) {
        Prbatchdlg::ShowError(e.Message());
        // After an exception the left-out list is not shown.
        return;
    }
    if (result.LeftOut.isEmpty())
        return;
    const QString head = result.Printed > 0
                             ? QStringLiteral("次のスタッフの給与明細書は印刷できませんでした。")
                             : QStringLiteral("印刷できる給与明細書がありません。次のスタッフの給与"
                                              "明細書を読み込めませんでした。");
    Prbatchdlg::ShowInfo(head + QLatin1Char('\n') + result.LeftOut.join(QLatin1Char('\n')));
}

} // namespace

namespace Prkyuyobat {

const THito *ListedVersion(const TConfigBuffer &cache, const Kyuyostore::TSlipPeriod &period,
                           int hitoNo)
{
    const THito *any = nullptr;
    // The loop is clamped to the days the cache holds; when the two ranges do not overlap, from is
    // after to and the result is null.
    const QDate from = std::max(period.First, cache.PeriodStart);
    const QDate to = std::min(period.Last, cache.PeriodEnd);
    for (QDate date = from; date.isValid() && date <= to; date = date.addDays(1)) {
        const THito *version = cache.FindHito(cache.DateToDay(date), hitoNo);
        // Days before a member's first revision hold a blank stand-in dated
        // at that revision: no version of the day.
        if (!version || version->YYYYMMDD > date)
            continue;
        // A daily period returns its first day with a version. A monthly one returns the first
        // monthly-paid day, e.g. daily pay until the 10th and monthly from the 11th gives the
        // 11th's version. When no day is monthly-paid, the version of the earliest day found is
        // returned.
        if (!period.Monthly || version->TSUKIBARAI == 1)
            return version;
        if (!any)
            any = version;
    }
    return any;
}

TBatchResult PrintBatch(TPrintJob &job, const QStringList &hitoNos, const TSlipSource &source,
                        bool fourPerPage)
{
    TBatchResult result;
    // Only the one-per-page form gets the " 給与明細書" suffix; the four-slip columns print their own
    // fixed heading.
    const QString title = Prkyuyo::SlipTitle(source.Period, !fourPerPage);
    // Built once and reused for every member; one-per-page uses only slot 0.
    std::array<TKyuyoClass, 4> slips;
    for (TKyuyoClass &slip : slips)
        Kyuyoclass::BuildSlipSet(slip);
    std::unique_ptr<TFrmPRKyuyo> one;
    std::unique_ptr<TFrmPRKyuyo2> four;
    if (fourPerPage)
        four = std::make_unique<TFrmPRKyuyo2>(nullptr);
    else
        one = std::make_unique<TFrmPRKyuyo>(nullptr);

    // Loads a member into the slot's set, cleared first, so that nothing of
    // an earlier member stays behind; false leaves the member out.
    const auto load = [&](int hitoNo, TKyuyoClass &slip) {
        slip.ClearValues();
        QString error;
        const Kyuyostore::TLoadResult loaded =
            source.LoadSavedSlip ? source.LoadSavedSlip(QString::number(hitoNo), slip, error)
                                 : Kyuyostore::TLoadResult::None;
        if (loaded == Kyuyostore::TLoadResult::Stored)
            return true;
        // Wipes whatever a failed load wrote, so the next member placed in this slot starts clean.
        slip.ClearValues();
        QString text = staffText(hitoNo, source.Period);
        text += loaded == Kyuyostore::TLoadResult::Failed
                    ? QStringLiteral("（読み込みエラー：%1）").arg(error)
                    : QStringLiteral("（保存された明細書がありません）");
        result.LeftOut.append(text);
        return false;
    };

    int filled = 0;
    const auto printPage = [&]() {
        std::array<const TKyuyoClass *, 4> page{};
        std::array<bool, 4> empty{};
        for (int i = 0; i < 4; ++i) {
            page[size_t(i)] = &slips[size_t(i)];
            // Slots from filled on are printed empty. With six members, for example, the second
            // page has slots 3 and 4 empty, and the stale values from page one never print.
            empty[size_t(i)] = i >= filled;
        }
        PrintFourSlips(*four, page, empty, title, job);
        filled = 0;
    };
    for (const QString &text : hitoNos) {
        bool ok = false;
        const int hitoNo = text.toInt(&ok);
        // Non-numeric or negative entries are skipped silently and do not appear in LeftOut.
        if (!ok || hitoNo < 0)
            continue;
        // A failed load leaves filled unchanged, so the next member takes the same slot.
        TKyuyoClass &slip = slips[size_t(fourPerPage ? filled : 0)];
        if (!load(hitoNo, slip))
            continue;
        ++result.Printed;
        if (!fourPerPage) {
            PrintSlip(*one, slip, title, job);
            continue;
        }
        if (++filled == 4)
            printPage();
    }
    // Prints the last, partly filled page.
    if (fourPerPage && filled > 0)
        printPage();
    return result;
}

} // namespace Prkyuyobat

void PrintOpenSlip(QWidget *owner, const TKyuyoClass &slip, const Kyuyostore::TSlipPeriod &period)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(owner, printer, QPageLayout::Portrait))
        return;
    try {
        TWaitCursor busy;
        TFrmPRKyuyo report(owner);
        SetQRPrinterIndex(*report.QRMain, printer);
        TPrintJob job(printer, QStringLiteral("給与明細書"));
        PrintSlip(report, slip, Prkyuyo::SlipTitle(period, true), job);
        job.End();
    } catch (const Exception &e) {
        Prbatchdlg::ShowError(e.Message());
    }
}

void PrintSlipsOnePerPage(QWidget *owner, const QStringList &hitoNos,
                          const Prkyuyobat::TSlipSource &source)
{
    printBatch(owner, hitoNos, source, false);
}

void PrintSlipsFourPerPage(QWidget *owner, const QStringList &hitoNos,
                           const Prkyuyobat::TSlipSource &source)
{
    printBatch(owner, hitoNos, source, true);
}

void ShowPaySlipBatchPrint(QWidget *owner, const QStringList &hitoNos,
                           const Prkyuyobat::TSlipSource &source)
{
    // Without a loaded configuration, or with its HitoList or SagyoList empty, no dialog opens.
    if (!ConfigBuffer || ConfigBuffer->HitoList.isEmpty() || ConfigBuffer->SagyoList.isEmpty())
        return;
    try {
        TFrmPRKyuyobat dialog(owner, source);
        // Items are the staff numbers as text; BtnOKClick passes these texts back, and PrintBatch
        // parses them.
        dialog.Form()->LBSelect->addItems(hitoNos);
        dialog.exec();
    } catch (const Exception &e) {
        Prbatchdlg::ShowError(e.Message());
    }
}

TFrmPRKyuyobat::TFrmPRKyuyobat(QWidget *owner, const Prkyuyobat::TSlipSource &source)
    : TPrintBatchDialog(owner), ui(std::make_unique<Ui::TFrmPRKyuyobat>()), m_source(source)
{
    ui->setupUi(this);
    setupBatch(ui->LBSelect, ui->CBSelectAll, ui->BtnOK, ui->BtnCancel);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFrmPRKyuyobat::BtnOKClick);
}

TFrmPRKyuyobat::~TFrmPRKyuyobat() = default;

QStringList TFrmPRKyuyobat::ItemTexts(int index) const
{
    const QListWidgetItem *item = ui->LBSelect->item(index);
    // A missing item (index out of range) or a text that is not a number finds no version and
    // yields the "?" row.
    const THito *version =
        item && ConfigBuffer
            ? Prkyuyobat::ListedVersion(*ConfigBuffer, m_source.Period, item->text().toInt())
            : nullptr;
    if (!version)
        return {QString(), QString(), QStringLiteral("?")};
    // right(5) pads to five places, e.g. index 12 gives "   13".
    return {(QStringLiteral("    ") + QString::number(index + 1)).right(5), version->KANRI_NO,
            version->HITO_NAME};
}

void TFrmPRKyuyobat::LBSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    const QRect rect = option.rect;
    painter->save();
    paintItemBackground(painter, option, index);
    const QStringList texts = ItemTexts(index.row());
    const QFontMetrics metrics(painter->font());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(rect, flags | Qt::AlignLeft,
                      metrics.elidedText(texts[0], Qt::ElideRight, rect.width()));
    // Every row measures the same five figures, so that the columns stay
    // aligned in a proportional font.
    const int noLeft = rect.left() + metrics.horizontalAdvance(QStringLiteral("00000ああ")) + 2;
    // The management-number column is twelve "あ" widths on every row, less 4 pixels of spacing.
    const int noWidth = metrics.horizontalAdvance(QString(12, QChar(0x3042))) - 4;
    painter->drawText(QRect(noLeft, rect.top(), noWidth, rect.height()), flags | Qt::AlignLeft,
                      metrics.elidedText(texts[1], Qt::ElideRight, noWidth));
    // The name takes the rest of the row, up to 2 pixels from the right edge.
    const QRect nameRect(noLeft + noWidth + 2, rect.top(),
                         rect.right() - 2 - (noLeft + noWidth + 2), rect.height());
    painter->drawText(nameRect, flags | Qt::AlignLeft,
                      metrics.elidedText(texts[2], Qt::ElideRight, nameRect.width()));
    painter->restore();
}

void TFrmPRKyuyobat::BtnOKClick()
{
    QStringList chosen;
    // Collected in list order, not in the order they were selected.
    for (int i = 0; i < ui->LBSelect->count(); ++i)
        if (ui->LBSelect->item(i)->isSelected())
            chosen.append(ui->LBSelect->item(i)->text());
    if (chosen.isEmpty()) {
        Prbatchdlg::ShowInfo(ui->LblNoSelection->text());
        ui->LBSelect->setFocus();
        return;
    }
    // Input stays disabled while the printer dialog and the job run, and is re-enabled only after
    // printing returns.
    SetInputEnabled(false);
    // The checked radio button selects four slips per page; otherwise one per page.
    if (ui->RbtnGroup->isChecked())
        PrintSlipsFourPerPage(this, chosen, m_source);
    else
        PrintSlipsOnePerPage(this, chosen, m_source);
    SetInputEnabled(true);
}
