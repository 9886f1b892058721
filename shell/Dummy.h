// The hidden main window of the program, which opens the menu window.
#pragma once

#include <QWidget>

// The hidden main window of the program: it never shows; creating it opens the
// menu window, which is the program's visible home between the screens.
class TFrmDummy : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDummy(QWidget *parent = nullptr);
    // False when the start-up must end here (the menu could not be made or
    // the first start was not registered).
    bool FormCreate();
};

extern TFrmDummy *FrmDummy;
