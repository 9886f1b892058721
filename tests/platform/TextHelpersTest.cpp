/*
 * Table-driven tests for the text helpers: byte widths and byte-bounded prefixes, joining and
 * splitting comma text, era names, era years and date formats, and integer parsing with a default.
 * Each test walks a case array and labels every case with SCOPED_TRACE, so a failure names its
 * input. The round-trip test feeds Join's output back into Split, so the two functions must agree
 * on when to quote.
 */
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"

#include <gtest/gtest.h>

namespace {

// Converts the text to UTF-8 std::string, because SCOPED_TRACE and gtest messages take narrow
// strings.
std::string s(const QString &text)
{
    return text.toStdString();
}

} // namespace

TEST(Sjis, FullWidthCountsTwoAsciiAndHalfWidthKanaOne)
{
    struct Case {
        QString text;
        int bytes;
    };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("ｱｲｳﾞ"), 4}, // half-width katakana and its voiced mark
        {QStringLiteral("店舗"), 4},
        {QStringLiteral("Ａ　1"), 5}, // full-width letter and blank
        {QStringLiteral("a😀"), 3},    // a surrogate pair is one character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // ASCII and half-width kana count one byte each, and kanji and full-width characters count
        // two. The emoji case expects 1 + 2 = 3, so a surrogate pair counts as one double-width
        // character.
        EXPECT_EQ(Sjis::ByteLength(c.text), c.bytes);
    }
}

TEST(Sjis, LeftBytesNeverSplitsADoubleByteCharacter)
{
    struct Case {
        QString text;
        int n;
        QString left;
    };
    const Case cases[] = {
        {QStringLiteral("あいう"), 3, QStringLiteral("あ")},
        {QStringLiteral("あいう"), 4, QStringLiteral("あい")},
        {QStringLiteral("aあ"), 2, QStringLiteral("a")},
        {QStringLiteral("ｱｲあ"), 3, QStringLiteral("ｱｲ")},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("😀x"), 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text) + " " + std::to_string(c.n));
        // Whole characters are kept while their byte total stays within n. With n = 3, あ (2 bytes)
        // fits but い would bring the total to 4. An emoji needs 2 bytes, so it cannot fit in 1 and
        // the result is empty.
        EXPECT_EQ(Sjis::LeftBytes(c.text, c.n), c.left);
    }
}

TEST(CommaText, QuotesOnlyItemsThatWouldNotReadBack)
{
    struct Case {
        QStringList items;
        QString text;
    };
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("0"), QStringLiteral("2400"), QStringLiteral("店舗")},
         QStringLiteral("0,2400,店舗")},
        {{QString()}, QStringLiteral("\"\"")},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, QStringLiteral("a,\"\",b")},
        {{QStringLiteral("山田 太郎")}, QStringLiteral("\"山田 太郎\"")},
        {{QStringLiteral("a,b")}, QStringLiteral("\"a,b\"")},
        {{QStringLiteral("say \"hi\"")}, QStringLiteral("\"say \"\"hi\"\"\"")},
        {{QStringLiteral("a\tb")}, QStringLiteral("\"a\tb\"")},
        {{QStringLiteral("東京都　港区")},
         QStringLiteral("東京都　港区")}, // a full-width blank is a character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // An item is quoted when it is empty or holds a blank, tab, comma or double quote, and any
        // inner quote is doubled. A full-width blank needs no quotes.
        EXPECT_EQ(CommaText::Join(c.items), c.text);
    }
}

