#include "distribution/Jconvert.h"

#include <QSysInfo>

#include <iconv.h>

#include <array>
#include <utility>
#include <vector>

namespace Jconvert {

int STRICT_CHECK_LEN = 512;

namespace {

constexpr char Esc = 0x1B;
constexpr unsigned char Cr = 0x0D;
constexpr unsigned char Lf = 0x0A;
constexpr unsigned char Tab = 0x09;
// 〓 in CP932 and in JIS X 0208.
constexpr unsigned char GetaSjis1 = 0x81, GetaSjis2 = 0xAC;
constexpr unsigned char GetaJis1 = 0x22, GetaJis2 = 0x2E;

bool isLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool isTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}
bool isKatakana(unsigned char c)
{
    return c >= 0xA1 && c <= 0xDF;
}
bool isJisByte(unsigned char c)
{
    return c >= 0x21 && c <= 0x7E;
}

// The rows of JIS X 0208 that hold characters: 1-8 symbols and alphabets,
// 16-84 kanji. Rows 9-15 and 85-94 are the NEC, IBM and user-defined places
// that ISO-2022-JP readers do not know.
bool isCarriedRow(unsigned char first)
{
    const int row = first - 0x20;
    return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

// The full-width character of each half-width katakana 0xA1-0xDF.
constexpr std::array<unsigned short, 63> katakanaTable()
{
    std::array<unsigned short, 63> t{};
    auto at = [&t](int k) -> unsigned short & { return t[static_cast<size_t>(k - 0xA1)]; };
    const unsigned short punct[] = {0x2123, 0x2156, 0x2157, 0x2122, 0x2126};
    for (int k = 0xA1; k <= 0xA5; ++k)
        at(k) = punct[k - 0xA1];
    at(0xA6) = 0x2572;
    for (int k = 0xA7; k <= 0xAB; ++k)
        at(k) = static_cast<unsigned short>(0x2521 + 2 * (k - 0xA7));
    for (int k = 0xAC; k <= 0xAE; ++k)
        at(k) = static_cast<unsigned short>(0x2563 + 2 * (k - 0xAC));
    at(0xAF) = 0x2543;
    at(0xB0) = 0x213C;
    for (int k = 0xB1; k <= 0xB5; ++k)
        at(k) = static_cast<unsigned short>(0x2522 + 2 * (k - 0xB1));
    for (int k = 0xB6; k <= 0xC1; ++k)
        at(k) = static_cast<unsigned short>(0x252B + 2 * (k - 0xB6));
    for (int k = 0xC2; k <= 0xC4; ++k)
        at(k) = static_cast<unsigned short>(0x2544 + 2 * (k - 0xC2));
    for (int k = 0xC5; k <= 0xC9; ++k)
        at(k) = static_cast<unsigned short>(0x254A + (k - 0xC5));
    for (int k = 0xCA; k <= 0xCE; ++k)
        at(k) = static_cast<unsigned short>(0x254F + 3 * (k - 0xCA));
    for (int k = 0xCF; k <= 0xD3; ++k)
        at(k) = static_cast<unsigned short>(0x255E + (k - 0xCF));
    for (int k = 0xD4; k <= 0xD6; ++k)
        at(k) = static_cast<unsigned short>(0x2564 + 2 * (k - 0xD4));
    for (int k = 0xD7; k <= 0xDB; ++k)
        at(k) = static_cast<unsigned short>(0x2569 + (k - 0xD7));
    at(0xDC) = 0x256F;
    at(0xDD) = 0x2573;
    at(0xDE) = 0x212B;
    at(0xDF) = 0x212C;
    return t;
}
constexpr auto KatakanaTable = katakanaTable();

// The JIS code of half-width katakana k, merged with the mark m that follows
// it when the two make one character; merged tells whether m was taken.
unsigned short katakanaCode(unsigned char k, int m, bool &merged)
{
    const unsigned short cell = KatakanaTable[static_cast<size_t>(k - 0xA1)];
    merged = true;
    if (k == 0xB3 && m == 0xDE)
        return 0x2574;
    if (k >= 0xB6 && k <= 0xC4 && m == 0xDE)
        return static_cast<unsigned short>(cell + 1);
    if (k >= 0xCA && k <= 0xCE && m == 0xDE)
        return static_cast<unsigned short>(cell + 1);
    if (k >= 0xCA && k <= 0xCE && m == 0xDF)
        return static_cast<unsigned short>(cell + 2);
    merged = false;
    return cell;
}

// Writes ISO-2022-JP: ESC $ B before a two-byte run, ESC ( B after it, and a
// line break (outside any escape) before a line would pass 998 octets.
class JisWriter {
public:
    // Room for the worst case: every input byte a 〓 between escapes, plus
    // the line breaks.
    explicit JisWriter(qsizetype inputLength) : m_out(inputLength * 8 + 16, Qt::Uninitialized)
    {
        m_p = m_out.data();
    }

    void single(unsigned char c)
    {
        if (c == Cr || c == Lf) {
            closeRun();
            *m_p++ = static_cast<char>(c);
            m_lineLength = 0;
            return;
        }
        if (m_lineLength + (m_twoByte ? 3 : 0) + 1 > MaxLineOctets)
            breakLine();
        closeRun();
        *m_p++ = static_cast<char>(c);
        ++m_lineLength;
    }

    void code(unsigned char first, unsigned char second)
    {
        if (!isJisByte(first) || !isJisByte(second) || !isCarriedRow(first)) {
            ++m_lost;
            first = GetaJis1;
            second = GetaJis2;
        }
        if (m_lineLength + (m_twoByte ? 0 : 3) + 2 + 3 > MaxLineOctets)
            breakLine();
        if (!m_twoByte) {
            put3(Esc, '$', 'B');
            m_twoByte = true;
        }
        *m_p++ = static_cast<char>(first);
        *m_p++ = static_cast<char>(second);
        m_lineLength += 2;
    }

    void code(unsigned short jis) { code(jis >> 8, jis & 0xFF); }

    // A code known to be a carried JIS X 0208 character.
    void checkedCode(unsigned short jis)
    {
        if (m_twoByte && m_lineLength + 5 <= MaxLineOctets) {
            *m_p++ = static_cast<char>(jis >> 8);
            *m_p++ = static_cast<char>(jis & 0xFF);
            m_lineLength += 2;
            return;
        }
        code(jis);
    }
    void geta() { code(0, 0); }

    QByteArray finish(int *lost)
    {
        closeRun();
        if (lost)
            *lost = m_lost;
        m_out.truncate(m_p - m_out.data());
        return std::move(m_out);
    }

private:
    void put3(char a, char b, char c)
    {
        m_p[0] = a;
        m_p[1] = b;
        m_p[2] = c;
        m_p += 3;
        m_lineLength += 3;
    }
    void closeRun()
    {
        if (!m_twoByte)
            return;
        put3(Esc, '(', 'B');
        m_twoByte = false;
    }
    void breakLine()
    {
        closeRun();
        *m_p++ = '\r';
        *m_p++ = '\n';
        m_lineLength = 0;
    }

    QByteArray m_out;
    char *m_p = nullptr;
    int m_lineLength = 0;
    int m_lost = 0;
    bool m_twoByte = false;
};

// The Shift-JIS to JIS X 0208 arithmetic, in 8-bit unsigned arithmetic.
std::pair<unsigned char, unsigned char> toJisPair(unsigned char a, unsigned char b)
{
    auto r = static_cast<unsigned char>(a < 0xA0 ? 2 * (a - 0x70) : 2 * (a - 0xB0));
    if (b < 0x9F) {
        r = static_cast<unsigned char>(r - 1);
        b = static_cast<unsigned char>(b <= 0x7F ? b - 0x1F : b - 0x20);
    } else {
        b = static_cast<unsigned char>(b - 0x7E);
    }
    return {r, b};
}

bool isCarriedPair(unsigned char a, unsigned char b)
{
    const auto [first, second] = toJisPair(a, b);
    return isCarriedRow(first) && isJisByte(second);
}

// Single bytes below 0x80 that a mail body may carry.
bool isTextByte(unsigned char c)
{
    return c == Tab || c == Cr || c == Lf || (c >= 0x20 && c < 0x7F);
}

// Half-width katakana k at position i (of s) and the mark after it, written
// as one full-width character; returns the number of bytes taken.
qsizetype writeKatakana(JisWriter &w, const QByteArray &s, qsizetype i, qsizetype markOffset)
{
    const auto k = static_cast<unsigned char>(s[i]);
    const qsizetype m = i + markOffset;
    const int mark = m < s.size() ? static_cast<unsigned char>(s[m]) : -1;
    bool merged = false;
    w.code(katakanaCode(k, mark, merged));
    return merged ? markOffset + 1 : 1;
}

// CP932 code of every character of the Basic Multilingual Plane above ASCII
// as glibc's iconv gives it (0 where it has none; a code below 0x100 is one
// byte, always half-width katakana). It maps both the wave dash and the
// full-width tilde to 0x8160: one JIS X 0208 character, which Unicode names
// twice. Built once.
const std::vector<unsigned short> &cp932Table()
{
    static const std::vector<unsigned short> table = [] {
        std::vector<unsigned short> t(0x10000, 0);
        const char *utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
        iconv_t cd = iconv_open("CP932", utf16);
        if (cd == reinterpret_cast<iconv_t>(-1))
            qFatal("iconv has no CP932 converter");
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const char16_t in16 = static_cast<char16_t>(u);
            char *in = const_cast<char *>(reinterpret_cast<const char *>(&in16));
            size_t inLeft = 2;
            unsigned char out[4] = {};
            char *dst = reinterpret_cast<char *>(out);
            size_t dstLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
                continue;
            const size_t n = sizeof out - dstLeft;
            // A character above ASCII never becomes an ASCII byte: that byte
            // is another character to every reader.
            if (n == 1 && out[0] >= 0x80)
                t[u] = out[0];
            else if (n == 2)
                t[u] = static_cast<unsigned short>(out[0] << 8 | out[1]);
        }
        iconv_close(cd);
        // JIS X 0201 Roman differs from ASCII in two places, the yen sign at
        // 0x5C and the overline at 0x7E, and the system's CP932 puts both on
        // those bytes, where a mail reader shows a backslash and a tilde. They
        // are carried as their JIS X 0208 forms instead.
        for (const auto &[narrow, wide] : {std::pair{0x00A5, 0xFFE5}, std::pair{0x203E, 0xFFE3}})
            t[narrow] = t[wide];
        return t;
    }();
    return table;
}

// What the mail body makes of each character of the Basic Multilingual
// Plane above ASCII: JisCode | the JIS X 0208 code of its CP932 code,
// KatakanaByte | its half-width katakana byte, or 0 for 〓.
constexpr unsigned short JisCode = 0x8000, KatakanaByte = 0x4000;

const std::vector<unsigned short> &jisTable()
{
    static const std::vector<unsigned short> table = [] {
        const std::vector<unsigned short> &cp932 = cp932Table();
        std::vector<unsigned short> t(0x10000, 0);
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            const unsigned short code = cp932[u];
            if (code >= 0x100 && isCarriedPair(code >> 8, code & 0xFF)) {
                const auto [first, second] = toJisPair(code >> 8, code & 0xFF);
                t[u] = static_cast<unsigned short>(JisCode | first << 8 | second);
            } else if (code != 0 && code < 0x100 && isKatakana(static_cast<unsigned char>(code))) {
                t[u] = static_cast<unsigned short>(KatakanaByte | code);
            }
        }
        return t;
    }();
    return table;
}

