// Japanese code conversion for mail: ISO-2022-JP bodies and encoded-word headers.
#pragma once

#include <QByteArray>
#include <QString>

// Japanese code conversion for mail: the program's texts go out as 7-bit
// ISO-2022-JP bodies and RFC 2047 encoded-word headers. The byte routines take
// Shift-JIS (code page 932) bytes; the text routines take the program's text,
// encode it to CP932 first and then apply the same arithmetic.
namespace Jconvert {

// Code kinds found by InCodeCheck and taken as a target by ConvertJCode.
enum TCodeKind : int {
    CodeAscii = 0,    // no byte of 0x80 or above, no JIS escape
    CodeBinary = 1,   // a byte 0x00-0x07 or 0xFF
    CodeJis = 2,      // ESC $ B
    CodeJis78 = 3,    // ESC $ @
    CodeEuc = 4,      // EUC-JP
    CodeSjis = 5,     // Shift-JIS
    CodeEucOrSjis = 6 // undecided
};

// How many leading bytes the control-byte pre-scan of InCodeCheck examines.
extern int STRICT_CHECK_LEN;

// The geta mark 〓, put in place of a character ISO-2022-JP cannot carry.
inline constexpr char16_t Geta = u'\u3013';

// The longest line SMTP allows, without its CR LF.
inline constexpr int MaxLineOctets = 998;

int InCodeCheck(const QByteArray &s);

// One Shift-JIS double-byte character as its JIS X 0208 code, in 8-bit
// arithmetic (0x82 0xA0 gives 0x24 0x22).
QByteArray ToJis(unsigned char a, unsigned char b);

// Shift-JIS to ISO-2022-JP. Half-width katakana become full-width with their
// voiced and semi-voiced marks merged; every two-byte run opens with ESC $ B
// and ends with ESC ( B; a character outside JIS X 0208 (NEC and IBM rows,
// user-defined characters, stray bytes) becomes 〓; a lead byte without its
// pair is dropped; control bytes other than TAB, CR and LF are dropped; lines
// are broken between characters so none exceeds 998 octets. No output byte is
// 0x80 or above. lost, when given, receives the number of 〓 put in.
QByteArray sjis2jis83(const QByteArray &s, int *lost = nullptr);

// EUC-JP to ISO-2022-JP in the same frame.
QByteArray euc2jis83(const QByteArray &s);

// Base64 of RFC 2045 without line breaks.
QByteArray EncodeBase64(const QByteArray &bytes);

// Shift-JIS bytes to the target kind. Only target 2 converts: the program's
// texts are always CP932, so the bytes are taken as such whatever the
// detection says (kind 1 has its control bytes dropped, kinds 4 and 6 are
// not guessed at). Other targets return the text unchanged.
QByteArray ConvertJCode(const QByteArray &s, int target);

// The program's text as CP932. Characters CP932 lacks, and those it keeps only
// in its NEC, IBM or user-defined rows, become 〓; each such character is
// appended to lost when given.
QByteArray ToCP932(const QString &text, QString *lost = nullptr);

// The program's text as a mail body: CP932, then ISO-2022-JP (target 2; any
// other target gives the CP932 bytes). lost as for ToCP932.
QByteArray ConvertJCode(const QString &text, int target, QString *lost = nullptr);

// A header value. ASCII-only values come back unchanged. A value with other
// characters has the span from its first to its last word holding them turned
// into RFC 2047 words (ISO-2022-JP, Base64), spaces inside the span encoded
// with it, each word at most 75 characters, folded with CR LF and a blank.
QByteArray CreateHeaderString(const QString &text, QString *lost = nullptr);

// A display name before an address: encoded whole when it holds non-ASCII,
// a quoted string when it holds specials, else as it is.
QByteArray CreatePhraseString(const QString &text, QString *lost = nullptr);

} // namespace Jconvert
