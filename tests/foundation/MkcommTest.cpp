/*
 * Tests TMKCommon, a helper for message boxes, version and date texts, Shift JIS cutting, input
 * filtering, mail syntax checks, form sizing and the single-instance check. Message boxes go
 * through the Seams responder. MessageLog replaces it while it lives, so each box is recorded and
 * answered with a fixed button instead of shown. LogCapture swaps in a Qt message handler that
 * collects log lines. Both put back the earlier state in their destructors, so each is declared
 * inside the test that needs it.
 */
#include "foundation/Mkcomm.h"
#include "platform/Seams.h"
#include "tests/common/TestHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records every message and answers with a fixed button.
struct MessageLog {
    // The lambda captures this, so the MessageLog must outlive every box shown while it is
    // installed; the destructor installs an empty responder.
    explicit MessageLog(int answer)
    {
        Seams::SetMessageResponder([this, answer](const Seams::Message &m) {
            messages.append(m);
            return answer;
        });
    }
    ~MessageLog() { Seams::SetMessageResponder({}); }
    QList<Seams::Message> messages;
};

// Collects what the program writes to its log while it lives.
struct LogCapture {
    // qInstallMessageHandler returns the handler it replaced, which is kept so the destructor can
    // reinstate it.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // Qt takes a plain function pointer, so handle is static and writes to the static lines list
    // shared by every capture.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        lines.append({type, QString::fromLatin1(context.category), text});
    }
    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };
    static inline QList<Line> lines;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST(MessageHelper, AnErrorShownToTheUserIsAlsoLogged)
{
    TMKCommon mk;
    MessageLog shown(Seams::IdOk);
    LogCapture log;
    // lines is static inline and may still hold lines from earlier tests, so it is cleared once
    // the capture is installed.
    LogCapture::lines.clear();
    const QString text = QStringLiteral("no such table: M_X\r\n\r\nSELECT * FROM M_X");
    // The error text carries the SQL after a blank line, and the warning logged for it must keep
    // that SQL part.
    mk.ErrorMsg(text);
    mk.QueryMsg(QStringLiteral("保存しますか？"), 1);
    mk.StopMsg(QStringLiteral("中止しました。"));
    QStringList warnings;
    for (const auto &line : LogCapture::lines) {
        EXPECT_EQ(line.category, u"kelmora");
        if (line.type == QtWarningMsg)
            warnings << line.text;
    }
    // Of the three boxes, ErrorMsg and StopMsg log warnings while QueryMsg logs none at warning
    // level.
    ASSERT_EQ(warnings.size(), 2) << "questions are not failures";
    EXPECT_TRUE(warnings[0].contains(u"SELECT * FROM M_X")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(u"中止しました。"));
}

TEST(MessageHelper, EveryKindOfMessageWithItsTitleAndDefaultButton)
{
    using K = Seams::MessageKind;
    TMKCommon mk;
    struct Case {
        std::function<int()> show;
        K kind;
        const char *title;
        int defaultButton;
        int answer; // what the user presses, and so the result
    };
    const QString text = QStringLiteral("保存しました。");
    // QueryMsg's second argument picks the default button: 1 gives Yes, 0 gives No. For
    // QueryMsgEx, 1, 2 and 3 give Yes, No and Cancel. In each query case the answer differs from
    // the default, so the result is shown to be the pressed button.
    const Case cases[] = {
        {[&] { return mk.InfoMsg(text); }, K::Info, "情報", Seams::IdOk, Seams::IdOk},
        {[&] { return mk.ErrorMsg(text); }, K::Error, "エラー", Seams::IdOk, Seams::IdOk},
        {[&] { return mk.StopMsg(text); }, K::Stop, "エラー", Seams::IdOk, Seams::IdOk},
        {[&] { return mk.QueryMsg(text, 1); }, K::Query, "確認", Seams::IdYes, Seams::IdNo},
        {[&] { return mk.QueryMsg(text, 0); }, K::Query, "確認", Seams::IdNo, Seams::IdYes},
        {[&] { return mk.QueryMsgEx(text, 1); }, K::QueryEx, "確認", Seams::IdYes, Seams::IdCancel},
        {[&] { return mk.QueryMsgEx(text, 2); }, K::QueryEx, "確認", Seams::IdNo, Seams::IdYes},
        {[&] { return mk.QueryMsgEx(text, 3); }, K::QueryEx, "確認", Seams::IdCancel, Seams::IdNo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title + std::to_string(c.defaultButton));
        // A new MessageLog for each case makes messages hold exactly that case's box.
        MessageLog log(c.answer);
        EXPECT_EQ(c.show(), c.answer);
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0].kind, c.kind);
        EXPECT_EQ(log.messages[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(log.messages[0].text, text);
        EXPECT_EQ(log.messages[0].defaultButton, c.defaultButton);
    }
}

