/*
 * Tests Prdriver::PrintRun. It builds a report form through a factory, and once a printer is
 * chosen hands the form to a setup callback, prints it and frees it. TFrmPRTest is an A3 landscape
 * form whose data callback gives one row per key, or throws a chosen error. The fixture routes the
 * printer choice to a temporary PDF and records every message instead of showing it. The checks
 * cover page breaks, cancelling, failures, and a chosen page range with copies.
 */
#include "reports/Prdriver.h"

#include "foundation/Mkutil3.h"
#include "platform/Exception.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "tests/platform/PdfText.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A report form as the drivers build them: A3 landscape, a title on the
// first page, one detail row per handed-over key and a numbered page footer.
class TFrmPRTest : public TReportForm {
public:
    explicit TFrmPRTest(QWidget *owner) : TReportForm(owner)
    {
        QRMain->PaperSize = QPageSize::A3;
        QRMain->Orientation = QPageLayout::Landscape;
        QRMain->TopMargin = QRMain->BottomMargin = 8;
        auto *title = new TQRBand(QRMain, QStringLiteral("QrbTitle"), TQRBandType::Title, 20);
        auto *year = new TQRLabel(title, QStringLiteral("QrlYear"), {0, 2, 200, 10},
                                  QStringLiteral("平成17年9月分 予定表"));
        year->Font = Report::GothicFont(18);
        auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, 20);
        detail->Frame.DrawBottom = true;
        row = new TQRLabel(detail, QStringLiteral("QrlStaff"), {10, 5, 200, 8});
        auto *footer = new TQRBand(QRMain, QStringLiteral("QrbFooter"), TQRBandType::PageFooter, 8);
        auto *page = new TQRLabel(footer, QStringLiteral("QrlPage"), {0, 1, 400, 6});
        page->Alignment = Qt::AlignRight | Qt::AlignTop;
        // The text is rewritten as each footer prints, so every page shows its own number.
        page->OnPrint = [this](TQRLabel &, QString &text) {
            text = QStringLiteral("頁 %1").arg(QRMain->PageNumber());
        };
        // Called for each detail row. Setting more to false ends the report, and a thrown
        // Exception reaches PrintRun, which shows its text as an error.
        QRMain->OnNeedData = [this](bool &more) {
            if (failWith)
                throw Exception(*failWith);
            more = next < keys.size();
            if (more)
                row->Caption = QStringLiteral("スタッフ番号 %1").arg(keys[next++]);
        };
    }

    QStringList keys;
    // When set, the next data request throws with this text instead of giving a row.
    std::optional<QString> failWith;
    TQRLabel *row;
    int next = 0;
};

class PrintRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mkutil3::InitKickAndKill();
        // Each message is stored and answered with Ok, so no dialog waits for a user.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m);
            return Seams::IdOk;
        });
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return answer; });
        // The PDF route whether or not this machine has printers.
        PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
        answer = dir.filePath(QStringLiteral("plan.pdf"));
    }
    void TearDown() override
    {
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        Seams::SetMessageResponder({});
        Mkutil3::FreeKickAndKill();
    }

    // Runs the print run over keys; remembers the form to see it freed.
    bool print(const QStringList &keys, std::optional<QString> failWith = {})
    {
        // The dialog is preset to portrait; the paper printed is the report's.
        return Prdriver::PrintRun(
            nullptr, QPageLayout::Portrait, QStringLiteral("シフト予定計画表"),
            [this](QWidget *owner) {
                auto made = std::make_unique<TFrmPRTest>(owner);
                // form is a QPointer, so it turns null when the form is deleted, which shows that
                // PrintRun freed it.
                form = made.get();
                return std::unique_ptr<TReportForm>(std::move(made));
            },
            [&](TReportForm &f) {
                handedOver = true;
                // The printer must already be attached by the time the data is handed over.
                EXPECT_NE(f.Printer, nullptr);
                auto &test = static_cast<TFrmPRTest &>(f);
                test.keys = keys;
                test.failWith = failWith;
            });
    }

    QTemporaryDir dir;
    QString answer;
    QList<Seams::Message> messages;
    QPointer<TReportForm> form;
    bool handedOver = false;
};

