// Draws the program's pictures: the button glyphs, menu icons, weather chips,
// title pictures and cursors of kqsbmp and the explanation-panel backgrounds
// of dorude. Run by hand with the resources folder as its argument; the PNG
// files it writes are kept in the tree.
//
// Every picture is drawn on a 16-unit grid (32 units for the large ones) and
// rendered at its pixel size, so that glyphs and icons share one look.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &)>;

// The key colour of image-list pictures: the list makes every pixel of the
// bottom-left pixel's colour transparent.
const QColor Key(255, 0, 255);

// The shared palette: glyphs, icons, chips and the larger pictures name these constants, so
// changing one value recolours every picture that uses it.
const QColor Ink(0x33, 0x3d, 0x4d);
const QColor Blue(0x2f, 0x6f, 0xc9);
const QColor LightBlue(0x9c, 0xc7, 0xf2);
const QColor Green(0x2e, 0x9e, 0x4f);
const QColor Red(0xd6, 0x3a, 0x3a);
const QColor Orange(0xf0, 0x8c, 0x1e);
const QColor Yellow(0xf7, 0xc8, 0x2a);
const QColor Paper(0xfd, 0xfd, 0xf8);
const QColor Grey(0x8a, 0x93, 0xa0);
const QColor Skin(0xf6, 0xc9, 0x9f);

// Every helper strokes through this, so all lines share round caps and joins. The width is in grid
// units and is scaled with the painter: 1.0 is one pixel in a 16-pixel glyph and two pixels in a
// 32-pixel icon.
QPen pen(const QColor &c, qreal w = 1.0)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// ---- primitives on the 16-unit grid ---------------------------------------

void page(QPainter &p, qreal x = 3, qreal y = 1.5, qreal w = 10, qreal h = 13)
{
    // Outline of a sheet with its top-right corner cut off by 3 units; with the defaults the cut
    // runs from (10, 1.5) to (13, 4.5) and the sheet ends at y 14.5.
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3, y);
    path.lineTo(x + w, y + 3);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawPath(path);
    // These two lines draw the folded flap: down from the start of the cut, then across to the
    // right edge, closing a 3 × 3 corner.
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

void pageLines(QPainter &p, qreal x = 5, qreal y = 6, qreal w = 6, int n = 3)
{
    p.setPen(pen(Grey, 0.8));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + 2.2 * i), QPointF(x + w, y + 2.2 * i));
}

void envelope(QPainter &p, qreal x = 1.5, qreal y = 4, qreal w = 13, qreal h = 9)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(x, y, w, h), 0.8, 0.8);
    // Both flap lines meet at the middle of the width, 60% of the way down; with the defaults that
    // point is (8, 9.4).
    p.drawLine(QPointF(x, y + 0.3), QPointF(x + w / 2, y + h * 0.6));
    p.drawLine(QPointF(x + w, y + 0.3), QPointF(x + w / 2, y + h * 0.6));
}

void calendar(QPainter &p, const QColor &accent, qreal x = 1.5, qreal y = 2.5, qreal w = 13,
              qreal h = 12)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(x, y, w, h), 1, 1);
    // A 3-unit header band in the accent colour over the top of the card; the accent is all that
    // tells HOLIDAY (red) from SHIFT (blue) and ICO53 (grey).
    p.setBrush(accent);
    p.drawRect(QRectF(x, y, w, 3));
    p.setPen(pen(Ink, 1.0));
    // The two binding rings reach 1.5 units above the card, so y below 1.5 pushes them past the
    // top of the grid; the default y of 2.5 puts their tops at 1.
    p.drawLine(QPointF(x + 3, y - 1.5), QPointF(x + 3, y + 1));
    p.drawLine(QPointF(x + w - 3, y - 1.5), QPointF(x + w - 3, y + 1));
    p.setPen(Qt::NoPen);
    p.setBrush(Grey);
    // A 3 × 4 grid of day cells, 2.8 units apart across and 2.4 down. With the defaults the last
    // column starts at 1.5 + 1.5 + 8.4 = 11.4 and ends at 13, inside the right edge at 14.5.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(x + 1.5 + c * 2.8, y + 4.5 + r * 2.4, 1.6, 1.4));
}

// The figure scales with s about (cx, top): the head has radius 2.4·s and the shoulders end 12·s
// below top. person(p, 12, 7, 0.7) is 6.3 units wide and reaches 7 + 8.4 = 15.4.
void person(QPainter &p, qreal cx = 6, qreal top = 2, qreal s = 1.0, const QColor &body = Blue)
{
    p.setPen(pen(Ink, 0.7));
    p.setBrush(Skin);
    p.drawEllipse(QPointF(cx, top + 2.6 * s), 2.4 * s, 2.4 * s);
    QPainterPath path;
    // The shoulders are one cubic from the left foot over to the right foot; closeSubpath draws
    // the flat bottom edge.
    path.moveTo(cx - 4.5 * s, top + 12 * s);
    path.cubicTo(cx - 4.5 * s, top + 6 * s, cx + 4.5 * s, top + 6 * s, cx + 4.5 * s, top + 12 * s);
    path.closeSubpath();
    p.setBrush(body);
    p.drawPath(path);
}

// A filled disc with a white rim; plusSign and minusSign default to the same centre (12, 12), so a
// bare call of each stacks the sign on the badge.
void badge(QPainter &p, const QColor &c, qreal cx = 12, qreal cy = 12, qreal r = 3.6)
{
    p.setPen(pen(Qt::white, 0.8));
    p.setBrush(c);
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void plusSign(QPainter &p, qreal cx = 12, qreal cy = 12, qreal r = 2, const QColor &c = Qt::white)
{
    p.setPen(pen(c, 1.2));
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}

void minusSign(QPainter &p, qreal cx = 12, qreal cy = 12, qreal r = 2)
{
    p.setPen(pen(Qt::white, 1.2));
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
}

// A tick from (x, y) down to the right by 3.5·s, then up to 10.5·s right and 4.5·s above the
// start; with the defaults it spans x 2.5–13 and y 4–12.
void check(QPainter &p, const QColor &c, qreal x = 2.5, qreal y = 8.5, qreal s = 1.0, qreal w = 2.2)
{
    p.setPen(pen(c, w));
    // The brush is cleared so the open two-segment path is not filled into a triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + 3.5 * s, y + 3.5 * s);
    path.lineTo(x + 10.5 * s, y - 4.5 * s);
    p.drawPath(path);
}

// Two diagonals of half-length r about the centre; with the defaults the cross spans 3.5–12.5 on
// both axes.
void cross(QPainter &p, const QColor &c, qreal cx = 8, qreal cy = 8, qreal r = 4.5, qreal w = 2.2)
{
    p.setPen(pen(c, w));
    p.drawLine(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r));
    p.drawLine(QPointF(cx + r, cy - r), QPointF(cx - r, cy + r));
}