// Cuts CP932 bytes into characters: a double-byte pair, half-width katakana
// with the mark after it, or one single byte.
qsizetype unitLength(const QByteArray &s, qsizetype i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (isLead(c) && i + 1 < s.size())
        return 2;
    if (isKatakana(c) && c < 0xDE && i + 1 < s.size()) {
        const auto m = static_cast<unsigned char>(s[i + 1]);
        if (m == 0xDE || m == 0xDF)
            return 2;
    }
    return 1;
}

// Length of the ISO-2022-JP text of a unit, given whether two-byte mode is on.
int jisCost(const QByteArray &s, qsizetype i, bool &twoByte)
{
    const bool wide = static_cast<unsigned char>(s[i]) >= 0x80;
    const int cost = (wide != twoByte ? 3 : 0) + (wide ? 2 : 1);
    twoByte = wide;
    return cost;
}

// RFC 2047 words for CP932 text: each word at most 75 characters, so its JIS
// text at most 42 bytes; words joined by CR LF and a blank.
QByteArray encodedWords(const QByteArray &sjis)
{
    static constexpr int MaxJisBytes = 42;
    QByteArray out;
    qsizetype start = 0;
    while (start < sjis.size()) {
        qsizetype end = start;
        bool twoByte = false;
        int length = 0;
        while (end < sjis.size()) {
            const qsizetype unit = unitLength(sjis, end);
            bool after = twoByte;
            const int cost = jisCost(sjis, end, after);
            if (end > start && length + cost + (after ? 3 : 0) > MaxJisBytes)
                break;
            length += cost;
            twoByte = after;
            end += unit;
        }
        if (!out.isEmpty())
            out.append("\r\n ");
        out.append("=?ISO-2022-JP?B?")
            .append(EncodeBase64(sjis2jis83(sjis.mid(start, end - start))))
            .append("?=");
        start = end;
    }
    return out;
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Header values are one line: controls go, a tab becomes a blank.
QString headerText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            out.append(u' ');
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

// The frame both converters share: bytes below 0x80 are written as they are
// (controls other than TAB, CR and LF dropped); step writes the character
// starting with a byte of 0x80 or above and returns how many bytes it took.
template <typename Step> QByteArray writeJis(const QByteArray &s, int *lost, Step step)
{
    JisWriter w(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (isTextByte(c))
                w.single(c);
            ++i;
        } else {
            i += step(w, i, c);
        }
    }
    return w.finish(lost);
}

} // namespace

