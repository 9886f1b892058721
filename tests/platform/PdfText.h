#pragma once

#include <QProcess>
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

// The text of one page (from 1). The PDF writer maps some CJK ideographs to
// their look-alike radicals (⽇ for 日); those are folded back.
inline QString Page(const QString &pdf, int page)
{
    QString text = run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                        QString::number(page), pdf, QStringLiteral("-")});
    for (QChar &c : text)
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    return text;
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

inline int PageCount(const QString &pdf)
{
    return Info(pdf, QStringLiteral("Pages")).toInt();
}

} // namespace PdfText