TEST(MessageHelper, VersionTextsFromTheBuild)
{
    TMKCommon mk;
    EXPECT_FALSE(mk.GetVersion().isEmpty());
    // GetVersion equals field 2 of GetVersionInfo and field 6 is the program name. Indices -1 and
    // 8 are out of range and give empty text.
    EXPECT_EQ(mk.GetVersion(), mk.GetVersionInfo(2));
    EXPECT_EQ(mk.GetVersionInfo(6), QStringLiteral("kelmora"));
    EXPECT_TRUE(mk.GetVersionInfo(-1).isEmpty());
    EXPECT_TRUE(mk.GetVersionInfo(8).isEmpty());
}

TEST(MessageHelper, DateTexts)
{
    TMKCommon mk;
    EXPECT_EQ(mk.YYYYMMDDSep(QStringLiteral("20240315")), QStringLiteral("2024/03/15"));
    EXPECT_EQ(mk.YYYYMMDDSep(QString()), QString());
    EXPECT_EQ(mk.YYYYMMDDHHNNSSSep(QStringLiteral("20240315093007")),
              QStringLiteral("2024/03/15 09:30:07"));
    EXPECT_EQ(mk.YYYYMMDDHHNNSep(QStringLiteral("202403150930")),
              QStringLiteral("2024/03/15 09:30"));
    EXPECT_EQ(mk.FirstDay(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    // 2024 is a leap year, so February ends on the 29th; the December case has no next month
    // inside the same year.
    EXPECT_EQ(mk.LastDay(QDate(2024, 2, 17)), QDate(2024, 2, 29));
    EXPECT_EQ(mk.LastDay(QDate(2023, 12, 31)), QDate(2023, 12, 31));
}

TEST(MessageHelper, CutStringCountsShiftJisBytesAndKeepsCharactersWhole)
{
    TMKCommon mk;
    struct Case {
        const char *text;
        int n;
        const char *result;
    };
    // Bytes are counted as in Shift JIS: ASCII and half-width kana take one, kanji two, and a
    // character that would cross the limit is dropped whole. For example, "山田太郎" with 3 keeps 山 in
    // bytes 1–2, while 田 would need bytes 3–4.
    const Case cases[] = {
        {"abcdefghi山田", 10, "abcdefghi"}, // the 10th byte starts 山: 9 bytes
        {"abcdefghi山田", 11, "abcdefghi山"},
        {"ｱｲｳｴｵ山", 5, "ｱｲｳｴｵ"}, // half-width kana take one byte
        {"山田太郎", 3, "山"},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mk.CutString(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.result));
    }
}

TEST(MessageHelper, InputFilterTakesBackAViolatingChange)
{
    TMKCommon mk;
    QLineEdit edit;
    const QString digits = QStringLiteral("0123456789");
    // CheckEdit runs on every textChanged. With allow true, the set lists the only characters
    // permitted.
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { mk.CheckEdit(&edit, digits, true); });
    edit.setText(QStringLiteral("12"));
    // Registered once "12" is in place; from here a rejected change returns the edit to the last
    // accepted text.
    mk.SetCheckEdit(&edit);

    edit.setText(QStringLiteral("124"));
    EXPECT_EQ(edit.text(), QStringLiteral("124"));
    edit.setText(QStringLiteral("12a4"));
    EXPECT_EQ(edit.text(), QStringLiteral("124"));
    // The rejected "a" sat at index 2, and the cursor is left there.
    EXPECT_EQ(edit.cursorPosition(), 2);
    // The full-width "１" is not among the ASCII digits, so it is rejected too.
    edit.setText(QStringLiteral("１"));
    EXPECT_EQ(edit.text(), QStringLiteral("124"));

    // Without allow, the set lists forbidden characters.
    QLineEdit names;
    QObject::connect(&names, &QLineEdit::textChanged,
                     [&] { mk.CheckEdit(&names, QStringLiteral(",\""), false); });
    mk.SetCheckEdit(&names);
    names.setText(QStringLiteral("山田"));
    // With allow false, the comma is forbidden and "山田," goes back to "山田".
    names.setText(QStringLiteral("山田,"));
    EXPECT_EQ(names.text(), QStringLiteral("山田"));
}

