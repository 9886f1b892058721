// The reader of the SQL texts of the resource libraries (RSQ) and text replacement.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

// The SQL texts of kqssql: one statement a line, KEY=SQL.
class TResourceQuery {
public:
    // Reads resource resName of type resType of the module; raises Exception
    // when the library has no such resource.
    TResourceQuery(std::uintptr_t module, const QString &resName, const QString &resType);
    // Reads the lines of an SQL text directly (CR LF, LF or CR ends a line).
    explicit TResourceQuery(const QByteArray &text);
    virtual ~TResourceQuery();

    // The value of the first line whose key (the text before its first "=")
    // equals key, ignoring letter case; the value is not trimmed. A missing
    // key raises Exception: a statement is never silently left out.
    QString Get(const QString &key) const;

private:
    void load(const QByteArray &text);
    QHash<QString, QString> m_values; // upper-case key -> value of its first line
};

extern TResourceQuery *RSQ;

namespace Mkutil2 {

// RSQ over resource resName of type resType of kqssql ("QUERYSTR", "TEXT");
// nothing when RSQ exists already. Raises when the resource is missing, and
// RSQ then stays null.
void RSQCreate(const QString &resName, const QString &resType);
void RSQDestroy();

// Every occurrence of pattern in text replaced, ignoring letter case, left to
// right; the replacement is not scanned again. An empty pattern changes nothing.
QString SREP(const QString &text, const QString &pattern, const QString &replacement);
// All placeholders of a text filled in one pass: at each place the first
// pattern of the list that matches there is replaced, and text put in for one
// placeholder is never scanned for another.
QString SREP(const QString &text, const QList<QPair<QString, QString>> &replacements);

} // namespace Mkutil2
