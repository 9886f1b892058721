/*
 * Counts and cuts text by Shift-JIS width while walking it by code point, so that a surrogate pair
 * counts as one two-byte character and a cut never falls inside it.
 */
#include "platform/Sjis.h"

namespace Sjis {

namespace {

// Length in UTF-16 units and the code point of the character at i.
inline char32_t codePointAt(QStringView text, qsizetype i, qsizetype &units)
{
    const QChar c = text.at(i);
    // A high surrogate that is last, or is not followed by a low one, counts as a single unit with
    // its own code value and costs two bytes.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

} // namespace

bool IsHalfWidthKana(char32_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

int CharBytes(char32_t c)
{
    return (c < 0x80 || IsHalfWidthKana(c)) ? 1 : 2;
}

int ByteLength(QStringView text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units;
        bytes += CharBytes(codePointAt(text, i, units));
        i += units;
    }
    return bytes;
}

QString LeftBytes(QStringView text, int n)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units;
        const int b = CharBytes(codePointAt(text, i, units));
        // Stops at the first character that would pass n: with n of 3 and "aあい", a makes 1 byte, あ
        // makes 3, and い would make 5, so "aあ" is returned.
        if (bytes + b > n)
            break;
        bytes += b;
        i += units;
    }
    return text.left(i).toString();
}

} // namespace Sjis