QStringList keysUpTo(int count)
{
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys.append(QString::number(1000 + i));
    return keys;
}

} // namespace

TEST_F(PrintRun, PrintsEveryPreparedPageOntoTheChosenPdf)
{
    // A3 landscape less 16 mm margins: 281 mm; the first page holds the title
    // and 12 rows above the footer, later pages 13 rows: 30 rows, 3 pages.
    ASSERT_TRUE(print(keysUpTo(30)));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(form.isNull());

    const QString pdf = answer;
    ASSERT_EQ(PdfText::PageCount(pdf), 3);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")),
              QStringLiteral("1191 x 842 pts (A3)"));
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Title")), QStringLiteral("シフト予定計画表"));
    struct Case {
        int page;
        int first;
        int last;
    };
    // Rows 1001–1012 land on page 1 under the title, 1013–1025 on page 2, and the last 5 on page
    // 3: 12 + 13 + 5 = 30.
    const Case cases[] = {{1, 1001, 1012}, {2, 1013, 1025}, {3, 1026, 1030}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QString text = PdfText::Page(pdf, c.page);
        EXPECT_EQ(text.contains(QStringLiteral("予定表")), c.page == 1);
        EXPECT_TRUE(text.contains(QStringLiteral("スタッフ番号 %1").arg(c.first)));
        EXPECT_TRUE(text.contains(QStringLiteral("スタッフ番号 %1").arg(c.last)));
        EXPECT_FALSE(text.contains(QStringLiteral("スタッフ番号 %1").arg(c.last + 1)));
        EXPECT_TRUE(PdfText::Squeezed(text).contains(QStringLiteral("頁%1").arg(c.page)));
    }
}

TEST_F(PrintRun, CancellingThePrinterChoicePrintsNothingAndFreesTheForm)
{
    // With no file name returned, the printer choice fails. PrintRun returns false before handing
    // over any data and leaves the directory empty.
    answer.clear();
    EXPECT_FALSE(print(keysUpTo(3)));
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(PrintRun, FailuresAreShownAsErrorsAndNothingCountsAsPrinted)
{
    struct Case {
        const char *name;
        QString pdf;
        std::optional<QString> failWith;
        QString message;
    };
    // One failure comes from the form's data callback, the other from a PDF path inside a folder
    // that does not exist. Both must give one error titled エラー and no file.
    const Case cases[] = {
        {"while preparing", dir.filePath(QStringLiteral("a.pdf")),
         QStringLiteral("勤務データを読めません。"), QStringLiteral("勤務データを読めません。")},
        {"unwritable file", dir.filePath(QStringLiteral("missing/b.pdf")), std::nullopt,
         QStringLiteral("印刷を開始できませんでした。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        answer = c.pdf;
        EXPECT_FALSE(print(keysUpTo(3), c.failWith));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
        EXPECT_EQ(messages[0].title, QStringLiteral("エラー"));
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_TRUE(form.isNull());
        EXPECT_FALSE(QFileInfo::exists(c.pdf));
    }
}

TEST_F(PrintRun, PrintsThePageRangeAndCopiesChosenInTheDialog)
{
    PrintSeam::SetPrintResponder([](QWidget *parent, QPrinter &printer) {
        if (!PrintSeam::AskPdfFile(parent, printer))
            return false;
        // Pages 2 and 3 in two collated copies give sheets 2, 3, 2, 3, each still A3 landscape.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return true;
    });
    ASSERT_TRUE(print(keysUpTo(30)));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(PdfText::PageCount(answer), 4);
    const int pages[] = {2, 3, 2, 3};
    for (int sheet = 1; sheet <= 4; ++sheet) {
        SCOPED_TRACE(sheet);
        EXPECT_TRUE(PdfText::Squeezed(PdfText::Page(answer, sheet))
                        .contains(QStringLiteral("頁%1").arg(pages[sheet - 1])));
        EXPECT_EQ(PdfText::PageSize(answer, sheet), QStringLiteral("1191 x 842 pts (A3)"));
    }
}
