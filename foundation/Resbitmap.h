// The reader of the pictures of the resource libraries (RSB).
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <optional>

class QCursor;
class QIcon;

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

extern TResourceBitmap *RSB;

namespace Resbitmap {

void RSBCreate();
void RSBDestroy();

// A button glyph of the bitmap library as an icon; an empty icon when RSB is
// not made or the library has no such picture (the button still works).
QIcon GlyphIcon(const QString &name);

} // namespace Resbitmap
