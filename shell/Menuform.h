// The base of the painted submenus.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

class QLabel;
class TPaintedMenu;

// The base of the painted submenus: a fixed-size window of painted items
// beside an explanation panel, opened modally in place of its owner.
class TPaintedMenuForm : public QDialog {
    Q_OBJECT
public:
    explicit TPaintedMenuForm(QWidget *owner);
    TPaintedMenu *Menu() const { return m_menu; }

    // Opens the menu of the form class modally, the owner hidden meanwhile.
    template <class Form> static void Run(QWidget *owner);

protected:
    // After the form's setupUi: fixes the size, makes the menu over the
    // explanation panel, and ends the highlight over the status bars.
    void SetUpMenu(const QList<QWidget *> &statusBars);
    // Gives the items their captions and icons (see Calendar::LoadMenuItems).
    void LoadItems(const QString &iconPrefix, int iconBase,
                   const QList<QPair<int, QLabel *>> &captions);

    TPaintedMenu *m_menu = nullptr;

private:
    static void runModal(QWidget *owner, const std::function<void()> &screen);
};

template <class Form> void TPaintedMenuForm::Run(QWidget *owner)
{
    runModal(owner, [owner] {
        Form menu(owner);
        menu.exec();
    });
}
