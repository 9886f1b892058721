// The menu window (TFrmCalendar): the program's visible home and its branch list.
#pragma once

// The menu window (the program's home) and the helpers of the painted menus.

#include <QWidget>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
struct TExplanationPanel;
class TPaintedMenu;
class TMenuPaintBox;

namespace Ui {
class TFrmCalendar;
}

// The menu window: the program's visible home. Its items open the screens
// modally, on the branch chosen in its list; closing it ends the program.
class TFrmCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCalendar(QWidget *owner = nullptr);
    ~TFrmCalendar() override;

    // The rest of the start: common texts, first start, icons, branch list.
    // False when the program must end (an error, or no registration).
    bool FormCreate();

    void RefillBranchList();
    // Makes the branch at the index current; the data folder of its day
    // files, or empty when it could not be opened.
    QString OpenBranch(int index);
    // Ends the use of the branch; false (reported) when an imported branch
    // could not be packed back, in which case its working folder is kept.
    bool CloseBranch(int index);

    void ShowMenuExplanation(TMenuPaintBox *item);
    void PaintBox1Click(int item);
    void ImgTitleClick();

    QComboBox *BranchCombo() const;
    const QStringList &BranchNames() const { return m_branchNames; }
    TPaintedMenu *Menu() const { return m_menu; }
    Ui::TFrmCalendar *Form() const { return ui.get(); }

    // Runs an action within the chosen branch: open, act, close.
    void WithinBranch(const std::function<void()> &action);

    // Backup of dat/ into a file the user names, and its restore.
    void BackupData();
    void RestoreData();
    // Unpacks the file into iotmp/ and checks it is a backup that can be
    // restored; iotmp/ is gone again afterwards.
    [[nodiscard]] bool CheckBackupFile(const QString &file, QString &error);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmCalendar> ui;
    TPaintedMenu *m_menu = nullptr;
    QStringList m_branchNames;
};

extern TFrmCalendar *FrmCalendar;

// Creates and shows the menu window; false when the start must end.
bool ShowFrmCalendar(QWidget *owner);

// The calendar and schedule window at the moment of the call.
void ShowCalendarDetailToday(QWidget *owner);

#include "shell/Runmodal.h"

namespace Calendar {
// The explanation panel of a menu form (Image1, Image2, Label1 to Label10).
TExplanationPanel PanelOf(QWidget *form);
// Moving over these widgets ends the highlight of the menu's items.
void TrackMouseOff(QWidget *form, TPaintedMenu *menu, const QList<QWidget *> &widgets);
// Gives each painted item of the form its caption and its icon
// (iconPrefix + item number - iconBase), then shows the default page. An error
// while loading is shown; the rest then stays unloaded.
void LoadMenuItems(QWidget *form, TPaintedMenu *menu, const QString &iconPrefix, int iconBase,
                   const QList<QPair<int, QLabel *>> &captions);
} // namespace Calendar
