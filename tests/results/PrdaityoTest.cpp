/*
 * Tests the wage-ledger printout end to end. Pure helpers come first: zero-hiding number formats,
 * the 32-line by 19-column grid built from one member's year, and the byte-padded picker texts.
 * The LedgerPrint fixture then seeds three members in the results database and replaces the
 * message, file and print seams. Printing therefore writes a PDF into a temporary directory, and
 * pdftotext reads it back. Further tests drive the report band callbacks row by row, swap the year
 * loader to inject read failures, and click through the selection dialog while a print is in
 * progress.
 */
#include "results/Prdaityo.h"

#include "ui_Prdaityo.h"

#include "foundation/Fjutil.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "tests/platform/PdfText.h"
#include "tests/results/ResultsFixture.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Linear search over the column-name table. It returns -1 when no entry matches, so the setters
// below rely on every name they pass being in the table.
template <size_t N> int columnIndex(const std::array<const char *, N> &columns, const char *name)
{
    for (size_t i = 0; i < N; ++i)
        if (qstrcmp(columns[i], name) == 0)
            return int(i);
    return -1;
}

// Writes by column name, so the tests keep working if the positions in the amount table change.
void setAmount(THitoDaityo &row, const char *column, qint64 value)
{
    row.Amounts[size_t(columnIndex(THitoDaityo::AmountColumns, column))] = value;
}

void setName(THitoDaityo &row, const char *column, const QString &value)
{
    row.Names[size_t(columnIndex(THitoDaityo::NameColumns, column))] = value;
}

// Zero yields an empty cell unless the flag asks for it. Hours are also hidden when negative, with
// the same exception. Hours always carry two decimals (-0.25 stays "-0.25"), and yen gets
// thousands separators.
TEST(LedgerLines, FormatsShowZeroOnlyWhereAsked)
{
    EXPECT_EQ(Prdaityo::FormatYen(0, false), QString());
    EXPECT_EQ(Prdaityo::FormatYen(0, true), QStringLiteral("0"));
    EXPECT_EQ(Prdaityo::FormatYen(1234567, false), QStringLiteral("1,234,567"));
    EXPECT_EQ(Prdaityo::FormatYen(-3000, false), QStringLiteral("-3,000"));
    EXPECT_EQ(Prdaityo::FormatHours(7.75, false), QStringLiteral("7.75"));
    EXPECT_EQ(Prdaityo::FormatHours(160.25, false), QStringLiteral("160.25"));
    EXPECT_EQ(Prdaityo::FormatHours(0, false), QString());
    EXPECT_EQ(Prdaityo::FormatHours(0, true), QStringLiteral("0.00"));
    EXPECT_EQ(Prdaityo::FormatHours(-1.5, false), QString());
    EXPECT_EQ(Prdaityo::FormatHours(-1.5, true), QStringLiteral("-1.50"));
    EXPECT_EQ(Prdaityo::FormatHours(-0.25, true), QStringLiteral("-0.25"));
}

