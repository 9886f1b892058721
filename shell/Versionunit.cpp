#include "shell/Versionunit.h"
#include "ui_Versionunit.h"

#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/Logging.h"

#include <QApplication>
#include <QPainter>
#include <QShowEvent>

namespace {

// Per pixel of an 8 x 8 tile, the first of the 34 masks in which it is black:
// the black area grows from the centre outward in a square spiral.
constexpr int Spiral[8][8] = {
    {23, 23, 24, 24, 25, 25, 26, 26}, {22, 12, 12, 13, 13, 14, 14, 27}, {22, 11, 5, 5, 6, 6, 15, 27},
    {21, 11, 4, 2, 2, 7, 15, 28},     {21, 10, 4, 3, 3, 7, 16, 28},     {20, 10, 9, 9, 8, 8, 16, 29},
    {20, 19, 19, 18, 18, 17, 17, 29}, {33, 33, 32, 32, 31, 31, 30, 30},
};

// 255 falls in five steps to 0: 204, 153, 102, 51, 0.
constexpr int GreyStep = 51;

QImage picture(const QString &name, const QSize &fallback)
{
    QPixmap pixmap;
    try {
        RSB->Get(pixmap, name);
    } catch (const Exception &e) {
        qCWarning(kelmora).noquote() << e.Message();
        pixmap = QPixmap(fallback);
        pixmap.fill(Qt::white);
    }
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Masking by 7 repeats the table every 8 pixels.
int TFrmVersion::MaskStep(int row, int column)
{
    return Spiral[row & 7][column & 7];
}

TFrmVersion::TFrmVersion(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmVersion>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The filter paints every pixel of the box, so Qt does not clear it first.
    ui->PBLogo->setAttribute(Qt::WA_OpaquePaintEvent);
    ui->PBLogo->installEventFilter(this);
    // The first tick comes after 800 ms; TimWaitTimer then makes it 50 ms, so the wipe ends after
    // 800 + 32 × 50 = 2400 ms.
    TimWait.setInterval(800);
    TimLogo.setInterval(200);
    connect(&TimWait, &QTimer::timeout, this, &TFrmVersion::TimWaitTimer);
    connect(&TimLogo, &QTimer::timeout, this, &TFrmVersion::TimLogoTimer);
    FormCreate();
}

TFrmVersion::~TFrmVersion()
{
    TimWait.stop();
    TimLogo.stop();
}

void TFrmVersion::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    m_base = picture(QStringLiteral("VER02"), QSize(320, 182));
    // Falls back to the base's size, so the two pictures match even when this one is missing.
    m_app = picture(QStringLiteral("VER01"), m_base.size());
    m_title = picture(QStringLiteral("VER03"), QSize(1, 1));
    {
        QPainter p(&m_app);
        p.drawImage(QRect(QPoint(8, 8), m_title.size()), m_title);
    }
    ui->PBLogo->setFixedSize(m_base.size());
    ui->LblApplication->setText(QApplication::applicationDisplayName());
    // At 1, only pixels whose step is above 1 show the application picture.
    m_image = 1;
    m_grey = 255;
    m_textPhase = false;
}

void TFrmVersion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, do not restart the timers.
    if (!event->spontaneous())
        FormShow();
}

void TFrmVersion::FormShow()
{
    TimWait.start();
}

void TFrmVersion::TimWaitTimer()
{
    TimWait.setInterval(50);
    ++m_image;
    // At 34 no pixel's step is above m_image, so the base shows everywhere and the text phase
    // begins.
    if (m_image >= 34) {
        m_image = 34;
        TimWait.stop();
        TimLogo.start();
    }
    ui->PBLogo->update();
}

void TFrmVersion::TimLogoTimer()
{
    m_textPhase = true;
    // Grey drops before the first text paint, so the text first appears at 204.
    m_grey -= GreyStep;
    if (m_grey <= 0) {
        m_grey = 0;
        TimLogo.stop();
    }
    ui->PBLogo->update();
}

QImage TFrmVersion::Composition() const
{
    if (!m_textPhase) {
        // White mask pixels show the title picture, black ones the base.
        QImage out = m_base.copy();
        // Clamped to the smaller picture, so differing sizes never read past a line.
        const int w = std::min(out.width(), m_app.width());
        const int h = std::min(out.height(), m_app.height());
        for (int y = 0; y < h; ++y) {
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            const auto *src = reinterpret_cast<const QRgb *>(m_app.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (MaskStep(y, x) > m_image)
                    dst[x] = src[x];
        }
        return out;
    }
    QImage out = m_base.copy();
    QPainter p(&out);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(m_grey, m_grey, m_grey));
    const int h = p.fontMetrics().height();
    const int H = out.height();
    p.drawText(QPoint(16, H - 4 * h + p.fontMetrics().ascent()),
               ui->LblApplication->text() + QStringLiteral(" Ver.") + MKCommon->GetVersion());
    p.drawText(QPoint(16, H - 2 * h + p.fontMetrics().ascent()), ui->LblCopyright->text());
    return out;
}

bool TFrmVersion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->PBLogo && event->type() == QEvent::Paint) {
        QPainter p(ui->PBLogo);
        p.drawImage(0, 0, Composition());
        // Returning true skips the box's own paint.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowVersionDialog(QWidget *owner)
{
    try {
        TFrmVersion form(owner);
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
}
