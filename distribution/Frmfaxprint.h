// The printed fax cover of the recruitment sheet, with its offers.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QPrinter;
class TFrmFax;
class TQRLabel;
class TQRShape;
class TQuickRep;

namespace Frmfaxprint {

// The print items: the chosen phrase ("1", "2" or "3"), the two free lines,
// then the comma text of every offer column whose job (row 0) is filled.
QStringList PrintItems(int phrase, const QString &line1, const QString &line2,
                       const QList<QStringList> &columns);
// The print items of the open sheet.
QStringList SheetPrintItems(TFrmFax &sheet);

// The recipient block's company, department and person lines: the honorific
// goes on the most specific line that is filled.
struct TRecipientLines {
    QString Company, Department, Person;
};
TRecipientLines RecipientLines(const QString &company, const QString &department,
                               const QString &person);

// The jobs of a press: every recipient once per copy, the copies one after
// the other (A, B, A, B).
QStringList JobOrder(const QStringList &recipients, int copies);

// FAX送信票印刷 of the sheet: the offers, the recipients, the printer, then
// the covers.
void SpbPrintClick(TFrmFax *sheet);

} // namespace Frmfaxprint

// The report of one cover for one recipient: the cover block on the first
// page, then the offers two side by side per band. Never shown. The sender
// and the recipient are read from the open sheet's ini.
class TFrmFaxPrint : public QObject {
public:
    // totalPages: what the cover gives as the number of pages sent.
    TFrmFaxPrint(const QStringList &items, const QString &recipient, int totalPages);
    ~TFrmFaxPrint() override;

    TQuickRep *QRMain;
    // The print item, or an empty text beyond the end of the list.
    QString ItemAt(int index) const;

private:
    void titleBeforePrint();
    void detailBeforePrint();

    QStringList m_items;
    QString m_recipient;
    int m_totalPages;
    int m_nextItem = 3;
    QList<TQRLabel *> m_left, m_right; // rows 0 to 12 of the two offers
    QList<TQRShape *> m_phraseBoxes;
    TQRLabel *m_date = nullptr, *m_pages = nullptr, *m_free1 = nullptr, *m_free2 = nullptr;
};

// Prints the covers on the printer chosen: a count pass with the first
// recipient gives the total of the cover, then one report per job of
// JobOrder. On a printer every job is a print job of its own; into a PDF
// file they all go, in the same order, as one job. The device's copy count
// is left at 1. Raises Exception when printing fails.
bool PrintFaxSheets(QPrinter &printer, const QStringList &recipients, const QStringList &items,
                    int copies);