// The pencil lies along the segment from its tip at (x1, y1) to its end cap at (x2, y2): a
// 2.5-unit tip, the body up to len − 2 and a 2-unit cap. With the defaults len is 8√2 ≈ 11.3.
void pencil(QPainter &p, qreal x1 = 6, qreal y1 = 14, qreal x2 = 14, qreal y2 = 6)
{
    // atan2 gives radians and QPainter::rotate takes degrees, hence the conversion; the rotation
    // turns the painter's x axis onto the segment.
    const qreal a = std::atan2(y2 - y1, x2 - x1) * 180 / M_PI;
    const qreal len = std::hypot(x2 - x1, y2 - y1);
    // save and restore keep the translation and rotation from reaching whatever the caller draws
    // next.
    p.save();
    p.translate(x1, y1);
    p.rotate(a);
    p.setPen(pen(Ink, 0.6));
    p.setBrush(Yellow);
    p.drawRect(QRectF(2.5, -1.3, len - 4.5, 2.6));
    p.setBrush(QColor(0xf4, 0x9a, 0xa0));
    p.drawRect(QRectF(len - 2, -1.3, 2, 2.6));
    p.setBrush(Skin);
    QPolygonF tip;
    tip << QPointF(0, 0) << QPointF(2.5, -1.3) << QPointF(2.5, 1.3);
    p.drawPolygon(tip);
    p.restore();
}

// The handle is drawn first so that the filled glass covers its inner end; it runs along the
// diagonal from 0.7·r to 2·r, from (9.3, 9.3) to (14.5, 14.5) with the defaults.
void magnifier(QPainter &p, qreal cx = 6.5, qreal cy = 6.5, qreal r = 4)
{
    p.setPen(pen(Ink, 2.0));
    p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 2, cy + r * 2));
    p.setPen(pen(Ink, 1.0));
    p.setBrush(QColor(0xdd, 0xee, 0xff));
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// The rim is 16 arcs of π/8 each, alternating between radius r (a tooth) and 0.75·r (a gap). Each
// arc ends at the angle where the next begins, so the lineTo between them draws the radial flank
// of a tooth, giving 8 teeth.
void gear(QPainter &p, qreal cx = 8, qreal cy = 8, qreal r = 6, const QColor &c = Grey)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = i * M_PI / teeth;
        const qreal rr = (i % 2 == 0) ? r : r * 0.75;
        const qreal a1 = a - M_PI / teeth / 2, a2 = a + M_PI / teeth / 2;
        const QPointF p1(cx + rr * std::cos(a1), cy + rr * std::sin(a1));
        const QPointF p2(cx + rr * std::cos(a2), cy + rr * std::sin(a2));
        // Only the first point starts the path; every later point joins on, so the outline stays
        // one closed subpath.
        if (i == 0)
            path.moveTo(p1);
        else
            path.lineTo(p1);
        path.lineTo(p2);
    }
    path.closeSubpath();
    // QPainterPath fills with the odd-even rule by default, so this inner circle becomes a hole of
    // radius 0.3·r through the gear.
    path.addEllipse(QPointF(cx, cy), r * 0.3, r * 0.3);
    p.setPen(pen(Ink, 0.7));
    p.setBrush(c);
    p.drawPath(path);
}

void clock(QPainter &p, qreal cx = 8, qreal cy = 8, qreal r = 6)
{
    p.setPen(pen(Ink, 0.9));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(pen(Ink, 1.1));
    // The long hand points straight up (0.65·r) and the short one to the lower right, both from
    // the centre.
    p.drawLine(QPointF(cx, cy), QPointF(cx, cy - r * 0.65));
    p.drawLine(QPointF(cx, cy), QPointF(cx + r * 0.5, cy + r * 0.2));
}

// With right set the tip is at x + w, otherwise at x. RIGHT (x = 6) spans 6–11 and LEFT (x = 5)
// spans 5–10, mirror images about x = 8.
void triangle(QPainter &p, bool right, qreal x, qreal cy = 8, qreal w = 5, qreal h = 10,
              const QColor &c = Blue)
{
    QPolygonF t;
    if (right)
        t << QPointF(x, cy - h / 2) << QPointF(x + w, cy) << QPointF(x, cy + h / 2);
    else
        t << QPointF(x + w, cy - h / 2) << QPointF(x, cy) << QPointF(x + w, cy + h / 2);
    // darker(130) divides the brightness by 1.3, giving an outline slightly darker than the fill.
    p.setPen(pen(c.darker(130), 0.7));
    p.setBrush(c);
    p.drawPolygon(t);
}

