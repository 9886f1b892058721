/*
 * Builds and runs the busy window and the reader of the main program's commands. The constructor
 * paints the background, captions and dot pixmaps, cuts the window to the background's shape,
 * centres it and collects the PaintBox children as dots. Once the window is shown, a one-second
 * timer advances FStep, and the event filter paints each dot up to that step. TCommandReader
 * watches standard input and emits CloseRequested once; the window must get that through
 * CloseByMessage, because closeEvent refuses every close until FCanClose is set.
 */
#include "waiter/Mainunit.h"
#include "ui_Mainunit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The key colour of the background: everything of this colour is cut away.
const QColor KeyColour(0, 0, 255);

QImage makeBackground()
{
    // The image is filled with KeyColour first, so everything outside the capsule has the colour
    // BuildRegion reads from the bottom-left pixel and cuts away.
    QImage image(320, 80, QImage::Format_RGB32);
    image.fill(KeyColour);
    QPainter p(&image);
    // No antialiasing at the rim: blended rim pixels would not be key colour
    // and would fringe the shaped window.
    QPainterPath capsule;
    // A corner radius of 38 on a height of 76 makes both ends full half circles.
    capsule.addRoundedRect(QRectF(2, 2, 316, 76), 38, 38);
    QLinearGradient fill(0, 2, 0, 78);
    fill.setColorAt(0.0, QColor(0x5d, 0x9c, 0xec));
    fill.setColorAt(0.5, QColor(0x2a, 0x62, 0xc0));
    fill.setColorAt(1.0, QColor(0x1b, 0x3f, 0x8a));
    p.fillPath(capsule, fill);
    // Antialiasing goes on only after the fill: the rim line lies well inside the capsule, so its
    // blended pixels mix with the fill, not with the key colour.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd0, 0xe4, 0xff, 160), 1.5));
    p.drawRoundedRect(QRectF(5.5, 5.5, 309, 69), 34.5, 34.5);
    return image;
}

QPixmap makeCaption(const QSize &size, const QString &text, int pixelSize, bool bold)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(QColor(0x0f, 0x24, 0x52));
    // The dark copy, one pixel down and right, is drawn first and the white text over it, which
    // leaves a thin shadow.
    p.drawText(QRect(QPoint(1, 1), size), Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pixmap;
}

QPixmap makeDot(const QColor &centre, const QColor &rim)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre (9,9) sits up and left of the ellipse centre (11,11), so the white
    // highlight is off-centre.
    QRadialGradient glow(QPointF(9, 9), 10);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(0.35, centre);
    glow.setColorAt(1, rim);
    p.setBrush(glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(3, 3, 16, 16));
    return pixmap;
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      ui(std::make_unique<Ui::TFrmMainForm>()), TimMain(new QTimer(this))
{
    ui->setupUi(this);
    TimMain->setInterval(1000);
    connect(TimMain, &QTimer::timeout, this, &TFrmMain::TimMainTimer);

    const QImage background = makeBackground();
    ui->ImgBack->setPixmap(QPixmap::fromImage(background));
    ui->ImgBack->setAttribute(Qt::WA_OpaquePaintEvent);
    ui->Image1->setPixmap(
        makeCaption(ui->Image1->size(), QStringLiteral("[Kumora] 処理中"), 14, true));
    ui->Image2->setPixmap(
        makeCaption(ui->Image2->size(), QStringLiteral("しばらくおまちください..."), 12, false));
    ILBits = {makeDot(QColor(0xff, 0xe0, 0x60), QColor(0xe0, 0x90, 0x10)),
              makeDot(QColor(0x90, 0xf0, 0xff), QColor(0x20, 0x90, 0xd0))};

    // The window takes the background's size and shape and is centred in the primary screen's free
    // area; for example, a 1920-wide area and a 320-wide window put the left edge 800 pixels in.
    setFixedSize(ui->ImgBack->size());
    setMask(BuildRegion(background));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + ((area.width() - width()) >> 1),
             area.top() + ((area.height() - height()) >> 1));
    }

    // Only direct children that are plain QWidget and whose names start with PaintBox become dots;
    // their paint events go through eventFilter, and FDotCount counts them.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->metaObject() != &QWidget::staticMetaObject ||
            !child->objectName().startsWith(QStringLiteral("PaintBox")))
            continue;
        child->installEventFilter(this);
        m_dots.append(child);
        ++FDotCount;
    }
}