int InCodeCheck(const QByteArray &s)
{
    const qsizetype n = s.size();
    const auto at = [&s](qsizetype i) { return static_cast<unsigned char>(s[i]); };
    for (qsizetype i = 0; i < STRICT_CHECK_LEN && i < n - 1; ++i)
        if (at(i) <= 0x07 || at(i) == 0xFF)
            return CodeBinary;

    int result = CodeAscii;
    qsizetype i = 0;
    while ((result == CodeAscii || result == CodeEucOrSjis) && i < n - 1) {
        const unsigned char c = at(i);
        const unsigned char d = at(i + 1);
        if (c == 0x1B) {
            if (d == 0x24 && i + 2 < n) {
                if (at(i + 2) == 0x42)
                    result = CodeJis;
                else if (at(i + 2) == 0x40)
                    result = CodeJis78;
                i += 3;
            } else {
                i += 2;
            }
        } else if (c <= 0x07 || c == 0xFF) {
            result = CodeBinary;
            i += 1;
        } else if (c < 0x80 || c == 0x80 || c == 0xA0) {
            i += 1;
        } else if ((c >= 0x81 && c <= 0x8D) || (c >= 0x8F && c <= 0x9F)) {
            result = CodeSjis;
            i += 1;
        } else if (c == 0x8E) {
            if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xA0) || (d >= 0xE0 && d <= 0xFC))
                result = CodeSjis;
            else if (d >= 0xA1 && d <= 0xDF)
                result = CodeEucOrSjis;
            i += 2;
        } else if (c >= 0xA1 && c <= 0xDF) {
            if (d >= 0xF0 && d <= 0xFE) {
                result = CodeEuc;
            } else if (d >= 0xA1 && d <= 0xDF) {
                result = CodeEucOrSjis;
            } else if (d >= 0xE0 && d <= 0xEF) {
                result = CodeEucOrSjis;
                qsizetype j = i + 1;
                while (j < n && at(j) >= 0x40 && result == CodeEucOrSjis) {
                    const unsigned char b = at(j);
                    if ((b >= 0x81 && b <= 0x8D) || (b >= 0x8F && b <= 0x9C))
                        result = CodeSjis;
                    else if (b == 0xFD || b == 0xFE)
                        result = CodeEuc;
                    ++j;
                }
                i = j;
                continue;
            } else if (d <= 0x9F) {
                result = CodeSjis;
            }
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xA0))
                result = CodeSjis;
            else if (d == 0xFD || d == 0xFE)
                result = CodeEuc;
            else if (d >= 0xA1 && d <= 0xFC)
                result = CodeEucOrSjis;
            i += 2;
        } else { // 0xF0-0xFE
            result = CodeEuc;
            i += 1;
        }
    }
    return result;
}