TEST(LedgerLines, ZerosShowInTheSumColumnsAndTheTotalRows)
{
    // Value-initialised, so every amount and hour is zero and every name is empty. Allowance
    // labels are read from the year's entries: the name set on entry 18 becomes the label of grid
    // row 5.
    THitoDaityoYear year{}; // every value zero
    setName(year[18], "SIKYU_TEATENAME1", QStringLiteral("皆勤手当"));
    const QList<QStringList> lines = Prdaityo::BuildLines(year);
    ASSERT_EQ(lines.size(), 32);
    struct Case {
        int row;
        const char *month; // column 0 (January)
        const char *bonus; // column 6 (B1)
        const char *sum;   // columns 8, 17 and 18
    };
    // Rows 17 and 30 stay blank throughout, and the frame test treats them as separators. The
    // total rows 16, 29 and 31 show zero even in the month and bonus columns. All other rows show
    // zero only in sum columns 8, 17 and 18; rows 0 and 3 are hour rows, so their zero is "0.00".
    const Case cases[] = {
        {0, "", "", "0.00"}, {3, "", "", "0.00"}, {4, "", "", "0"}, {8, "", "", "0"},
        {15, "", "", "0"},   {16, "0", "0", "0"}, {17, "", "", ""}, {18, "", "", "0"},
        {28, "", "", "0"},   {29, "0", "0", "0"}, {30, "", "", ""}, {31, "0", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const QStringList &line = lines[c.row];
        ASSERT_EQ(line.size(), 19);
        EXPECT_EQ(line[0], QString::fromUtf8(c.month));
        EXPECT_EQ(line[6], QString::fromUtf8(c.bonus));
        for (int j : {8, 17, 18})
            EXPECT_EQ(line[j], QString::fromUtf8(c.sum));
    }
    EXPECT_EQ(Prdaityo::RowLabel(5, year), QStringLiteral("皆勤手当"));
    // Row 12 keeps a fixed label that does not depend on the year's names.
    EXPECT_EQ(Prdaityo::RowLabel(12, year), QStringLiteral("通勤手当"));
    // RowLetter returns one character per row, so consecutive rows spell a label down the side of
    // the grid.
    EXPECT_EQ(Prdaityo::RowLetter(1) + Prdaityo::RowLetter(2), QStringLiteral("勤怠"));
}

// Each item is the index plus one, right-aligned in five characters. It is followed by comma
// fields 1, 2 and 3, each padded or cut to 20 bytes and joined with full-width spaces. Full-width
// characters count two bytes and half-width kana one. So "正社員（長期雇用契約）です" is cut after ten
// characters, while "ﾊﾟｰﾄ" takes 4 bytes and gets 16 spaces. Field 0, the key, never appears.
TEST(LedgerLines, DialogItemsArePaddedAndCutToTwentyBytes)
{
    const QString entry = QStringLiteral(
        "2025000000001-,正社員（長期雇用契約）です,K0001,山田　太郎左衛門之助長い名前,,やまだ,");
    EXPECT_EQ(
        Prdaityo::ItemText(0, entry),
        QStringLiteral("    1　正社員（長期雇用契約　K0001               　山田　太郎左衛門之助"));
    EXPECT_EQ(
        Prdaityo::ItemText(122, QStringLiteral("k,ﾊﾟｰﾄ,1,佐藤")),
        QStringLiteral("  123　ﾊﾟｰﾄ                　1                   　佐藤                "));
}

// Seeds three members. Each has a January row and a T1 adjustment row with the same names, and
// member 2 alone is 正社員. The fixture records every message and answers it OK. File requests get
// the current answer path, and the print seam runs the optional onDialog hook before writing the
// PDF.
class LedgerPrint : public ResultsDatabase {
protected:
    void SetUp() override
    {
        ResultsDatabase::SetUp();
        Hitodaityo::CreateHitoDaityoBuf();
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            return Seams::IdOk;
        });
        // The lambda reads answer through this at call time, so the path assigned a few lines
        // below is the one that takes effect.
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return answer; });
        PrintSeam::SetPrintResponder([this](QWidget *parent, QPrinter &printer) {
            if (onDialog)
                onDialog();
            return PrintSeam::AskPdfFile(parent, printer);
        });
        answer = dir.filePath(QStringLiteral("ledger.pdf"));
        for (int no = 1; no <= 3; ++no) {
            THitoDaityo jan;
            jan.HITO_NO = no;
            jan.YYYYMM = QStringLiteral("202501");
            jan.DELETEHITODATE = QStringLiteral("-");
            jan.Hours[0] = 7.75;
            setAmount(jan, "SIKYU_KIHON", 200000 + no);
            setAmount(jan, "SIKYUGOKEI", 200000 + no);
            setAmount(jan, "SASIHIKISIKYU", 190000 + no);
            setName(jan, "SIKYU_TEATENAME1", QStringLiteral("皆勤手当"));
            setName(jan, "SIMEI", QStringLiteral("社員%1").arg(no));
            setName(jan, "KANRI_NO", QStringLiteral("K%1").arg(no, 4, 10, QChar('0')));
            setName(jan, "KOYOKEITAI",
                    no == 2 ? QStringLiteral("正社員") : QStringLiteral("パート"));
            setName(jan, "COMPANYNAME", QStringLiteral("支店%1").arg(no));
            // Copied from jan so the adjustment row carries the same member number, deletion mark
            // and names. Only its month, amounts and hours differ.
            THitoDaityo t1 = jan;
            t1.YYYYMM = QStringLiteral("2025T1");
            t1.ClearAmounts();
            t1.Hours[0] = -1.5;
            setAmount(t1, "SIKYU_TYOSEI", -3000);
            TSqlStatements list;
            HitoDaityoBuf->AddInsertSql(jan, list);
            HitoDaityoBuf->AddInsertSql(t1, list);
            QString error;
            // Both rows of a member go in one transaction, so a failed insert stops the setup
            // before any test runs.
            ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
        }
    }
    // The responders capture this and are cleared before the fixture goes away. Otherwise a later
    // test could call into a destroyed fixture.
    void TearDown() override
    {
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        Seams::SetMessageResponder({});
        Hitodaityo::FreeHitoDaityoBuf();
        ResultsDatabase::TearDown();
    }

    // The deletion date "-" matches the DELETEHITODATE stored for every seeded row.
    static QString key(int no) { return Hitodaityo::PackLedgerKey(2025, no, QStringLiteral("-")); }

    // Layout mode keeps the cells of a row on one text line. "-f"/"-l" limit the output to one
    // page, and "-" sends the text to standard output.
    QString layoutPage(int page) const
    {
        return PdfText::run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                             QStringLiteral("-l"), QString::number(page), answer,
                             QStringLiteral("-")});
    }

    QTemporaryDir dir;
    QString answer;
    QStringList messages;
    std::function<void()> onDialog;
};

