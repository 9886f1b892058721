/*
 * Holds a pay slip as named text values, each with a type. TNamedField normalises text in SetText
 * and converts its value for reading, display, SQL literals and binding. TKyuyoClass owns the
 * fields in a std::map keyed by name, so Item walks them in key order. The Build functions fill a
 * set with the fixed names of a results row or of a slip, and ClearValues puts every field back to
 * its starting state.
 */
#include "results/Kyuyoclass.h"

#include <QLocale>

#include <cmath>
#include <iterator>

namespace {

// Whole numbers as the slip columns take them: a sign, digits, and grouping
// commas between digits, whatever the machine's locale.
bool parseWhole(const QString &text, qlonglong &value)
{
    QString digits = text.trimmed();
    // Every comma is dropped wherever it stands: "1,234" and "1,2,34" both read as 1234.
    // QString::toLongLong does not follow the machine's locale.
    digits.remove(u',');
    bool ok = false;
    value = digits.toLongLong(&ok, 10);
    return ok && !digits.isEmpty();
}

bool parseDecimal(const QString &text, double &value)
{
    QString digits = text.trimmed();
    digits.remove(u',');
    bool ok = false;
    value = digits.toDouble(&ok); // always "." as the decimal point
    return ok && std::isfinite(value);
}

QString twoDecimals(double value)
{
    // Fixed notation: 8.5 gives "8.50", 3 gives "3.00".
    return QString::number(value, 'f', 2);
}

} // namespace

TNamedField::TNamedField(const QString &name, unsigned char type, bool alwaysShow)
    : Name(name), Type(type), Value(type == Text ? QString() : QStringLiteral("0")),
      AlwaysShow(alwaysShow)
{
}