QByteArray ToJis(unsigned char a, unsigned char b)
{
    const auto [first, second] = toJisPair(a, b);
    QByteArray out(2, Qt::Uninitialized);
    out[0] = static_cast<char>(first);
    out[1] = static_cast<char>(second);
    return out;
}

QByteArray sjis2jis83(const QByteArray &s, int *lost)
{
    return writeJis(s, lost, [&s](JisWriter &w, qsizetype i, unsigned char c) -> qsizetype {
        if (isKatakana(c))
            return writeKatakana(w, s, i, 1);
        if (!isLead(c)) { // 0x80, 0xA0, 0xFD-0xFF: no character of CP932
            w.geta();
            return 1;
        }
        if (i + 1 >= s.size() || !isTrail(static_cast<unsigned char>(s[i + 1])))
            return 1; // a lead byte without its pair
        const auto [first, second] = toJisPair(c, static_cast<unsigned char>(s[i + 1]));
        w.code(first, second);
        return 2;
    });
}

QByteArray euc2jis83(const QByteArray &s)
{
    return writeJis(s, nullptr, [&s](JisWriter &w, qsizetype i, unsigned char c) -> qsizetype {
        const qsizetype n = s.size();
        if (i + 1 >= n)
            return 1;
        if (c != 0x8E) {
            w.code(c & 0x7F, static_cast<unsigned char>(s[i + 1]) & 0x7F);
            return 2;
        }
        const auto k = static_cast<unsigned char>(s[i + 1]);
        if (!isKatakana(k)) {
            w.geta();
            return 2;
        }
        // The mark of a voiced katakana is a pair 0x8E 0xDE or 0x8E 0xDF.
        const bool markFollows = i + 3 < n && static_cast<unsigned char>(s[i + 2]) == 0x8E;
        const int mark = markFollows ? static_cast<unsigned char>(s[i + 3]) : -1;
        bool merged = false;
        w.code(katakanaCode(k, mark, merged));
        return merged ? 4 : 2;
    });
}

