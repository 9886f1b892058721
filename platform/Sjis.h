// Byte counts and cuts in the Shift-JIS sense, for every byte limit of the program.
#pragma once

#include <QString>
#include <QStringView>

// Byte counts in the Shift-JIS sense. Names, notes and report fields have
// limits that the shop's data was always measured in: one byte for ASCII and
// half-width katakana, two for every other character. Every byte limit of the
// program goes through these helpers; nothing counts the bytes of UTF-8.
namespace Sjis {

bool IsHalfWidthKana(char32_t c);
// 1 for ASCII and half-width katakana, 2 otherwise.
int CharBytes(char32_t c);
int ByteLength(QStringView text);
// The longest start of the text that fits in n bytes. A double-byte character
// that would be cut in half is left out, as is a surrogate pair.
QString LeftBytes(QStringView text, int n);

} // namespace Sjis
