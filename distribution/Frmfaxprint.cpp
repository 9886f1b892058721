/*
 * Turns the recruitment sheet into printed fax covers. The phrase choice, the two free lines and
 * each offer column that has a job become a flat list of strings. TFrmFaxPrint lays the list out
 * as a report. Its title band shows the recipient from that recipient's ini section, the sender
 * from "SETTINGS", the ticked phrase and the free lines. Its detail band repeats, two offers per
 * pass, until the list is used up. SpbPrintClick gathers the list, the recipients and the printer,
 * then PrintFaxSheets counts the pages once and prints one report per recipient per copy.
 */
#include "distribution/Frmfaxprint.h"
#include "ui_Faxunit.h"

#include "distribution/Faxconfigunit.h"
#include "distribution/Faxselect.h"
#include "distribution/Faxunit.h"
#include "foundation/Mkcomm.h"
#include "foundation/Prcomm.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Waitcursor.h"

#include <QPrinter>

namespace {

// Used as the report title, the printer document name and the PDF job title.
const QString Title = QStringLiteral("FAX 送信書");
const QString Footer = QStringLiteral("Ｋｕｍｏｒａ ＦＡＸ送信書");
// Full width of every band: the heading and the footer span it, and the sender block ends at it.
constexpr double BandWidth = 190;

// Printed captions, indexed like the grid rows.
const char *const Captions[TFrmFax::Items] = {
    "【職種・作業内容】", "【雇用形態】", "【人数】",      "【資格・経験】", "【勤務地】",
    "【年齢】",           "【期間】",     "【時間】",      "【時給】",       "【休日】",
    "【待遇】",           "【備考】",     "【応募・面接】"};
// Index 0 to 2 matches phrase "1" to "3" in the print items.
const char *const Phrases[3] = {"内容をご確認ください。", "後ほどお電話致します。",
                                "折り返しお電話お願い致します。"};

// A label of one line that keeps its box: a text too wide prints smaller.
TQRLabel *label(TQRBand *band, const QString &name, double x, double y, double width,
                const QString &text = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    // Height is fixed at 5; callers that need taller labels change the geometry afterwards.
    auto *l = new TQRLabel(band, name, {x, y, width, 5}, text);
    l->AutoSize = false;
    l->Alignment = align;
    return l;
}

TQRShape *box(TQRBand *band, const QString &name, const QRectF &r, int pen)
{
    // Outline only; the phrase boxes later get a black brush to show the choice.
    auto *s = new TQRShape(band, name, r);
    s->Pen = QPen(Qt::black, pen);
    s->Brush = Qt::NoBrush;
    return s;
}

} // namespace

// ===== the plain rules =====

QStringList Frmfaxprint::PrintItems(int phrase, const QString &line1, const QString &line2,
                                    const QList<QStringList> &columns)
{
    // The first three items are always present, even when empty, so offers start at index 3, which
    // is where m_nextItem begins.
    QStringList items{QString::number(phrase), line1, line2};
    // A column is kept only when its job is filled, whatever its other cells hold: with offers 1
    // and 3 filled and 2 empty, the list is phrase, two lines and two offers.
    for (const QStringList &cells : columns)
        if (!cells.value(0).isEmpty())
            items << CommaText::Join(cells);
    return items;
}

QStringList Frmfaxprint::SheetPrintItems(TFrmFax &sheet)
{
    const Ui::TFrmFax *ui = sheet.Form();
    // Phrase 3 also covers the case where no radio is checked.
    const int phrase = ui->TEIKEICHECK1->isChecked() ? 1 : ui->TEIKEICHECK2->isChecked() ? 2 : 3;
    QList<QStringList> columns;
    // All 13 cells of every offer are read, blank ones too, so each comma text keeps the row
    // positions.
    for (int col = 1; col <= TFrmFax::Offers; ++col) {
        QStringList cells;
        for (int row = 0; row < TFrmFax::Items; ++row)
            cells << ui->SGMain->Cells(col, row);
        columns << cells;
    }
    return PrintItems(phrase, ui->Edt01->text(), ui->Edt02->text(), columns);
}

