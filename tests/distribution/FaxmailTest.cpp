// The recruitment mail: the body, subject and recipients the sheet hands
// over, and runs of its send wizard against a loopback SMTP server.

#include "MailFixture.h"
#include "distribution/Faxmailwizard.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailrun.h"
#include "distribution/Mailsett.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Faxunit.h"
#include "ui_Mailwizard.h"

#include <QApplication>
#include <QDate>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace Faxmailwizard;

namespace {

using MailFixture::SmtpServer;

// Builds a sheet of 13 captions, 項目0 to 項目12, and six job columns. Only the columns named in the
// list get text, as 列<col>行<row>, and row 5 stays empty even there. The list is only searched, so
// its order does not matter.
TSheetText sheetWithJobs(const QList<int> &columns)
{
    TSheetText s;
    for (int row = 0; row < 13; ++row)
        s.captions << u"項目%1"_s.arg(row);
    for (int col = 1; col <= 6; ++col) {
        QStringList cells;
        for (int row = 0; row < 13; ++row)
            cells << (columns.contains(col) && row != 5 ? u"列%1行%2"_s.arg(col).arg(row)
                                                        : QString());
        s.jobs << cells;
    }
    return s;
}

TEST(RecruitMailText, BodyHoldsTheJobColumnsInOrderWithTheirCaptions)
{
    struct Case {
        int phrase;
        QString line1, line2;
        const char *phraseText;
        int lines;
    };
    // Line counts are made of three opening lines (greeting, phrase, blank), then one per extra
    // line that is set, then one dashed line before the jobs, then 13 cells and a closing dashed
    // line for each of the two jobs. For phrase 0 that gives 3 + 0 + 1 + 28 = 32.
    const Case cases[] = {
        {0, {}, {}, "内容をご確認ください。", 3 + 0 + 1 + 2 * 14},
        {1, u"一行目"_s, {}, "後ほどお電話いたします。", 3 + 1 + 1 + 2 * 14},
        {2, u"一行目"_s, u"二行目"_s, "折り返しお電話お願いいたします。", 3 + 2 + 1 + 2 * 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phrase);
        // Columns 5 and 2 are filled, and the body must list column 2 first, so jobs follow column
        // order.
        TSheetText s = sheetWithJobs({5, 2});
        s.phrase = c.phrase;
        s.line1 = c.line1;
        s.line2 = c.line2;
        const QStringList body = MailBody(s);
        ASSERT_EQ(body.size(), c.lines);
        EXPECT_EQ(body[0], u"いつもお世話になっております。"_s);
        EXPECT_EQ(body[1], QString::fromUtf8(c.phraseText));
        EXPECT_TRUE(body[2].isEmpty());
        // In case 0, 32 lines give first = 4. body[3] is dashes, body[4] to body[16] hold column
        // 2, body[17] closes it, and column 5 starts at body[18].
        const int first = c.lines - 28; // the first job's first line
        EXPECT_EQ(body[first - 1], QString(60, u'-'));
        EXPECT_EQ(body[first], u"[項目0] 列2行0"_s);
        // Row 5 is empty, yet its caption line still appears with nothing after the bracket and
        // space.
        EXPECT_EQ(body[first + 5], u"[項目5] "_s);
        EXPECT_EQ(body[first + 13], QString(60, u'-'));
        EXPECT_EQ(body[first + 14], u"[項目0] 列5行0"_s);
        EXPECT_EQ(body.last(), QString(60, u'-'));
    }
    // HasJob is false with no filled column, and true when only the last column, 6, holds text.
    EXPECT_FALSE(HasJob(sheetWithJobs({})));
    EXPECT_TRUE(HasJob(sheetWithJobs({6})));
}

TEST(RecruitMailText, SubjectAndDisplayNamesFromTheSenderAndTheAddressBook)
{
    // The subject names the company, else the contact person, else the address, in parentheses
    // before the fixed suffix.
    EXPECT_EQ(DefaultSubject(u"山田商事"_s, u"鈴木"_s, u"a@example.jp"_s),
              u"(山田商事)からのＫｕｍｏｒａ"_s);
    EXPECT_EQ(DefaultSubject({}, u"鈴木"_s, u"a@example.jp"_s), u"(鈴木)からのＫｕｍｏｒａ"_s);
    EXPECT_EQ(DefaultSubject({}, {}, u"a@example.jp"_s), u"(a@example.jp)からのＫｕｍｏｒａ"_s);

    struct Case {
        QString to, tanto, mail, name;
    };
    // A person gets 様 and a company alone gets 御中. With neither, the part of the address before
    // the @ is used.
    const Case cases[] = {
        {u"山田商事"_s, u"鈴木"_s, u"a@example.jp"_s, u"鈴木 様"_s},
        {u"山田商事"_s, {}, u"a@example.jp"_s, u"山田商事 御中"_s},
        {{}, {}, u"info@example.jp"_s, u"info"_s},
        {u"\"Acme\""_s, {}, u"a@example.jp"_s, u"\"Acme\" 御中"_s}, // quotes stay plain text
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayName(c.to, c.tanto, c.mail), c.name) << c.mail.toStdString();
}

class RecruitMail : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }
    void TearDown() override
    {
        // The sheet goes first. Then MailInfo is set back to a default TMailInfo, so the next test
        // does not start from this one's settings.
        sheet.reset();
        MailInfo = TMailInfo();
        ShellTest::TearDown();
    }
    QString path() const { return Paths::DatDir() + u"kqsfax.ini"_s; }
    // Writes the ini text to kqsfax.ini, then builds the sheet on it and calls FormShow before
    // showing it. Any earlier sheet is replaced.
    void openSheet(const QByteArray &ini)
    {
        QString error;
        ASSERT_TRUE(SafeFile::WriteAll(path(), ini, error)) << error.toStdString();
        sheet = std::make_unique<TFrmFax>(nullptr, 1, path());
        sheet->FormShow();
        sheet->show();
    }
    static QByteArray book()
    {
        // The sender's FROM is empty, so the subject falls back to 店長. Section 0003 has no TOMAIL,
        // and 0004 has no name. GRID0100 fills column 1, row 0.
        return "[SETTINGS]\r\nFROM=\r\nFROMTANTO=店長\r\nFROMMAIL=shop@example.jp\r\n"
               "[20240101000001]\r\nTO=山田商事\r\nTOMAIL=yamada@example.jp\r\n"
               "[20240101000002]\r\nTO=Acme, Inc.\r\nTOTANTO=\r\nTOMAIL=acme@example.com\r\n"
               "[20240101000003]\r\nTO=電話だけ\r\nTOTANTO=佐藤\r\n"
               "[20240101000004]\r\nTOMAIL=first.last@example.jp\r\n"
               "[DEFAULT]\r\nGRID0100=ホール\r\nGRID0108=1000円\r\n";
    }
    void saveSettings(const SmtpServer &server)
    {
        QString error;
        ASSERT_TRUE(TMailInfo::Save(MailFixture::LoopbackInfo(server), error))
            << error.toStdString();
    }
    // Steps through the wizard and presses 配信実行 when it shows.
    void runWizardWhenShown()
    {
        // Queued with a zero delay, so it runs once the wizard's modal loop handles events. At
        // that point activeModalWidget is the wizard that MailToSections opens.
        QTimer::singleShot(0, [this] {
            auto *w = qobject_cast<TFrmFaxMailWizard *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->property("helpContext").toInt(), 230);
            // The list is copied before any Next press, so listed holds the recipients as first
            // shown.
            listed.clear();
            for (int i = 0; i < w->Form()->LBMailingList->count(); ++i)
                listed << w->Form()->LBMailingList->item(i)->text();
            if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
                w->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                               u"/TFrmFaxMailWizard.png"_s);
            // Two Next presses reach the run step, and BtnRunClick sends. Cancel then closes the
            // wizard.
            w->BtnNextClick();
            w->BtnNextClick();
            w->BtnRunClick();
            w->Form()->BtnCancel->click();
        });
    }
    int logRows(const char *table)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(
            QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table)), error));
        return rs.NVLAsInt(u"N"_s, -1);
    }

    std::unique_ptr<TFrmFax> sheet;
    QStringList listed;
};

