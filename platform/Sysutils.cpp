/*
 * Parses integers under the stored data's rules, trims blanks and control characters at both ends,
 * and fills printf-style templates. StrToIntDef rests on TryStrToInt. Format walks the template
 * once, takes the values in order, and copies through any conversion it cannot fill.
 */
#include "platform/Sysutils.h"

#include <limits>

namespace Sysutils {

bool TryStrToInt(QStringView text, int &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs. A blank after the digits fails the parse.
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty text, blanks alone or a lone sign give false.
    if (i == n)
        return false;
    qint64 result = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
        // The bound is one above int's maximum, so that "-2147483648" can pass. "2147483648" gets
        // past here and is refused below unless it is negative. The early stop also keeps long
        // digit runs from overflowing the 64-bit sum.
        if (result > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return false;
    value = int(result);
    return true;
}

int StrToIntDef(QStringView text, int defaultValue)
{
    int value;
    return TryStrToInt(text, value) ? value : defaultValue;
}

QString Trim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit at or below 0x20 counts as a blank here.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}

QString Format(const QString &format, const QVariantList &values, bool integersOnly)
{
    QString out;
    qsizetype next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch != u'%') {
            out += ch;
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool left = false, zero = false;
        // The flags may come in any order and may repeat.
        while (j < n && (format.at(j) == u'-' || format.at(j) == u'0')) {
            left = left || format.at(j) == u'-';
            zero = zero || format.at(j) == u'0';
            ++j;
        }
        int width = 0;
        while (j < n && format.at(j).isDigit())
            width = width * 10 + format.at(j++).digitValue();
        int precision = -1;
        if (j < n && format.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < n && format.at(j).isDigit())
                precision = precision * 10 + format.at(j++).digitValue();
        }
        // Only the '%' is copied here. The loop then goes on from the next character, so the
        // flags, width and letter come out as plain text.
        if (j >= n || (format.at(j) != u'd' && (format.at(j) != u's' || integersOnly)) || next >= values.size()) {
            out += ch;
            continue;
        }
        const QVariant &value = values.at(next++);
        QString text;
        if (format.at(j) == u'd') {
            const qlonglong v = value.toLongLong();
            // The digits are padded first and the sign is added last, so zeros fall between sign
            // and digits. With %05d and -42: "42", then "0042", then "-0042".
            text = QString::number(v < 0 ? -v : v);
            if (precision > text.size())
                text = QString(precision - text.size(), u'0') + text;
            if (zero && !left && precision < 0 && width > text.size() + (v < 0 ? 1 : 0))
                text = QString(width - text.size() - (v < 0 ? 1 : 0), u'0') + text;
            if (v < 0)
                text.prepend(u'-');
        } else {
            text = value.toString();
            if (precision >= 0)
                text.truncate(precision);
        }
        if (text.size() < width)
            text = left ? text + QString(width - text.size(), u' ') : QString(width - text.size(), u' ') + text;
        out += text;
        // This leaves i on the conversion letter; the loop's ++i steps past it.
        i = j;
    }
    return out;
}

} // namespace Sysutils
