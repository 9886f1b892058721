// The readers of the SQL texts (RSQ) and pictures (RSB) of the resource libraries.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <optional>

class QCursor;
class QIcon;

// The readers of the SQL texts and of the pictures of the resource libraries.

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

// Button glyphs, pictures, image-list pictures and cursors of kqsbmp.
class TResourceBitmap {
public:
    explicit TResourceBitmap(std::uintptr_t module);
    virtual ~TResourceBitmap();

    // Replaces the bitmap's picture; raises Exception for a missing name.
    void Get(QPixmap &bitmap, const QString &name) const;
    // Appends the picture to an image list, every pixel of the colour of its
    // bottom-left pixel transparent. A missing or unreadable picture adds
    // nothing and raises nothing.
    void Get(QList<QPixmap> &imageList, const QString &name) const;
    // The named cursor; none when the library has no such cursor.
    std::optional<QCursor> Cursor(const QString &name) const;

private:
    std::uintptr_t m_module;
};

extern TResourceQuery *RSQ;
extern TResourceBitmap *RSB;

namespace Mkutil2 {

// RSQ over resource resName of type resType of kqssql ("QUERYSTR", "TEXT");
// nothing when RSQ exists already. Raises when the resource is missing, and
// RSQ then stays null.
void RSQCreate(const QString &resName, const QString &resType);
void RSQDestroy();
void RSBCreate();
void RSBDestroy();

// Every occurrence of pattern in text replaced, ignoring letter case, left to
// right; the replacement is not scanned again. An empty pattern changes nothing.
QString SREP(const QString &text, const QString &pattern, const QString &replacement);
// All placeholders of a text filled in one pass: at each place the first
// pattern of the list that matches there is replaced, and text put in for one
// placeholder is never scanned for another.
QString SREP(const QString &text, const QList<QPair<QString, QString>> &replacements);

// A button glyph of the bitmap library as an icon; an empty icon when RSB is
// not made or the library has no such picture (the button still works).
QIcon GlyphIcon(const QString &name);

} // namespace Mkutil2
