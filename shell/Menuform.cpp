/*
 * Each TPaintedMenuForm member passes its work to a Calendar helper. SetUpMenu fixes the window at
 * the size its setupUi gave it and builds the TPaintedMenu over the form's panel. LoadItems fills
 * that menu, and runModal runs a screen for Run. LoadItems passes m_menu, which stays null until
 * SetUpMenu has run.
 */
#include "shell/Menuform.h"

#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "shell/Runmodal.h"

TPaintedMenuForm::TPaintedMenuForm(QWidget *owner) : QDialog(owner) {}

void TPaintedMenuForm::SetUpMenu(const QList<QWidget *> &statusBars)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    m_menu = new TPaintedMenu(this, Calendar::PanelOf(this));
    Calendar::TrackMouseOff(this, m_menu, statusBars);
}

void TPaintedMenuForm::LoadItems(const QString &iconPrefix, int iconBase,
                                 const QList<QPair<int, QLabel *>> &captions)
{
    Calendar::LoadMenuItems(this, m_menu, iconPrefix, iconBase, captions);
}

void TPaintedMenuForm::runModal(QWidget *owner, const std::function<void()> &screen)
{
    Calendar::RunModal(owner, screen);
}