TFrmMain::~TFrmMain() = default;

QRegion TFrmMain::BuildRegion(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The key comes from the picture itself, not from KeyColour, so any picture works as long as
    // its bottom-left pixel has the colour to cut.
    const QRgb key = rgb.pixel(0, rgb.height() - 1);
    QRegion region;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        int x = 0;
        // Each row is split into runs of non-key pixels, and each run is added as a one-pixel-high
        // rectangle; a row K A A K A gives rectangles at x 1 width 2 and at x 4 width 1.
        while (x < rgb.width()) {
            while (x < rgb.width() && line[x] == key)
                ++x;
            const int start = x;
            while (x < rgb.width() && line[x] != key)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void TFrmMain::CloseByMessage()
{
    FCanClose = true;
    // FCanClose is set first so that closeEvent accepts the queued close; queuing lets the current
    // signal return before the window closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer runs only while the window is shown, and closeEvent stops it.
    TimMain->start();
    emit Shown();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!FCanClose) {
        event->ignore();
        return;
    }
    TimMain->stop();
    event->accept();
    emit Closed();
}

void TFrmMain::TimMainTimer()
{
    // Dots light up one per tick; the tick after the last clears them all.
    if (++FStep > FDotCount)
        FStep = 0;
    // With FDotCount at 10, FStep runs 1 to 10 and then 0. A new step repaints just that box at
    // once, while step 0 schedules every dot, where PaintDot, finding n above FStep, draws
    // nothing.
    if (FStep != 0) {
        if (auto *box = findChild<QWidget *>(QStringLiteral("PaintBox%1").arg(FStep)))
            box->repaint();
    } else {
        for (QWidget *box : std::as_const(m_dots))
            box->update();
    }
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_dots.contains(watched)) {
        PaintDot(static_cast<QWidget *>(watched));
        // Returning true keeps the box's own paint handling from running after PaintDot.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMain::PaintDot(QWidget *box)
{
    // The number follows the eight letters of PaintBox, so PaintBox3 gives 3; odd numbers take the
    // first pixmap, even numbers the second, and boxes above FStep stay blank.
    const int n = box->objectName().mid(8).toInt();
    if (n < 1 || n > FStep)
        return;
    QPainter p(box);
    p.drawPixmap(0, 0, ILBits.at((n - 1) % 2));
}

TCommandReader::TCommandReader(QObject *parent) : QObject(parent)
{
    // F_GETFD fails when standard input is not an open descriptor; the close request is then
    // queued so that slots connected after construction still receive it.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1) {
        // No input at all: nobody can ever ask to close, so close at once.
        QMetaObject::invokeMethod(this, &TCommandReader::CloseRequested, Qt::QueuedConnection);
        m_done = true;
        return;
    }
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TCommandReader::readInput);
}

void TCommandReader::readInput()
{
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // An interrupted or not-yet-ready read is skipped, and the notifier calls again when data is
    // there.
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // A read of zero bytes is the end of input, and any other error is treated the same way; both
    // ask to close.
    bool close = got <= 0;
    if (got > 0) {
        m_pending.append(buffer, got);
        qsizetype end;
        // Only complete lines are handled; a partial line stays in m_pending until its newline
        // arrives in a later read.
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (line == "2048")
                close = true;
        }
    }
    if (close && !m_done) {
        m_done = true;
        // The notifier is switched off so that an ended input no longer calls readInput, and
        // m_done lets CloseRequested be emitted at most once.
        m_notifier->setEnabled(false);
        emit CloseRequested();
    }
}