int TNamedField::AsInt() const
{
    bool ok = false;
    // Texts such as "1.50", "1,000" or a value outside int give 0.
    const int value = Value.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

double TNamedField::AsFloat() const
{
    double value = 0;
    return parseDecimal(Value, value) ? value : 0.0;
}

void TNamedField::SetInt(int value)
{
    Value = QString::number(value);
}

void TNamedField::SetFloat(double value)
{
    Value = twoDecimals(value);
}

bool TNamedField::SetText(const QString &text)
{
    if (Type == Text) {
        Value = text;
        return true;
    }
    if (text.isEmpty()) {
        Value = QStringLiteral("0");
        return true;
    }
    if (Type == Integer) {
        qlonglong value = 0;
        // A whole number outside int stores "0" and returns false, e.g. "3,000,000,000"; a decimal
        // field stores "8.5" as "8.50".
        if (parseWhole(text, value) && value >= INT_MIN && value <= INT_MAX) {
            Value = QString::number(value);
            return true;
        }
    } else {
        double value = 0;
        if (parseDecimal(text, value)) {
            Value = twoDecimals(value);
            return true;
        }
    }
    Value = QStringLiteral("0");
    return false;
}

QString TNamedField::GetIntText() const
{
    // An integer field reading as 0 gives an empty text unless AlwaysShow.
    return AlwaysShow || AsInt() != 0 ? Value : QString();
}

QString TNamedField::GetFloatText() const
{
    // Only a positive decimal shows; 0 or a negative value gives an empty text unless AlwaysShow,
    // while DisplayText tests for not zero.
    return AlwaysShow || AsFloat() > 0 ? Value : QString();
}

QString TNamedField::AsString() const
{
    switch (Type) {
    case Integer:
        return GetIntText();
    case Decimal:
        return GetFloatText();
    default:
        return Value;
    }
}

QString TNamedField::DisplayText() const
{
    switch (Type) {
    case Integer:
        if (AlwaysShow || AsInt() != 0)
            return QLocale(QLocale::Japanese).toString(qlonglong(AsInt()));
        return QString();
    case Decimal:
        if (AlwaysShow || AsFloat() != 0)
            return twoDecimals(AsFloat());
        return QString();
    default:
        return Value;
    }
}

QString TNamedField::SqlText() const
{
    if (Type != Text)
        return Value;
    QString quoted = Value;
    // A quote inside is doubled: it's gives 'it''s'. Number fields go out unquoted as SetText or
    // SetInt stored them.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QVariant TNamedField::BindValue() const
{
    switch (Type) {
    case Integer:
        return AsInt();
    case Decimal:
        return AsFloat();
    default:
        return Value.isNull() ? QStringLiteral("") : Value;
    }
}

void TKyuyoClass::Add(const QString &name, unsigned char type, bool alwaysShow)
{
    // A second Add of the same name leaves the first field, its type and flag unchanged.
    if (m_fields.count(name))
        return;
    m_fields.emplace(name, std::make_unique<TNamedField>(name, type, alwaysShow));
}

TNamedField *TKyuyoClass::Find(const QString &name) const
{
    const auto found = m_fields.find(name);
    return found == m_fields.end() ? nullptr : found->second.get();
}

TNamedField *TKyuyoClass::Item(int i) const
{
    // std::next walks from the first entry, so each call takes i steps.
    return std::next(m_fields.begin(), i)->second.get();
}

bool TKyuyoClass::SetText(const QString &name, const QString &text)
{
    if (TNamedField *field = Find(name))
        return field->SetText(text);
    // An absent name gives true, so it is not reported as bad text.
    return true;
}

void TKyuyoClass::SetInt(const QString &name, int value)
{
    if (TNamedField *field = Find(name))
        field->SetInt(value);
}

void TKyuyoClass::ClearValues()
{
    // Through SetText, so number fields become "0" and text fields a null string.
    for (auto &entry : m_fields)
        entry.second->SetText(QString());
}

namespace Kyuyoclass {

namespace {

struct FieldSpec {
    const char16_t *name;
    unsigned char type;
    bool always;
};

void addAll(TKyuyoClass &set, std::initializer_list<FieldSpec> specs)
{
    for (const FieldSpec &s : specs)
        set.Add(QString::fromUtf16(s.name), s.type, s.always);
}

// Adds prefix + first .. prefix + last.
void addNumbered(TKyuyoClass &set, const QString &prefix, int first, int last, unsigned char type)
{
    // Example: "KOJOVALUE", 1, 5 adds KOJOVALUE1 to KOJOVALUE5, none always shown.
    for (int i = first; i <= last; ++i)
        set.Add(prefix + QString::number(i), type, false);
}

} // namespace

void BuildResultKeySet(TKyuyoClass &set)
{
    constexpr auto I = TNamedField::Integer, D = TNamedField::Decimal, T = TNamedField::Text;
    addAll(set, {{u"HITO_NO", I, false},
                 {u"YYYYMMDD", T, false},
                 {u"JFLAG", I, false},
                 {u"JJIKYUTYPE", I, false},
                 {u"JKUBUN", I, false},
                 {u"JKINMUSE", T, false},
                 {u"JKYUKEISE1", T, false},
                 {u"JKYUKEISE2", T, false},
                 {u"JKYUKEISE3", T, false},
                 {u"JKINMUSUM", D, false},
                 {u"JKYUKEISUM", D, false},
                 {u"JJITSUDOSUM", D, false},
                 {u"JKINMUTIME", T, false}});
}

void BuildSlipSet(TKyuyoClass &set)
{
    constexpr auto I = TNamedField::Integer, D = TNamedField::Decimal, T = TNamedField::Text;
    addAll(set, {{u"KINTAI_HEI", D, false},
                 {u"KINTAI_KYU1", D, false},
                 {u"KINTAI_KYU2", D, false},
                 {u"KINTAI_YUKYU", D, false},
                 {u"SIKYU_KIHON", I, false}});
    // The allowance names and values are numbered from 0, the other numbered groups from 1.
    addNumbered(set, QStringLiteral("SIKYU_TEATENAME"), 0, 4, T);
    addNumbered(set, QStringLiteral("SIKYU_TEATEVALUE"), 0, 4, I);
    addNumbered(set, QStringLiteral("SIKYU_HOLIDAYTEATE"), 1, 2, I);
    addNumbered(set, QStringLiteral("SIKYUNAME"), 1, 5, T);
    addNumbered(set, QStringLiteral("SIKYUVALUE"), 1, 5, I);
    // The totals are always shown; the single deductions only when not zero.
    addAll(set, {{u"KAZEISIKYU", I, true},
                 {u"HIKAZEISIKYU", I, true},
                 {u"SIKYUGOKEI", I, true},
                 {u"KOJO_KENKOHOKEN", I, false},
                 {u"KOJO_KOSEINENKIN", I, false},
                 {u"KOJO_KOYOHOKEN", I, false},
                 {u"HOKENGOKEI", I, true},
                 {u"KAZEITAISYO", I, true},
                 {u"KOJO_SYOTOKUZEI", I, false},
                 {u"KOJO_JUMINZEI", I, false}});
    addNumbered(set, QStringLiteral("KOJONAME"), 1, 5, T);
    addNumbered(set, QStringLiteral("KOJOVALUE"), 1, 5, I);
    addAll(set, {{u"KOJOGOKEI", I, true},
                 {u"SASIHIKISIKYU", I, true},
                 {u"FURIKOMISIKYU", I, false},
                 {u"GENKINSIKYU", I, false},
                 {u"FURIKOMISAKI1", T, false},
                 {u"FURIKOMISAKI2", T, false},
                 {u"SIKYUBI_Y", I, false},
                 {u"SIKYUBI_M", I, false},
                 {u"SIKYUBI_D", I, false},
                 {u"SYOZOKU", T, false},
                 {u"KANRI_NO", T, false},
                 {u"SIMEI", T, false},
                 {u"COMPANYNAME", T, false}});
}

} // namespace Kyuyoclass
