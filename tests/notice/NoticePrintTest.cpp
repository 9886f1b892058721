/*
 * Tests the printing of the notice form. The fixture sends message boxes and the print dialog
 * through seams and writes an exchange file with STAFF, SYSTEM and NOTICE sections into a
 * temporary folder. Tests either open a TFrmNotice on that file or build the report pages directly
 * with MakeNoticePage1 and MakeNoticePage2 from an ini object. A print click writes a PDF when
 * m_pdf is set and counts as cancelled otherwise, and PdfText then reads each page's text back.
 * OpenKQSNotice is driven by a single-shot timer, which fires while the call is still running so
 * its clicks reach the form it opened.
 */
#include "notice/Noticefields.h"
#include "notice/Noticeprint1.h"
#include "notice/Noticeprint2.h"
#include "notice/Noticeunit.h"
#include "platform/Era.h"
#include "platform/IniFiles.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "tests/common/TestHome.h"
#include "tests/platform/PdfText.h"

#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The page marks without the narrow blanks, which the text map drops.
QString marks(QString text)
{
    // The string is taken by value, so only this copy loses its ASCII spaces; full-width spaces
    // stay in it.
    return text.remove(u' ');
}

// Expected only on the last printed page: with two pages, page one must not carry it, and with one
// page that page must.
const QString kFootnote = u"※本通知書の交付は、労働基準法第15条に基づく"_s;

class NoticePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records every message and answers Ok, so no box waits for a user and each test can
        // assert on m_messages.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            m_messages.append(m);
            return Seams::IdOk;
        });
        // Takes the place of the print dialog. Each call adds one to m_dialogs. An empty m_pdf
        // returns false, which the form treats as a cancel. Otherwise the printer is pointed at
        // the PDF file m_pdf.
        PrintSeam::SetPrintResponder([this](QWidget *, QPrinter &printer) {
            ++m_dialogs;
            if (m_pdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        });
        // The staff name, a contract from April 2024 to March 2025, one shift day and a wage of
        // 1100, which prints grouped as "1,100". The allowance at index 5 has a name and value
        // that must not print. The NOTICE entries print on page one and page two.
        const QString text =
            u"[STAFF]\r\nHito_Name=山田　花子\r\nKeiyakuSYMD=20240401\r\nKeiyakuEYMD=20250331\r\n"
            u"ShiftTimeS1=900\r\nShiftTimeE1=1730\r\nJikyu200=1100\r\nKoyoHoken=0\r\n"
            u"TeateValue5=777\r\n\r\n[SYSTEM]\r\nTeateName0=通勤手当\r\nTeateName5="
            u"六番目手当\r\n\r\n"
            u"[NOTICE]\r\nEdit1S=代表取締役　鈴木一郎\r\nEditAS3=パートタイマー就業規則\r\n\r\n"_s;
        // Rewritten before every test, so edits saved by one test never reach another; a failed
        // write stops the test here.
        ASSERT_TRUE(TestFiles::WriteAll(iniPath(), text.toUtf8()));
    }
    void TearDown() override
    {
        // Both lambdas capture this, so they are cleared before the fixture goes away and later
        // tests in the process cannot reach its members.
        Seams::SetMessageResponder({});
        PrintSeam::SetPrintResponder({});
    }

    QString iniPath() const { return m_dir.filePath(u"kelmora.notice"_s); }

    // FIniPath and FBlankMode are set before FormShow, which fills the form from that file.
    std::unique_ptr<TFrmNotice> open(int blankMode = 0)
    {
        auto form = std::make_unique<TFrmNotice>(nullptr);
        form->FIniPath = iniPath();
        form->FBlankMode = blankMode;
        form->FormShow();
        return form;
    }
    static void click(TFrmNotice &form, const QString &name)
    {
        form.findChild<QToolButton *>(name)->click();
    }

    QTemporaryDir m_dir;
    QString m_pdf;
    int m_dialogs = 0;
    QList<Seams::Message> m_messages;
};

