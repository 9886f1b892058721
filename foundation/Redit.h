// The right-aligned edit box of money amounts and other numbers.
#pragma once

#include <QLineEdit>

// The edit box of money amounts and other numbers: a plain line edit whose
// text stands at the right edge, so that amounts line up under each other.
// Digits-only input, where a screen wants it, comes from
// Fjutil::SetEditNumberOnly.
class TREdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TREdit(QWidget *parent = nullptr);
};
