// The one rule for text that has to stay on one line.
#pragma once

#include <QString>

// Text typed into a one-line field ends up in lines of files (ini files, the
// mail settings, the sheet): a line break or another control character in
// it would start a line of its own there. These are the characters no such
// text may hold: the C0 and C1 controls with DEL, and the Unicode line and
// paragraph separators.
namespace LineText {

bool IsControl(QChar c);
bool HasControl(const QString &text);
// CR or LF: what ends a line for every reader of the program's text files.
bool BreaksLine(const QString &text);
// The text without those characters.
QString Clean(const QString &text);

} // namespace LineText
