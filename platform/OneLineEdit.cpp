/*
 * Puts a validator on a line edit that strips control characters before the field's own validator,
 * if any, judges the text; Keep installs it at most once per field.
 */
#include "platform/OneLineEdit.h"

#include "platform/LineText.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// Cleans the text, then hands it to the field's own validator, if any.
class TOneLineValidator : public QValidator {
public:
    TOneLineValidator(const QValidator *inner, QObject *parent) : QValidator(parent), m_inner(inner)
    {
    }
    State validate(QString &input, int &pos) const override
    {
        if (LineText::HasControl(input)) {
            // The cursor moves back by the characters removed before it: for "ab\ncd" with pos 3,
            // the cleaned "ab\n" gives pos 2.
            pos = int(LineText::Clean(input.left(pos)).size());
            input = LineText::Clean(input);
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        input = LineText::Clean(input);
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    // Becomes null if the wrapped validator is deleted; then the cleaned text is simply
    // Acceptable.
    QPointer<const QValidator> m_inner;
};

} // namespace

namespace OneLineEdit {

void Keep(QLineEdit *edit)
{
    // A field that already has the wrapper is left alone, so repeated calls do not nest wrappers.
    if (!edit || dynamic_cast<const TOneLineValidator *>(edit->validator()))
        return;
    edit->setValidator(new TOneLineValidator(edit->validator(), edit));
}

} // namespace OneLineEdit
