// The import wizard: a branch export file taken in as a branch.
#pragma once

// The import wizard of branch data and the exchange screens' shared helpers.

#include "shell/Wizardform.h"
#include <QStyle>

#include <functional>
#include <memory>

class QIcon;
class QListWidget;
class QPushButton;
class QPainter;
class QTabWidget;

namespace Ui {
class TFrmImport;
}

// The import wizard: takes a branch export file (.qele) and files it under
// the branch it names, either as an imported branch's archive in dat/ or, for
// this installation's own name, in place of this installation's data.
class TFrmImport : public TWizardForm {
    Q_OBJECT
public:
    explicit TFrmImport(QWidget *owner = nullptr);
    ~TFrmImport() override;

    void FormCreate();
    void BtnSansyoClick();
    void BtnRunClick();
    void BtnOtherClick();
    void BtnCloseClick();

    bool CheckPage(int page) override;
    void FocusPage(int page) override;
    void AddLog(const QString &text);

    Ui::TFrmImport *Form() const { return ui.get(); }

private:
    void RunImport();
    void ReplaceOwnData(const QString &name, const QString &staging);
    void FileAsBranch(const QString &name, const QString &staging);

    std::unique_ptr<Ui::TFrmImport> ui;
};

void ShowBranchImport(QWidget *owner);

namespace Scimport {

// Copies every plain file of the source folder except the archives (*.qel)
// into the destination under the same name, replacing what is there. Each
// copy is written under a temporary name and renamed into place. True when
// every file was copied.
bool CopyDataFiles(const QString &source, const QString &destination);
// One file copied as CopyDataFiles copies it: under a temporary name, then
// renamed over the target.
bool CopyDataFile(const QString &from, const QString &to);

// The mail settings hold the SMTP credentials of one installation; they never
// travel with branch data.
inline constexpr const char *MailSettingsFile = "setting3.bin";

// How the replacement of this installation's data ended.
enum class ReplaceResult {
    Replaced,    // dat/ holds the staged files and the database is open on them
    BadDatabase, // the staged database does not open; nothing was changed
    NotReplaced, // the data could not be set aside; nothing was changed
    RolledBack,  // the swap failed and the previous data is back in place
    Stranded,    // the swap failed and so did the way back: the previous data is in keptFolder
};

// True when the packed database in the folder unpacks and opens; the folder
// is not changed.
bool DatabaseOpens(const QString &folder);

// Makes the staged folder (beside dat/) this installation's data: checks that
// the staged database opens, closes the database and swaps the folders as a
// restore does (Backupdata::SwapDataFolder), reopening the database. The
// branch archives stay, and so do this installation's mail settings when the
// staged files bring none.
ReplaceResult ReplaceDataFolder(const QString &staging, QString &keptFolder);

// Painting of the owner-drawn lines of the exchange screens' lists: the line
// filled, its text 4 pixels in, on one line, centred vertically, cut with an
// ellipsis where it does not fit.
void DrawListLine(QPainter *painter, const QRect &rect, const QString &text,
                  const QColor &background, const QColor &foreground);
// The background of a line of a branch list from the colour settings.
QColor BranchLineColor(int index, QStyle::State state);
// Hands the painting of each line of the list to the handler and gives every
// line the height of 18 pixels.
void SetOwnerDraw(
    QListWidget *list,
    std::function<void(QPainter *, const QRect &, int index, QStyle::State state)> handler);

// The two kinds of list of the exchange screens: a branch list coloured by the
// colour settings, and a log list in the window's own colours.
void SetBranchListDraw(QListWidget *list);
void SetLogListDraw(QListWidget *list);

} // namespace Scimport
