/*
 * Checks TNamedField, a named slip or results value kept as text of an Integer, Decimal or Text
 * type, and TKyuyoClass, a set of such fields sorted by name. Typed texts go through SetText and
 * are read back as Value, AsString and DisplayText, first under the default locale and then under
 * German, so the stored text is shown not to follow the locale. Other tests cover starting values,
 * SetFloat and SetInt on an integer, SQL quoting and binding, order, lookup and clearing in the
 * set, and the columns, types and always-show flags that BuildSlipSet and BuildResultKeySet
 * create.
 */
#include "results/Kyuyoclass.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Short names for the three field types used in the tables below.
constexpr auto I = TNamedField::Integer;
constexpr auto D = TNamedField::Decimal;
constexpr auto T = TNamedField::Text;

// One row per typed text. always is the field's AlwaysShow flag and accepted is what SetText
// returns. value is the stored Value, and asString and display are what AsString and DisplayText
// give.
struct ValueCase {
    unsigned char type;
    const char *text;
    bool always;
    bool accepted;
    const char *value;
    const char *asString;
    const char *display;
};

// Typed texts as the slip screen hands them over, and what each field keeps
// and shows of them.
const ValueCase valueCases[] = {
    {I, "", false, true, "0", "", ""},
    {I, "", true, true, "0", "0", "0"},
    {I, "1234", false, true, "1234", "1234", "1,234"},
    {I, "-1,234,567", false, true, "-1234567", "-1234567", "-1,234,567"},
    {I, "0", true, true, "0", "0", "0"},
    {I, "12a", false, false, "0", "", ""},
    {I, "1.5", false, false, "0", "", ""},
    {I, "1);DROP TABLE M_HITO_JISSEKI", true, false, "0", "0", "0"},
    {I, "99999999999", false, false, "0", "", ""},
    {D, "0.5", false, true, "0.50", "0.50", "0.50"},
    {D, "0.25", false, true, "0.25", "0.25", "0.25"},
    {D, "12.3", false, true, "12.30", "12.30", "12.30"},
    {D, "1,234.5", false, true, "1234.50", "1234.50", "1234.50"},
    {D, "", false, true, "0", "", ""},
    {D, "0", true, true, "0.00", "0.00", "0.00"},
    {D, "-2", false, true, "-2.00", "", "-2.00"},
    {D, "x", false, false, "0", "", ""},
    {T, "a'b", false, true, "a'b", "a'b", "a'b"},
    {T, "", false, true, "", "", ""},
};

// A rejected text leaves Value at the starting "0", and AsString and DisplayText stay empty unless
// the field is always shown. Integers accept grouped input such as -1,234,567, store it bare and
// display it grouped. Decimals are stored with two places and no grouping. Text is kept as typed,
// quote included.
void checkValueCases()
{
    for (const auto &c : valueCases) {
        // The type is printed as one digit by adding it to '0'.
        SCOPED_TRACE(std::string("type ") + char('0' + c.type) + " text " + c.text);
        // A new field for each case, so a rejected text is checked against the starting value.
        TNamedField field(QStringLiteral("F"), c.type, c.always);
        EXPECT_EQ(field.SetText(QString::fromUtf8(c.text)), c.accepted);
        EXPECT_EQ(field.Value, QString::fromUtf8(c.value));
        EXPECT_EQ(field.AsString(), QString::fromUtf8(c.asString));
        EXPECT_EQ(field.DisplayText(), QString::fromUtf8(c.display));
    }
}

