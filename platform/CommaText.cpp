#include "platform/CommaText.h"

namespace CommaText {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Delimiter = u',';

// Blanks and control characters (but not the end of the text).
inline bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

bool needsQuotes(const QString &item)
{
    // An empty item is quoted too: written bare it would vanish as the only
    // item of a list and could not be told from no list at all.
    if (item.isEmpty())
        return true;
    for (QChar c : item) {
        if (c.unicode() <= 0x20 || c == Quote || c == Delimiter)
            return true;
    }
    return false;
}

} // namespace

QString Join(const QStringList &items)
{
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += Delimiter;
        const QString &item = items.at(i);
        if (needsQuotes(item)) {
            result += Quote;
            for (QChar c : item) {
                if (c == Quote)
                    result += Quote;
                result += c;
            }
            result += Quote;
        } else {
            result += item;
        }
    }
    return result;
}

QStringList Split(QStringView text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    // A NUL ends the text, as it did for the string list.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul < 0 ? n : nul;
    auto at = [&](qsizetype i) { return i < end ? text.at(i) : QChar(0); };

    while (isBlank(at(p)))
        ++p;
    while (p < end) {
        QString item;
        if (at(p) == Quote) {
            ++p;
            while (p < end) {
                if (at(p) == Quote) {
                    if (at(p + 1) == Quote) {
                        item += Quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += at(p);
                ++p;
            }
        } else {
            const qsizetype start = p;
            while (p < end && at(p).unicode() > 0x20 && at(p) != Delimiter)
                ++p;
            item = text.mid(start, p - start).toString();
        }
        items.append(item);
        while (isBlank(at(p)))
            ++p;
        if (at(p) == Delimiter) {
            if (p + 1 == end)
                items.append(QString());
            do {
                ++p;
            } while (isBlank(at(p)));
        }
    }
    return items;
}

} // namespace CommaText
