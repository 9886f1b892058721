// Results area: the results entry, pay slips, wage ledger and annual graph as tabs.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class TFrmKyuyo;

namespace Ui {
class TFrmJisseki;
}

namespace Scjisseki {

// The tabs of the results area, in the order of their buttons.
enum TTab { TabJissekim = 0, TabKyuyo = 1, TabDaityo = 2, TabNenkan = 3, TabCount = 4 };

// One embedded form: the widget placed on its tab panel, its refresh when
// the tab is shown, and the check run before the tab is left (none: the tab
// is left without asking).
struct TTabForm {
    QWidget *Form = nullptr;
    std::function<void()> Show;
    std::function<bool()> CanLeave;
};

// Makes the form of a tab with the given parent; setBusy is the area's busy
// switch for forms that run long work. The default makes the results entry,
// the pay slips, the wage ledger and the annual graph; tests put forms of
// their own in place (an empty maker restores the default).
using TTabMaker =
    std::function<TTabForm(TTab tab, QWidget *parent, std::function<void(bool)> setBusy)>;
void SetTabMaker(TTabMaker maker);

} // namespace Scjisseki

// The results area opened from the menu for the month just chosen: four
// forms as tabs under one toolbar, whose month, year and print buttons go to
// the buttons of the same names on the visible tab.
class TFrmJisseki : public QDialog {
    Q_OBJECT
public:
    explicit TFrmJisseki(QWidget *owner = nullptr);
    ~TFrmJisseki() override;

    Ui::TFrmJisseki *Form() const { return ui.get(); }
    QWidget *TabForm(Scjisseki::TTab tab) const { return m_tabs[std::size_t(tab)].Form; }
    Scjisseki::TTab ShownTab() const { return m_shown; }

    // The day the menu opened the area with; kept, not used.
    int Day = 0;

    // Long work inside a tab turns the toolbar off (busy) and on again;
    // results settings and help stay as they are.
    void SetBusy(bool busy);

    // The OnClick of the four tab buttons.
    void SbtnScJissekimClick(QObject *sender);
    // The month, year and print buttons: forwarded to the visible tab when it
    // has such a button.
    void SpbForwardClick(QAbstractButton *sender);
    void SbtnConfigClick();
    // The business month, its period and the year above the tabs.
    void SetHeader();

    // The window's close button and 終了 come here: the window stays while
    // a tab is busy or the visible tab refuses to be left.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    bool canLeave(Scjisseki::TTab tab) const;
    void setTabLook(Scjisseki::TTab tab, bool active);

    std::unique_ptr<Ui::TFrmJisseki> ui;
    std::array<Scjisseki::TTabForm, Scjisseki::TabCount> m_tabs;
    Scjisseki::TTab m_shown = Scjisseki::TabJissekim;
    bool m_formShown = false;
};

// The open results area and its pay-slip tab; null while none is open.
extern TFrmJisseki *FrmJisseki;
extern TFrmKyuyo *FrmKyuyo;

// Opens the results area modally for the month loaded into the cache; nothing
// when the month has no staff or no work types.
void ShowJisseki(QWidget *owner, int day);
