// The notice library's message boxes.
#pragma once

class QString;
class QWidget;

// The notice library's message boxes.
class TMsgBox {
public:
    // Puts the arrow cursor back and shows the text under the title "エラー"
    // with the warning icon and an OK button, owned by the given window.
    static void ErrorMsg(QWidget *owner, const QString &text);
};
