/*
 * Reads pictures and cursors of one resource library, named by its module handle, through
 * Resmodule. The shared reader RSB is made over the bitmap library by RSBCreate and deleted by
 * RSBDestroy. GlyphIcon goes through it and turns a missing picture into an empty icon. Plain
 * pictures raise on a missing name, while image-list pictures only log and cursors return nothing.
 */
#include "foundation/Resbitmap.h"

#include "foundation/Resmodule.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "resources/Resourcelibs.h"

#include <QCursor>
#include <QIcon>
#include <QImage>

TResourceBitmap *RSB = nullptr;

namespace {
const QString BitmapType = QStringLiteral("BITMAP");
const QString CursorType = QStringLiteral("CURSOR");
} // namespace

TResourceBitmap::TResourceBitmap(std::uintptr_t module) : m_module(module) {}

TResourceBitmap::~TResourceBitmap() = default;

void TResourceBitmap::Get(QPixmap &bitmap, const QString &name) const
{
    QPixmap picture;
    // Loading into a local first leaves the caller's bitmap unchanged when the name is missing or
    // the data unreadable.
    if (!picture.loadFromData(Resmodule::Load(m_module, name, BitmapType)))
        throw Exception(QStringLiteral("リソースが見つかりません: %1 (%2)").arg(name, BitmapType));
    bitmap = picture;
}

void TResourceBitmap::Get(QList<QPixmap> &imageList, const QString &name) const
{
    try {
        QImage picture;
        if (!picture.loadFromData(Resmodule::Load(m_module, name, BitmapType)) || picture.isNull())
            return;
        QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        // The bottom-left pixel sets the key colour. Converting to ARGB32 first makes each pixel
        // one QRgb, so scan lines can be compared word by word. For example, a magenta bottom-left
        // pixel makes every magenta pixel fully transparent.
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == transparent)
                    line[x] = qRgba(0, 0, 0, 0);
        }
        imageList.append(QPixmap::fromImage(image));
    } catch (const Exception &e) {
        // A menu without one of its icons still works.
        qCWarning(kelmora).noquote() << e.Message();
    }
}

std::optional<QCursor> TResourceBitmap::Cursor(const QString &name) const
{
    const QString path = Resmodule::Find(m_module, name, CursorType);
    QImage image(path);
    if (path.isEmpty() || image.isNull())
        return std::nullopt;
    // The hot spot is kept in the picture's "HotSpot" text as "x,y".
    const QStringList spot = image.text(QStringLiteral("HotSpot")).split(u',');
    // Without a text of exactly two parts the hot spot is -1,-1, which QCursor takes as the
    // picture's centre; a part that is not a number reads as 0.
    const int x = spot.size() == 2 ? spot[0].toInt() : -1;
    const int y = spot.size() == 2 ? spot[1].toInt() : -1;
    return QCursor(QPixmap::fromImage(image), x, y);
}

namespace Resbitmap {

void RSBCreate()
{
    // A second call keeps the reader already made.
    if (!RSB)
        RSB = new TResourceBitmap(kqsbmp_ModuleHandle());
}

void RSBDestroy()
{
    delete RSB;
    RSB = nullptr;
}

QIcon GlyphIcon(const QString &name)
{
    QPixmap pixmap;
    try {
        if (RSB)
            RSB->Get(pixmap, name);
    } catch (const Exception &e) {
        // A button without its glyph still works.
        qCWarning(kelmora).noquote() << e.Message();
    }
    return QIcon(pixmap);
}

} // namespace Resbitmap
