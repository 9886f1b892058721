// The printed fax cover: the print items, the recipient's honorific, the
// order of the jobs, and the pages as they come out of a PDF file.

#include "distribution/Frmfaxprint.h"
#include "distribution/Faxselect.h"
#include "distribution/Faxunit.h"
#include "platform/CommaText.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/PrintSeam.h"
#include "platform/SafeFile.h"
#include "tests/platform/PdfText.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Faxselect.h"
#include "ui_Faxunit.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Builds one offer of Items cells: the job name in row 0, then the name followed by -1, -2 and so
// on, for example 調理-12 in row 12.
QStringList offer(const QString &job)
{
    QStringList cells{job};
    for (int row = 1; row < TFrmFax::Items; ++row)
        cells << job + u"-"_s + QString::number(row);
    return cells;
}

TEST(FaxCoverItems, OnlyColumnsWithAJobAreItemsAndTheirCellsComeBackAsTyped)
{
    // Commas, quotes, a leading blank and an empty cell check that a column survives the
    // comma-joined form unchanged.
    const QStringList odd{u"a, b"_s, u"say \"hi\""_s, u" lead"_s, QString(), u"x"_s};
    // Of the five columns, only three have a row-0 job. The all-empty one and the one with text
    // only below row 0 are skipped, leaving 3 header items plus 3.
    QList<QStringList> columns{odd, QStringList(13), offer(u"調理"_s),
                               QStringList{QString(), u"no job"_s}, QStringList{u"only"_s}};
    const QStringList items = Frmfaxprint::PrintItems(2, u"一行目"_s, QString(), columns);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.mid(0, 3), (QStringList{u"2"_s, u"一行目"_s, QString()}));
    EXPECT_EQ(CommaText::Split(items[3]), odd);
    EXPECT_EQ(CommaText::Split(items[4]), offer(u"調理"_s));
    EXPECT_EQ(CommaText::Split(items[5]), QStringList{u"only"_s});

    // With no job, only the phrase number and the two lines remain.
    const QStringList none = Frmfaxprint::PrintItems(1, {}, {}, {QStringList(13)});
    EXPECT_EQ(none.size(), 3);
}

TEST(FaxCoverItems, TheHonorificGoesOnTheMostSpecificLine)
{
    // The honorific goes on the person if given, else the department, else the company, joined by
    // a full-width space. The other lines are printed bare.
    struct Case {
        QString company, department, person;
        QString printedCompany, printedDepartment, printedPerson;
    } cases[] = {
        {u"商事"_s, u"総務部"_s, u"山田"_s, u"商事"_s, u"総務部"_s, u"山田　様"_s},
        {u"商事"_s, u"総務部"_s, QString(), u"商事"_s, u"総務部　御中"_s, QString()},
        {u"商事"_s, QString(), QString(), u"商事　御中"_s, QString(), QString()},
        {u"商事"_s, QString(), u"山田"_s, u"商事"_s, QString(), u"山田　様"_s},
    };
    for (const Case &c : cases) {
        const auto lines = Frmfaxprint::RecipientLines(c.company, c.department, c.person);
        EXPECT_EQ(lines.Company, c.printedCompany);
        EXPECT_EQ(lines.Department, c.printedDepartment);
        EXPECT_EQ(lines.Person, c.printedPerson);
    }
}

TEST(FaxCoverItems, CopiesRepeatTheRecipientsInTurn)
{
    // Copies repeat the whole recipient list in turn, not each recipient back to back.
    EXPECT_EQ(Frmfaxprint::JobOrder({u"A"_s, u"B"_s}, 3),
              (QStringList{u"A"_s, u"B"_s, u"A"_s, u"B"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(Frmfaxprint::JobOrder({u"A"_s}, 1), QStringList{u"A"_s});
}

// Covers printed from an open sheet into a PDF file.
class FaxCoverPrint : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QString error;
        ASSERT_TRUE(SafeFile::WriteAll(
            Paths::DatDir() + u"kqsfax.ini"_s,
            "[SETTINGS]\r\nFROM=本店食堂\r\nFROMTANTO=店長\r\nFROMMAIL=shop@example.jp\r\n"
            "[20250101000000]\r\nTO=一商事\r\nTOBUSHO=総務部\r\n"
            "[20250102000000]\r\nTO=二商事\r\nTOTANTO=山田\r\n",
            error));
        // The sheet is also set as the global FrmFax, which TearDown clears after the sheet is
        // destroyed.
        sheet = std::make_unique<TFrmFax>(nullptr, 1, Paths::DatDir() + u"kqsfax.ini"_s);
        sheet->FormShow();
        FrmFax = sheet.get();
        // The responder captures this and returns pdf when called. Setting pdf afterwards, or
        // changing it in a test, therefore moves the output file.
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return pdf; });
        PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
        pdf = dir.filePath(u"cover.pdf"_s);
    }
    void TearDown() override
    {
        // Both responders go back to empty so later tests get neither of these.
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        sheet.reset();
        FrmFax = nullptr;
        ShellTest::TearDown();
    }
    void fillJobs(const QList<int> &cols)
    {
        for (int col : cols) {
            const QStringList cells = offer(u"職種"_s + QString::number(col));
            for (int row = 0; row < TFrmFax::Items; ++row)
                sheet->Form()->SGMain->SetCells(col, row, cells[row]);
        }
    }
    void printTo(const QStringList &recipients, int copies)
    {
        QPrinter printer(QPrinter::HighResolution);
        // AskPdfFile takes its file name from the responder set in SetUp. Full-page mode makes
        // page coordinates start at the paper's corner.
        ASSERT_TRUE(PrintSeam::AskPdfFile(nullptr, printer));
        printer.setFullPage(true);
        PrintFaxSheets(printer, recipients, Frmfaxprint::SheetPrintItems(*sheet), copies);
    }
    // The page's text without blanks, full-width ones included.
    QString page(int n) const { return PdfText::Squeezed(PdfText::Page(pdf, n)).remove(u'\u3000'); }

    QTemporaryDir dir;
    QString pdf;
    std::unique_ptr<TFrmFax> sheet;
};

