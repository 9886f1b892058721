/*
 * Right-aligns and vertically centres the text as each box is built.
 */
#include "foundation/Redit.h"

TREdit::TREdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
