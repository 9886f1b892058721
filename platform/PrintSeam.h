// The print dialog of every printout, with a seam for tests.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The print dialog of every printout. The program shows QPrintDialog; where
// no printer is set up it prints to a PDF file that the user names through
// Seams::AskFile. A test installs a responder in place of the dialog.
namespace PrintSeam {

// Lets the user choose the printer and its settings on printer. False when
// the user cancelled.
bool ExecPrintDialog(QWidget *parent, QPrinter &printer);

// The PDF route: asks for the file through Seams::AskFile and points printer
// at it. False when the user cancelled.
bool AskPdfFile(QWidget *parent, QPrinter &printer);

using PrintResponder = std::function<bool(QWidget *parent, QPrinter &printer)>;
void SetPrintResponder(PrintResponder responder); // empty: the real dialog again

} // namespace PrintSeam