Frmfaxprint::TRecipientLines Frmfaxprint::RecipientLines(const QString &company,
                                                         const QString &department,
                                                         const QString &person)
{
    const QString onchu = QStringLiteral("　御中");
    TRecipientLines lines{company, department, QString()};
    if (!person.isEmpty())
        lines.Person = person + QStringLiteral("　様");
    else if (!department.isEmpty())
        lines.Department += onchu;
    else
        lines.Company += onchu;
    return lines;
}

QStringList Frmfaxprint::JobOrder(const QStringList &recipients, int copies)
{
    QStringList jobs;
    // Zero or negative copies give no jobs; recipients A and B with 2 copies give A, B, A, B, so
    // each copy set comes out whole.
    for (int copy = 0; copy < copies; ++copy)
        jobs << recipients;
    return jobs;
}

// ===== the report =====

TFrmFaxPrint::TFrmFaxPrint(const QStringList &items, const QString &recipient, int totalPages)
    : QRMain(new TQuickRep(this)), m_items(items), m_recipient(recipient), m_totalPages(totalPages)
{
    QRMain->PaperSize = QPageSize::A4;
    QRMain->Orientation = QPageLayout::Portrait;
    QRMain->TopMargin = QRMain->BottomMargin = QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->ReportTitle = Title;
    QRMain->FirstPageHeader = true;
    QRMain->LastPageFooter = true;
    QRMain->Font = Report::MinchoFont(11);

    // The cover: title, recipient and sender, the phrases and the free lines.
    auto *title = new TQRBand(QRMain, QStringLiteral("QrbTitle"), TQRBandType::Title, 134.1);
    // The title band holds the cover block. Its heading prints the footer text in the larger font,
    // eight high instead of five.
    TQRLabel *heading = label(title, QStringLiteral("QrlTitle"), 0, 10.6, BandWidth, Footer,
                              Qt::AlignHCenter | Qt::AlignTop);
    heading->Font = Report::MinchoFont(18);
    heading->Geometry.setHeight(8);
    m_date =
        label(title, QStringLiteral("QrlDate"), 88.7, 2.1, 100, {}, Qt::AlignRight | Qt::AlignTop);
    // The pages label sits exactly on its frame and is centred inside it.
    box(title, QStringLiteral("QrsPages"), {6.3, 27.5, 93.4, 8.7}, 1);
    m_pages = label(title, QStringLiteral("QrlPages"), 6.3, 27.5, 93.4, {}, Qt::AlignCenter);
    m_pages->Geometry.setHeight(8.7);
    m_pages->Font = Report::MinchoFont(12);
    // The recipient frame uses a heavier pen (5) than the other boxes.
    box(title, QStringLiteral("QrsTo"), {6.3, 40.2, 93.4, 53.2}, 5);

    // The recipient's lines end inside its box, the sender's at the band's edge.
    struct Line {
        const char *name;
        double x, y;
        const char *text;
    };
    // Each label's width runs from its own x to the given right edge, so TOZIP1 at 14.8 with edge
    // 99.2 gets 84.4. The names are the ini keys, which lets titleBeforePrint find the labels;
    // labels with no text are filled there.
    const auto block = [&](const QList<Line> &lines, double right) {
        for (const Line &l : lines) {
            TQRLabel *made = label(title, QString::fromLatin1(l.name), l.x, l.y, right - l.x,
                                   l.text ? QString::fromUtf8(l.text) : QString());
            // Case-sensitive: only TOMAIL and FROMMAIL end in "MAIL", so the addresses print at
            // 10, while the QrlToMail and QrlFromMail captions keep the report font.
            if (QByteArray(l.name).endsWith("MAIL"))
                made->Font = Report::MinchoFont(10);
        }
    };
    block({{"TO", 8.5, 44.5, nullptr},
           {"QrlToZip", 8.5, 50.8, "〒"},
           {"TOZIP1", 14.8, 50.8, nullptr},
           {"QrlToZipDash", 23.3, 50.8, "-"},
           {"TOZIP2", 27.5, 50.8, nullptr},
           {"TOPOS1", 8.5, 55.0, nullptr},
           {"TOPOS2", 8.5, 59.3, nullptr},
           {"TOBUSHO", 10.6, 65.6, nullptr},
           {"TOTANTO", 12.7, 69.8, nullptr},
           {"QrlToTel", 8.5, 76.2, "TEL"},
           {"QrlToFax", 8.5, 80.4, "FAX"},
           {"QrlToMail", 8.5, 84.7, "e-mail"},
           {"TOTEL", 23.3, 76.2, nullptr},
           {"TOFAX", 23.3, 80.4, nullptr},
           {"TOMAIL", 23.3, 84.7, nullptr}},
          99.2);
    block({{"FROM", 103.7, 48.7, nullptr},
           {"QrlFromZip", 103.7, 55.0, "〒"},
           {"FROMZIP1", 110.1, 55.0, nullptr},
           {"QrlFromZipDash", 118.5, 55.0, "-"},
           {"FROMZIP2", 122.8, 55.0, nullptr},
           {"FROMPOS1", 103.7, 59.3, nullptr},
           {"FROMPOS2", 103.7, 63.5, nullptr},
           {"FROMBUSHO", 105.8, 69.8, nullptr},
           {"FROMTANTO", 108.0, 74.1, nullptr},
           {"QrlFromTel", 103.7, 80.4, "TEL"},
           {"QrlFromFax", 103.7, 84.7, "FAX"},
           {"QrlFromMail", 103.7, 88.9, "e-mail"},
           {"FROMTEL", 118.5, 80.4, nullptr},
           {"FROMFAX", 118.5, 84.7, nullptr},
           {"FROMMAIL", 118.5, 88.9, nullptr}},
          BandWidth);

    // Three tick boxes on one line, each followed 6.3 to the right by its phrase.
    const double boxX[3] = {8.5, 63.5, 118.5};
    for (int i = 0; i < 3; ++i) {
        m_phraseBoxes << box(title, QStringLiteral("QrsPhrase%1").arg(i + 1),
                             {boxX[i], 99.5, 4.5, 4.5}, 1);
        label(title, QStringLiteral("QrlPhrase%1").arg(i + 1), boxX[i] + 6.3, 99.3, 54,
              QString::fromUtf8(Phrases[i]));
    }
    label(title, QStringLiteral("QrlGreeting1"), 8.5, 110.1, 181.5,
          QStringLiteral("いつもお世話になっております。"));
    label(
        title, QStringLiteral("QrlGreeting2"), 8.5, 114.3, 181.5,
        QStringLiteral(
            "下記の内容をＦＡＸ致しましたので、宜しくご査収くださいますようお願い申し上げます。"));
    // The free lines stay empty until titleBeforePrint copies items 1 and 2 into them.
    m_free1 = label(title, QStringLiteral("QrlFree1"), 8.5, 118.5, 181.5);
    m_free2 = label(title, QStringLiteral("QrlFree2"), 8.5, 122.8, 181.5);
    title->BeforePrint = [this](TQRBand &, bool &) { titleBeforePrint(); };

    // The offers, two side by side under the item captions.
    auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, 133.3);
    // Row 0's caption box is taller, 10.8, for the job title; rows 1 to 12 follow from 21.2 at a
    // pitch of 8.5, so row 12 starts at 114.7.
    box(detail, QStringLiteral("QrsCaption0"), {6.3, 10.6, 42.6, 10.8}, 3);
    label(detail, QStringLiteral("QrlCaption0"), 6.3, 10.6, 42.6, QString::fromUtf8(Captions[0]),
          Qt::AlignCenter)
        ->Geometry.setHeight(10.8);
    for (int row = 1; row < TFrmFax::Items; ++row) {
        const QRectF r{6.3, 21.2 + 8.5 * (row - 1), 42.6, 8.7};
        box(detail, QStringLiteral("QrsCaption%1").arg(row), r, 3);
        label(detail, QStringLiteral("QrlCaption%1").arg(row), r.x(), r.y(), r.width(),
              QString::fromUtf8(Captions[row]), Qt::AlignCenter)
            ->Geometry.setHeight(r.height());
    }
    // Two value columns: 48.7 becomes side L and fills m_left, and 118.5 becomes side R and fills
    // m_right.
    for (double left : {48.7, 118.5}) {
        const QString side = left < 100 ? QStringLiteral("L") : QStringLiteral("R");
        QList<TQRLabel *> &values = left < 100 ? m_left : m_right;
        box(detail, QStringLiteral("QrsJob") + side, {left, 10.6, 70.1, 10.8}, 3);
        box(detail, QStringLiteral("QrsItems") + side, {left, 21.2, 70.1, 101.9}, 3);
        // Eleven dotted rules, one between each pair of the twelve item rows below the job.
        for (int i = 0; i < TFrmFax::Items - 2; ++i) {
            auto *dots =
                new TQRShape(detail, QStringLiteral("QrsDots%1%2").arg(side).arg(i),
                             {left, 29.6 + i * 8.47, 70.1, 0.1}, TQRShape::TShapeType::HorLine);
            dots->Pen = QPen(Qt::black, 1, Qt::DotLine);
        }
        for (int row = 0; row < TFrmFax::Items; ++row) {
            // Row 0 sits in the job box; rows 1 to 12 step by 8.464, inset 2.1 on each side.
            const double top = row == 0 ? 13.8 : 23.3 + (row - 1) * 8.464;
            values << label(detail, QStringLiteral("QrlValue%1%2").arg(side).arg(row), left + 2.1,
                            top, 70.1 - 4.2);
        }
    }
    // m_nextItem is the band's left offer: BeforePrint fills both sides from it, AfterPrint steps
    // it by two, and OnNeedData asks for another band while it is within the list. Six items
    // (three offers) give two bands: items 3 and 4, then item 5 with an empty right side.
    detail->BeforePrint = [this](TQRBand &, bool &) { detailBeforePrint(); };
    detail->AfterPrint = [this](TQRBand &, bool) { m_nextItem += 2; };
    QRMain->OnNeedData = [this](bool &more) { more = m_nextItem < m_items.size(); };

    auto *footer = new TQRBand(QRMain, QStringLiteral("QrbFooter"), TQRBandType::PageFooter, 6.3);
    footer->Frame.DrawTop = true;
    footer->Frame.Width = 2;
    // The page number is read when the label prints, so each page shows its own, for example "- 2
    // -" on the second.
    label(footer, QStringLiteral("QrlPage"), 0, 2.1, BandWidth, {}, Qt::AlignHCenter | Qt::AlignTop)
        ->OnPrint = [this](TQRLabel &, QString &text) {
        text = QStringLiteral("- %1 -").arg(QRMain->PageNumber());
    };
    label(footer, QStringLiteral("QrlFooter"), 0, 2.1, BandWidth, Footer,
          Qt::AlignRight | Qt::AlignTop);
}