// A curved arrow: forward (clockwise, to the right) or back.
void curvedArrow(QPainter &p, bool forward, const QColor &c = Blue)
{
    p.save();
    // For the back arrow the grid is mirrored about x = 8: translating by 16 and scaling x by −1
    // maps x to 16 − x, so the head at x 14 lands at x 2.
    if (!forward) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(pen(c, 2.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // The shaft curves from the lower left up to (11.5, 6.5), under the head triangle, which is
    // drawn afterwards without an outline so it sits cleanly on the stroke's end.
    path.moveTo(3, 12);
    path.cubicTo(2, 5, 9, 3, 11.5, 6.5);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF head;
    head << QPointF(14, 3.5) << QPointF(14, 9.5) << QPointF(8.5, 8);
    p.drawPolygon(head);
    p.restore();
}

// The shaft is drawn first and the filled head on top of it, so the head hides the shaft's round
// cap at the tip.
void straightArrow(QPainter &p, QPointF from, QPointF to, const QColor &c = Blue, qreal w = 1.8)
{
    p.setPen(pen(c, w));
    p.drawLine(from, to);
    // The shaft's direction; the two barbs are set back 3 units from the tip at ±0.5 rad (about
    // 29°) off that direction.
    const qreal a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF head;
    head << to << to - QPointF(3 * std::cos(a - 0.5), 3 * std::sin(a - 0.5))
         << to - QPointF(3 * std::cos(a + 0.5), 3 * std::sin(a + 0.5));
    p.setPen(pen(c, 0.8));
    p.setBrush(c);
    p.drawPolygon(head);
}

// A 12 × 12 disk with the shutter at the top, a label area at the bottom and a dark slot in the
// shutter drawn last without an outline.
void floppy(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 2, 7, 4.5));
    p.setBrush(QColor(0xe8, 0xec, 0xf2));
    p.drawRect(QRectF(4, 9, 8, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(QRectF(9, 2.8, 1.5, 2.8));
}

// The printer body is drawn over the bottom of the input sheet, and the output sheet over the
// body, so the drawing order sets what overlaps what.
void printer(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(Grey.lighter(130));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
    // Two short lines on the output sheet, from (6, 11.8) and (6, 14), each 4 units long.
    pageLines(p, 6, 11.8, 4, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(12.5, 8), 0.7, 0.7);
}

// The tapered can is drawn first, then the lid and its handle on top, then three ribs down the
// can.
void trash(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Grey.lighter(140));
    QPolygonF can;
    can << QPointF(3.5, 4.5) << QPointF(12.5, 4.5) << QPointF(11.5, 14.5) << QPointF(4.5, 14.5);
    p.drawPolygon(can);
    p.drawRect(QRectF(2.5, 3, 11, 1.5));
    p.drawRect(QRectF(6.5, 1.5, 3, 1.5));
    p.setPen(pen(Ink, 0.7));
    for (qreal x : {6.0, 8.0, 10.0})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
}

// Translate, scale, then rotate: scaling and the −35° turn both act about (cx, cy). The two 6 × 6
// halves meet at that centre, pink on the left and light blue on the right.
void eraser(QPainter &p, qreal cx = 8, qreal cy = 8, qreal s = 1.0)
{
    p.save();
    p.translate(cx, cy);
    p.scale(s, s);
    p.rotate(-35);
    p.setPen(pen(Ink, 0.7));
    p.setBrush(QColor(0xf4, 0x9a, 0xa0));
    p.drawRoundedRect(QRectF(-6, -3, 6, 6), 0.8, 0.8);
    p.setBrush(LightBlue);
    p.drawRoundedRect(QRectF(0, -3, 6, 6), 0.8, 0.8);
    p.restore();
}

void clipboard(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(QColor(0xc8, 0x93, 0x5a));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(4, 4.5, 8, 9));
    p.setBrush(Grey);
    p.drawRoundedRect(QRectF(5.5, 1.2, 5, 2.5), 0.6, 0.6);
    pageLines(p, 5.5, 7, 5, 3);
}

void book(QPainter &p, const QColor &c)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 1.5, 10.5, 13), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(12, 2.5, 1.5, 11));
    p.setPen(pen(Qt::white, 0.9));
    p.drawLine(QPointF(5.5, 5), QPointF(10, 5));
    p.drawLine(QPointF(5.5, 7), QPointF(9, 7));
}

// The thumb hole is subtracted from the board, so the background shows through it instead of a
// filled disc being painted over it.
void palette(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(QColor(0xf1, 0xd9, 0xae));
    QPainterPath path;
    path.addEllipse(QRectF(1.5, 2.5, 13, 11));
    QPainterPath hole;
    hole.addEllipse(QPointF(10.5, 10.5), 1.4, 1.4);
    p.drawPath(path.subtracted(hole));
    p.setPen(Qt::NoPen);
    const QColor colors[] = {Red, Yellow, Green, Blue};
    const QPointF at[] = {{5, 6}, {8, 4.8}, {11, 6}, {4.8, 9.5}};
    // Colours and positions are paired by index, one dot of each colour.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        p.drawEllipse(at[i], 1.3, 1.3);
    }
}

void window(QPainter &p)
{
    p.setPen(pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1, 1);
    p.setBrush(Blue);
    p.drawRect(QRectF(1.5, 2.5, 13, 2.8));
}

// The ¥ sign's pixel size is 1.4·r rounded; coin(p, 6.5, 7, 5) gives int(7.5) = 7 grid units,
// which the render scale turns into 7 pixels in a glyph.
void coin(QPainter &p, qreal cx, qreal cy, qreal r)
{
    p.setPen(pen(QColor(0xa6, 0x7c, 0x00), 0.8));
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(cx, cy), r, r);
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(int(r * 1.4 + 0.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x8a, 0x5a, 0x00));
    p.drawText(QRectF(cx - r, cy - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("¥"));
}

// The pixel size is in grid units because the painter is already scaled, so px 11 fills most of
// the 16-unit square at any render size.
void textGlyph(QPainter &p, const QString &text, const QColor &c, const QRectF &r, int px,
               bool bold = true)
{
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Eight rays 45° apart run from 1.3·r to 1.75·r; the disc is drawn after them, over their inner
// ends.
void sun(QPainter &p, qreal cx, qreal cy, qreal r)
{
    p.setPen(pen(Orange, 1.0));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(cx + r * 1.3 * std::cos(a), cy + r * 1.3 * std::sin(a)),
                   QPointF(cx + r * 1.75 * std::cos(a), cy + r * 1.75 * std::sin(a)));
    }
    p.setPen(pen(Orange, 0.7));
    p.setBrush(QColor(0xff, 0xb3, 0x1a));
    p.drawEllipse(QPointF(cx, cy), r, r);
}

// The crescent is the disc minus a smaller disc (0.85·r) shifted up and to the right, so only the
// lower-left crescent is filled and outlined.
void moon(QPainter &p, qreal cx, qreal cy, qreal r)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(cx, cy), r, r);
    QPainterPath bite;
    bite.addEllipse(QPointF(cx + r * 0.6, cy - r * 0.35), r * 0.85, r * 0.85);
    p.setPen(pen(QColor(0xb8, 0x94, 0x00), 0.7));
    p.setBrush(QColor(0xff, 0xe0, 0x66));
    p.drawPath(disc.subtracted(bite));
}