TEST_F(LedgerPrint, EachMemberGetsAnA3PageWithItsOwnHeaderAndLedgerStaysAsItWas)
{
    // Taken before printing and compared at the end, to show that printing writes nothing to the
    // ledger table.
    const QStringList before =
        dump(QStringLiteral("M_HITO_DAITYO"), QStringLiteral("HITO_NO, YYYYMM"));
    PrintDaityo(nullptr, {key(1), key(2), key(3)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(answer), 3);
    EXPECT_EQ(PdfText::PageSize(answer, 3), QStringLiteral("1191 x 842 pts (A3)"));
    for (int no = 1; no <= 3; ++no) {
        SCOPED_TRACE(no);
        const QString text = PdfText::Squeezed(layoutPage(no));
        // The header year uses full-width digits: 2025 is 令和７年.
        EXPECT_TRUE(text.contains(QStringLiteral("令和７年")));
        EXPECT_TRUE(text.contains(QStringLiteral("個別賃金台帳")));
        EXPECT_TRUE(text.contains(QStringLiteral("氏名：社員%1").arg(no)));
        EXPECT_TRUE(text.contains(QStringLiteral("管理NO：K000%1").arg(no)));
        EXPECT_TRUE(text.contains(no == 2 ? QStringLiteral("雇用形態：正社員")
                                          : QStringLiteral("雇用形態：パート")));
        EXPECT_TRUE(text.contains(QStringLiteral("会社名：支店%1").arg(no)));
        // Each page names only its own member, so no header or row leaks between pages.
        for (int other = 1; other <= 3; ++other) {
            if (other != no) {
                EXPECT_FALSE(text.contains(QStringLiteral("社員%1").arg(other)));
            }
        }
        // January 7.75 hours and the -1.50 adjustment hours hidden outside
        // the sums: S1 and SS hold 6.25, S2 0.00.
        EXPECT_TRUE(text.contains(QStringLiteral("平日出勤時間7.756.250.006.25")));
        // Squeezed text drops the spaces, so neighbouring cells run together. For member 1 the row
        // reads 200,001 in January, S1 and SS, with 0 in S2. The January cell of the adjustment
        // row stays empty, since zero months are hidden.
        const QString kihon = QStringLiteral("200,00") + QString::number(no);
        EXPECT_TRUE(text.contains(QStringLiteral("基本給") + kihon + kihon + u'0' + kihon));
        EXPECT_TRUE(text.contains(QStringLiteral("年末調整・超過額-3,000-3,0000-3,000")));
        // The allowance row is all zero, so only its three sum cells show.
        EXPECT_TRUE(text.contains(QStringLiteral("皆勤手当000")));
        EXPECT_TRUE(text.contains(QStringLiteral("給与支給月1月2月")));
    }
    EXPECT_EQ(dump(QStringLiteral("M_HITO_DAITYO"), QStringLiteral("HITO_NO, YYYYMM")), before);
}

TEST_F(LedgerPrint, SeparatorAndTotalRowsLoseTheirFrames)
{
    // Drives the report callbacks by hand instead of printing, so the frame and line settings can
    // be checked before each of the 32 rows.
    TFrmPRDaityo form(nullptr);
    form.SetKeys({key(1)}, {});
    bool more = false;
    form.QRMainNeedData(more);
    // NeedData must ask for the first row; more starts false.
    ASSERT_TRUE(more);
    for (int r = 0; r < 32; ++r) {
        SCOPED_TRACE(r);
        form.QrbDetailBeforePrint();
        const bool separator = r == 17 || r == 30;
        const bool total = r == 16 || r == 29 || r == 31;
        EXPECT_EQ(form.QriData[0]->Frame.Width, separator ? 0 : 1);
        EXPECT_EQ(form.QriData[1]->Frame.Width, separator || total ? 0 : 1);
        EXPECT_EQ(form.QrsVLine[5]->Enabled, !separator);
        EXPECT_EQ(form.QrsHLine1->Enabled, r == 3 || (r >= 15 && r <= 17) || r >= 28);
        EXPECT_EQ(form.QrsHLine2->Enabled,
                  form.QrsHLine1->Enabled || r == 12 || r == 13 || (r >= 20 && r <= 22));
        form.QrbDetailAfterPrint();
        form.QRMainNeedData(more);
        // More data is requested after each row up to the 31st. After the 32nd row NeedData ends
        // the member.
        EXPECT_EQ(more, r < 31);
    }
}

TEST_F(LedgerPrint, MembersWhoseYearCannotBeLoadedAreLeftOutAndNamed)
{
    // A key that cannot be read leaves only that member out. The message shows the display text
    // mapped to the key, not the key itself.
    PrintDaityo(nullptr, {key(1), QStringLiteral("20x5broken"), key(3)},
                {{QStringLiteral("20x5broken"), QStringLiteral("K0002 社員2")}});
    ASSERT_EQ(PdfText::PageCount(answer), 2);
    EXPECT_TRUE(PdfText::Squeezed(layoutPage(2)).contains(QStringLiteral("社員3")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("K0002 社員2")));

    // A read that fails (here injected) leaves that member out too.
    TFrmPRDaityo form(nullptr);
    // The original loader is copied and captured by reference. It lives until the end of the test,
    // so the wrapper can forward every member except 2 to it.
    const auto load = form.YearLoader;
    form.YearLoader = [&load](int hitoNo, const QString &deleteHitoDate, int year,
                              THitoDaityoYear &rows, QString &error) {
        if (hitoNo != 2)
            return load(hitoNo, deleteHitoDate, year, rows, error);
        error = QStringLiteral("データベースが使用中です");
        return false;
    };
    form.SetKeys({key(1), key(2), key(3)}, {{key(2), QStringLiteral("K0002 社員2")}});
    form.QRMain->Prepare();
    ASSERT_EQ(form.QRMain->PageCount(), 2);
    EXPECT_TRUE(form.QRMain->Page(2).Texts().contains(QStringLiteral("社員3")));
    // Each left-out entry joins the display text and the loader's error with a full-width colon.
    EXPECT_EQ(form.LeftOut(), QStringList{QStringLiteral("K0002 社員2：データベースが使用中です")});

    // Nobody loadable: nothing printed, one message.
    messages.clear();
    QFile::remove(answer);
    // With nobody loadable, no PDF is created at all. Without a display map the message still
    // contains the raw key.
    PrintDaityo(nullptr, {QStringLiteral("broken")});
    EXPECT_FALSE(QFile::exists(answer));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("broken")));
}

