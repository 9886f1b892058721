#include "planning/Slotpaint.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Formhelp.h"
#include "foundation/Masters.h"
#include "foundation/Mkcomm.h"
#include "planning/Planview.h"
#include "planning/Schitosagyoday.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

using namespace Planview;

namespace {

bool findSagyo(int no, TMSagyo &sagyo)
{
    return no != 0 && ConfigBuffer->GetSagyo(no, sagyo);
}

// Pictures of cells by their look. A plan view shows hundreds of slot and
// wage cells in a handful of looks; blending a symbol's glyphs and drawing a
// combo's bevel for each costs far more than copying a picture drawn once.
struct PictureKey {
    Planview::TCellLook look;
    QSize size;
    qreal ratio;
    size_t font;
    bool operator==(const PictureKey &) const = default;
    friend size_t qHash(const PictureKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.look.kind, key.look.text, key.look.first, key.look.second,
                          key.look.place.x(), key.look.place.y(), key.look.place.width(),
                          key.look.flags, key.size.width(), key.size.height(), key.ratio, key.font);
    }
};
// Enough for every look of a day; beyond it the pictures are drawn afresh.
constexpr qsizetype MaxPictures = 2048;

QHash<PictureKey, QImage> &pictures()
{
    static QHash<PictureKey, QImage> cache;
    return cache;
}

} // namespace

void Planview::DrawCachedCell(QPainter *p, const QRect &rect, const TCellLook &look,
                              const std::function<void(QPainter &, const QRect &)> &draw)
{
    // Only the screen's raster painting is served from pictures: a printer
    // draws at its own resolution, and a turned or scaled canvas would blur
    // them.
    if (rect.isEmpty() || !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster ||
        p->transform().type() > QTransform::TxTranslate) {
        p->save();
        draw(*p, rect);
        p->restore();
        return;
    }
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // A grid paints all its cells in one font: its hash is worked out once.
    static QFont lastFont;
    static size_t lastFontHash = qHash(lastFont);
    if (!(p->font() == lastFont)) {
        lastFont = p->font();
        lastFontHash = qHash(lastFont);
    }
    const PictureKey key{look, rect.size(), ratio, lastFontHash};
    QHash<PictureKey, QImage> &cache = pictures();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        if (cache.size() >= MaxPictures)
            cache.clear();
        QImage image((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter q(&image);
        q.setFont(p->font());
        draw(q, QRect(QPoint(0, 0), rect.size()));
        q.end();
        it = cache.insert(key, image);
    }
    p->drawImage(rect.topLeft(), *it);
}

void Planview::DrawTextCell(QPainter *canvas, const QRect &rect, const QColor &back,
                            const QRect &textRect, int flags, const QColor &ink,
                            const QString &text, bool elide)
{
    if (text.isEmpty()) {
        canvas->fillRect(rect, back);
        return;
    }
    // Beside Qt's alignment and text flags, the key tells a cut line apart.
    constexpr int Elided = 1 << 30;
    const QRect place = textRect.translated(-rect.topLeft());
    DrawCachedCell(
        canvas, rect, {TextLook, text, back.rgb(), ink.rgb(), place, flags | (elide ? Elided : 0)},
        [&](QPainter &q, const QRect &r) {
            q.fillRect(r, back);
            q.setPen(ink);
            const QRect at = place.translated(r.topLeft());
            // A line that the grid cuts is cut before it is laid out, as the
            // grid's helper cuts it.
            q.drawText(at, flags | Qt::TextSingleLine,
                       elide ? QFontMetrics(q.font()).elidedText(text, Qt::ElideRight, at.width())
                             : text);
        });
}

namespace {

// The text of a slot holding work type t, with the cache's entry for |t|.
QString slotText(int t, bool known, const TMSagyo &sagyo)
{
    if (t == 0)
        return QString();
    if (t < 0)
        return known ? u'*' + sagyo.SAGYO_KIGO : QString();
    return known ? sagyo.SAGYO_KIGO : QStringLiteral("？");
}

} // namespace

QString Slotpaint::SlotText(int staff, int day, int slot)
{
    const int t = QelDataBuffer->GetHitoSagyo(staff, day, slot);
    TMSagyo sagyo;
    const bool known = findSagyo(std::abs(t), sagyo);
    return slotText(t, known, sagyo);
}

void Slotpaint::DrawSlotBorders(TMoreStringGrid *grid, const QRect &rect, int slot)
{
    if (slot % 4 == 0) {
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
        return;
    }
    grid->LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::SolidLine, Qt::NoPen);
    grid->LineRB(rect, 1, Qt::black, Qt::NoPen, Qt::SolidLine);
}