TEST_F(NoticePrintTest, TwoPagesPrintAsOneJobAndOnePageEndsWithTheFootnote)
{
    auto form = open();
    // Typed but not saved; the check below the print shows that printing stored it in the NOTICE
    // section first.
    form->findChild<QLineEdit *>(u"Edit1Y"_s)->setText(u"6"_s);
    form->findChild<QLineEdit *>(u"Edit5K3"_s)->setText(u"45"_s); // an empty break box takes typing
    m_pdf = m_dir.filePath(u"two.pdf"_s);
    click(*form, u"SbtnPrint"_s);
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.value(0).text.toStdString();
    // FPrinted becomes 1 only after a print that reached its output; the cancel test shows it
    // staying 0 otherwise.
    EXPECT_EQ(form->FPrinted, 1);
    const QString page1 = PdfText::Page(m_pdf, 1);
    const QString page2 = PdfText::Page(m_pdf, 2);
    EXPECT_TRUE(page1.contains(u"労働条件通知書"_s));
    EXPECT_TRUE(page1.contains(u"(次頁に続く)"_s));
    EXPECT_TRUE(marks(page1).contains(u"1/2"_s));
    EXPECT_FALSE(page1.contains(kFootnote));
    EXPECT_TRUE(page1.contains(u"山田　花子"_s) || page1.contains(u"山田 花子"_s));
    EXPECT_TRUE(page1.contains(u"代表取締役"_s));
    EXPECT_TRUE(page1.contains(u"45"_s));
    // Typed just now: printing saved it first.
    EXPECT_TRUE(TMemIniFile(iniPath()).ReadString(u"NOTICE"_s, u"Edit1Y"_s, {}) == u"6"_s);
    EXPECT_TRUE(marks(page2).contains(u"2/2"_s));
    EXPECT_TRUE(page2.contains(kFootnote));
    EXPECT_TRUE(page2.contains(u"1,100"_s));
    EXPECT_TRUE(page2.contains(u"パートタイマー就業規則"_s));
    // The hidden allowance rows print nowhere.
    EXPECT_FALSE(page2.contains(u"六番目手当"_s));
    EXPECT_FALSE(page2.contains(u"777"_s));
    // An empty third page shows that both pages went into the one PDF file, and so into one print
    // job.
    EXPECT_TRUE(PdfText::Page(m_pdf, 3).isEmpty());

    // Turns the second page off, so the next print is a single page that carries its own footnote
    // and the mark 1/1.
    click(*form, u"SbtnPrintAll"_s);
    m_pdf = m_dir.filePath(u"one.pdf"_s);
    click(*form, u"SbtnPrint"_s);
    const QString single = PdfText::Page(m_pdf, 1);
    EXPECT_TRUE(marks(single).contains(u"1/1"_s));
    EXPECT_TRUE(single.contains(kFootnote));
    EXPECT_FALSE(single.contains(u"(次頁に続く)"_s));
    EXPECT_TRUE(PdfText::Page(m_pdf, 2).isEmpty());
}

TEST_F(NoticePrintTest, TypedTextExtractsFromThePdfAsItWasDrawn)
{
    auto form = open();
    // Letters, digits, kanji and an inner space, each of which must come back intact from the text
    // of the two pages taken together.
    const QString typed[] = {u"Zq01"_s, u"0123456789"_s, u"店長2024年"_s, u"AbcXyz 987"_s};
    const char *boxes[] = {"Edit1S", "Edit1J1", "Edit1J2", "EditAS3"};
    for (int i = 0; i < 4; ++i)
        form->findChild<QLineEdit *>(QString::fromLatin1(boxes[i]))->setText(typed[i]);
    m_pdf = m_dir.filePath(u"typed.pdf"_s);
    click(*form, u"SbtnPrint"_s);
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.value(0).text.toStdString();
    const QString text = PdfText::Page(m_pdf, 1) + PdfText::Page(m_pdf, 2);
    for (const QString &t : typed)
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
}

