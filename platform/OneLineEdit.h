// One-line fields that keep to one line.
#pragma once

class QLineEdit;

namespace OneLineEdit {

// However text reaches the field (typed, pasted, dropped, from the input
// method or set by the program), line breaks and other control characters
// (LineText) are taken out before the field shows it or anything hears of
// the change. A validator the field already has still has its say.
void Keep(QLineEdit *edit);

} // namespace OneLineEdit