// Three ellipses and a rectangle for the flat base, 11·s wide and 6·s tall. cloud(p, 2.5, 4, 1)
// covers x 2.5–13.5 and y 4–10.
void cloud(QPainter &p, qreal x, qreal y, qreal s, const QColor &c = QColor(0xe4, 0xe8, 0xee))
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y + 2 * s, 5 * s, 4 * s));
    path.addEllipse(QRectF(x + 2.5 * s, y, 6 * s, 6 * s));
    path.addEllipse(QRectF(x + 6 * s, y + 2 * s, 5 * s, 4 * s));
    path.addRect(QRectF(x + 2 * s, y + 3.5 * s, 7 * s, 2.5 * s));
    // Winding fill and simplified() merge the overlapping shapes into one outline, so the pen
    // traces only the outer edge and no seams between the pieces.
    path.setFillRule(Qt::WindingFill);
    path = path.simplified();
    p.setPen(pen(Grey.darker(120), 0.7));
    p.setBrush(c);
    p.drawPath(path);
}

// ---- the named pictures ---------------------------------------------------

struct Picture {
    const char *name;
    Draw draw;
};

// The toolbar and button glyphs; main renders each at 16 × 16 on a transparent background.
QList<Picture> glyphs()
{
    return {
        {"ADDNEW",
         [](QPainter &p) {
             page(p, 2, 1.5);
             pageLines(p, 4, 6, 5);
             badge(p, Green);
             plusSign(p);
         }},
        {"BTN_CALCCOMMIT",
         [](QPainter &p) {
             coin(p, 6.5, 7, 5);
             check(p, Green, 6.5, 11.5, 0.7);
         }},
        {"BTN_CALCRECALC",
         [](QPainter &p) {
             coin(p, 8, 8, 4.2);
             p.setPen(pen(Blue, 1.4));
             p.setBrush(Qt::NoBrush);
             // Angles are in sixteenths of a degree from three o'clock, counter-clockwise: the
             // arcs cover 30°–150° and 210°–330°, leaving gaps at the left and right around the
             // coin.
             p.drawArc(QRectF(1.5, 1.5, 13, 13), 30 * 16, 120 * 16);
             p.drawArc(QRectF(1.5, 1.5, 13, 13), 210 * 16, 120 * 16);
         }},
        {"BTN_CALCROLLBK",
         [](QPainter &p) {
             coin(p, 10, 10, 4.5);
             curvedArrow(p, false, Red);
         }},
        {"BTN_CALCSELECT",
         [](QPainter &p) {
             page(p);
             pageLines(p);
             coin(p, 11.5, 11.5, 3.5);
         }},
        {"BTN_CLOSEDETAIL",
         [](QPainter &p) {
             window(p);
             cross(p, Red, 8, 9.5, 2.3, 1.6);
         }},
        {"BTN_MAILCOPY",
         [](QPainter &p) {
             // Two envelopes overlapping diagonally; the second is drawn last, so it covers the
             // lower right of the first.
             envelope(p, 0.5, 2, 11, 7.5);
             envelope(p, 4.5, 6.5, 11, 7.5);
         }},
        {"BTN_MAILNEW",
         [](QPainter &p) {
             envelope(p, 0.5, 3, 12, 8.5);
             badge(p, Green, 12, 12, 3.4);
             plusSign(p);
         }},
        {"CANCEL", [](QPainter &p) { cross(p, Red); }},
        {"CHANGE",
         [](QPainter &p) {
             straightArrow(p, {2, 5}, {14, 5}, Blue);
             straightArrow(p, {14, 11}, {2, 11}, Green);
         }},
        {"CLOSE",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.8));
             p.setBrush(QColor(0xb0, 0x7a, 0x45));
             p.drawRect(QRectF(3, 1.5, 8, 13));
             p.setBrush(Paper);
             p.drawRect(QRectF(11, 1.5, 2, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(Yellow);
             p.drawEllipse(QPointF(9.3, 8.3), 0.9, 0.9);
         }},
        {"COLOR", [](QPainter &p) { palette(p); }},
        {"COPY",
         [](QPainter &p) {
             page(p, 1.5, 1, 8.5, 10.5);
             page(p, 6, 4.5, 8.5, 10.5);
         }},
        {"DELETE", [](QPainter &p) { trash(p); }},
        {"DOCUMENT",
         [](QPainter &p) {
             page(p);
             pageLines(p, 5, 6, 6, 4);
         }},
        {"FAXCONFIG",
         [](QPainter &p) {
             printer(p);
             gear(p, 12, 12, 3.6, Grey.lighter(120));
         }},
        {"HELP",
         [](QPainter &p) {
             badge(p, Blue, 8, 8, 6.5);
             textGlyph(p, QStringLiteral("?"), Qt::white, QRectF(1.5, 1, 13, 13.5), 11);
         }},
        {"HOLIDAY", [](QPainter &p) { calendar(p, Red); }},
        {"HOLIDAY_SAGYO",
         [](QPainter &p) {
             calendar(p, Red, 0.5, 2.5, 11, 10);
             person(p, 12, 7, 0.7, Green);
         }},
        {"JISSEKI3",
         [](QPainter &p) {
             clock(p, 7, 7, 5.5);
             check(p, Green, 7.5, 11.5, 0.6, 1.8);
         }},
        {"KESHIGOMU", [](QPainter &p) { eraser(p); }},
        {"LEFT", [](QPainter &p) { triangle(p, false, 5); }},
        {"LEFTLEFT",
         [](QPainter &p) {
             triangle(p, false, 2.5, 8, 5, 9);
             triangle(p, false, 8, 8, 5, 9);
         }},
        {"MAIL", [](QPainter &p) { envelope(p); }},
        {"MASTERCOPY",
         [](QPainter &p) {
             // Two cylinders: the first (x 1.5) light blue and raised by 2, the second (x 6) blue
             // and lowered by 2, so the second overlaps the first's lower right.
             for (qreal x : {1.5, 6.0}) {
                 p.setPen(pen(Ink, 0.8));
                 p.setBrush(x < 3 ? LightBlue : Blue);
                 p.drawRect(QRectF(x, 4 + (x < 3 ? -2 : 2), 8, 9));
                 p.drawEllipse(QRectF(x, 2.5 + (x < 3 ? -2 : 2), 8, 3));
             }
         }},
        {"MEMO",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.8));
             p.setBrush(QColor(0xff, 0xf1, 0x8a));
             p.drawRect(QRectF(2, 2, 12, 12));
             pageLines(p, 4, 5.5, 8, 4);
         }},
        {"MODIFY",
         [](QPainter &p) {
             page(p, 1.5, 1.5);
             pageLines(p, 3.5, 6, 5);
             pencil(p, 7, 14.5, 15, 6.5);
         }},
        {"NIKKI", [](QPainter &p) { book(p, Green); }},
        {"OK", [](QPainter &p) { check(p, Green); }},
        {"OPENFORM",
         [](QPainter &p) {
             window(p);
             straightArrow(p, {5, 12}, {11, 7}, Green, 1.5);
         }},
        {"OPTION", [](QPainter &p) { gear(p); }},
        {"PASTE", [](QPainter &p) { clipboard(p); }},
        {"PEN", [](QPainter &p) { pencil(p, 2, 14, 14, 2); }},
        {"PREVIEW",
         [](QPainter &p) {
             page(p, 1.5, 1, 10, 13);
             pageLines(p, 3.5, 5, 5);
             magnifier(p, 9.5, 9.5, 3);
         }},
        {"PRINT", [](QPainter &p) { printer(p); }},
        {"REDO", [](QPainter &p) { curvedArrow(p, true); }},
        {"RIGHT", [](QPainter &p) { triangle(p, true, 6); }},
        {"RIGHTRIGHT",
         [](QPainter &p) {
             triangle(p, true, 3, 8, 5, 9);
             triangle(p, true, 8.5, 8, 5, 9);
         }},
        {"ROLLBACK",
         [](QPainter &p) {
             page(p, 4, 1.5);
             curvedArrow(p, false, Red);
         }},
        {"SAVE", [](QPainter &p) { floppy(p); }},
        {"SEARCH", [](QPainter &p) { magnifier(p); }},
        {"SETTING",
         [](QPainter &p) {
             gear(p, 6.5, 6.5, 5);
             gear(p, 11.5, 11.5, 3.6, LightBlue);
         }},
        {"SHIFT",
         [](QPainter &p) {
             calendar(p, Blue, 0.5, 2.5, 11, 10);
             clock(p, 11.5, 11.5, 3.8);
         }},
        {"SHIFT_KIRIKAE",
         [](QPainter &p) {
             calendar(p, Blue, 0.5, 2.5, 10, 9);
             straightArrow(p, {9, 13.5}, {15, 13.5}, Green, 1.5);
             straightArrow(p, {15, 10.5}, {11, 10.5}, Orange, 1.2);
         }},
        {"SORT00",
         [](QPainter &p) {
             straightArrow(p, {5, 2}, {5, 14}, Blue);
             textGlyph(p, QStringLiteral("1"), Ink, QRectF(8, 0.5, 7, 7), 7);
             textGlyph(p, QStringLiteral("9"), Ink, QRectF(8, 8, 7, 7), 7);
         }},
        {"STAFF_ADDKEIYAKU",
         [](QPainter &p) {
             page(p, 7, 1.5, 8, 10);
             pageLines(p, 8.5, 5, 4, 3);
             person(p, 5, 4, 0.9);
         }},
        {"STAFF_ADDNEW",
         [](QPainter &p) {
             person(p);
             badge(p, Green);
             plusSign(p);
         }},
        {"STAFF_ADDRIREKI",
         [](QPainter &p) {
             person(p, 5.5);
             clock(p, 12, 5, 3.3);
             badge(p, Green, 12.5, 12.5, 3);
             plusSign(p, 12.5, 12.5, 1.7);
         }},
        {"STAFF_DELRIREKI",
         [](QPainter &p) {
             person(p, 5.5);
             clock(p, 12, 5, 3.3);
             badge(p, Red, 12.5, 12.5, 3);
             minusSign(p, 12.5, 12.5, 1.7);
         }},
        {"STAFF_MODRIREKI",
         [](QPainter &p) {
             person(p, 5.5);
             clock(p, 12, 5, 3.3);
             pencil(p, 8, 15, 15.5, 8.5);
         }},
        {"STAFF_NOTICE",
         [](QPainter &p) {
             page(p);
             pageLines(p, 5, 6, 6, 2);
             p.setPen(pen(Red, 1.0));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(10, 11.5), 2, 2);
         }},
        {"TOROKU",
         [](QPainter &p) {
             page(p, 1.5, 1.5);
             pageLines(p, 3.5, 6, 5);
             check(p, Green, 6, 11, 0.8, 2);
         }},
        {"UNDO", [](QPainter &p) { curvedArrow(p, false); }},
        {"WIZARD",
         [](QPainter &p) {
             // A wand from the lower left to the star.
             p.setPen(pen(Ink, 2.0));
             p.drawLine(QPointF(2.5, 13.5), QPointF(10, 6));
             p.setPen(Qt::NoPen);
             p.setBrush(Yellow);
             QPolygonF star;
             // Ten points 36° apart, starting straight up, alternating radius 4 and 1.6, which
             // makes a five-pointed star centred at (11.5, 4.5).
             for (int i = 0; i < 10; ++i) {
                 const qreal a = -M_PI / 2 + i * M_PI / 5;
                 const qreal r = i % 2 ? 1.6 : 4;
                 star << QPointF(11.5 + r * std::cos(a), 4.5 + r * std::sin(a));
             }
             p.setPen(pen(Orange, 0.6));
             p.drawPolygon(star);
         }},
    };
}

