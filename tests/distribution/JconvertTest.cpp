// Shift-JIS to ISO-2022-JP arithmetic, code detection and the header words.

#include "distribution/Jconvert.h"
#include "MailFixture.h"
#include "distribution/Mailmessage.h"
#include "foundation/Mkcomm.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// Builds a byte array from int values so the tests can list bytes at or above 0x80 directly; each
// value keeps only its low byte.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// The escapes into and out of two-byte mode, named ESC $ B and ESC ( B in the case names below;
// every expected two-byte run is wrapped in this pair.
const QByteArray EscB = bytes({0x1B, 0x24, 0x42});
const QByteArray EscEnd = bytes({0x1B, 0x28, 0x42});

// Expected output for a run of two-byte codes, each split high byte first: jis({0x2422}) gives ESC
// $ B, 0x24, 0x22, ESC ( B.
QByteArray jis(std::initializer_list<int> codes)
{
    QByteArray out = EscB;
    for (int c : codes)
        out.append(static_cast<char>(c >> 8)).append(static_cast<char>(c & 0xFF));
    return out + EscEnd;
}

// True when no byte has its high bit set, the property every converted body and header below must
// have.
bool sevenBit(const QByteArray &s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Each case pairs a Shift-JIS lead and trail byte with the JIS code ToJis must give. The cases sit
// where the arithmetic changes. Trail bytes skip 0x7F, so 0x81 0x7E and 0x81 0x80 give the
// neighbouring codes 0x215F and 0x2160. One lead byte covers two JIS rows, so trail 0x9E ends row
// 0x21 and trail 0x9F starts row 0x22.
TEST(ToJis, ShiftJisPairsGiveTheirJisCodes)
{
    struct Case {
        int a, b, jis;
    };
    const Case cases[] = {
        {0x82, 0xA0, 0x2422}, // あ
        {0x81, 0x40, 0x2121}, // ideographic space
        {0x81, 0x7E, 0x215F}, // ×, the last trail before 0x80
        {0x81, 0x80, 0x2160}, // ÷, the first trail after 0x7F
        {0x81, 0x9E, 0x217E}, // the last trail of an odd row
        {0x81, 0x9F, 0x2221}, // the first trail of an even row
        {0x88, 0x9F, 0x3021}, // 亜
        {0x9F, 0xFC, 0x5E7E}, // the last pair below 0xA0
        {0xE0, 0x40, 0x5F21}, // the first pair of the upper lead range
        {0xEA, 0xA4, 0x7426}, // 熙, the last JIS X 0208 character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jis);
        // ToJis returns the code as two bytes, high then low, so 0x2422 becomes 0x24 0x22.
        EXPECT_EQ(Jconvert::ToJis(c.a, c.b), bytes({c.jis >> 8, c.jis & 0xFF}));
    }
}

TEST(Katakana, HalfWidthBecomesFullWidthWithMarksMerged)
{
    struct Case {
        QByteArray in;
        int code;
    };
    // Single bytes with their expected full-width cells; the two lone marks map to cells of their
    // own.
    std::vector<Case> cases = {
        {bytes({0xA1}), 0x2123},       {bytes({0xA2}), 0x2156}, {bytes({0xA5}), 0x2126},
        {bytes({0xA6}), 0x2572},       {bytes({0xA7}), 0x2521}, {bytes({0xAB}), 0x2529},
        {bytes({0xAC}), 0x2563},       {bytes({0xAF}), 0x2543}, {bytes({0xB0}), 0x213C},
        {bytes({0xB1}), 0x2522},       {bytes({0xB5}), 0x252A}, {bytes({0xB6}), 0x252B},
        {bytes({0xC1}), 0x2541},       {bytes({0xC2}), 0x2544}, {bytes({0xC4}), 0x2548},
        {bytes({0xC5}), 0x254A},       {bytes({0xC9}), 0x254E}, {bytes({0xCA}), 0x254F},
        {bytes({0xCE}), 0x255B},       {bytes({0xCF}), 0x255E}, {bytes({0xD3}), 0x2562},
        {bytes({0xD4}), 0x2564},       {bytes({0xD6}), 0x2568}, {bytes({0xD7}), 0x2569},
        {bytes({0xDB}), 0x256D},       {bytes({0xDC}), 0x256F}, {bytes({0xDD}), 0x2573},
        {bytes({0xDE}), 0x212B},       {bytes({0xDF}), 0x212C}, // lone marks
        {bytes({0xB3, 0xDE}), 0x2574},                          // ヴ
    };
    // Voiced forms are the plain cell plus one. For k = 0xB6 the cell is 0x252B and the voiced
    // result 0x252C. The formula restarts at 0x2544 for 0xC2 because the table gives 0x2543 to
    // 0xAF. So 0xC1 ends at 0x252B + 2 * 11 = 0x2541 and 0xC2 starts at 0x2544, both matching the
    // single-byte cases above.
    for (int k = 0xB6; k <= 0xC4; ++k) { // ガ to ド
        const int cell = k <= 0xC1 ? 0x252B + 2 * (k - 0xB6) : 0x2544 + 2 * (k - 0xC2);
        cases.push_back({bytes({k, 0xDE}), cell + 1});
    }
    // These lead bytes own three cells each: plain, voiced and semi-voiced. So 0xCE gives 0x254F +
    // 3 * 4 = 0x255B, as in the table, with 0xCE 0xDE giving 0x255C and 0xCE 0xDF giving 0x255D.
    for (int k = 0xCA; k <= 0xCE; ++k) { // バ to ボ, パ to ポ
        const int cell = 0x254F + 3 * (k - 0xCA);
        cases.push_back({bytes({k, 0xDE}), cell + 1});
        cases.push_back({bytes({k, 0xDF}), cell + 2});
    }
    for (const auto &c : cases) {
        // The trace prints the input as hex, so a failing case names its bytes.
        SCOPED_TRACE(c.in.toHex().toStdString());
        EXPECT_EQ(Jconvert::sjis2jis83(c.in), jis({c.code}));
    }
    // A mark that cannot merge stays a character of its own.
    EXPECT_EQ(Jconvert::sjis2jis83(bytes({0xB1, 0xDE})), jis({0x2522, 0x212B}));
    EXPECT_EQ(Jconvert::sjis2jis83(bytes({0xB6, 0xDF})), jis({0x252B, 0x212C}));
}

TEST(InCodeCheck, KindsFromTheTellingBytes)
{
    struct Case {
        const char *name;
        QByteArray in;
        int kind;
    };
    // The expected kind comes from the first byte that tells, as the case names say. ESC ( B, 0x80
    // and 0xA0 tell nothing. A control byte counts only when it is not the last byte. Where a byte
    // fits more than one kind, the byte after it decides, as in the look-ahead cases.
    const Case cases[] = {
        {"empty", {}, 0},
        {"ascii", "plain text\r\n", 0},
        {"control byte", bytes({'a', 0x03, 'b'}), 1},
        {"0xFF", bytes({'a', 0xFF, 'b'}), 1},
        {"control as last byte only", bytes({'a', 'b', 0x03}), 0},
        {"ESC $ B", bytes({0x1B, 0x24, 0x42, 0x24, 0x22}), 2},
        {"ESC $ @", bytes({0x1B, 0x24, 0x40, 0x24, 0x22}), 3},
        {"other escape", bytes({0x1B, 0x28, 0x42, 'a'}), 0},
        {"sjis lead", bytes({0x82, 0xA0}), 5},
        {"0x8E with sjis trail", bytes({0x8E, 0x40}), 5},
        {"0x8E with katakana", bytes({0x8E, 0xB1}), 6},
        {"katakana then EUC byte", bytes({0xB1, 0xF0}), 4},
        {"katakana pair", bytes({0xB1, 0xB2, 0xB3}), 6},
        {"katakana then CR", bytes({0xB1, 0x0D, 0x0A}), 5},
        {"look-ahead finds sjis", bytes({0xB1, 0xE0, 0x82, 0xA0}), 5},
        {"look-ahead finds EUC", bytes({0xB1, 0xE0, 0xFD, 'a'}), 4},
        {"0xE0 with sjis trail", bytes({0xE0, 0x40}), 5},
        {"0xE0 with 0xFD", bytes({0xE0, 0xFD}), 4},
        {"0xE0 undecided", bytes({0xE0, 0xA1}), 6},
        {"0xF0", bytes({0xF0, 0xA1}), 4},
        {"0x80 and 0xA0 tell nothing", bytes({0x80, 0xA0, 'a'}), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Jconvert::InCodeCheck(c.in), c.kind);
    }
    // The control-byte pre-scan looks only as far as STRICT_CHECK_LEN.
    QByteArray late(600, 'a');
    late[550] = 0x03;
    late.append(bytes({0x82, 0xA0}));
    EXPECT_EQ(Jconvert::InCodeCheck(late), 1); // the main scan still sees it
    // The window is shrunk to 4 bytes. This leaves the control byte at index 5 outside the
    // pre-scan, so the leading Shift-JIS pair decides and the result is 5.
    const int saved = Jconvert::STRICT_CHECK_LEN;
    Jconvert::STRICT_CHECK_LEN = 4;
    EXPECT_EQ(Jconvert::InCodeCheck(bytes({0x82, 0xA0, 'a', 'b', 'c', 0x03, 'd'})), 5);
    // Restores the shared static for later tests. EXPECT failures do not leave the test early, so
    // this line is always reached.
    Jconvert::STRICT_CHECK_LEN = saved;
}

TEST(EncodeBase64, GroupsAndPadding)
{
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    // One and two leftover bytes are padded with == and =. The bytes 0xFF 0xFE 0xFD reach the
    // symbols past the letters and digits.
    const Case cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {bytes({0xFF, 0xFE, 0xFD}), "//79"}};
    for (const auto &c : cases)
        EXPECT_EQ(Jconvert::EncodeBase64(c.in), c.out);
    // 100 bytes make 34 groups of three, the last one padded, so the result is 4 * 34 = 136
    // characters with no line breaks inserted.
    EXPECT_EQ(Jconvert::EncodeBase64(QByteArray(100, 'x')).size(), 4 * 34);
}

