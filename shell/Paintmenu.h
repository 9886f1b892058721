// One painted item of the menu windows.
#pragma once

// The painted menu items and the explanation panel beside them.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

// One painted item of the menu windows: a rounded box with an icon and a
// caption, highlighted while the mouse is over it. Its number is the end of
// its object name ("PaintBox41" is item 41). It takes the keyboard focus
// (Tab, the arrows), shows it with a frame, and Enter or Space choose it as a
// click does.
class TMenuPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TMenuPaintBox(QWidget *parent = nullptr);
    int ItemNumber() const;
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        update();
    }
    const QString &caption() const { return m_caption; }
    void setIcon(const QPixmap &icon)
    {
        m_icon = icon;
        update();
    }
    void setIconOffset(const QPoint &offset) { m_iconOffset = offset; }
    void setHighlighted(bool on);
    // Room kept free between the caption and the right edge of the box.
    static constexpr int CaptionMargin = 6;
    bool isHighlighted() const { return m_highlighted; }

signals:
    void hovered(TMenuPaintBox *item);
    void clicked(TMenuPaintBox *item);
    // An arrow key pressed on the item (Qt::Key_Up, _Down, _Left or _Right).
    void stepped(TMenuPaintBox *item, int key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_caption;
    QPixmap m_icon;
    QPoint m_iconOffset{4, 4};
    bool m_highlighted = false;
};

// The explanation panel beside a menu: background, picture, heading and nine
// lines, filled page by page from the explanation library.
struct TExplanationPanel {
    QLabel *background = nullptr;
    QLabel *picture = nullptr;
    std::array<QLabel *, 10> labels{};
};

// The behaviour the three menu windows share: the highlight follows the mouse
// and shows the item's explanation page, leaving the items clears it, and a
// click runs the item's action and clears the highlight.
class TPaintedMenu : public QObject {
    Q_OBJECT
public:
    TPaintedMenu(QWidget *form, const TExplanationPanel &panel);

    // Takes every TMenuPaintBox of the form; captions come from the hidden
    // labels named captionPrefix + number (or number - captionOffset).
    void AddItem(TMenuPaintBox *item, const QString &caption, const QPixmap &icon);
    void SetAction(int itemNumber, std::function<void()> action);
    TMenuPaintBox *Item(int itemNumber) const;
    TMenuPaintBox *Highlighted() const { return m_highlighted; }

    // Highlights the item and shows its page; nothing when it already is.
    void ShowMenuExplanation(TMenuPaintBox *item);
    // The default page; the highlight stays.
    void ShowDefaultExplanation();
    // No item highlighted (the mouse left the items).
    void ClearHighlight();
    void Click(TMenuPaintBox *item);
    // The arrow keys: up and down go to the next item of the same column,
    // left and right to the item of the next column beside it (the nearest
    // in height); at the end of a column the focus stays.
    void Step(TMenuPaintBox *from, int key);
    // The page number last loaded into the panel (-1 before the first).
    int ShownPage() const { return m_shownPage; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPage(int page);

    QWidget *m_form;
    TExplanationPanel m_panel;
    QList<TMenuPaintBox *> m_items;
    QHash<int, std::function<void()>> m_actions;
    TMenuPaintBox *m_highlighted = nullptr;
    int m_shownPage = -1;
};