// Menu icons by number: the menu window's items 1-12, the branch data menu's
// 40-45 and the data maintenance menu's 50-53 (numbers without an item get a
// plain picture of their menu).
QList<Picture> menuIcons()
{
    // main renders each of these at 32 × 32 on the key colour, so the 16-unit drawings are doubled
    // and go through the key-colour pass.
    return {
        {"ICO1",
         [](QPainter &p) {
             // A speech bubble with a tail at its lower left and three dots inside.
             p.setPen(pen(Ink, 0.8));
             p.setBrush(QColor(0xff, 0xf1, 0x8a));
             p.drawRoundedRect(QRectF(1.5, 2, 13, 9), 3, 3);
             QPolygonF tail;
             tail << QPointF(4, 10.5) << QPointF(3.5, 14.5) << QPointF(7.5, 10.5);
             p.drawPolygon(tail);
             p.setPen(Qt::NoPen);
             p.setBrush(Ink);
             for (qreal x : {5.0, 8.0, 11.0})
                 p.drawEllipse(QPointF(x, 6.5), 0.9, 0.9);
         }},
        {"ICO2", [](QPainter &p) { book(p, Blue); }},
        {"ICO3",
         [](QPainter &p) {
             gear(p, 6.5, 6.5, 5.5);
             gear(p, 11.5, 11.5, 3.8, LightBlue);
         }},
        {"ICO4",
         [](QPainter &p) {
             person(p, 5.5, 2, 0.95, Blue);
             person(p, 10.5, 3.5, 0.8, Green);
         }},
        {"ICO5",
         [](QPainter &p) {
             calendar(p, Blue, 0.5, 2.5, 10, 9.5);
             p.setPen(pen(Ink, 0.6));
             // Three bars with their bottoms at y 15: heights 3, 5 and 4 put their tops at 12, 10
             // and 11.
             const qreal hs[] = {3, 5, 4};
             const QColor cs[] = {Orange, Green, Red};
             for (int i = 0; i < 3; ++i) {
                 p.setBrush(cs[i]);
                 p.drawRect(QRectF(9 + i * 2.2, 15 - hs[i], 1.8, hs[i]));
             }
         }},
        {"ICO6",
         [](QPainter &p) {
             clock(p, 6, 6, 5);
             coin(p, 11, 11, 4);
         }},
        {"ICO7",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.8));
             p.setBrush(Orange);
             QPolygonF horn;
             horn << QPointF(2, 6) << QPointF(6, 6) << QPointF(12, 2.5) << QPointF(12, 13.5)
                  << QPointF(6, 10) << QPointF(2, 10);
             p.drawPolygon(horn);
             p.setPen(pen(Orange, 1.0));
             // An arc from −60° to +60° on the right of the horn, marking sound.
             p.drawArc(QRectF(10, 4.5, 5, 7), -60 * 16, 120 * 16);
         }},
        {"ICO8", [](QPainter &p) { calendar(p, Red); }},
        {"ICO9",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.9));
             p.drawLine(QPointF(8, 5), QPointF(3, 11));
             p.drawLine(QPointF(8, 5), QPointF(13, 11));
             p.drawLine(QPointF(3, 11), QPointF(13, 11));
             // Three boxes, one at each corner of the triangle drawn above, covering the line
             // ends.
             for (QPointF c : {QPointF(8, 4), QPointF(3, 11.5), QPointF(13, 11.5)}) {
                 p.setBrush(Blue);
                 p.drawRoundedRect(QRectF(c.x() - 2.3, c.y() - 2, 4.6, 3.6), 0.6, 0.6);
             }
         }},
        {"ICO10",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.8));
             // The discs are drawn from the lowest (i = 2) up, so each higher one overlaps the one
             // below; the body and the light top disc then cover them again.
             for (int i = 2; i >= 0; --i) {
                 p.setBrush(i == 0 ? LightBlue : Blue);
                 p.drawEllipse(QRectF(3, 2 + i * 3.5, 10, 3.5));
             }
             p.setBrush(Blue);
             p.drawRect(QRectF(3, 3.75, 10, 8));
             p.setBrush(LightBlue);
             p.drawEllipse(QRectF(3, 2, 10, 3.5));
             p.setPen(pen(Qt::white, 0.7));
             // Lower halves of the ellipses (start 180°, span 180°) in white mark the seams
             // between the layers.
             p.drawArc(QRectF(3, 5.5, 10, 3.5), 180 * 16, 180 * 16);
             p.drawArc(QRectF(3, 9, 10, 3.5), 180 * 16, 180 * 16);
         }},
        {"ICO11", [](QPainter &p) { window(p); }},
        {"ICO12",
         [](QPainter &p) {
             p.setPen(pen(Ink, 0.8));
             p.setBrush(QColor(0xb0, 0x7a, 0x45));
             p.drawRect(QRectF(2, 1.5, 8, 13));
             straightArrow(p, {8, 8}, {15, 8}, Red, 1.8);
         }},
        {"ICO40",
         [](QPainter &p) {
             window(p);
             cross(p, Red, 8, 9.5, 2.3, 1.6);
         }},
        {"ICO41",
         [](QPainter &p) {
             page(p, 5, 1.5);
             straightArrow(p, {1, 9}, {8.5, 9}, Green, 1.8);
         }},
        {"ICO42",
         [](QPainter &p) {
             page(p, 1.5, 1.5);
             straightArrow(p, {7, 9}, {15, 9}, Blue, 1.8);
         }},
        {"ICO43",
         [](QPainter &p) {
             page(p, 1.5, 1.5);
             pageLines(p, 3.5, 6, 5);
             badge(p, Red);
             minusSign(p);
         }},
        {"ICO44", [](QPainter &p) { page(p); }},
        {"ICO45",
         [](QPainter &p) {
             page(p);
             pageLines(p);
         }},
        {"ICO50",
         [](QPainter &p) {
             window(p);
             cross(p, Red, 8, 9.5, 2.3, 1.6);
         }},
        {"ICO51",
         [](QPainter &p) {
             floppy(p);
             straightArrow(p, {12, 1}, {12, 7}, Green, 1.5);
         }},
        {"ICO52",
         [](QPainter &p) {
             floppy(p);
             curvedArrow(p, false, Orange);
         }},
        {"ICO53",
         [](QPainter &p) {
             calendar(p, Grey, 0.5, 2.5, 11, 10);
             eraser(p, 11.5, 11.5, 0.7);
         }},
    };
}