TEST(ConvertJCode, BodiesBecomeSevenBitJis)
{
    struct Case {
        const char *name;
        QByteArray in;
        QByteArray out;
    };
    // The inputs are Shift-JIS bytes. The expected output drops control bytes, ESC and DEL among
    // them. It closes a two-byte run before any ASCII byte. It writes 0x222E for bytes with no JIS
    // X 0208 cell, and drops a lead byte that has no trail, even one followed by CR.
    const Case cases[] = {
        {"empty", {}, {}},
        {"katakana word", bytes({0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x0D, 0x0A}),
         jis({0x2546, 0x2539, 0x2548}) + "\r\n"},
        {"half-width word", bytes({0xB6, 0xDE, 0xAF, 0xBA, 0xB3, 0x0D, 0x0A}),
         jis({0x252C, 0x2543, 0x2533, 0x2526}) + "\r\n"},
        // Undecided and EUC-looking texts are the program's CP932 all the same.
        {"undecided", bytes({0xB1, 0xB2, 0xB3}), jis({0x2522, 0x2524, 0x2526})},
        {"EUC-looking", bytes({0xB1, 0xF0, 0x40}), jis({0x2522, 0x222E})},
        {"ascii", "abc\r\n", "abc\r\n"},
        {"control bytes dropped", bytes({'a', 0x03, 0x1B, 'b', 0x7F}), "ab"},
        {"run closed before ascii", bytes({0x82, 0xA0, 'a', 0x82, 0xA0}),
         jis({0x2422}) + "a" + jis({0x2422})},
        {"NEC row", bytes({0x87, 0x40}), jis({0x222E})},
        {"IBM row", bytes({0xFA, 0x40}), jis({0x222E})},
        {"user-defined", bytes({0xF0, 0x40}), jis({0x222E})},
        {"stray 0x80 and 0xA0", bytes({0x80, 0xA0}), jis({0x222E, 0x222E})},
        {"lead byte at the end", bytes({'a', 0x82}), "a"},
        {"lead byte before CR", bytes({0x82, 0x0D, 0x0A}), "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = Jconvert::ConvertJCode(c.in, Jconvert::CodeJis);
        // The bytes are compared as spaced hex so a mismatch prints readable bytes.
        EXPECT_EQ(out.toHex(' '), c.out.toHex(' '));
        EXPECT_TRUE(sevenBit(out));
    }
    // With CodeSjis the bytes are expected back unchanged.
    EXPECT_EQ(Jconvert::ConvertJCode(bytes({0x82, 0xA0}), Jconvert::CodeSjis), bytes({0x82, 0xA0}));
}

TEST(Euc2Jis83, EucPairsAndKatakanaWithTheirMarks)
{
    // Each EUC pair gives its JIS code with the high bits cleared, so 0xA4 0xA2 becomes 0x2422.
    EXPECT_EQ(Jconvert::euc2jis83(bytes({0xA4, 0xA2, 'a'})), jis({0x2422}) + "a");
    // Each half-width katakana comes after a 0x8E byte, and a mark in the following 0x8E pair
    // merges into it: 0xB6 then 0xDE give 0x252C.
    EXPECT_EQ(Jconvert::euc2jis83(bytes({0x8E, 0xB6, 0x8E, 0xDE, 0x8E, 0xB1})),
              jis({0x252C, 0x2522}));
    EXPECT_EQ(Jconvert::euc2jis83(bytes({0x8E, 0xB1, 0x8E, 0xDE})), jis({0x2522, 0x212B}));
    EXPECT_EQ(Jconvert::euc2jis83(bytes({0xF5, 0xA1})), jis({0x222E})); // user-defined row
    // A trailing lead byte 0xA4 with nothing after it is dropped.
    EXPECT_EQ(Jconvert::euc2jis83(bytes({'a', 0xA4})), "a");
}

TEST(ConvertJCode, ProgramTextGoesThroughCp932)
{
    // lost is reused across the calls below; after the first call it must still be empty.
    QString lost;
    // The wave dash and the full-width tilde both reach 0x8160 (JIS 0x2141).
    EXPECT_EQ(Jconvert::ConvertJCode(QStringLiteral("〜～"), 2, &lost), jis({0x2141, 0x2141}));
    EXPECT_TRUE(lost.isEmpty());
    // Half-width katakana become full-width.
    EXPECT_EQ(Jconvert::ConvertJCode(QStringLiteral("ｶﾞ"), 2, &lost), jis({0x252C}));
    // What ISO-2022-JP cannot carry becomes 〓 and is reported.
    const QByteArray out = Jconvert::ConvertJCode(QStringLiteral("①髙😀é"), 2, &lost);
    // Each of the four characters becomes 0x222E, and lost lists all four in their order.
    EXPECT_EQ(out, jis({0x222E, 0x222E, 0x222E, 0x222E}));
    EXPECT_EQ(lost, QStringLiteral("①髙😀é"));
}

TEST(ConvertJCode, NoCharacterReachesAMailReaderAsAnother)
{
    // Read back by Python's mail package, a reader of its own. Where Unicode
    // names one JIS X 0208 character twice (the wave dash and the full-width
    // tilde, the minus signs, the double vertical lines, ¢ £ ¬ and their
    // full-width forms) the reader gives the JIS name. The yen sign and the
    // overline, which CP932 puts on ASCII bytes, arrive as their full-width
    // forms; nothing arrives as a backslash or a tilde.
    struct Case {
        QString sent, read, lost;
    };
    const Case cases[] = {
        {QStringLiteral("時給¥1,000"), QStringLiteral("時給￥1,000"), {}},
        {QStringLiteral("a‾b"), QStringLiteral("a￣b"), {}},
        {QStringLiteral("￥￣\\~"), QStringLiteral("￥￣\\~"), {}},
        {QStringLiteral("9:00〜17:00 9:00～17:00"), QStringLiteral("9:00〜17:00 9:00〜17:00"), {}},
        {QStringLiteral("−－"), QStringLiteral("−−"), {}},
        {QStringLiteral("‖∥"), QStringLiteral("‖‖"), {}},
        {QStringLiteral("¢£¬￠￡￢"), QStringLiteral("¢£¬¢£¬"), {}},
        {QStringLiteral("①の件"), QStringLiteral("〓の件"), QStringLiteral("①①")},
    };
    if (!MKCommon) // the builder checks the addresses with it
        Mkcomm::InitMKCommon();
    // All messages are built first and then read back in a single Python run.
    QList<QByteArray> sent;
    QStringList lost;
    for (const Case &c : cases) {
        Mailmessage::TMailHeader h;
        h.fromAddress = QStringLiteral("shop@example.jp");
        h.toAddress = QStringLiteral("staff@example.jp");
        h.subject = c.sent;
        Mailmessage::TBuiltMail mail;
        QString error;
        // The same text goes in as subject and as body, so one check of each covers both.
        ASSERT_TRUE(Mailmessage::BuildMessage(h, c.sent, mail, error)) << error.toStdString();
        sent << mail.bytes;
        lost << mail.lost;
    }
    // ReadMails returns the messages in the order they were sent, so index i matches case i.
    const QJsonArray read = MailFixture::ReadMails(sent);
    ASSERT_EQ(read.size(), std::size(cases));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.sent.toStdString());
        const QJsonObject mail = read.at(i).toObject();
        // The body is trimmed because it comes back ending in a line break.
        EXPECT_EQ(mail.value(u"body").toString().trimmed(), c.read);
        EXPECT_EQ(mail.value(u"subject").toString(), c.read);
        // The last case reports ① twice, once from the subject and once from the body.
        EXPECT_EQ(lost[i], c.lost);
    }
}

