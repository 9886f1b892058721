// The assignment palette (TKHitoKeikakuForm) from which the plan grids are painted.
#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QListWidget;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace Ui {
class TKHitoKeikakuForm;
}

// A window the palette floats over that keeps a strip free for it, so that
// the palette hides none of the window's buttons and totals.
class TPaletteHost {
public:
    virtual ~TPaletteHost() = default;
    // Keeps a strip of the given width for the palette (0 gives it back) and
    // returns where the strip lies on the screen (empty when given back).
    virtual QRect PaletteRoom(int width) = 0;
};

// The owner drawing of a list's items through its form's draw handler, at a
// fixed item height.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    using Draw = std::function<void(QPainter *, const QStyleOptionViewItem &, const QModelIndex &)>;
    TOwnerDrawDelegate(QObject *parent, int itemHeight, Draw draw)
        : QStyledItemDelegate(parent), m_height(itemHeight), m_draw(std::move(draw))
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_draw(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
    Draw m_draw;
};

// "勤務体系割付": the floating palette from which the plan grids are painted.
// The user picks a method (shift pattern or work type, write or clear) and a
// pattern or work type; TFloatingWindowManager2 applies the choice to the
// cells clicked on the attached grid. Closing only hides it; it keeps its
// choices across screens.
class TKHitoKeikakuForm : public QWidget {
    Q_OBJECT
public:
    explicit TKHitoKeikakuForm(QWidget *parent = nullptr);
    ~TKHitoKeikakuForm() override;

    Ui::TKHitoKeikakuForm *Form() const { return ui.get(); }

    // RbtnShiftWrite or RbtnShiftClear checked.
    bool IsShiftMode() const;
    // 0 when clearing or nothing is selected, else the chosen pattern.
    int GetShiftNo() const;
    // 0 when clearing or nothing is selected, -1 for each staff member's own
    // work type, else the chosen work type.
    int GetSagyoNo() const;
    // A write method with nothing to write: the list it writes from has no
    // selection.
    bool HasNothingToWrite() const;
    // Panels, lists and method colours after a change of method or filter.
    void UpdateLook();
    // The pattern and work-type lists from the month cache, keeping the
    // selections where they are still listed.
    void FillLists();
    // Work-type buttons shown (modes 1 and 2) or hidden (the monthly grid).
    void ShowSagyoMethods(bool shown);
    // A method button's click: checks its radio button.
    void SbtnShiftWriteClick(QObject *sender);
    void LboxShiftDrawItem(QListWidget *list, QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index);

    // 0 until the palette was placed once.
    int Tag = 0;

    // Moves the palette's window frame to a place of the program's choosing.
    // A move the user makes instead is remembered for the rest of the run.
    void PlaceAt(const QPoint &framePos);
    const std::optional<QPoint> &UserPlace() const { return m_userPlace; }
    // The window that keeps room for the palette (none when it keeps none);
    // asks it for a strip of the given width or gives the strip back (0).
    QRect KeepRoom(QWidget *host, int width);
    // While only hidden around a dialog the palette keeps its room, so that
    // the plan behind the dialog does not change its width.
    void HoldRoom(bool hold) { m_holdRoom = hold; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    static int selectedNumber(const QListWidget *list);
    void giveRoomBack();
    bool m_sagyoMethodsShown = true;
    bool m_holdRoom = false;
    QPoint m_placedAt;
    std::optional<QPoint> m_userPlace;
    QPointer<QWidget> m_host;
    std::unique_ptr<Ui::TKHitoKeikakuForm> ui;
};

// Made by the start-up after the hidden main form; lives to the end.
extern TKHitoKeikakuForm *KHitoKeikakuForm;

namespace Khitokeikaku {

void CreatePalette();
void FreePalette();

// Space between the palette and the edges of the room its window keeps.
constexpr int RoomMargin = 4;

// Where the palette's window frame goes: where the user put it, else at the
// top of the room its window keeps, else at the top right of the work area;
// always moved back onto the work area.
QPoint PalettePlace(const QRect &area, const QSize &frame, const std::optional<QPoint> &userPlace,
                    const QRect &room);

} // namespace Khitokeikaku

// The captions again after the work-type term changed (the work-type list).
void RefreshPaletteCaptions();
