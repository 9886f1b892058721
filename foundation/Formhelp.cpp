/*
 * Helpers shared by the program's forms: weekday letters and colours, duration texts, blank-text
 * tests, a quarter-hour time ruler for string grids, form captions and window titles, a synthetic
 * F1 press, the company name and business month, and explanation pages read from a resource
 * module. The one-argument overloads read the global caption record and fall back to built-in
 * Japanese texts when it is absent or empty, then call the explicit forms. SetTimeRulerTitles
 * writes the row 0 cells that DrawTimeRulerCell paints in narrow columns, so both must be given
 * the same dateChangeHour.
 */
#include "foundation/Formhelp.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Resmodule.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Sysutils.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <QtEndian>

#include <QPainter>
#include <QWidget>

QString Mkcommc::GetWeekdayText(int n, const QStringList &weekdayLetters)
{
    // n is 1-based and selects letter n - 1; an n beyond the list's size also yields empty, so a
    // shorter letter list is never indexed past its end.
    if (n < 1 || n > 7 || n > weekdayLetters.size())
        return QString();
    return weekdayLetters.at(n - 1);
}

QColor Mkcommc::GetWeekdayColor(int n)
{
    if (n == 1)
        return Qt::red;
    if (n == 7)
        return Qt::blue;
    return Qt::black;
}

QString Mkcommc::MinutesToText(int minutes, const QString &minToDisp)
{
    // Hours and minutes come from the absolute value because C++ division truncates toward zero:
    // -90 would split into -1 and -30 and show two signs, while 90 gives 1 and 30 and the sign is
    // put in front once.
    const int magnitude = std::abs(minutes);
    const QString text = Sysutils::Format(minToDisp, {magnitude / 60, magnitude % 60}, true);
    return minutes < 0 ? u'-' + text : text;
}

bool Mkcommc::IsBlankText(const QString &text)
{
    QString rest = text;
    rest.remove(QChar(0x3000));
    rest.remove(u'\n');
    qsizetype begin = 0;
    qsizetype end = rest.size();
    while (begin < end && rest.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && rest.at(end - 1).unicode() <= 32)
        --end;
    return begin == end;
}

bool Mkcommc::IsMinimized(const QWidget *window)
{
    return window && window->window()->isMinimized();
}

void Mkcommc::SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour)
{
    // The leading comma leaves column 0 empty; each hour appends three commas and its two digits
    // as separate cells, so hour k's digits land in columns 4k and 4k+1. With dateChangeHour 5,
    // columns 4 and 5 get "0" and "6", columns 8 and 9 get "0" and "7".
    QString text = QStringLiteral(",");
    for (int k = 1; k <= 23; ++k) {
        const QString hour =
            QStringLiteral("%1").arg((dateChangeHour + k) % 24, 2, 10, QChar(u'0'));
        text += QStringLiteral(",,,") + hour.at(0) + u',' + hour.at(1);
    }
    grid->SetCells(0, text);
}

void Mkcommc::DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect,
                                int dateChangeHour, const QColor &normalColor,
                                const QColor &currentColor)
{
    QPainter *p = grid->UsingCanvas();
    if (!p)
        return;
    // Row 0 is the ruler, so this highlights the ruler cell above the current column, or every
    // ruler cell while row 0 itself is current.
    const bool current = row == grid->Row() || col == grid->Col();
    grid->FillBack(rect, current ? currentColor : normalColor);
    const QPen oldPen = p->pen();
    p->setPen(Qt::black);
    const bool narrow = grid->ColWidths(col) < 9;
    const QString text = grid->Cells(col, row);
    // In wide columns each minute mark straddles a column boundary: one column's bottom-right
    // digit and the next column's bottom-left digit read as 15, 30 and 45, and an hour column's
    // "H:" at top right meets the "00" at top left of the next column.
    switch (col % 4) {
    case 1:
        if (narrow) {
            grid->DrawLT(rect, text);
        } else {
            if (col > 1)
                grid->DrawLT(rect, QStringLiteral("00"));
            grid->DrawRB(rect, QStringLiteral("1"));
        }
        break;
    case 2:
        if (narrow) {
            grid->DrawCT(rect, text);
        } else {
            grid->DrawLB(rect, QStringLiteral("5"));
            grid->DrawRB(rect, QStringLiteral("3"));
        }
        break;
    case 3:
        if (!narrow) {
            grid->DrawLB(rect, QStringLiteral("0"));
            grid->DrawRB(rect, QStringLiteral("4"));
        }
        break;
    default:
        if (narrow) {
            // A leading zero is skipped: for 06 this column shows nothing and the next shows 6,
            // while for 16 both digits appear.
            if (text != QStringLiteral("0"))
                grid->DrawRT(rect, text);
        } else {
            // Column 4k starts hour dateChangeHour + k, wrapped once: with dateChangeHour 22,
            // column 8 gives 24 and shows "0:".
            int hour = dateChangeHour + col / 4;
            if (hour >= 24)
                hour -= 24;
            if (col < grid->ColCount() - 1)
                grid->DrawRT(rect, QString::number(hour) + u':');
            grid->DrawLB(rect, QStringLiteral("5"));
        }
        break;
    }
    p->setPen(oldPen);
    grid->LineH(rect, -2, 1, Qt::black);
}