TEST(ConvertJCode, LongLinesBreakBetweenCharactersOutsideEscapes)
{
    // 700 two-byte characters followed by 1200 ASCII letters, well over MaxLineOctets in one line.
    const QString line =
        QString(700, QChar(u'あ')) + QString(1200, QChar(u'a')) + QStringLiteral("\r\n");
    const QByteArray out = Jconvert::ConvertJCode(line, 2);
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_GT(lines.size(), 3);
    QByteArray joined;
    for (QByteArray l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
        // The CR is chopped first so it does not count toward the line limit.
        EXPECT_LE(l.size(), Jconvert::MaxLineOctets);
        // Every line starts and ends outside two-byte mode.
        EXPECT_EQ(l.count(EscB), l.count(EscEnd));
        joined += l;
    }
    // Each あ is encoded as 0x24 0x22, that is '$' and '"', and neither escape holds that pair.
    // Counting it across the joined lines shows that no character was split or lost at a break.
    EXPECT_EQ(joined.count("$\""), 700); // あ is 0x2422
    EXPECT_EQ(joined.count('a'), 1200);
}

TEST(CreateHeaderString, EncodedWordsFollowTheHeaderRule)
{
    // 件 alone: ESC $ B, 0x376F, ESC ( B.
    EXPECT_EQ(Jconvert::CreateHeaderString(QStringLiteral("件 A")),
              "=?ISO-2022-JP?B?GyRCN28bKEI=?= A");
    // A word glued to Latin letters is encoded with them.
    EXPECT_EQ(Jconvert::CreateHeaderString(QStringLiteral("A件")),
              "=?ISO-2022-JP?B?" + Jconvert::EncodeBase64("A" + jis({0x376F})) + "?=");
    // Plain ASCII passes unchanged. CR and LF are removed, so the value cannot start a header line
    // of its own. An empty value gives empty bytes.
    EXPECT_EQ(Jconvert::CreateHeaderString(QStringLiteral("Re: plain")), "Re: plain");
    EXPECT_EQ(Jconvert::CreateHeaderString(QStringLiteral("a\r\nBcc: x")), "aBcc: x");
    EXPECT_EQ(Jconvert::CreateHeaderString({}), "");
    // Sixty full-width characters are too long for one encoded word, so the value must be spread
    // over several lines.
    const QByteArray longValue = Jconvert::CreateHeaderString(QString(60, QChar(u'漢')));
    for (const QByteArray &line : longValue.split('\n')) {
        const QByteArray word = line.trimmed();
        EXPECT_LE(word.size(), 75);
        EXPECT_TRUE(word.startsWith("=?ISO-2022-JP?B?") && word.endsWith("?="));
        // 16 is the length of "=?ISO-2022-JP?B?" and 18 adds the two bytes of "?=". This leaves
        // the Base64 text, which must decode to a complete ESC-bracketed run.
        const QByteArray text = QByteArray::fromBase64(word.mid(16, word.size() - 18));
        EXPECT_TRUE(text.startsWith(EscB) && text.endsWith(EscEnd));
    }
    // Half-width katakana and an unencodable character must still give 7-bit output.
    EXPECT_TRUE(sevenBit(Jconvert::CreateHeaderString(QStringLiteral("ｱｲｳ ①"))));
}

TEST(CreatePhraseString, DisplayNamesAreEncodedOrQuoted)
{
    EXPECT_EQ(Jconvert::CreatePhraseString(QStringLiteral("Taro")), "Taro");
    // The comma forces quotes, and each inner quote and backslash gains a backslash.
    EXPECT_EQ(Jconvert::CreatePhraseString(QStringLiteral("Yamada, Taro \"T\\\"")),
              "\"Yamada, Taro \\\"T\\\\\\\"\"");
    // Unlike the header case "件 A", the space and the Latin text after it go inside the encoded
    // word.
    EXPECT_EQ(Jconvert::CreatePhraseString(QStringLiteral("件 Jr.")),
              "=?ISO-2022-JP?B?" + Jconvert::EncodeBase64(jis({0x376F}) + " Jr.") + "?=");
    EXPECT_EQ(Jconvert::CreatePhraseString({}), "");
}

} // namespace
