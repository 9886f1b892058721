/*
 * Applies the one-line rule: IsControl judges each character, HasControl and Clean scan a string
 * with it, and BreaksLine looks only for CR and LF.
 */
#include "platform/LineText.h"

namespace LineText {

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

bool HasControl(const QString &text)
{
    for (QChar c : text)
        if (IsControl(c))
            return true;
    return false;
}

bool BreaksLine(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString Clean(const QString &text)
{
    // Text with nothing to remove is returned as it stands.
    if (!HasControl(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!IsControl(c))
            out.append(c);
    return out;
}

} // namespace LineText
