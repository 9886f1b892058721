/*
 * Keeps wizard pages on a QTabWidget from changing except through the Back and Next buttons.
 * SetUpPages must run first: it stores the page control and both buttons, sets a fixed-size dialog
 * frame, sends both buttons to BtnBackClick and installs this dialog as event filter on the tab
 * bar and the page control. eventFilter drops any event that would change the page, unless
 * ShowPage has raised m_pageChanging for its own change. Subclasses supply CheckPage and
 * FocusPage.
 */
#include "shell/Wizardform.h"

#include "foundation/Resbitmap.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// True for the events on the page control or its tabs that would change the
// page other than by the buttons.
bool blocksPageChange(QObject *watched, QEvent *event, QTabWidget *pages)
{
    // Any press, double click, wheel turn or key on the tabs is eaten.
    if (watched == pages->tabBar())
        return event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::Wheel ||
               event->type() == QEvent::KeyPress;
    // On the page control itself only Ctrl with Tab, Backtab, PageUp or PageDown is caught, both
    // as a ShortcutOverride and as a KeyPress.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        return control && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                           key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
    }
    return false;
}

} // namespace

TWizardForm::TWizardForm(QWidget *owner) : QDialog(owner) {}

void TWizardForm::SetUpPages(QTabWidget *pages, QPushButton *back, QPushButton *fore)
{
    m_pages = pages;
    m_back = back;
    m_fore = fore;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Both buttons reach BtnBackClick, which tells them apart by the pointer it is passed.
    connect(back, &QPushButton::clicked, this, [this] { BtnBackClick(m_back); });
    connect(fore, &QPushButton::clicked, this, [this] { BtnBackClick(m_fore); });
    pages->tabBar()->installEventFilter(this);
    pages->installEventFilter(this);
}

void TWizardForm::SetGlyphs(QPushButton *browse, QPushButton *run, QPushButton *other,
                            QPushButton *close)
{
    // m_back and m_fore are read here, so SetUpPages must have run first.
    const struct {
        QPushButton *button;
        const char *glyph;
    } glyphs[] = {{browse, "OK"},   {run, "OK"},       {other, "CHANGE"},
                  {m_back, "LEFT"}, {m_fore, "RIGHT"}, {close, "CLOSE"}};
    for (const auto &g : glyphs)
        g.button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(g.glyph)));
}

bool TWizardForm::eventFilter(QObject *watched, QEvent *event)
{
    // Before SetUpPages m_pages is null and nothing is filtered.
    if (m_pages && !m_pageChanging && blocksPageChange(watched, event, m_pages))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TWizardForm::ShowPage(int page)
{
    m_pageChanging = true;
    m_pages->setCurrentIndex(page);
    m_pageChanging = false;
}

void TWizardForm::UpdateButtons()
{
    const int page = m_pages->currentIndex();
    const int last = m_pages->count() - 1;
    // With four pages: page 0 has Back off and Next on, pages 1 and 2 have both on, page 3 has
    // both off.
    m_back->setEnabled(page != 0 && page != last);
    m_fore->setEnabled(page != last);
}

void TWizardForm::BtnBackClick(QObject *sender)
{
    const int page = m_pages->currentIndex();
    if (sender == m_back) {
        if (page > 0)
            ShowPage(page - 1);
    } else if (CheckPage(page)) {
        ShowPage(page + 1);
    }
    UpdateButtons();
    FocusPage(m_pages->currentIndex());
}