namespace Mkcommc {

QString GetWeekdayText(int n)
{
    if (!MKCommCaptions)
        return GetWeekdayText(n, {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")});
    const TMKCommCaptions &c = *MKCommCaptions;
    return GetWeekdayText(n, {c.WD01, c.WD02, c.WD03, c.WD04, c.WD05, c.WD06, c.WD07});
}

QString MinutesToText(int minutes)
{
    const QString format = MKCommCaptions && !MKCommCaptions->MinToDisp.isEmpty()
                               ? MKCommCaptions->MinToDisp
                               : QStringLiteral("%d時間%d分");
    return MinutesToText(minutes, format);
}

void ApplyCaptions(QWidget *form)
{
    if (CaptionManager)
        CaptionManager->ApplyForm(form);
}

static QString titlePrefix()
{
    return QStringLiteral("[") + QApplication::applicationDisplayName() + QStringLiteral("] ");
}

void ApplyCaptionsWithTitle(QWidget *form)
{
    ApplyCaptions(form);
    // The form's own caption without an earlier prefix, so that applying
    // twice does not stack the program's name.
    QString own = form->windowTitle();
    if (own.startsWith(titlePrefix()))
        own = own.mid(titlePrefix().size());
    form->setWindowTitle(titlePrefix() + own);
}

void ApplyCaptionsWithTitleAndDate(QWidget *form)
{
    ApplyCaptions(form);
    const QString format = MKCommCaptions && !MKCommCaptions->DateCaption.isEmpty()
                               ? MKCommCaptions->DateCaption
                               : QStringLiteral("yyyy'年'm'月'd'日'");
    const QDateTime now = Clock::Now();
    // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns that into the Sunday-first 1 to 7 of
    // GetWeekdayText, so Sunday gives 1 and Monday 2. The form's own caption is replaced, not
    // kept.
    form->setWindowTitle(titlePrefix() + Era::FormatDateTime(format, now) + QStringLiteral("(") +
                         GetWeekdayText(now.date().dayOfWeek() % 7 + 1) + QStringLiteral(")"));
}

void SetAppWindowParams(QWidget *form)
{
    if (!form->isWindow())
        return;
    // winId() forces a native window to exist, so windowHandle() is not null when its transient
    // parent is cleared.
    form->winId();
    if (QWindow *w = form->windowHandle())
        w->setTransientParent(nullptr);
}

void PressHelpKey()
{
    // The key goes to the focused widget, else the active modal dialog, else the active window;
    // with none of them nothing is sent.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                   : QApplication::activeWindow();
    if (!target)
        return;
    // Any mouse grab is released first; sendEvent delivers press and release synchronously, so the
    // F1 handling runs before this returns.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

QString GetSystemTitle()
{
    if (!Database || !Database->IsOpen())
        return {};
    try {
        TRecordSet rs(Database);
        QString error;
        // The company name lives in system value 10010.
        if (!rs.Open(TSqlStatement("QM_SEL_SYSTEM_TITLE", {10010}), error)) {
            qCWarning(kelmora).noquote() << error;
            return {};
        }
        if (!rs.NotXOF())
            return {};
        return rs.NVLValue(QStringLiteral("TITLE"));
    } catch (const Exception &e) {
        // A print heading without the company name is still printed.
        qCWarning(kelmora).noquote() << e.Message();
        return {};
    }
}

QString GetBusinessMonthText()
{
    if (!ConfigBuffer)
        return {};
    return Era::FormatDateTime(QStringLiteral("ggge'年' m'月分'"),
                               QDate(ConfigBuffer->Year, ConfigBuffer->Month, 1));
}

void LoadExplanationPage(std::uintptr_t module, int page, QLabel *picture,
                         const std::array<QLabel *, 10> &labels, QLabel *background)
{
    const auto pixmapOf = [](const QByteArray &bytes) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes);
        return pixmap;
    };
    if (page <= 0) {
        if (picture)
            picture->hide();
        for (QLabel *label : labels)
            if (label)
                label->clear();
        if (background)
            background->setPixmap(pixmapOf(
                Resmodule::Load(module, QStringLiteral("CAL0"), QStringLiteral("BITMAP"))));
        return;
    }
    if (picture)
        picture->show();
    const QByteArray data =
        Resmodule::Load(module, QStringLiteral("CAL%1").arg(page), QStringLiteral("EXPFILE"));
    // The page resource holds a little-endian 32-bit background number, then two blocks of a
    // 32-bit length and that many bytes: the picture's image bytes, then UTF-8 text.
    qsizetype pos = 0;
    const auto readInt = [&]() {
        if (pos + 4 > data.size())
            throw Exception(QStringLiteral("説明ページ %1 が壊れています。").arg(page));
        const qint32 v = qFromLittleEndian<qint32>(data.constData() + pos);
        pos += 4;
        return v;
    };
    const auto readBlock = [&]() {
        const qint32 n = readInt();
        // Comparing n with the bytes left, rather than adding it to pos, keeps a huge length from
        // overflowing; a negative or over-long length marks the page as damaged.
        if (n < 0 || n > data.size() - pos)
            throw Exception(QStringLiteral("説明ページ %1 が壊れています。").arg(page));
        const QByteArray block = data.mid(pos, n);
        pos += n;
        return block;
    };
    const qint32 back = readInt();
    const QByteArray bitmap = readBlock();
    const QByteArray text = readBlock();
    if (background)
        background->setPixmap(pixmapOf(
            Resmodule::Load(module, QStringLiteral("BACK%1").arg(back), QStringLiteral("BITMAP"))));
    if (picture)
        picture->setPixmap(pixmapOf(bitmap));
    QString body = QString::fromUtf8(text);
    // CRLF and lone CR both become LF, and the empty piece after a final line end is dropped, so
    // "a\r\nb\r\n" yields two lines.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < 10 && i < lines.size(); ++i)
        if (labels[i])
            labels[i]->setText(ReplaceCategoryWords(lines[i]));
}

} // namespace Mkcommc