// The machine's own number settings must not change what a slip stores.
class GermanLocale {
public:
    // Saves the current default locale and sets German, which writes decimals with a comma and
    // groups with a period. The destructor restores the saved default so later tests see the old
    // one.
    GermanLocale() : m_old(QLocale()) { QLocale::setDefault(QLocale(QLocale::German)); }
    ~GermanLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

TEST(NamedField, TypedTextsAreStoredAndShownByTheFieldsType)
{
    checkValueCases();
}

TEST(NamedField, TypedTextsAreStoredAndShownTheSameUnderAGermanLocale)
{
    // The guard lives to the end of the test, so both checkValueCases and the SetFloat check run
    // under German.
    GermanLocale german;
    checkValueCases();
    TNamedField hours(QStringLiteral("KINTAI_HEI"), D, false);
    // SetFloat must still write a period, which AsFloat then reads back.
    hours.SetFloat(1234.5);
    EXPECT_EQ(hours.Value, QStringLiteral("1234.50"));
    EXPECT_DOUBLE_EQ(hours.AsFloat(), 1234.5);
}

TEST(NamedField, NewFieldsHoldZeroOrEmptyText)
{
    // Numbers start as "0" and text as empty.
    EXPECT_EQ(TNamedField(QStringLiteral("A"), I, false).Value, QStringLiteral("0"));
    EXPECT_EQ(TNamedField(QStringLiteral("A"), D, false).Value, QStringLiteral("0"));
    EXPECT_EQ(TNamedField(QStringLiteral("A"), T, false).Value, QString());
    // With AlwaysShow, a zero integer prints as "0" rather than empty.
    const TNamedField always(QStringLiteral("A"), I, true);
    EXPECT_EQ(always.AsInt(), 0);
    EXPECT_EQ(always.AsString(), QStringLiteral("0"));
    EXPECT_EQ(always.DisplayText(), QStringLiteral("0"));
}

TEST(NamedField, AnIntegerHoldingDecimalsWhileSummingReadsAsZeroUntilMadeWhole)
{
    TNamedField pay(QStringLiteral("SIKYU_KIHON"), I, false);
    // SetFloat stores two decimal places even on an integer field. AsInt reads such text as 0
    // while AsFloat reads it; the totals test leaves SIKYU_KIHON this way before CalcTotals rounds
    // it.
    pay.SetFloat(1234.5);
    EXPECT_EQ(pay.Value, QStringLiteral("1234.50"));
    EXPECT_EQ(pay.AsInt(), 0);
    EXPECT_DOUBLE_EQ(pay.AsFloat(), 1234.5);
    // SetInt replaces the decimal text with a whole number, which is shown grouped.
    pay.SetInt(1235);
    EXPECT_EQ(pay.DisplayText(), QStringLiteral("1,235"));
}

TEST(NamedField, SqlTextQuotesOnlyTexts)
{
    TNamedField name(QStringLiteral("SIMEI"), T, false);
    // Empty text still gives a quoted empty literal and binds as an empty string, not as null.
    EXPECT_EQ(name.SqlText(), QStringLiteral("''"));
    EXPECT_EQ(name.BindValue().toString(), QString());
    EXPECT_FALSE(name.BindValue().isNull());
    name.SetText(QStringLiteral("a'b"));
    // Quotes inside text are doubled.
    EXPECT_EQ(name.SqlText(), QStringLiteral("'a''b'"));
    TNamedField amount(QStringLiteral("KOJOGOKEI"), I, true);
    amount.SetInt(-500);
    // Numbers go out unquoted and bind as integers.
    EXPECT_EQ(amount.SqlText(), QStringLiteral("-500"));
    EXPECT_EQ(amount.BindValue(), QVariant(-500));
}

TEST(KyuyoClass, FieldsAreKeptInByteOrderAndFoundByName)
{
    TKyuyoClass set;
    set.Add(QStringLiteral("SIMEI"), T, false);
    set.Add(QStringLiteral("KOJO_JUMINZEI"), I, false);
    set.Add(QStringLiteral("KOJOGOKEI"), I, true);
    set.SetText(QStringLiteral("SIMEI"), QStringLiteral("山田"));
    set.Add(QStringLiteral("SIMEI"), I, true); // already present: kept as it is
    ASSERT_EQ(set.Count(), 3);
    // '_' (0x5F) sorts after 'G' (0x47) in byte order.
    EXPECT_EQ(set.Item(0)->Name, QStringLiteral("KOJOGOKEI"));
    EXPECT_EQ(set.Item(1)->Name, QStringLiteral("KOJO_JUMINZEI"));
    EXPECT_EQ(set.Item(2)->Name, QStringLiteral("SIMEI"));
    EXPECT_EQ(set.Find(QStringLiteral("SIMEI"))->Value, QStringLiteral("山田"));
    EXPECT_EQ(set.Find(QStringLiteral("SIMEI"))->Type, T);
    EXPECT_EQ(set.Find(QStringLiteral("NONE")), nullptr);
    set.SetInt(QStringLiteral("NONE"), 3); // absent: nothing happens
    EXPECT_EQ(set.Count(), 3);

    set.SetInt(QStringLiteral("KOJOGOKEI"), 7);
    // ClearValues resets each field to its type's start: integers to "0" and text to empty.
    set.ClearValues();
    EXPECT_EQ(set.Find(QStringLiteral("KOJOGOKEI"))->Value, QStringLiteral("0"));
    EXPECT_EQ(set.Find(QStringLiteral("SIMEI"))->Value, QString());
}

TEST(KyuyoClass, TheSlipSetHoldsTheSixtyColumnsWithTheirTypesAndFlags)
{
    struct Expected {
        const char *name;
        unsigned char type;
        bool always;
    };
    // The seven AlwaysShow fields are the totals that CalcTotals writes: KAZEISIKYU, HIKAZEISIKYU,
    // SIKYUGOKEI, HOKENGOKEI, KAZEITAISYO, KOJOGOKEI and SASIHIKISIKYU.
    const Expected expected[] = {{"KINTAI_HEI", D, false},
                                 {"KINTAI_KYU1", D, false},
                                 {"KINTAI_KYU2", D, false},
                                 {"KINTAI_YUKYU", D, false},
                                 {"SIKYU_KIHON", I, false},
                                 {"SIKYU_TEATENAME0", T, false},
                                 {"SIKYU_TEATENAME1", T, false},
                                 {"SIKYU_TEATENAME2", T, false},
                                 {"SIKYU_TEATENAME3", T, false},
                                 {"SIKYU_TEATENAME4", T, false},
                                 {"SIKYU_TEATEVALUE0", I, false},
                                 {"SIKYU_TEATEVALUE1", I, false},
                                 {"SIKYU_TEATEVALUE2", I, false},
                                 {"SIKYU_TEATEVALUE3", I, false},
                                 {"SIKYU_TEATEVALUE4", I, false},
                                 {"SIKYU_HOLIDAYTEATE1", I, false},
                                 {"SIKYU_HOLIDAYTEATE2", I, false},
                                 {"SIKYUNAME1", T, false},
                                 {"SIKYUNAME2", T, false},
                                 {"SIKYUNAME3", T, false},
                                 {"SIKYUNAME4", T, false},
                                 {"SIKYUNAME5", T, false},
                                 {"SIKYUVALUE1", I, false},
                                 {"SIKYUVALUE2", I, false},
                                 {"SIKYUVALUE3", I, false},
                                 {"SIKYUVALUE4", I, false},
                                 {"SIKYUVALUE5", I, false},
                                 {"KAZEISIKYU", I, true},
                                 {"HIKAZEISIKYU", I, true},
                                 {"SIKYUGOKEI", I, true},
                                 {"KOJO_KENKOHOKEN", I, false},
                                 {"KOJO_KOSEINENKIN", I, false},
                                 {"KOJO_KOYOHOKEN", I, false},
                                 {"HOKENGOKEI", I, true},
                                 {"KAZEITAISYO", I, true},
                                 {"KOJO_SYOTOKUZEI", I, false},
                                 {"KOJO_JUMINZEI", I, false},
                                 {"KOJONAME1", T, false},
                                 {"KOJONAME2", T, false},
                                 {"KOJONAME3", T, false},
                                 {"KOJONAME4", T, false},
                                 {"KOJONAME5", T, false},
                                 {"KOJOVALUE1", I, false},
                                 {"KOJOVALUE2", I, false},
                                 {"KOJOVALUE3", I, false},
                                 {"KOJOVALUE4", I, false},
                                 {"KOJOVALUE5", I, false},
                                 {"KOJOGOKEI", I, true},
                                 {"SASIHIKISIKYU", I, true},
                                 {"FURIKOMISIKYU", I, false},
                                 {"GENKINSIKYU", I, false},
                                 {"FURIKOMISAKI1", T, false},
                                 {"FURIKOMISAKI2", T, false},
                                 {"SIKYUBI_Y", I, false},
                                 {"SIKYUBI_M", I, false},
                                 {"SIKYUBI_D", I, false},
                                 {"SYOZOKU", T, false},
                                 {"KANRI_NO", T, false},
                                 {"SIMEI", T, false},
                                 {"COMPANYNAME", T, false}};
    TKyuyoClass slip;
    Kyuyoclass::BuildSlipSet(slip);
    // The count check makes the list exact: no extra slip field may exist.
    ASSERT_EQ(slip.Count(), int(std::size(expected)));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        const TNamedField *field = slip.Find(QString::fromLatin1(e.name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Type, e.type);
        EXPECT_EQ(field->AlwaysShow, e.always);
    }
    EXPECT_EQ(slip.Item(0)->Name, QStringLiteral("COMPANYNAME"));
    // JFLAG is in the result key set, not the slip, so SetInt does nothing and Find still returns
    // nullptr.
    slip.SetInt(QStringLiteral("JFLAG"), 3);
    EXPECT_EQ(slip.Find(QStringLiteral("JFLAG")), nullptr);
}

TEST(KyuyoClass, TheResultKeySetHoldsTheThirteenResultsColumns)
{
    TKyuyoClass keys;
    Kyuyoclass::BuildResultKeySet(keys);
    // The date key and the time columns are Text, the three sums Decimal and the rest Integer.
    const std::pair<const char *, unsigned char> expected[] = {
        {"HITO_NO", I},    {"YYYYMMDD", T},  {"JFLAG", I},      {"JJIKYUTYPE", I},
        {"JKUBUN", I},     {"JKINMUSE", T},  {"JKYUKEISE1", T}, {"JKYUKEISE2", T},
        {"JKYUKEISE3", T}, {"JKINMUSUM", D}, {"JKYUKEISUM", D}, {"JJITSUDOSUM", D},
        {"JKINMUTIME", T}};
    ASSERT_EQ(keys.Count(), int(std::size(expected)));
    for (const auto &[name, type] : expected) {
        SCOPED_TRACE(name);
        const TNamedField *field = keys.Find(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Type, type);
        // No key column is always shown.
        EXPECT_FALSE(field->AlwaysShow);
    }
}