TEST_F(NoticePrintTest, TheCallerLearnsThatTheNoticeWasPrinted)
{
    m_pdf = m_dir.filePath(u"called.pdf"_s);
    QWidget caller;
    // Fires after OpenKQSNotice has opened its form and set the global FrmNotice; printing and
    // then exiting lets the call return.
    QTimer::singleShot(100, [&] {
        ASSERT_NE(FrmNotice, nullptr);
        click(*FrmNotice, u"SbtnPrint"_s);
        click(*FrmNotice, u"SbtnExit"_s);
    });
    // A return of 1 tells the caller that the notice was printed while the form was open.
    EXPECT_EQ(OpenKQSNotice(&caller, 0, iniPath().toUtf8().constData()), 1);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(QFile::exists(m_pdf));
}

TEST_F(NoticePrintTest, FieldsPrintByTheirTag)
{
    // page, label, stored section, normal text, blank text
    struct Case {
        const char *name;
        QString stored; // empty: the key is missing
        QString normal;
        QString blank;
    };
    const Case cases[] = {
        {"Edit1S", u"店長"_s, u"店長"_s, u""_s},   // a stored text
        {"Edit1J1", {}, u""_s, u""_s},             // a missing text
        {"Cbox1Handan2", u"1"_s, u"■"_s, u"□"_s},  // a true box
        {"Rbtn1Koshin3", u"0"_s, u"□"_s, u"□"_s},  // a false box
        {"Cbox6Teirei2", {}, u"□"_s, u"□"_s},      // a box never stored
        {"LblSys2Kikan2", u"■"_s, u"■"_s, u"□"_s}, // a filled box label
        {"LblSys2Kikan1", {}, u"□"_s, u"□"_s},     // a filled box label missing
        {"LblSys5MonSH", u"　 9"_s, u"　 9"_s, u""_s},
    };
    // A file name apart from the fixture's, so the labels see only the values written for these
    // cases.
    TMemIniFile ini(m_dir.filePath(u"print.notice"_s));
    // A default QString is null while u""_s is not, so isNull tells a missing key from one stored
    // empty.
    for (const Case &c : cases)
        if (!c.stored.isNull())
            ini.WriteString(u"NOTICE"_s, QString::fromLatin1(c.name), c.stored);
    QPrinter printer;
    for (const bool blank : {false, true}) {
        // The first pass builds the normal page and the second the blank-mode page, each checked
        // against its own column.
        auto page = MakeNoticePage1(nullptr, printer, blank, &ini, true);
        ASSERT_TRUE(page);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (blank ? " blank" : ""));
            TQRLabel *label = page->Label(QString::fromLatin1(c.name));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Caption, blank ? c.blank : c.normal);
        }
        // Fixed texts print in both modes.
        EXPECT_EQ(page->Label(u"LblTitle"_s)->Caption, u"労働条件通知書"_s);
    }
}

TEST_F(NoticePrintTest, EveryPrintedFieldHasItsLabelOnItsPage)
{
    QPrinter printer;
    TMemIniFile ini(iniPath());
    const auto page1 = MakeNoticePage1(nullptr, printer, false, &ini, true);
    const auto page2 = MakeNoticePage2(nullptr, printer, false, &ini);
    ASSERT_TRUE(page1 && page2);
    // A field with PrintPage 1 or 2 has a label on that page only; PrintPage 0 means it has no
    // label on either page.
    for (const auto &f : Noticefields::Fields()) {
        SCOPED_TRACE(f.Name.toStdString());
        EXPECT_EQ(page1->Label(f.Name) != nullptr, f.PrintPage == 1);
        EXPECT_EQ(page2->Label(f.Name) != nullptr, f.PrintPage == 2);
    }
    // One of the hidden allowance rows, whose value the two-page test expects never to print.
    EXPECT_EQ(Noticefields::Find(u"LblSys8T6K"_s)->PrintPage, 0);
}

