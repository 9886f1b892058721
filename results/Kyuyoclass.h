// A pay slip as a set of named values shared by storage, screen and report.
#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

// A pay slip as a set of named values. One name serves as the column of
// M_HITO_JISSEKI, the screen component and the report label, so storage,
// screen and print bind by name alone.

// One named value, always held as text.
class TNamedField {
public:
    enum : unsigned char { Integer = 0, Decimal = 1, Text = 2 };

    TNamedField(const QString &name, unsigned char type, bool alwaysShow);

    int AsInt() const;
    double AsFloat() const;
    void SetInt(int value);
    void SetFloat(double value);
    // Integer fields take a whole number (grouping commas dropped) and decimal
    // fields a number; an empty text stores "0". Any other text stores "0" and
    // gives false, so no typed text reaches a statement.
    bool SetText(const QString &text);

    QString GetIntText() const;
    QString GetFloatText() const;
    // The raw text the screen puts into decimal and text components.
    QString AsString() const;
    // The text of integer components and of every printed amount: grouped
    // whole yen, two decimals for hours.
    QString DisplayText() const;
    // The value as an SQL literal: numbers as they stand, texts quoted ('' when
    // empty, never NULL).
    QString SqlText() const;
    // The value bound by its type: whole number, decimal, or text ('' when
    // empty, never NULL).
    QVariant BindValue() const;

    QString Name;
    unsigned char Type;
    QString Value;
    bool AlwaysShow;
};

// Named values in byte order of their names, owning them.
class TKyuyoClass {
public:
    TKyuyoClass() = default;
    ~TKyuyoClass() = default;
    TKyuyoClass(const TKyuyoClass &) = delete;
    TKyuyoClass &operator=(const TKyuyoClass &) = delete;

    // A name already present keeps its field.
    void Add(const QString &name, unsigned char type, bool alwaysShow);
    TNamedField *Find(const QString &name) const;
    int Count() const { return int(m_fields.size()); }
    // The field at position i in name order; i below Count().
    TNamedField *Item(int i) const;
    // The same operation on the named field; nothing when it is absent.
    bool SetText(const QString &name, const QString &text);
    void SetInt(const QString &name, int value);
    void ClearValues();

private:
    std::map<QString, std::unique_ptr<TNamedField>> m_fields;
};

namespace Kyuyoclass {

// The 13 results columns a slip reads from a stored row.
void BuildResultKeySet(TKyuyoClass &set);
// The 60 slip columns with their always-shown flags.
void BuildSlipSet(TKyuyoClass &set);

} // namespace Kyuyoclass