void Slotpaint::DrawSlotCell(TMoreStringGrid *grid, const QRect &rect, int staff, int day,
                                  int slot, bool current)
{
    QPainter *p = grid->UsingCanvas();
    if (!p)
        return;
    const int t = QelDataBuffer->GetHitoSagyo(staff, day, slot);
    const int m = QelDataBuffer->GetHitoKinmu(staff, day, slot);
    QColor back;
    if (current)
        back = currentLine();
    else if (m >= 1)
        back = bgr(ColorSettings.PlanColor1);
    else if (m < 0)
        back = bgr(ColorSettings.PlanColor2);
    else
        back = ConfigBuffer->IsHitoValid(day, staff) ? gridColor() : bgr(Grey);
    if (t == 0) {
        p->fillRect(rect, back);
        DrawSlotBorders(grid, rect, slot);
        return;
    }
    TMSagyo sagyo;
    const bool known = findSagyo(std::abs(t), sagyo);
    const QColor band = known ? bgr(sagyo.COLOR) : back;
    const QString text = rect.width() > NarrowSlot ? slotText(t, known, sagyo) : QString();
    DrawCachedCell(
        p, rect, {SlotLook, text, back.rgb(), band.rgb(), {}, 0}, [&](QPainter &q, const QRect &r) {
            q.fillRect(r, back);
            if (known)
                q.fillRect(QRect(QPoint(r.left(), r.top() + 6), QPoint(r.right(), r.bottom() - 7)),
                           band);
            if (!text.isEmpty()) {
                q.setPen(Qt::black);
                q.drawText(r, Qt::AlignCenter, text);
            }
        });
    DrawSlotBorders(grid, rect, slot);
}

void Slotpaint::DrawMinutesCell(TMoreStringGrid *grid, const QRect &rect, int col, int row,
                                     int staff, int day)
{
    QPainter *canvas = grid->UsingCanvas();
    if (!canvas)
        return;
    if (row == 0) {
        canvas->fillRect(rect, bgr(TitleGrey));
        pen(grid, Qt::black);
        grid->DrawCC(rect, grid->Cells(col, 0));
        grid->LineH(rect, -3, 1, Qt::black);
        borderRB(grid, rect);
        grid->Blt();
        return;
    }
    bool ok = false;
    int v = grid->Cells(col, row).toInt(&ok);
    if (!ok)
        v = -1;
    const QColor warning = bgr(ColorSettings.WarningColor);
    QColor back = gridColor();
    if (col == 0)
        back = v < 0 ? warning : (ConfigBuffer->IsHitoValid(day, staff) ? gridColor() : bgr(Grey));
    else if (col == 2)
        back = Schitosagyoday::WeekWarns(day, staff, v) ? warning : gridColor();
    DrawTextCell(canvas, rect, back, rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                 Qt::black, col != 1 && v > 0 ? Mkcommc::MinutesToText(v) : QString());
    borderRB(grid, rect);
    grid->Blt();
}

void Slotpaint::DrawRulerCell(TMoreStringGrid *grid, int col, const QRect &rect)
{
    Mkcommc::DrawTimeRulerCell(grid, col, 0, rect, 0, bgr(TitleGrey), currentLine());
    grid->LineRB(rect, 1, Qt::black, Qt::NoPen, Qt::SolidLine);
    if (col % 4 == 0)
        grid->LineRBHH(rect, 1, Qt::black, Qt::SolidLine, Qt::NoPen);
}