TEST_F(RecruitMail, TheButtonRefusesASheetWithoutJobsOrSenderAddress)
{
    struct Case {
        QByteArray ini;
        const char *message;
    };
    // The three refusals are: no job in DEFAULT; a job but no FROMMAIL; a job with a FROMMAIL that
    // is not an address. GRID0300 is column 3, row 0.
    const Case cases[] = {
        {"[SETTINGS]\r\nFROMMAIL=shop@example.jp\r\n", "送信対象のデータがありません。"},
        {"[DEFAULT]\r\nGRID0300=ホール\r\n", "メールアドレスが設定されていません。"},
        {"[SETTINGS]\r\nFROMMAIL=shop at example\r\n[DEFAULT]\r\nGRID0300=ホール\r\n",
         "メールアドレスの指定に誤りがあります。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        openSheet(c.ini);
        messages.clear();
        // The button stays enabled for each of these sheets. The checks run on click, and each
        // gives exactly one message.
        ASSERT_TRUE(sheet->Form()->SpbSendMail->isEnabled());
        sheet->Form()->SpbSendMail->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(sheet->ResultFlag(), 0);
}

TEST_F(RecruitMail, ChosenAddressBookEntriesGetTheSameNoticeUnderTheirNames)
{
    SmtpServer server;
    saveSettings(server);
    openSheet(book());
    TSheetMail mail;
    ASSERT_TRUE(PrepareSheetMail(sheet.get(), mail));
    EXPECT_EQ(mail.request.SUBJECT, u"(店長)からのＫｕｍｏｒａ"_s);
    // The send stamp has 14 characters, as long as the address-book section names.
    EXPECT_EQ(mail.request.YMDHNS.size(), 14);
    // The marker is appended to the body, and later checks show it goes out unchanged.
    mail.body.append(u"<NAME>"_s);

    runWizardWhenShown();
    // Section 0003 has no address and is left out. The others are listed and sent in the order
    // passed: 0002, 0001, 0004.
    EXPECT_TRUE(MailToSections(
        sheet.get(), mail,
        {u"20240101000003"_s, u"20240101000002"_s, u"20240101000001"_s, u"20240101000004"_s}));
    EXPECT_EQ(sheet->ResultFlag(), 1);
    EXPECT_EQ(listed, QStringList({u"Acme, Inc. 御中 (acme@example.com)"_s,
                                   u"山田商事 御中 (yamada@example.jp)"_s,
                                   u"first.last (first.last@example.jp)"_s}));

    const QJsonArray mails = MailFixture::ReadMails(server.received());
    ASSERT_EQ(mails.size(), 3);
    // Mails arrive in the list's order, so mails[0] is Acme and mails[1] is 山田商事.
    const QJsonObject first = mails[0].toObject(), second = mails[1].toObject();
    // A name of ASCII only with a dot goes out as a quoted string.
    EXPECT_EQ(mails[2].toObject().value(u"to").toObject().value(u"name").toString(),
              u"first.last"_s);
    EXPECT_TRUE(server.received().at(2).contains("To: \"first.last\" <first.last@example.jp>"));
    EXPECT_EQ(first.value(u"to").toObject().value(u"name").toString(), u"Acme, Inc. 御中"_s);
    EXPECT_EQ(first.value(u"to").toObject().value(u"address").toString(), u"acme@example.com"_s);
    EXPECT_EQ(second.value(u"to").toObject().value(u"name").toString(), u"山田商事 御中"_s);
    // The two bodies match, so the recipient's name travels in the header rather than the body.
    EXPECT_EQ(first.value(u"body").toString(), second.value(u"body").toString());
    // GRID0100 from book() shows up under row 0's caption.
    EXPECT_TRUE(first.value(u"body").toString().contains(u"[職種・作業内容] ホール"_s));
    EXPECT_TRUE(first.value(u"body").toString().contains(u"<NAME>"_s));
    EXPECT_EQ(first.value(u"subject").toString(), u"(店長)からのＫｕｍｏｒａ"_s);

    TRecordSet rs(Database);
    QString error;
    // One send leaves exactly one buffer row for its stamp, with HITO_NO 0 and today's date as
    // yyyyMMdd.
    ASSERT_TRUE(rs.Open(TSqlStatement("MIL_SEL_BUF2", {mail.request.YMDHNS}), error));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.NVLAsInt(u"HITO_NO"_s, -1), 0);
    EXPECT_EQ(rs.NVLValue(u"SOSHIN_DATE"_s), QDate::currentDate().toString(u"yyyyMMdd"));
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(RecruitMail, NoServerOrNobodyWithAnAddressSendsAndLogsNothing)
{
    SmtpServer server;
    struct Case {
        bool server;
        QStringList sections;
        const char *message;
    };
    // The first case runs before any settings are saved. The second saves them but picks only
    // section 0003, which has no address.
    const Case cases[] = {
        {false, {u"20240101000001"_s}, "メール送信設定が行われていません。"},
        {true, {u"20240101000003"_s}, "配信対象者が選択されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        if (c.server)
            saveSettings(server);
        openSheet(book());
        TSheetMail mail;
        ASSERT_TRUE(PrepareSheetMail(sheet.get(), mail));
        messages.clear();
        runWizardWhenShown();
        EXPECT_FALSE(MailToSections(sheet.get(), mail, c.sections));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(sheet->ResultFlag(), 0);
    }
    // After both failures, neither log table has a row and the server received no mail.
    EXPECT_EQ(logRows("TR_MAIL_BUF"), 0);
    EXPECT_EQ(logRows("TR_MAIL_DETAIL"), 0);
    EXPECT_TRUE(server.received().isEmpty());
}

} // namespace