TFrmFaxPrint::~TFrmFaxPrint() = default;

QString TFrmFaxPrint::ItemAt(int index) const
{
    // value() gives an empty string past the end, which lets an odd number of offers leave the
    // right side blank.
    return m_items.value(index);
}

void TFrmFaxPrint::titleBeforePrint()
{
    TPRComm prcomm;
    // The page total is the one given at construction, so it is the same on every cover of a run.
    m_date->Caption = prcomm.GetSakuseiDate();
    m_pages->Caption = QStringLiteral("%1 枚 (本紙を含む)").arg(m_totalPages);
    // The sender comes from the "SETTINGS" section and the recipient from the section named by
    // m_recipient.
    TCustomIniFile *ini = &Faxconfigunit::SheetIni();
    // Labels that are not found are passed over.
    const auto set = [this](const QString &name, const QString &text) {
        if (auto *l = findChild<TQRLabel *>(name))
            l->Caption = text;
    };
    const auto read = [ini](const QString &section, const QString &key) {
        return ini->ReadString(section, key, QString());
    };
    for (const char *key : {"FROM", "FROMZIP1", "FROMZIP2", "FROMPOS1", "FROMPOS2", "FROMBUSHO",
                            "FROMTANTO", "FROMTEL", "FROMFAX", "FROMMAIL"})
        set(QString::fromLatin1(key), read(QStringLiteral("SETTINGS"), QString::fromLatin1(key)));
    for (const char *key : {"TOZIP1", "TOZIP2", "TOPOS1", "TOPOS2", "TOTEL", "TOFAX", "TOMAIL"})
        set(QString::fromLatin1(key), read(m_recipient, QString::fromLatin1(key)));
    // The three name lines go through RecipientLines, so only one of them carries the honorific.
    const Frmfaxprint::TRecipientLines names = Frmfaxprint::RecipientLines(
        read(m_recipient, QStringLiteral("TO")), read(m_recipient, QStringLiteral("TOBUSHO")),
        read(m_recipient, QStringLiteral("TOTANTO")));
    set(QStringLiteral("TO"), names.Company);
    set(QStringLiteral("TOBUSHO"), names.Department);
    set(QStringLiteral("TOTANTO"), names.Person);

    const QString phrase = ItemAt(0);
    // Any item 0 other than "1" or "2" ticks the third box.
    const int chosen = phrase == u"1" ? 0 : phrase == u"2" ? 1 : 2;
    for (int i = 0; i < m_phraseBoxes.size(); ++i)
        m_phraseBoxes[i]->Brush = i == chosen ? QBrush(Qt::black) : QBrush(Qt::NoBrush);
    m_free1->Caption = ItemAt(1);
    m_free2->Caption = ItemAt(2);
}

