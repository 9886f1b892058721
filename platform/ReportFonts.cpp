// The report fonts: the forms' Windows font names mapped to the Japanese fonts
// installed here, and the measuring of texts in them.
#include "platform/ReportFonts.h"

#include "platform/Report.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Report {

namespace {

// The key under which a font name is looked up: full- and half-width forms,
// case and blanks do not matter ("ＭＳ ｺﾞｼｯｸ" is "MS Gothic" is "msゴシック").
QString fontKey(const QString &family)
{
    QString key = family.normalized(QString::NormalizationForm_KC).toLower();
    key.remove(QLatin1Char(' '));
    return key;
}

const QStringList &monoGothic()
{
    static const QStringList families = {QStringLiteral("Noto Sans Mono CJK JP")};
    return families;
}
const QStringList &gothic()
{
    static const QStringList families = {QStringLiteral("Noto Sans CJK JP")};
    return families;
}
const QStringList &mincho()
{
    static const QStringList families = {QStringLiteral("Noto Serif CJK JP"),
                                         QStringLiteral("Noto Sans CJK JP")};
    return families;
}

} // namespace

QStringList FontFamilies(const QString &family)
{
    // The fonts of the forms and their relatives, by what they look like.
    static const QHash<QString, const QStringList *> table = [] {
        const std::pair<const char *, const QStringList &> entries[] = {
            {"ＭＳ ゴシック", monoGothic()}, {"MS Gothic", monoGothic()},
            {"Osaka－等幅", monoGothic()},   {"ＭＳ Ｐゴシック", gothic()},
            {"MS PGothic", gothic()},        {"MS UI Gothic", gothic()},
            {"メイリオ", gothic()},          {"Meiryo", gothic()},
            {"Meiryo UI", gothic()},         {"Osaka", gothic()},
            {"ＭＳ 明朝", mincho()},         {"MS Mincho", mincho()},
            {"ＭＳ Ｐ明朝", mincho()},       {"MS PMincho", mincho()},
        };
        QHash<QString, const QStringList *> byKey;
        for (const auto &[name, families] : entries)
            byKey.insert(fontKey(QString::fromUtf8(name)), &families);
        return byKey;
    }();
    // Printables look their font up for every text; most ask for the same few.
    static QHash<QString, QStringList> known;
    if (const auto found = known.constFind(family); found != known.constEnd())
        return *found;
    const QStringList *families = table.value(fontKey(family));
    const QStringList result = families ? *families : QStringList{family};
    known.insert(family, result);
    return result;
}

QFont Font(const QString &family, double points)
{
    QFont font;
    font.setFamilies(FontFamilies(family));
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Each character is drawn with its own glyph. The proportional CJK fonts
    // would otherwise replace digits after Latin letters and letter pairs
    // such as "ffi" by glyphs of no character, which the PDF's text map
    // cannot name: "Zq01" would read back as "Zq".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont GothicFont(double points)
{
    return Font(QStringLiteral("ＭＳ ゴシック"), points);
}

QFont PGothicFont(double points)
{
    return Font(QStringLiteral("ＭＳ Ｐゴシック"), points);
}

QFont MinchoFont(double points)
{
    return Font(QStringLiteral("ＭＳ 明朝"), points);
}

QString PrintedText(QString text)
{
    return text.replace(QLatin1Char('\\'), QChar(0x00A5));
}

} // namespace Report

namespace ReportFonts {

// The width of a text in a font. The cells of a report repeat a few texts
// (times, marks, names) thousands of times; each is measured once.
double TextAdvance(const QFont &font, const QString &text)
{
    static QHash<QString, double> known;
    const QString key = font.families().value(0) + QChar(1) + QString::number(font.pixelSize()) +
                        QChar(1) + QString::number(font.weight()) +
                        (font.italic() ? QStringLiteral("i") : QString()) + QChar(1) + text;
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() > 20000)
        known.clear();
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    known.insert(key, advance);
    return advance;
}

QFont FittedFont(QFont font, const QString &text, double width)
{
    double advance = TextAdvance(font, text);
    if (advance <= width + 0.01 || width <= 0)
        return font;
    int pixels = std::max(1, int(std::floor(font.pixelSize() * width / advance)));
    for (;;) {
        font.setPixelSize(pixels);
        advance = TextAdvance(font, text);
        if (advance <= width + 0.01 || pixels == 1)
            return font;
        --pixels;
    }
}

} // namespace ReportFonts