// Weather chips: code k shows picture k + 1: not set, fine, cloudy, rain,
// snow, fine then cloudy, thunder.
Draw weather(int picture, bool night)
{
    // The lambda captures picture and night by value, so the returned Draw stays valid after
    // weather returns.
    return [picture, night](QPainter &p) {
        // Chooses the moon for night pictures and the sun for day ones at the same place and size.
        auto light = [&](qreal cx, qreal cy, qreal r) {
            night ? moon(p, cx, cy, r) : sun(p, cx, cy, r);
        };
        // Only pictures 1–7 draw anything; any other value leaves the chip empty.
        switch (picture) {
        case 1:
            p.setPen(pen(Grey, 1.2));
            p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
            break;
        case 2:
            light(8, 8, 4);
            break;
        case 3:
            cloud(p, 2.5, 4, 1.0);
            break;
        case 4:
            cloud(p, 2.5, 2, 1.0, QColor(0xb8, 0xc2, 0xcf));
            p.setPen(pen(Blue, 1.0));
            for (qreal x : {5.0, 8.0, 11.0})
                p.drawLine(QPointF(x, 10), QPointF(x - 1, 13.5));
            break;
        case 5:
            cloud(p, 2.5, 2, 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(LightBlue.darker(115));
            for (qreal x : {4.5, 8.0, 11.5})
                p.drawEllipse(QPointF(x, 12), 1.1, 1.1);
            break;
        case 6:
            light(6, 6, 3.2);
            cloud(p, 5, 7, 0.85);
            break;
        case 7: {
            cloud(p, 2.5, 1.5, 1.0, QColor(0xa0, 0xa8, 0xb4));
            QPolygonF bolt;
            bolt << QPointF(8.5, 7) << QPointF(6, 11) << QPointF(8, 11) << QPointF(6.5, 15)
                 << QPointF(10.5, 10) << QPointF(8.5, 10) << QPointF(10, 7);
            p.setPen(pen(Orange, 0.6));
            p.setBrush(Yellow);
            p.drawPolygon(bolt);
            break;
        }
        }
    };
}

// The painter is scaled by size / 16, so the 16-unit grid fills the image: at 32 every coordinate
// and pen width doubles.
QImage render(int size, const Draw &draw, const QColor &background)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    // Any background other than Key returns the antialiased ARGB image unchanged; main passes
    // Qt::transparent for the glyphs.
    if (background != Key)
        return image;
    // An image-list picture has no alpha: its background is the key colour.
    // Edge pixels are blended over white rather than the key colour, so that
    // no pink fringe shows once the key colour is made transparent.
    QImage keyed(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Pixels with alpha below 96 become the key colour. The rest are blended over white:
            // at alpha 128 a red value of 0 becomes (0 + 255 × 127) / 255 = 127.
            const int a = qAlpha(src[x]);
            if (a < 96) {
                dst[x] = Key.rgb();
            } else {
                auto blend = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                dst[x] = qRgb(blend(qRed(src[x])), blend(qGreen(src[x])), blend(qBlue(src[x])));
            }
        }
    }
    return keyed;
}

