#include "foundation/Prcomm.h"

#include "platform/Exception.h"
#include "platform/Report.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cmath>

namespace {

const TPRCommSource *g_source = nullptr;

// Texts of the printouts that the caption library may replace later.
const QString hatenaText = QStringLiteral("?");

// Half-width katakana U+FF61 … U+FF9F and their full-width forms.
const char16_t halfKanaToFull[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

bool takesDakuten(char16_t full)
{
    return (full >= u'カ' && full <= u'ト' && full != u'ッ') || (full >= u'ハ' && full <= u'ホ');
}

struct Era {
    QDate start;
    const char16_t *name;
};

// Japanese eras from their first day; Qt has no Japanese calendar.
bool eraOf(const QDate &date, QString &name, int &year)
{
    static const Era eras[] = {{QDate(2019, 5, 1), u"令和"},
                               {QDate(1989, 1, 8), u"平成"},
                               {QDate(1926, 12, 25), u"昭和"},
                               {QDate(1912, 7, 30), u"大正"},
                               {QDate(1868, 1, 25), u"明治"}};
    for (const Era &era : eras) {
        if (date >= era.start) {
            name = QString::fromUtf16(era.name);
            year = date.year() - era.start.year() + 1;
            return true;
        }
    }
    return false;
}

const QString weekdayTexts[] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                QStringLiteral("土")};

// The weekday letter of a date, Sunday first.
QString weekdayText(const QDate &date)
{
    return weekdayTexts[date.dayOfWeek() % 7];
}

// The displayed business month as "令和7年 5月分".
QString businessMonthText()
{
    if (!g_source)
        return {};
    const QDate month = g_source->BusinessMonth();
    QString era;
    int year = 0;
    if (!month.isValid() || !eraOf(month, era, year))
        return {};
    return QStringLiteral("%1%2年 %3月分").arg(era).arg(year).arg(month.month());
}

} // namespace

void TPRComm::SetTargetDate(const QDate &date)
{
    TargetDate = date;
    TargetMonth = date.isValid() ? date.month() : 0;
}

QString TPRComm::ToZenkaku(const QString &text) const
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ') {
            result += QChar(u'\u3000');
        } else if (c >= 0x21 && c <= 0x7E) {
            result += QChar(char16_t(c + 0xFEE0));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t full = halfKanaToFull[c - 0xFF61];
            const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if (next == 0xFF9E && (takesDakuten(full) || full == u'ウ')) {
                full = full == u'ウ' ? u'ヴ' : char16_t(full + 1);
                ++i;
            } else if (next == 0xFF9F && full >= u'ハ' && full <= u'ホ') {
                full = char16_t(full + 2);
                ++i;
            }
            result += QChar(full);
        } else {
            result += QChar(c);
        }
    }
    return result;
}

QString TPRComm::GetSakuseiDate() const
{
    const QDateTime now = QDateTime::currentDateTime();
    QString era;
    int year = 0;
    if (!eraOf(now.date(), era, year)) {
        era.clear();
        year = now.date().year();
    }
    return QStringLiteral("作成日 %1 %2年%3月%4日%5時%6分")
        .arg(era)
        .arg(year)
        .arg(now.date().month())
        .arg(now.date().day())
        .arg(now.time().hour())
        .arg(now.time().minute());
}

QString TPRComm::GetTitle(const QString &title) const
{
    return ToZenkaku(businessMonthText() + QLatin1Char(' ') + title);
}

QString TPRComm::GetHitoName(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    if (!g_source || !g_source->HitoOnFirstDay(hitoNo, hito))
        return hatenaText;
    return hito.HitoName;
}

QString TPRComm::GetSagyoName(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    if (!g_source || !g_source->HitoOnFirstDay(hitoNo, hito) || hito.MySagyoNo == 0)
        return {};
    return GetSagyoNameByNo(hito.MySagyoNo);
}

QString TPRComm::GetHitoKubunKigo(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    if (!g_source || !g_source->HitoOnFirstDay(hitoNo, hito) || hito.KubunNo == 0)
        return {};
    QString kigo;
    return g_source->KubunKigo(hito.KubunNo, kigo) ? kigo : hatenaText;
}

QString TPRComm::GetSagyoNameByNo(int sagyoNo) const
{
    QString name;
    return g_source && g_source->SagyoName(sagyoNo, name) ? name : hatenaText;
}

void TPRComm::DrawTimeRuler(QPainter &canvas, int width, int height) const
{
    canvas.fillRect(QRect(0, 0, width, height), canvas.brush());
    QPen pen = canvas.pen();
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    for (int i = 1; i <= 96; ++i) {
        const int x = int(std::trunc(i * SubUnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    for (int i = 1; i <= 24; ++i) {
        const int x = int(std::trunc(i * UnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
}

void TPRComm::DrawDayLines(QPainter &canvas, int width, int height) const
{
    canvas.fillRect(QRect(0, 0, width, height), canvas.brush());
    QPen pen = canvas.pen();
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    for (int i = 1; i <= 31; ++i) {
        const int x = int(std::trunc(i * UnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    canvas.drawLine(0, height / 2, width, height / 2);
}

void TPRComm::SetDayLabels(QObject *form, const QString &dayPrefix,
                           const QString &weekdayPrefix) const
{
    const int dayCount = g_source ? g_source->DayCount() : 0;
    const QDate start = g_source ? g_source->PeriodStart() : QDate();
    for (int i = 1; i <= 31; ++i) {
        auto *day = form->findChild<TQRLabel *>(dayPrefix + QString::number(i));
        auto *weekday = form->findChild<TQRLabel *>(weekdayPrefix + QString::number(i));
        if (!day || !weekday)
            throw Exception(QStringLiteral("レポートに日付の欄 %1 がありません。").arg(i));
        if (i <= dayCount && start.isValid()) {
            const QDate date = start.addDays(i - 1);
            day->Caption = ToZenkaku(QString::number(date.day()) + QStringLiteral("日"));
            weekday->Caption = ToZenkaku(QLatin1Char('(') + weekdayText(date) + QLatin1Char(')'));
        } else {
            day->Caption.clear();
            weekday->Caption.clear();
        }
    }
}

void TPRComm::SetupPreview(QPrintPreviewDialog &preview, const QString &caption) const
{
    preview.setWindowTitle(caption);
    preview.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
}

void SetQRPrinterIndex(TQuickRep &report, const QPrinter &printer)
{
    report.PrinterSettings.PrinterIndex =
        Prcomm::PrinterIndexOf(QPrinterInfo::availablePrinterNames(), printer.printerName());
}

namespace Prcomm {

void SetSource(const TPRCommSource *source)
{
    g_source = source;
}

const TPRCommSource *Source()
{
    return g_source;
}

int PrinterIndexOf(const QStringList &printers, const QString &name)
{
    return name.isEmpty() ? -1 : int(printers.indexOf(name));
}

} // namespace Prcomm