void TFrmFaxPrint::detailBeforePrint()
{
    // Each side splits its comma text back into cells; cells missing from a short or empty item
    // print blank.
    const QStringList left = CommaText::Split(ItemAt(m_nextItem));
    const QStringList right = CommaText::Split(ItemAt(m_nextItem + 1));
    for (int row = 0; row < TFrmFax::Items; ++row) {
        m_left[row]->Caption = left.value(row);
        m_right[row]->Caption = right.value(row);
    }
}

// ===== printing =====

bool PrintFaxSheets(QPrinter &printer, const QStringList &recipients, const QStringList &items,
                    int copies)
{
    // With no recipients nothing is printed, and the result is still true.
    if (recipients.isEmpty())
        return true;
    int total = 0;
    {
        // Count pass: a report for the first recipient only, prepared but not printed, to learn
        // the page count that every cover then shows. It is destroyed before the real jobs start.
        TFrmFaxPrint count(items, recipients.first(), 0);
        SetQRPrinterIndex(*count.QRMain, printer);
        count.QRMain->Prepare();
        total = count.QRMain->PageCount();
    }
    // The copies are the jobs repeated; no printer may multiply them again.
    printer.setCopyCount(1);
    printer.setDocName(Title);
    const QStringList jobs = Frmfaxprint::JobOrder(recipients, copies);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Jobs of their own would each replace the file: one job holds them all.
        TPrintJob job(printer, Title);
        // Every job builds its own report, so m_nextItem and the cover fields start fresh for each
        // recipient.
        for (const QString &recipient : jobs) {
            TFrmFaxPrint form(items, recipient, total);
            SetQRPrinterIndex(*form.QRMain, printer);
            job.Print(*form.QRMain);
        }
        job.End();
        return true;
    }
    // Each job here is a separate print with its own report.
    for (const QString &recipient : jobs) {
        TFrmFaxPrint form(items, recipient, total);
        SetQRPrinterIndex(*form.QRMain, printer);
        form.QRMain->Print(printer);
    }
    return true;
}

void Frmfaxprint::SpbPrintClick(TFrmFax *sheet)
{
    // The typed cell is committed first so that it is part of the print items.
    sheet->CommitGridEdit();
    const QStringList items = SheetPrintItems(*sheet);
    // Three items mean only the phrase and the two lines: no offer has a job, so there is nothing
    // to print.
    if (items.size() <= 3) {
        MKCommon->InfoMsg(QStringLiteral("印刷対象のデータがありません。"));
        return;
    }
    QStringList recipients;
    // Cancelling either the recipient choice or the print dialog stops without printing.
    if (!SelectFaxRecipients(sheet, recipients))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!PrintSeam::ExecPrintDialog(sheet, printer))
        return;
    printer.setFullPage(true);
    // The dialog's copy count, at least 1, becomes repeated jobs; PrintFaxSheets then sets the
    // device's count back to 1.
    const int copies = std::max(1, printer.copyCount());
    TWaitCursor wait;
    // Errors raised while printing are shown here and not passed on.
    try {
        PrintFaxSheets(printer, recipients, items, copies);
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
}