TEST_F(FaxCoverPrint, EveryJobOfAPressGoesIntoOneFileInTurn)
{
    // Jobs in columns 1, 3 and 5: bands (1, 3) and (5, empty), two pages a job.
    fillJobs({1, 3, 5});
    sheet->Form()->TEIKEICHECK3->click();
    sheet->Form()->Edt01->setText(u"至急ご連絡ください"_s);
    // Two recipients times two copies give four jobs, in the order A B A B, of two pages each:
    // eight pages.
    printTo({u"20250101000000"_s, u"20250102000000"_s}, 2);
    ASSERT_EQ(PdfText::PageCount(pdf), 8);
    EXPECT_EQ(PdfText::Info(pdf, u"Page size"_s), u"595 x 842 pts (A4)"_s);
    // A's department and B's person carry the honorific.
    const QString names[4] = {u"総務部御中"_s, u"山田様"_s, u"総務部御中"_s, u"山田様"_s};
    for (int job = 0; job < 4; ++job) {
        SCOPED_TRACE(job);
        // Counting jobs from 0, job n's cover is page 2n+1 and its second page is 2n+2.
        const QString cover = page(job * 2 + 1), second = page(job * 2 + 2);
        EXPECT_TRUE(cover.contains(u"2枚(本紙を含む)"_s));
        EXPECT_TRUE(cover.contains(names[job]));
        EXPECT_TRUE(cover.contains(u"本店食堂"_s));
        EXPECT_TRUE(cover.contains(u"至急ご連絡ください"_s));
        EXPECT_TRUE(cover.contains(u"職種1-12"_s));
        EXPECT_TRUE(cover.contains(u"職種3-12"_s));
        EXPECT_FALSE(cover.contains(u"職種5"_s));
        EXPECT_TRUE(second.contains(u"職種5-12"_s));
        EXPECT_FALSE(second.contains(u"本店食堂"_s));
        // The footer on every page, the last one included.
        EXPECT_TRUE(cover.contains(u"-1-"_s));
        EXPECT_TRUE(second.contains(u"-2-"_s));
        EXPECT_TRUE(second.contains(u"ＫｕｍｏｒａＦＡＸ送信書"_s));
    }
    // With a department present, the company line carries no honorific.
    EXPECT_FALSE(page(1).contains(u"一商事御中"_s));
}

TEST_F(FaxCoverPrint, SixJobsFillTheCoverAndOneMorePage)
{
    // The cover holds two jobs, and the next page holds the other four.
    fillJobs({1, 2, 3, 4, 5, 6});
    printTo({u"20250101000000"_s}, 1);
    ASSERT_EQ(PdfText::PageCount(pdf), 2);
    EXPECT_TRUE(page(1).contains(u"総務部御中"_s));
    EXPECT_TRUE(page(1).contains(u"職種2-12"_s));
    EXPECT_FALSE(page(1).contains(u"職種3"_s));
    for (const QString &job : {u"職種3-12"_s, u"職種6-12"_s})
        EXPECT_TRUE(page(2).contains(job));
}

TEST_F(FaxCoverPrint, ThePrintButtonRefusesAnEmptySheetAndPrintsTheChosen)
{
    sheet->show();
    sheet->Form()->SpbPrint->click();
    // An empty sheet gets one message, and no file is written.
    EXPECT_EQ(texts(), QStringList{u"印刷対象のデータがありません。"_s});
    EXPECT_FALSE(QFile::exists(pdf));

    fillJobs({2});
    QTimer::singleShot(0, [] {
        ASSERT_NE(FrmFaxSelect, nullptr);
        // Only item 1 is chosen. The page it yields is addressed to 山田, so the press is one job of
        // one page.
        FrmFaxSelect->Form()->LBSelect->item(1)->setSelected(true);
        FrmFaxSelect->Form()->BtnOK->click();
    });
    sheet->Form()->SpbPrint->click();
    // One message follows the print, and the busy cursor is gone again.
    EXPECT_EQ(messages.size(), 1);
    ASSERT_EQ(PdfText::PageCount(pdf), 1);
    EXPECT_TRUE(page(1).contains(u"1枚(本紙を含む)"_s));
    EXPECT_TRUE(page(1).contains(u"山田様"_s));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A file that cannot be written is shown; the cursor comes back.
    messages.clear();
    // A file inside a directory that does not exist cannot be written, and the responder now
    // returns this path.
    pdf = dir.filePath(u"missing/cover.pdf"_s);
    QTimer::singleShot(0, [] {
        // Select-all picks both recipients.
        FrmFaxSelect->Form()->CBSelectAll->click();
        FrmFaxSelect->Form()->BtnOK->click();
    });
    sheet->Form()->SpbPrint->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