// The program title picture: the name over a soft gradient.
QImage titlePicture(int w, int h, bool withSubtitle)
{
    // The background is a left-to-right blue gradient over the full width.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(0x1f, 0x5c, 0xb0));
    g.setColorAt(1, QColor(0x5d, 0xa4, 0xe8));
    p.fillRect(image.rect(), g);
    // Four white discs stepping left by 22 from w − 20, with alpha 28, 38, 48 and 58; at w 196
    // their centres are at x 176, 154, 132 and 110, radius 0.35·h = 11.9.
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28 + 10 * i));
        p.drawEllipse(QPointF(w - 20 - i * 22, h / 2.0), h * 0.35, h * 0.35);
    }
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setBold(true);
    // The name's pixel size is 0.56·h; at h 34 that is int(19.04) = 19 pixels, with the subtitle
    // at int(10.2) = 10.
    f.setPixelSize(int(h * 0.56));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF nameRect(10, 0, w * 0.5, h);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kumora"));
    if (withSubtitle) {
        QFont s(QStringLiteral("Noto Sans CJK JP"));
        s.setPixelSize(int(h * 0.3));
        p.setFont(s);
        p.drawText(QRectF(w * 0.47, 0, w * 0.5, h), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("シフト計画・給与"));
    }
    return image;
}

// The version dialog's pictures: VER01 is the finished picture that dissolves
// into view over VER02, the plain base.
QImage versionPicture(bool finished)
{
    // Both version pictures are 320 × 182, so the finished one lies exactly over the base.
    const int w = 320, h = 182;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    // The finished picture gets a stronger blue gradient than the pale base.
    g.setColorAt(0, finished ? QColor(0xea, 0xf3, 0xfd) : QColor(0xf6, 0xf8, 0xfb));
    g.setColorAt(1, finished ? QColor(0xc3, 0xdc, 0xf6) : QColor(0xe6, 0xeb, 0xf2));
    p.fillRect(image.rect(), g);
    // The base picture, under the version texts at the lower left, is filled
    // too: the title where the first picture has it, and the illustration on
    // the right, clear of the texts.
    if (!finished)
        p.drawImage(8, 8, titlePicture(196, 34, false));
    // The default calendar scaled 5× from (220, 62): its 13 × 12 card becomes 65 × 60, covering x
    // 227.5–292.5 and y 74.5–134.5.
    p.save();
    p.translate(220, 62);
    p.scale(5, 5);
    calendar(p, Blue);
    p.restore();
    p.save();
    // The default clock scaled 3× from (262, 110) is centred at (286, 134) with radius 18; drawn
    // after the calendar, it overlaps the calendar's lower-right corner.
    p.translate(262, 110);
    p.scale(3, 3);
    clock(p);
    p.restore();
    return image;
}

// Background of the explanation panel of the menus (185 × 260).
QImage panelBackground(const QColor &top, const QColor &bottom, bool empty)
{
    // Every panel is 185 × 260, a vertical gradient from top to bottom.
    const int w = 185, h = 260;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(top.darker(125), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1-pixel border on pixel centres just inside the image, so it
    // is not cut in half at the edges.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    // A panel with content gets a separator at y 46; an empty one instead shows the hint text
    // centred in the whole panel.
    if (!empty) {
        p.setPen(QPen(top.darker(110), 1));
        p.drawLine(8, 46, w - 8, 46);
    } else {
        QFont f(QStringLiteral("Noto Sans CJK JP"));
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(top.darker(160));
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("項目にマウスを\n合わせると\n説明が表示されます"));
    }
    return image;
}

