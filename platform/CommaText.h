// The comma text of a string list, as list columns are stored.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The comma text of a string list, the form in which list columns such as
// TEATE, SIKYUHOHO and JIKYU are stored: items joined by commas; an item that
// is empty or holds a blank, a control character, a comma or a double quote
// is written in double quotes with inner double quotes doubled.
//
// Reading follows the string list's own rules, so that every stored text reads
// as it always did: blanks and control characters between items also separate
// items, an item in double quotes ends at its closing quote, an empty item
// between two commas stays, and a comma as the very last character adds a
// last empty item.
namespace CommaText {

QString Join(const QStringList &items);
QStringList Split(QStringView text);

} // namespace CommaText
