// Base of the report forms and the print run of every report driver.
#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QRectF;
class QWidget;
class TQRBand;
class TQRLabel;
class TQuickRep;

// Base of the report forms. A form is never shown: it carries the report
// QRMain with its bands and fills them from what its driver hands over.
class TReportForm : public QObject {
public:
    explicit TReportForm(QWidget *owner);
    ~TReportForm() override;

    QWidget *Owner() const { return m_owner; }

    TQuickRep *QRMain;
    // The printer of the print run, while it lasts.
    QPrinter *Printer = nullptr;

private:
    QWidget *m_owner;
};

namespace Prdriver {

using FormFactory = std::function<std::unique_ptr<TReportForm>(QWidget *owner)>;
using HandOver = std::function<void(TReportForm &form)>;

// The print run of every report driver: makes the form, asks for the
// printer (orientation preset for the dialog), shows the busy window,
// prepares the report and prints its pages as one job (TPrintJob) on the
// report's own paper and orientation, in the range and copies chosen. Every failure is shown as an
// error message; the busy window is closed and the form freed on every path. True when the pages
// were printed.
bool PrintRun(QWidget *owner, QPageLayout::Orientation orientation, const QString &title,
              const FormFactory &makeForm, const HandOver &handOver);

// A label that keeps its cell (no autosize), its text centred both ways.
TQRLabel *CellLabel(TQRBand *band, const QString &name, const QRectF &rect,
                    const QString &caption = {});

// A report's printed title: the caption library's text, or the design text
// where the library has none.
QString ReportTitle(const QString &caption, const QString &design);

// The same for one form class, handing over with a function of that class.
template <class Form>
bool PrintRun(QWidget *owner, QPageLayout::Orientation orientation, const QString &title,
              const std::function<void(Form &)> &handOver)
{
    return PrintRun(
        owner, orientation, title,
        [](QWidget *o) { return std::unique_ptr<TReportForm>(new Form(o)); },
        [&handOver](TReportForm &form) {
            if (handOver)
                handOver(static_cast<Form &>(form));
        });
}

} // namespace Prdriver
