// Reading printed PDFs back with poppler's tools.
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reading printed PDFs back with poppler's tools.
namespace PdfText {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (from 1), exactly as the file's text map gives it.
inline QString Page(const QString &pdf, int page)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

// A word of a page with its box in points.
struct Word {
    QString text;
    QRectF box;
};

inline QList<Word> Words(const QString &pdf, int page)
{
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The text without blanks: pdftotext drops some narrow ones, such as those
// of "- 1 -".
inline QString Squeezed(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// A field of pdfinfo ("Pages", "Page size", "Title").
inline QString Info(const QString &pdf, const QString &field)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression re(
        QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    const auto match = re.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The size of one page as pdfinfo gives it ("1191 x 842 pts (A3)").
inline QString PageSize(const QString &pdf, int page)
{
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), pdf});
    const QRegularExpression re(QStringLiteral("^Page\\s+%1 size:\\s*(.*)$").arg(page),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

inline int PageCount(const QString &pdf)
{
    return Info(pdf, QStringLiteral("Pages")).toInt();
}

} // namespace PdfText
