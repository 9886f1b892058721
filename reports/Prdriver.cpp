#include "reports/Prdriver.h"

#include "foundation/Mkutil3.h"
#include "foundation/Prcomm.h"
#include "platform/Exception.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Seams.h"

#include <QFile>
#include <QPrinter>

TReportForm::TReportForm(QWidget *owner) : QRMain(new TQuickRep(this)), m_owner(owner) {}

TReportForm::~TReportForm() = default;

namespace Prdriver {

namespace {

void showError(QWidget *owner, const QString &text)
{
    Seams::ShowMessage(owner,
                       {Seams::MessageKind::Error, QStringLiteral("エラー"), text, Seams::IdOk});
}

void kill()
{
    if (KickAndKill)
        KickAndKill->Kill();
}

// A job that failed leaves nothing that looks like a finished printout: the
// printer is told to abort and a PDF file that was begun is removed.
void discardJob(QPrinter &printer)
{
    printer.abort();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

// Steps 9 and 10: the report's pages as one job, on the report's paper, in
// the page range and copies chosen, each printed as soon as it is laid out.
// A page that fails ends the job after it.
bool printPages(QWidget *owner, TQuickRep &report, QPrinter &printer)
{
    bool printed = false;
    try {
        TPrintJob job(printer);
        job.Print(report);
        job.End();
        printed = true;
    } catch (const Exception &e) {
        discardJob(printer);
        showError(owner, e.Message());
    } catch (const std::exception &e) {
        discardJob(printer);
        showError(owner, QString::fromUtf8(e.what()));
    }
    report.FreePages();
    return printed;
}

} // namespace

bool PrintRun(QWidget *owner, QPageLayout::Orientation orientation, const QString &title,
              const FormFactory &makeForm, const HandOver &handOver)
{
    const QString waiterPath = Mkutil3::WaiterPath();
    std::unique_ptr<TReportForm> form;
    QPrinter printer(QPrinter::HighResolution);
    bool printed = false;
    try {
        form = makeForm(owner);
        // Where the pages go to a PDF file, its paper is the report's own.
        printer.setPageSize(QPageSize(form->QRMain->PaperSize));
        printer.setPageOrientation(orientation);
        if (PrintSeam::ExecPrintDialog(owner, printer)) {
            if (KickAndKill)
                KickAndKill->Kick(waiterPath, QStringLiteral("WAKEUP"));
            printer.setDocName(title);
            printer.setFullPage(true);
            form->Printer = &printer;
            if (handOver)
                handOver(*form);
            SetQRPrinterIndex(*form->QRMain, printer);
            printed = printPages(owner, *form->QRMain, printer);
        }
    } catch (const Exception &e) {
        showError(owner, e.Message());
    } catch (const std::exception &e) {
        showError(owner, QString::fromUtf8(e.what()));
    }
    kill();
    form.reset();
    return printed;
}

TQRLabel *CellLabel(TQRBand *band, const QString &name, const QRectF &rect, const QString &caption)
{
    auto *label = new TQRLabel(band, name, rect, caption);
    label->AutoSize = false;
    label->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return label;
}

QString ReportTitle(const QString &caption, const QString &design)
{
    return caption.isEmpty() ? design : caption;
}

} // namespace Prdriver
