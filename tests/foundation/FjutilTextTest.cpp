/*
 * Table-driven tests for the Fjutil text, date and column helpers; none of them touch a database.
 * Each case table runs under SCOPED_TRACE with a label that s() turns into a std::string, so a
 * failing row names its input. The cases fix the exact results: file name checks and their
 * messages, kana width and voicing conversions, trimming and byte cuts, date parsing, pay periods,
 * ages, period texts, parsing of staff column lines, and the set up and release of the global
 * caption texts.
 */
#include "foundation/Fjutil.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

} // namespace

TEST(CheckFileName, RefusesWhatCannotNameAFileOrFolder)
{
    const QString chars =
        QStringLiteral("次の文字を名前に含むことはできません。\n\n / : , ; * ?  < > |");
    const QString reserved = QStringLiteral(
        "次の名前は使用できません。\n\nCON PRN AUX CLOCK$ NUL\nCOM1 COM2 COM3 COM4 COM5 COM6 COM7 "
        "COM8 COM9\nLPT1 LPT2 LPT3 LPT4 LPT5 LPT6 LPT7 LPT8 LPT9");
    const QString dot = QStringLiteral("次の文字から始まる名前は使用できません。\n\n.");
    struct Case {
        QString name;
        QString message;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("1文字以上入力してください。")},
        {QStringLiteral("a:b"), chars},
        {QStringLiteral("a\\b"), chars},
        {QStringLiteral("\"x\""), chars},
        {QStringLiteral("a\tb"), QStringLiteral("識別できない文字は使用できません。")},
        {QStringLiteral("CON"), reserved},
        {QStringLiteral("LPT9"), reserved},
        {QStringLiteral("CLOCK$"), reserved},
        {QStringLiteral(".hidden"), dot},
        {QStringLiteral("con"), QString()},
        {QStringLiteral("CON.txt"), QString()},
        {QStringLiteral("渋谷店"), QString()},
        {QStringLiteral("ｼﾌﾞﾔ 2"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.name));
        // The message starts as "stale", so each case proves CheckFileName overwrites it, and that
        // it empties it when the name is accepted.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(Fjutil::CheckFileName(c.name, message), c.message.isEmpty());
        EXPECT_EQ(message, c.message);
    }
}

TEST(KanaConversion, HalfWidthKanaJoinsItsVoicedMarks)
{
    struct Case {
        QString text, fullKana, fullWidth;
    };
    // ToFullWidthKana joins a half-width kana and its following voiced or semi-voiced mark into
    // one full-width character where such a character exists. ｱ has none, so its marks become
    // separate full-width marks.
    const Case cases[] = {
        {QStringLiteral("ｶﾞｯｺｳ"), QStringLiteral("ガッコウ"), QStringLiteral("ガッコウ")},
        {QStringLiteral("ﾊﾟﾊﾞﾊｳﾞ"), QStringLiteral("パバハヴ"), QStringLiteral("パバハヴ")},
        {QStringLiteral("ｱﾞﾟ"), QStringLiteral("ア゛゜"), QStringLiteral("ア゛゜")},
        {QStringLiteral("｢ﾃｽﾄ｣､ｰ｡"), QStringLiteral("「テスト」、ー。"),
         QStringLiteral("「テスト」、ー。")},
        {QStringLiteral("Ab 1-ｱ漢"), QStringLiteral("Ab 1-ア漢"), QStringLiteral("Ａｂ　１－ア漢")},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.text));
        EXPECT_EQ(Fjutil::ToFullWidthKana(c.text), c.fullKana);
        EXPECT_EQ(Fjutil::ToFullWidth(c.text), c.fullWidth);
    }
    // Full-width katakana, ヴ and ヽ included, become hiragana; the half-width ｱ is left as it is.
    EXPECT_EQ(Fjutil::ToHiragana(QStringLiteral("ヤマダ タロウ ヴヽｱ")),
              QStringLiteral("やまだ たろう ゔゝｱ"));
}