TEST(MessageHelper, MailAddressAndServerSyntax)
{
    TMKCommon mk;
    struct Case {
        const char *text;
        bool address, server;
    };
    // Each case gives the expected result of MailAddressCheck and of SMTPServerCheck. The empty
    // text passes as an address but not as a server.
    const Case cases[] = {
        {"", true, false},
        {"taro@example.co.jp", true, false},
        {"taro.yamada-1@mail.example.com", true, false},
        {"a?b@example.shop", true, false}, // any top-level domain of letters
        {"taro@localhost", true, false},
        {"taro@192.168.1.10", true, false},
        {"@example.com", false, false},
        {"taro@", false, false},
        {"taro@example.c", false, false}, // one-letter last label
        {"taro@@example.com", false, false},
        {"taro@exa@mple.com", false, false},
        {"_taro@example.com", false, false},
        {"taro@example.", false, false},
        {"taro@example", false, false},
        {"taro@exa_mple.com", true, false},
        {"taro@-example.com", false, false},
        {"山田@example.com", false, false},
        {"smtp.example.co.jp", false, true},
        {"localhost", false, true},
        {"192.168.1.10", false, true},
        {"mail_1.example.net", false, true},
        {"192.168.1.300", false, false},
        {"mailserver", false, false},
        {"smtp.example.com:25", false, false},
        {".example.com", false, false},
        {"smtp..example.com", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // MailAddressCheck is only tried on texts with "@" or on the empty text; server names test
        // SMTPServerCheck alone.
        if (text.contains(u'@') || text.isEmpty()) {
            EXPECT_EQ(mk.MailAddressCheck(text), c.address);
        }
        EXPECT_EQ(mk.SMTPServerCheck(text), c.server);
    }
}

TEST(MessageHelper, FormCoversTheWorkArea)
{
    TMKCommon mk;
    QWidget form;
    mk.SetFormSizeMax(&form);
    // availableGeometry is the primary screen's work area, without the space taken by task bars
    // and docks.
    EXPECT_EQ(form.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

TEST(MessageHelper, SecondInstanceOfADataRootRaisesTheFirst)
{
    TestHome home;
    const QString name = QString::fromLatin1(Mkcomm::InstanceName);
    auto first = std::make_unique<TMKCommon>();
    // An empty name is accepted; the real name is then claimed by the first instance.
    EXPECT_TRUE(first->DualBootCheck(QString()));
    ASSERT_TRUE(first->DualBootCheck(name));

    QWidget window;
    window.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());

    TMKCommon second;
    // The second claim fails, and the first instance is expected to restore its minimized window.
    EXPECT_FALSE(second.DualBootCheck(name));
    QElapsedTimer timer;
    timer.start();
    // The raise arrives through the event loop, so events are pumped in 50 ms slices for up to
    // 5000 ms.
    while (window.isMinimized() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(window.isMinimized());

    // Once the first ends, the data root is free again.
    first.reset();
    // With the first instance destroyed, a new one can claim the same name.
    TMKCommon third;
    EXPECT_TRUE(third.DualBootCheck(name));
}