TEST(CommaText, ReadsStoredTextsByTheStringListRules)
{
    struct Case {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("1,0,500"),
         {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("500")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral(",a"), {QString(), QStringLiteral("a")}},
        {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        // Blanks outside quotes separate items, as they always did.
        {QStringLiteral("a b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("  a , b "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\"a \"\"x\"\", b\",c"),
         {QStringLiteral("a \"x\", b"), QStringLiteral("c")}},
        {QStringLiteral("\"\""), {QString()}},
        {QStringLiteral("\"open"), {QStringLiteral("open")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // Blanks around items are trimmed. An empty text gives an empty list, and an unclosed
        // quote takes the rest of the text as the item.
        EXPECT_EQ(CommaText::Split(c.text), c.items);
    }
}

TEST(CommaText, EveryListReadsBackWithItsItemsInPlace)
{
    const QList<QStringList> lists = {
        {QString()},
        {QString(), QString()},
        {QStringLiteral("1"), QString(), QStringLiteral("預金者 名"), QString()},
        {QStringLiteral("a\tb"), QStringLiteral("c\r\nd"), QStringLiteral("e")},
        {QStringLiteral(" "), QStringLiteral("\""), QStringLiteral(","), QStringLiteral("x")},
    };
    for (const auto &items : lists) {
        SCOPED_TRACE(s(items.join(u'|')));
        // Every list holds an item that Join must quote for Split to return the items in their
        // places.
        EXPECT_EQ(CommaText::Split(CommaText::Join(items)), items);
    }
}

TEST(Era, EachEraBeginsOnItsFirstDay)
{
    struct Case {
        QDate date;
        const char16_t *name;
        int year;
    };
    const Case cases[] = {
        {QDate(1912, 7, 29), u"明治", 45},  {QDate(1912, 7, 30), u"大正", 1},
        {QDate(1926, 12, 24), u"大正", 15}, {QDate(1926, 12, 25), u"昭和", 1},
        {QDate(1989, 1, 7), u"昭和", 64},   {QDate(1989, 1, 8), u"平成", 1},
        {QDate(2005, 9, 1), u"平成", 17},   {QDate(2019, 4, 30), u"平成", 31},
        {QDate(2019, 5, 1), u"令和", 1},    {QDate(2025, 1, 1), u"令和", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.date.toString(Qt::ISODate)));
        // Each pair of rows checks the last day of one era and the first day of the next, so a
        // boundary that is off by one day fails. The first day of an era is year 1.
        EXPECT_EQ(Era::Name(c.date), QString::fromUtf16(c.name));
        EXPECT_EQ(Era::Year(c.date), c.year);
    }
}

TEST(Era, FormatsTheDateLettersOfScreensAndReports)
{
    const QDateTime at(QDate(2005, 9, 1), QTime(8, 5, 3));
    struct Case {
        const char16_t *format;
        const char16_t *text;
    };
    const Case cases[] = {
        {u"ggge'年' m'月分'", u"平成17年 9月分"},
        {u"'作成日 'ggg' 'e'年'm'月'd'日'h'時'n'分'", u"作成日 平成 17年9月1日8時5分"},
        {u"gg' 'e' 年 'm' 月分 給与明細書'", u"平成 17 年 9 月分 給与明細書"},
        {u"g ee", u"平 17"},
        {u"yyyy/mm/dd", u"2005/09/01"},
        {u"yy/m/d", u"05/9/1"},
        {u"hh:mm:ss", u"08:05:03"},
        {u"\"今日は\"M'月'D'日('aaa')'", u"今日は9月1日(木)"},
        {u"dddd", u"木曜日"},
    };
    for (const auto &c : cases) {
        const QString format = QString::fromUtf16(c.format);
        SCOPED_TRACE(s(format));
        // g, gg and ggg widen the era from its first letter to its full name, and e gives the era
        // year. Text in single or double quotes is literal. Single letters drop leading zeros and
        // doubled letters pad them. mm reads as minutes after hh and as the month otherwise. aaa
        // and dddd give the short and long weekday.
        EXPECT_EQ(Era::FormatDateTime(format, at), QString::fromUtf16(c.text));
    }
}

TEST(Sysutils, IntegersAllowLeadingBlanksAndASignOnly)
{
    struct Case {
        QString text;
        int value;
    };
    const Case cases[] = {
        {QStringLiteral("900"), 900},
        {QStringLiteral("  -5"), -5},
        {QStringLiteral("+07"), 7},
        {QStringLiteral("9 "), -99},
        {QString(), -99},
        {QStringLiteral("-"), -99},
        {QStringLiteral("１２"), -99},
        {QStringLiteral("2147483647"), 2147483647},
        {QStringLiteral("2147483648"), -99},
        {QStringLiteral("-2147483648"), -2147483647 - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        // Only optional leading blanks, an optional sign and ASCII digits parse. Anything else
        // falls back to -99, and so does a value outside the 32-bit range. The minimum is written
        // as an expression because 2147483648 does not fit an int.
        EXPECT_EQ(Sysutils::StrToIntDef(c.text, -99), c.value);
    }
}