TEST_F(LedgerPrint, DialogSelectsAllClearsAllAndCannotCloseWhilePrinting)
{
    QStringList list;
    QString error;
    ASSERT_EQ(Hitodaityo::LoadYearStaffList(2025, list, error), 3) << error.toStdString();
    TFrmPRDaityobat dialog(nullptr);
    Ui::TFrmPRDaityobat *ui = dialog.Form();
    ui->LBSelect->addItems(list);
    dialog.show();

    // OK with nothing selected only shows the message and prints nothing.
    ui->BtnOK->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("印刷対象のスタッフが選択されていません。")});

    ui->LBSelect->item(1)->setSelected(true);
    // Ticking selects every item. Unticking clears every selection, including items chosen by hand
    // before the tick.
    ui->CBSelectAll->click();
    EXPECT_EQ(ui->LBSelect->selectedItems().size(), 3);
    ui->CBSelectAll->click();
    EXPECT_TRUE(ui->LBSelect->selectedItems().isEmpty()); // the hand selection too

    messages.clear();
    bool closed = true;
    // Runs while the print dialog is up. The list is disabled by then, and both close() and
    // reject() are refused, so the dialog stays visible.
    onDialog = [&] {
        EXPECT_FALSE(ui->LBSelect->isEnabled());
        dialog.close();
        dialog.reject();
        closed = !dialog.isVisible();
    };
    ui->LBSelect->item(0)->setSelected(true);
    ui->LBSelect->item(2)->setSelected(true);
    ui->BtnOK->click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(PdfText::PageCount(answer), 2);
    // Once printing ends, OK is enabled again and Cancel closes the dialog normally.
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    onDialog = {};
    ui->BtnCancel->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
