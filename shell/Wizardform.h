// The base of the import and export wizards.
#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;

// The base of the wizards: pages on a page control that change only by the
// Back and Next buttons, Next only when the page's check passes.
class TWizardForm : public QDialog {
    Q_OBJECT
public:
    explicit TWizardForm(QWidget *owner);

    // The Back or Next button was pressed (sender is the button).
    void BtnBackClick(QObject *sender);
    bool PCMainChanging() const { return m_pageChanging; }
    // Back is off on the first and the last page, Next on the last.
    void UpdateButtons();
    // Whether the page may be left forward; says why not.
    virtual bool CheckPage(int page) = 0;
    // Puts the focus on the page's first control.
    virtual void FocusPage(int page) = 0;

protected:
    // After the form's setupUi: the window's frame, the buttons connected and
    // every other way of changing the page blocked.
    void SetUpPages(QTabWidget *pages, QPushButton *back, QPushButton *fore);
    // The glyphs of the buttons, in the order 参照, 実行, 別の, 戻る, 次へ, 閉じる.
    void SetGlyphs(QPushButton *browse, QPushButton *run, QPushButton *other, QPushButton *close);
    void ShowPage(int page);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *m_pages = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_fore = nullptr;
    bool m_pageChanging = false;
};