TEST_F(NoticePrintTest, BlankModePrintsTheEmptyForm)
{
    // Blank mode 1 prints the fixed form texts but no staff data, no filled box and no wage.
    auto form = open(1);
    m_pdf = m_dir.filePath(u"blank.pdf"_s);
    click(*form, u"SbtnPrint"_s);
    EXPECT_EQ(form->FPrinted, 1);
    const QString page1 = PdfText::Page(m_pdf, 1);
    EXPECT_TRUE(page1.contains(u"期間の定めなし"_s));
    EXPECT_FALSE(page1.contains(u"山田"_s));
    EXPECT_FALSE(page1.contains(u"■"_s));
    EXPECT_FALSE(PdfText::Page(m_pdf, 2).contains(u"1,100"_s));
}

TEST_F(NoticePrintTest, CancelAndFailuresLeaveThePrintedFlagAndWriteNothing)
{
    auto form = open();
    // m_pdf is still empty, so the responder returns false: a cancel that shows no message and
    // leaves FPrinted at 0.
    click(*form, u"SbtnPrint"_s); // cancelled
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(form->FPrinted, 0);
    EXPECT_TRUE(m_messages.isEmpty());

    // A printer that cannot be started
    m_pdf = m_dir.filePath(u"no/such/folder/out.pdf"_s);
    click(*form, u"SbtnPrint"_s);
    EXPECT_EQ(form->FPrinted, 0);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].title, u"エラー"_s);
    EXPECT_FALSE(QFile::exists(m_pdf));

    // A page that cannot be laid out reports and gives nothing.
    m_messages.clear();
    QPrinter printer;
    // With no ini to read, the second page is not built: the call returns null and shows one
    // message naming the missing content.
    EXPECT_FALSE(MakeNoticePage2(form.get(), printer, false, nullptr));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text, u"労働条件通知書の内容がありません。"_s);
}

TEST_F(NoticePrintTest, ThePrintedPageShowsTheErasOfItsDates)
{
    QPrinter printer;
    TMemIniFile ini(iniPath());
    ini.WriteString(u"NOTICE"_s, u"LblSys2Kikan3"_s, u"平成31年 4 月 30 日"_s);
    const auto page = MakeNoticePage1(nullptr, printer, false, &ini, false);
    ASSERT_TRUE(page);
    const QStringList texts = page->QRMain->Page(1).Texts();
    // The current era's name appears as a text of its own on the page.
    EXPECT_TRUE(texts.contains(Era::Name(QDate::currentDate())));
    // A separate text with the older era's name is allowed only when that era is also the current
    // one; the stored date keeps its era inside its own text.
    EXPECT_FALSE(texts.contains(u"平成"_s) && Era::Name(QDate::currentDate()) != u"平成"_s);
    EXPECT_TRUE(texts.contains(u"平成31年 4 月 30 日"_s));
}

// Not a check: renders both pages to PNG files for looking at them.
TEST_F(NoticePrintTest, DISABLED_RenderPages)
{
    auto form = open();
    // Saves the form's entries first, so the pages are built from the file as the form last wrote
    // it.
    form->SbtnSaveClick();
    TMemIniFile saved(iniPath());
    QPrinter printer;
    const auto page1 = MakeNoticePage1(nullptr, printer, false, &saved, true);
    const auto page2 = MakeNoticePage2(nullptr, printer, false, &saved);
    ASSERT_TRUE(page1 && page2);
    int n = 1;
    for (TQuickRep *report : {page1->QRMain.get(), page2->QRMain.get()}) {
        // A fixed pixel size filled white; DrawPage scales the report's page units into the whole
        // image rectangle.
        QImage image(1240, 1754, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Report::DrawPage(painter, report->Page(1), report->PageSizeUnits(), QRectF(image.rect()));
        painter.end();
        image.save(u"/tmp/noticepage%1.png"_s.arg(n++));
    }
}

} // namespace
