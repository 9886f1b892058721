// The text map of PDF files. The PDF writer maps each glyph back to the
// lowest code point the font draws with it, so a CJK font gives "⽇" for 日,
// "〜" for ～, an em space for the ideographic space. The mended map takes
// the character that was printed instead.
#include "platform/Report.h"

#include "platform/Pdfmend.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <utility>

namespace {

enum class FontKind { Gothic, MonoGothic, Mincho };

// Groups of characters the font draws with one glyph, by member.
using Aliases = QHash<char16_t, QList<char16_t>>;

const Aliases &fontAliases(FontKind kind)
{
    static std::map<FontKind, Aliases> cache;
    auto found = cache.find(kind);
    if (found != cache.end())
        return found->second;
    const QFont font = kind == FontKind::MonoGothic ? Report::GothicFont(10)
                       : kind == FontKind::Mincho   ? Report::MinchoFont(10)
                                                    : Report::PGothicFont(10);
    const QRawFont raw = QRawFont::fromFont(font);
    QString all;
    for (char32_t u = 0x20; u < 0x10000; ++u)
        if (u < 0xD800 || u >= 0xE000)
            all.append(QChar(char16_t(u)));
    QList<quint32> glyphs(all.size());
    int count = int(all.size());
    raw.glyphIndexesForChars(all.constData(), int(all.size()), glyphs.data(), &count);
    QHash<quint32, QList<char16_t>> byGlyph;
    for (int i = 0; i < count; ++i)
        if (glyphs[i] != 0)
            byGlyph[glyphs[i]].append(all[i].unicode());
    Aliases aliases;
    for (const QList<char16_t> &group : std::as_const(byGlyph))
        if (group.size() > 1)
            for (char16_t member : group)
                aliases.insert(member, group);
    return cache.emplace(kind, std::move(aliases)).first->second;
}

// Characters of Japanese texts come before their look-alikes: ASCII, kana,
// CJK punctuation (the wave dash excepted: Japanese texts carry the
// full-width tilde), ideographs and full-width forms.
int preference(char16_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0x3000 && c <= 0x30FF && c != 0x301C) ||
        (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF))
        return 0;
    return 1;
}

char16_t mendedChar(char16_t shown, const Aliases &aliases, const QSet<char16_t> &printed)
{
    const auto group = aliases.constFind(shown);
    if (group == aliases.constEnd())
        return shown;
    QList<char16_t> candidates;
    for (char16_t c : *group)
        if (printed.contains(c))
            candidates.append(c);
    if (candidates.isEmpty())
        candidates = *group;
    return *std::min_element(candidates.cbegin(), candidates.cend(), [](char16_t a, char16_t b) {
        return std::pair(preference(a), a) < std::pair(preference(b), b);
    });
}

QString fromHex(const QString &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text.append(QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16))));
    return text;
}

QString toHex(const QString &text)
{
    QString hex;
    for (const QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// Rewrites the bfchar and bfrange sections of a ToUnicode CMap as bfchar
// sections of mended characters. False when nothing changes.
bool mendCMap(const QString &cmap, QString &mended, const Aliases &aliases,
              const QSet<char16_t> &printed)
{
    static const QRegularExpression section(
        QStringLiteral("\\d+\\s+beginbf(char|range)(.*?)endbf\\1\\s*"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    std::map<uint, QString> map;
    qsizetype first = -1;
    QString rest = cmap;
    qsizetype removed = 0;
    for (auto it = section.globalMatch(cmap); it.hasNext();) {
        const auto match = it.next();
        if (first < 0)
            first = match.capturedStart();
        rest.remove(match.capturedStart() - removed, match.capturedLength());
        removed += match.capturedLength();
        QStringList tokens;
        for (auto t = token.globalMatch(match.captured(2)); t.hasNext();) {
            const auto m = t.next();
            tokens.append(m.captured(0).startsWith(QLatin1Char('<')) ? m.captured(1)
                                                                     : m.captured(0));
        }
        if (match.captured(1) == QLatin1String("char")) {
            for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
                map[tokens[i].toUInt(nullptr, 16)] = fromHex(tokens[i + 1]);
            continue;
        }
        for (qsizetype i = 0; i + 2 < tokens.size();) {
            const uint from = tokens[i].toUInt(nullptr, 16);
            const uint to = tokens[i + 1].toUInt(nullptr, 16);
            i += 2;
            if (tokens[i] == QLatin1String("[")) {
                ++i;
                for (uint cid = from; i < tokens.size() && tokens[i] != QLatin1String("]"); ++i)
                    map[cid++] = fromHex(tokens[i]);
                ++i;
            } else {
                QString text = fromHex(tokens[i++]);
                for (uint cid = from; cid <= to && !text.isEmpty(); ++cid) {
                    map[cid] = text;
                    text.back() = QChar(char16_t(text.back().unicode() + 1));
                }
            }
        }
    }
    if (first < 0)
        return false;
    bool changed = false;
    for (auto &[cid, text] : map) {
        if (text.size() != 1)
            continue;
        const char16_t mendedText = mendedChar(text[0].unicode(), aliases, printed);
        if (mendedText != text[0].unicode()) {
            text = QString(QChar(mendedText));
            changed = true;
        }
    }
    if (!changed)
        return false;
    QString sections;
    auto entry = map.cbegin();
    while (entry != map.cend()) {
        QString lines;
        int n = 0;
        for (; entry != map.cend() && n < 100; ++entry, ++n)
            lines += QStringLiteral("<%1> <%2>\n")
                         .arg(entry->first, 4, 16, QLatin1Char('0'))
                         .arg(toHex(entry->second));
        sections += QStringLiteral("%1 beginbfchar\n%2endbfchar\n").arg(n).arg(lines.toUpper());
    }
    mended = rest.insert(first, sections);
    return true;
}

} // namespace

namespace {

// The mending module, loaded once; null with the reason when it is missing.
TMendPdfTextMaps mendModule(QString &why)
{
    static QString failure;
    static const TMendPdfTextMaps entry = [] {
        // Beside the program first (the build and the installed program put it
        // there), then wherever the system finds libraries.
        for (const QString &name :
             {QCoreApplication::applicationDirPath() + QStringLiteral("/kpdfmend"),
              QStringLiteral("kpdfmend")}) {
            QLibrary module(name);
            if (auto found =
                    reinterpret_cast<TMendPdfTextMaps>(module.resolve(KELMORA_MEND_PDF_ENTRY)))
                return found; // the module stays loaded for the rest of the run
            failure = module.errorString();
        }
        return TMendPdfTextMaps{};
    }();
    why = failure;
    return entry;
}

} // namespace

bool Report::MendPdfText(const QString &path, const QString &printed, QString &error)
{
    const QString failed =
        QStringLiteral("PDFファイル %1 の文字情報を書き込めませんでした。").arg(path);
    QString why;
    const TMendPdfTextMaps mendFile = mendModule(why);
    if (!mendFile) {
        error = failed + QLatin1Char('\n') + why;
        return false;
    }
    QSet<char16_t> printedSet;
    for (const QChar c : printed)
        printedSet.insert(c.unicode());
    const TMendTextMap mend = [&printedSet](const QString &name, const QString &cmap,
                                            QString &mended) {
        const FontKind kind = name.contains(u"Mono")    ? FontKind::MonoGothic
                              : name.contains(u"Serif") ? FontKind::Mincho
                                                        : FontKind::Gothic;
        return mendCMap(cmap, mended, fontAliases(kind), printedSet);
    };
    if (!mendFile(path, mend, why)) {
        error = failed + QLatin1Char('\n') + why;
        return false;
    }
    return true;
}
