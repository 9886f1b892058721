/*
 * Sends every print dialog through one function: a test's responder when one is set, else a PDF
 * file request when no printer is installed, else QPrintDialog.
 */
#include "platform/PrintSeam.h"

#include "platform/Seams.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrintSeam {

namespace {
PrintResponder &printResponder()
{
    static PrintResponder responder;
    return responder;
}
} // namespace

void SetPrintResponder(PrintResponder responder)
{
    printResponder() = std::move(responder);
}

bool AskPdfFile(QWidget *parent, QPrinter &printer)
{
    const Seams::FileRequest request{Seams::FileDialogKind::Save,
                                     QStringLiteral("PDFファイルに印刷"), QDir::homePath(),
                                     QStringLiteral("PDFファイル (*.pdf)")};
    QString path = Seams::AskFile(parent, request);
    if (path.isEmpty())
        return false;
    // The ending is added only when missing in any letter case, so "Report.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

bool ExecPrintDialog(QWidget *parent, QPrinter &printer)
{
    // An installed responder replaces both the dialog and the PDF route.
    if (printResponder())
        return printResponder()(parent, printer);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return AskPdfFile(parent, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace PrintSeam
