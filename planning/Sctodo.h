// Today's and tomorrow's plan window, shown at every start of the program.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QListWidget;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace Ui {
class TFrmsctodo;
}

// Today's and tomorrow's plan, shown at every start of the program: the
// staff planned for both days as the last save stored them, and the day
// memos of the calendar.
class TFrmsctodo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmsctodo(QWidget *owner = nullptr);
    ~TFrmsctodo() override;

    Ui::TFrmsctodo *Form() const { return ui.get(); }

    // Reads the memos and the stored plans of today and tomorrow.
    void LoadPlans();
    // Draws one planned staff line of either list.
    void LboxKyoDrawItem(QListWidget *list, QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BtnMemoClick();

    std::unique_ptr<Ui::TFrmsctodo> ui;
    bool m_loaded = false;
};

// Creates the window, shows it modally and frees it.
void ShowTodoForm(QWidget *owner);

namespace Sctodo {

// The calendar window at today's date, which "メモ記入" opens; set by the
// shell at start-up (planning does not link the shell).
void SetCalendarTodayHook(std::function<void(QWidget *owner)> hook);
// Replaces what ShowTodoForm does (tests and timing runs); empty: the modal
// window again.
void SetTodoFormHook(std::function<void(QWidget *owner)> hook);

} // namespace Sctodo