// A 32 × 32 cursor with alpha: a white arrow, a square in the given mark colour and a small
// eraser.
QImage eraseCursor(const QColor &mark)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Arrow tip at the hot spot (1, 1).
    QPolygonF arrow;
    // The arrow outline starts at its tip (1, 1), down the left edge, out along the tail and back
    // up to the tip.
    arrow << QPointF(1, 1) << QPointF(1, 15) << QPointF(5, 11) << QPointF(8, 17) << QPointF(10, 16)
          << QPointF(7, 10) << QPointF(12, 10);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    p.scale(1.0, 1.0);
    // From here drawing is offset by (10, 10), so the mark square covers (18, 19)–(27, 28) in the
    // image.
    p.translate(10, 10);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(mark);
    p.drawRect(QRectF(8, 9, 9, 9));
    p.save();
    // The eraser is drawn at 1.25 × and shifted back one unit; its centre (6, 6) lands at ((6 − 1)
    // × 1.25 + 10) = 16.25 on both axes, next to the mark square.
    p.scale(20 / 16.0, 20 / 16.0);
    p.translate(-1, -1);
    eraser(p, 6, 6, 0.9);
    p.restore();
    p.end();
    // setText stores the key in the PNG as a text entry, recording the same (1, 1) point as the
    // arrow tip.
    image.setText(QStringLiteral("HotSpot"), QStringLiteral("1,1"));
    return image;
}

// Writes the image as PNG and reports a failed write on stderr, so one bad path is named without
// stopping the run.
bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Writes every picture under the resources folder given as the only argument; exits with 2 on a
// wrong argument count, 1 if any file fails to write and 0 otherwise.
int main(int argc, char **argv)
{
    // The application object is created first: QFont and text drawing in the helpers need a
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkartwork <resources folder>\n");
        return 2;
    }
    // The three output folders are subfolders of the given root; mkpath creates any missing levels
    // and succeeds when they already exist.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString bitmaps = root.filePath(QStringLiteral("kqsbmp/BITMAP/"));
    const QString cursors = root.filePath(QStringLiteral("kqsbmp/CURSOR/"));
    const QString backgrounds = root.filePath(QStringLiteral("dorude/BITMAP/"));
    QDir().mkpath(bitmaps);
    QDir().mkpath(cursors);
    QDir().mkpath(backgrounds);
    // Each save result is and-ed into ok, so a failed file is remembered while the remaining files
    // are still written.
    bool ok = true;

    for (const Picture &g : glyphs()) {
        // MAILSEND is also the mail-sent mark of an image list.
        ok &= save(render(16, g.draw, Qt::transparent), bitmaps + QLatin1String(g.name) + ".png");
    }
    // MAILSEND alone among the glyphs goes through the key-colour pass, rendered on Key instead of
    // a transparent background.
    ok &= save(render(
                   16,
                   [](QPainter &p) {
                       envelope(p, 0.5, 3, 12, 8.5);
                       straightArrow(p, {9, 13}, {15.5, 13}, Green, 1.6);
                   },
                   Key),
               bitmaps + "MAILSEND.png");
    // Menu icons are written at 32 pixels on the key colour, as ICO1.png and so on.
    for (const Picture &icon : menuIcons())
        ok &= save(render(32, icon.draw, Key), bitmaps + QLatin1String(icon.name) + ".png");
    // Each of pictures 1–7 is written four ways, day and night at 16 and 32 pixels, 28 files in
    // all: CALDMINDAY1.png to CALDMAXNGH7.png.
    for (int k = 1; k <= 7; ++k) {
        ok &= save(render(16, weather(k, false), Key),
                   bitmaps + QStringLiteral("CALDMINDAY%1.png").arg(k));
        ok &= save(render(16, weather(k, true), Key),
                   bitmaps + QStringLiteral("CALDMINNGH%1.png").arg(k));
        ok &= save(render(32, weather(k, false), Key),
                   bitmaps + QStringLiteral("CALDMAXDAY%1.png").arg(k));
        ok &= save(render(32, weather(k, true), Key),
                   bitmaps + QStringLiteral("CALDMAXNGH%1.png").arg(k));
    }
    // APPTITLE carries the subtitle; VER03 is the same 196 × 34 picture without it, the title that
    // VER02 also has at (8, 8).
    ok &= save(titlePicture(196, 34, true), bitmaps + "APPTITLE.png");
    ok &= save(versionPicture(true), bitmaps + "VER01.png");
    ok &= save(versionPicture(false), bitmaps + "VER02.png");
    ok &= save(titlePicture(196, 34, false), bitmaps + "VER03.png");
    // The two erase cursors differ only in the mark colour, blue-violet for ERASESHIFT and green
    // for ERASESAGYO.
    ok &= save(eraseCursor(QColor(0x80, 0x80, 0xff)), cursors + "ERASESHIFT.png");
    ok &= save(eraseCursor(QColor(0x80, 0xd0, 0x80)), cursors + "ERASESAGYO.png");

    // CAL0 is the empty panel with the hint text; BACK1–BACK3 have the separator line in blue,
    // green and orange tints.
    ok &= save(panelBackground(QColor(0xf2, 0xf7, 0xfd), QColor(0xdc, 0xea, 0xf8), true),
               backgrounds + "CAL0.png");
    ok &= save(panelBackground(QColor(0xf2, 0xf7, 0xfd), QColor(0xdc, 0xea, 0xf8), false),
               backgrounds + "BACK1.png");
    ok &= save(panelBackground(QColor(0xf4, 0xfa, 0xf1), QColor(0xdf, 0xef, 0xd8), false),
               backgrounds + "BACK2.png");
    ok &= save(panelBackground(QColor(0xfd, 0xf6, 0xee), QColor(0xf6, 0xe6, 0xd2), false),
               backgrounds + "BACK3.png");
    // Any failed write turns the exit status into 1, though every file has been tried.
    return ok ? 0 : 1;
}