QByteArray EncodeBase64(const QByteArray &bytes)
{
    return bytes.toBase64();
}

QByteArray ConvertJCode(const QByteArray &s, int target)
{
    if (target != CodeJis || s.isEmpty())
        return s;
    return sjis2jis83(s);
}

QByteArray ToCP932(const QString &text, QString *lost)
{
    const std::vector<unsigned short> &table = cp932Table();
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *p = out.data();
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        const unsigned short code = table[c];
        if (code != 0 && code < 0x100) {
            *p++ = static_cast<char>(code);
            continue;
        }
        // Characters CP932 lacks, and those it keeps only in its NEC, IBM or
        // user-defined rows (no JIS X 0208 code), become 〓.
        if (code == 0 || !isCarriedPair(code >> 8, code & 0xFF)) {
            const bool pair =
                QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]);
            if (lost)
                lost->append(text.mid(i, pair ? 2 : 1));
            i += pair ? 1 : 0;
            *p++ = static_cast<char>(GetaSjis1);
            *p++ = static_cast<char>(GetaSjis2);
            continue;
        }
        *p++ = static_cast<char>(code >> 8);
        *p++ = static_cast<char>(code & 0xFF);
    }
    out.truncate(p - out.data());
    return out;
}

QByteArray ConvertJCode(const QString &text, int target, QString *lost)
{
    if (target != CodeJis)
        return ToCP932(text, lost);
    // One pass: each character's CP932 code taken through the JIS arithmetic
    // as sjis2jis83 does, looked up rather than computed.
    const std::vector<unsigned short> &table = jisTable();
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    JisWriter w(n * 2);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        const unsigned short code = c < 0x80 ? c : table[c];
        if (code & JisCode) {
            w.checkedCode(code & 0x7FFF);
        } else if (code & KatakanaByte) {
            const unsigned short next = i + 1 < n ? table[u[i + 1]] : 0;
            const int mark = next & KatakanaByte ? next & 0xFF : -1;
            bool merged = false;
            w.code(katakanaCode(code & 0xFF, mark, merged));
            i += merged ? 1 : 0;
        } else if (c < 0x80) {
            if (isTextByte(static_cast<unsigned char>(c)))
                w.single(static_cast<unsigned char>(c));
        } else {
            const bool pair =
                QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1]);
            if (lost)
                lost->append(text.mid(i, pair ? 2 : 1));
            i += pair ? 1 : 0;
            w.geta();
        }
    }
    return w.finish(nullptr);
}

QByteArray CreateHeaderString(const QString &value, QString *lost)
{
    const QString text = headerText(value);
    if (isAscii(text))
        return text.toLatin1();
    // The encoded span runs from the first to the last blank-separated word
    // holding non-ASCII, so that the blanks between its Japanese and Latin
    // parts are carried inside the words (decoders drop blanks between
    // adjacent words) and no word is glued to plain text.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() >= 0x80) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    while (first > 0 && text.at(first - 1) != u' ')
        --first;
    while (last + 1 < text.size() && text.at(last + 1) != u' ')
        ++last;
    QByteArray out = text.left(first).toLatin1();
    out.append(encodedWords(ToCP932(text.mid(first, last + 1 - first), lost)));
    out.append(text.mid(last + 1).toLatin1());
    return out;
}

QByteArray CreatePhraseString(const QString &value, QString *lost)
{
    const QString text = headerText(value).trimmed();
    if (!isAscii(text))
        return encodedWords(ToCP932(text, lost));
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool special = false;
    for (QChar c : text)
        special = special || specials.contains(c);
    if (!special)
        return text.toLatin1();
    QByteArray out("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out.append('\\');
        out.append(static_cast<char>(c.unicode()));
    }
    return out.append('"');
}

} // namespace Jconvert
