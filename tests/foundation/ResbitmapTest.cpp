/*
 * Tests TResourceBitmap on the resources from kqsbmp_ModuleHandle(). A picture read as a plain
 * pixmap is compared with the same picture added to an image list, where pixels matching the
 * bottom-left colour become transparent.
 */
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "resources/Resourcelibs.h"

#include <QCursor>
#include <QImage>

#include <gtest/gtest.h>

TEST(ResourceBitmap, ImageListPictureIsTransparentWhereItHasTheBottomLeftColour)
{
    const TResourceBitmap bitmaps(kqsbmp_ModuleHandle());
    QPixmap plain;
    bitmaps.Get(plain, QStringLiteral("ICO3"));
    const QImage source = plain.toImage().convertToFormat(QImage::Format_ARGB32);
    // The key colour is the pixel at x 0 on the last row.
    const QRgb key = source.pixel(0, source.height() - 1);

    QList<QPixmap> list;
    bitmaps.Get(list, QStringLiteral("ICO3"));
    bitmaps.Get(list, QStringLiteral("NOSUCHPICTURE")); // adds nothing, raises nothing
    ASSERT_EQ(list.size(), 1);
    const QImage masked = list.first().toImage().convertToFormat(QImage::Format_ARGB32);
    int keyed = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const bool isKey = source.pixel(x, y) == key;
            keyed += isKey;
            EXPECT_EQ(qAlpha(masked.pixel(x, y)) == 0, isKey) << x << "," << y;
        }
    // Both kinds of pixel must occur, or the per-pixel check would prove nothing.
    EXPECT_GT(keyed, 0);
    EXPECT_LT(keyed, source.width() * source.height());

    QPixmap missing;
    // Read singly, a missing name throws, while the list form adds nothing. A missing cursor gives
    // an empty optional.
    EXPECT_THROW(bitmaps.Get(missing, QStringLiteral("NOSUCHPICTURE")), Exception);
    EXPECT_FALSE(bitmaps.Cursor(QStringLiteral("NOSUCHCURSOR")).has_value());
}