TEST(IsKanaRow, ReadingFiltersOfTheStaffLists)
{
    struct Case {
        int row;
        QString reading;
        bool match;
    };
    const Case cases[] = {
        {0, QStringLiteral("ｱｵｷ"), true}, // half-width becomes ア
        {0, QStringLiteral("あおき"), true},
        {1, QStringLiteral("がくと"), true},
        {1, QStringLiteral("あおき"), false},
        {5, QStringLiteral("ﾎﾟｰﾙ"), true}, // ポ after joining the mark
        {10, QStringLiteral("abc"), true}, // ａ
        {10, QStringLiteral("7ban"), true},
        {1, QString(), true},
        {11, QStringLiteral("あ"), false},
        {12, QStringLiteral("x"), true},
        {-1, QStringLiteral("x"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + s(c.reading));
        EXPECT_EQ(Fjutil::IsKanaRow(c.row, c.reading), c.match);
    }
}

TEST(TextCleanup, TrimsBlanksCutsBytesAndKeepsPhoneDigits)
{
    // All three kinds of blank are removed from both ends, and the inner single space stays.
    EXPECT_EQ(Fjutil::TrimSpacesAll(QStringLiteral("　 \tあ い 　")), QStringLiteral("あ い"));
    EXPECT_EQ(Fjutil::TrimSpacesAll(QStringLiteral("\t　\t 　x")), QStringLiteral("x"));
    // One pass stops at a control character behind a full-width blank.
    EXPECT_EQ(Fjutil::TrimSpaces(QStringLiteral("　\t　x")), QStringLiteral("　x"));
    // LeftBytes counts full-width characters as two bytes and half-width kana as one: 山田 takes 4
    // bytes and ﾀ the fifth. In "aあ" the あ would overrun 2 bytes, so only "a" is kept rather than
    // half a character.
    EXPECT_EQ(Fjutil::LeftBytes(QStringLiteral("山田ﾀﾛｳ"), 5), QStringLiteral("山田ﾀ"));
    EXPECT_EQ(Fjutil::LeftBytes(QStringLiteral("aあ"), 2), QStringLiteral("a"));
    // Runs of hyphens collapse to one, and leading or trailing hyphens are dropped; the full-width
    // ３ is not an ASCII digit, so "-0３-1" becomes "0-1".
    EXPECT_EQ(Fjutil::DigitsAndHyphens(QStringLiteral("(03)1234--5678-")),
              QStringLiteral("031234-5678"));
    EXPECT_EQ(Fjutil::DigitsAndHyphens(QStringLiteral("-0３-1")), QStringLiteral("0-1"));
}

TEST(Dates, TextsThatAreNoDateGiveAnInvalidDate)
{
    EXPECT_EQ(Fjutil::YYYYMMDDToDate(QStringLiteral("20050901")), QDate(2005, 9, 1));
    // Only the first eight characters are read, so a trailing time is ignored, while seven
    // characters are too few.
    EXPECT_EQ(Fjutil::YYYYMMDDToDate(QStringLiteral("20050901123000")), QDate(2005, 9, 1));
    for (const QString &text : {QStringLiteral("2005-9-1"), QStringLiteral("20050230"),
                                QStringLiteral("2005090"), QString(), QStringLiteral("abcdefgh"),
                                QStringLiteral("20051301"), QStringLiteral("99999999")}) {
        SCOPED_TRACE(s(text));
        EXPECT_FALSE(Fjutil::YYYYMMDDToDate(text).isValid());
    }
    // The date comes back as YYYYMMDD in single quotes, ready for use as an SQL literal.
    EXPECT_EQ(Fjutil::QuoteYYYYMMDD(QDate(2005, 9, 1)), QStringLiteral("'20050901'"));
}

TEST(Dates, MonthLengths)
{
    EXPECT_EQ(Fjutil::DaysInMonth(2004, 2), 29);
    EXPECT_EQ(Fjutil::DaysInMonth(2005, 2), 28);
    // 1900 is not a leap year and 2000 is, following the century rule.
    EXPECT_EQ(Fjutil::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(Fjutil::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(Fjutil::DaysInMonth(2005, 12), 31);
    EXPECT_THROW(Fjutil::DaysInMonth(2005, 13), Exception);
}

TEST(GetClosingPeriod, PayPeriodsAroundTheClosingDay)
{
    struct Case {
        int year, month, closing, flag;
        QDate start, end;
        int days;
    };
    // Flag -1 gives the period that ends on the closing day of the given month; flag 0 gives the
    // one that starts the next day. Days counts both ends: 21 February to 20 March 2005 is 28
    // days.
    const Case cases[] = {
        {2005, 3, 20, -1, QDate(2005, 2, 21), QDate(2005, 3, 20), 28},
        {2005, 3, 20, 0, QDate(2005, 3, 21), QDate(2005, 4, 20), 31},
        {2004, 2, 31, 0, QDate(2004, 2, 1), QDate(2004, 2, 29), 29},
        {2004, 2, 29, -1, QDate(2004, 2, 1), QDate(2004, 2, 29), 29},
        {2005, 1, 25, -1, QDate(2004, 12, 26), QDate(2005, 1, 25), 31},
        {2005, 12, 15, 0, QDate(2005, 12, 16), QDate(2006, 1, 15), 31},
        {2005, 3, 28, 0, QDate(2005, 3, 29), QDate(2005, 4, 28), 31},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " closing " +
                     std::to_string(c.closing) + " flag " + std::to_string(c.flag));
        QDate start, end;
        int days = 0;
        Fjutil::GetClosingPeriod(c.year, c.month, c.closing, c.flag, start, end, days);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(days, c.days);
    }
}

TEST(GetAge, TheAgeRisesOnTheDayBeforeTheBirthday)
{
    struct Case {
        QDate birth, at;
        int age;
    };
    // For a birth on 29 February the day before the birthday is 28 February, both in 2005 and in
    // the leap year 2004.
    const Case cases[] = {
        {QDate(1980, 5, 10), QDate(2005, 5, 8), 24},
        {QDate(1980, 5, 10), QDate(2005, 5, 9), 25},
        {QDate(1980, 1, 1), QDate(2005, 1, 1), 25},
        {QDate(1980, 1, 1), QDate(2005, 12, 30), 25},
        {QDate(1980, 1, 1), QDate(2005, 12, 31), 26}, // the day before 1 January 2006
        {QDate(1980, 1, 1), QDate(1980, 12, 31), 1},
        {QDate(1980, 2, 29), QDate(2005, 2, 27), 24},
        {QDate(1980, 2, 29), QDate(2005, 2, 28), 25},
        {QDate(1980, 2, 29), QDate(2004, 2, 28), 24},
        {QDate(1980, 3, 1), QDate(2004, 2, 28), 23},
        {QDate(1980, 3, 1), QDate(2004, 2, 29), 24}, // leap year: the day before is 29 February
        {QDate(1980, 3, 1), QDate(2005, 2, 28), 25},
        {QDate(1980, 5, 10), QDate(1980, 5, 10), 0},
        {QDate(1980, 5, 10), QDate(1980, 5, 9), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.birth.toString(Qt::ISODate) + u' ' + c.at.toString(Qt::ISODate)));
        EXPECT_EQ(Fjutil::GetAge(c.at, c.birth), c.age);
    }
}

TEST(FormatPeriodText, EraYearsWithPaddedMonthsAndDays)
{
    // The era year comes first and is not padded, while month and day are padded with a space to
    // width two; the two dates are joined by ～.
    EXPECT_EQ(Fjutil::FormatPeriodText(QDate(2005, 4, 1), QDate(2005, 4, 30)),
              QStringLiteral("17/ 4/ 1～17/ 4/30"));
    // The era year count restarts between 21 April and 20 May 2019.
    EXPECT_EQ(Fjutil::FormatPeriodText(QDate(2019, 4, 21), QDate(2019, 5, 20)),
              QStringLiteral("31/ 4/21～1/ 5/20"));
}

TEST(StaffColumns, PaymentMethodIsPaddedTo17Lines)
{
    QStringList lines = {QStringLiteral("1"),
                         QStringLiteral("山田 太郎"),
                         QString(),
                         QStringLiteral("03-1234"),
                         QStringLiteral("x"),
                         QStringLiteral("みずほ"),
                         QStringLiteral("渋谷"),
                         QStringLiteral("1"),
                         QStringLiteral("1234567"),
                         QString(),
                         QString(),
                         QStringLiteral("1"),
                         QStringLiteral("0")};
    TSikyuHoho h;
    h.TsukiBarai = 1;
    Fjutil::ParseSikyuHoho(lines, h);
    EXPECT_EQ(lines.size(), 17);
    EXPECT_EQ(lines.back(), QStringLiteral("0"));
    EXPECT_TRUE(h.Furikomi);
    EXPECT_EQ(h.YokinName, QStringLiteral("山田 太郎"));
    EXPECT_EQ(h.YokinTel, QStringLiteral("03-1234"));
    EXPECT_FALSE(h.Yubin); // no number counts 0
    EXPECT_EQ(h.BankMise, QStringLiteral("渋谷"));
    EXPECT_EQ(h.BankKind, 1);
    EXPECT_EQ(h.BankKoza, QStringLiteral("1234567"));
    EXPECT_TRUE(h.KenkoHoken);
    EXPECT_FALSE(h.KoseiNenkin);
    EXPECT_FALSE(h.KotsuHiKazei);
    EXPECT_EQ(h.TsukiBarai, 1); // not one of the lines
}

TEST(StaffColumns, AllowancesPairFlagAndAmount)
{
    QStringList lines;
    // Eight flag and amount pairs: flags are 1 at odd pairs, amounts are 100 times the pair
    // number, 100 to 800.
    for (int i = 0; i < 8; ++i) {
        lines << (i % 2 ? QStringLiteral("1") : QStringLiteral("0"))
              << QString::number(100 * (i + 1));
    }
    lines << QStringLiteral("500") << QStringLiteral("abc");
    TTeateSettings t;
    Fjutil::ParseTeate(lines, t);
    EXPECT_FALSE(t.PerDay[0]);
    EXPECT_TRUE(t.PerDay[1]);
    EXPECT_EQ(t.Amount[0], 100);
    EXPECT_EQ(t.Amount[7], 800);
    EXPECT_EQ(t.HolidayTeate1, 500);
    // The text "abc" is no number, so the second holiday allowance is read as 0.
    EXPECT_EQ(t.HolidayTeate2, 0);
    lines.removeLast();
    // With the second holiday line missing only 17 lines remain, and ParseTeate throws rather than
    // reading past the end.
    EXPECT_THROW(Fjutil::ParseTeate(lines, t), Exception);
}

TEST(FJUtilCaptions, StartWithTheDefaultTexts)
{
    // InitFJUtilCaptions sets the global FJUtilCaptions with its default texts, and
    // FreeFJUtilCaptions sets it back to nullptr.
    Fjutil::InitFJUtilCaptions();
    ASSERT_NE(FJUtilCaptions, nullptr);
    EXPECT_EQ(FJUtilCaptions->SaveTransactionA_1, QStringLiteral("保存しました。"));
    EXPECT_TRUE(FJUtilCaptions->SaveTransaction_2.endsWith(QStringLiteral("「いいえ」\n")));
    EXPECT_EQ(FJUtilCaptions->ConfDefaultColor, 8421631);
    Fjutil::FreeFJUtilCaptions();
    EXPECT_EQ(FJUtilCaptions, nullptr);
}
