/*
 * Runs the program's home window: its start-up, its painted menu, the branch list and the backup
 * and restore of dat/. FormCreate first secures any branch an earlier run could not pack back. It
 * then loads the texts, goes through the first start, builds the menu from the form's numbered
 * paint boxes and gives each item its action. Most actions run inside the branch chosen in the
 * list through WithinBranch, which opens the branch with Branches, runs the screen and closes the
 * branch again. Backup and restore both close the database around their work on its file and open
 * it again afterwards. The helpers in Calendar are shared with the other painted menu forms, and
 * FrmCalendar lets those forms reach this window while it exists.
 */
#include "shell/Calendar.h"
#include "ui_Calendar.h"

#include "backup/backupimp.h"
#include "distribution/Faxunit.h"
#include "foundation/Captions.h"
#include "foundation/Monthchoice.h"
#include "foundation/Confbuf.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "foundation/Mkutil3.h"
#include "masters/Confhito.h"
#include "masters/Confwizard.h"
#include "packing/Packing.h"
#include "planning/Captionhooks.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scmonthdlg.h"
#include "planning/Sckeikaku.h"
#include "planning/Sctodo.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Seams.h"
#include "results/Scjisseki.h"
#include "shell/Backupdata.h"
#include "shell/Branches.h"
#include "shell/Calendar4.h"
#include "shell/Calendar5.h"
#include "shell/Helpchm.h"
#include "shell/Paintmenu.h"
#include "shell/Sccal.h"
#include "shell/Sfirstboot.h"
#include "shell/Versionunit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Set by ShowFrmCalendar and reset to null when the window is destroyed, so the other menus test
// it before they use it.
TFrmCalendar *FrmCalendar = nullptr;

namespace Calendar {

// findChild returns null for an unknown name, so a field whose widget is missing stays null;
// Label1 to Label10 fill labels[0] to labels[9].
TExplanationPanel PanelOf(QWidget *form)
{
    TExplanationPanel panel;
    panel.background = form->findChild<QLabel *>(QStringLiteral("Image1"));
    panel.picture = form->findChild<QLabel *>(QStringLiteral("Image2"));
    for (int i = 0; i < 10; ++i)
        panel.labels[i] = form->findChild<QLabel *>(QStringLiteral("Label%1").arg(i + 1));
    return panel;
}

namespace {
// One filter serves all the widgets given to TrackMouseOff; it only clears the menu's highlight
// and never swallows the event.
class MouseOff : public QObject {
public:
    MouseOff(QObject *parent, TPaintedMenu *menu) : QObject(parent), m_menu(menu) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_menu->ClearHighlight();
        // The base filter returns false, so the watched widget still gets its move event.
        return QObject::eventFilter(watched, event);
    }

private:
    TPaintedMenu *m_menu;
};
} // namespace

// The filter is parented to the form, so it lives as long as the form does. Mouse tracking makes
// the widgets report moves even when no button is held.
void TrackMouseOff(QWidget *form, TPaintedMenu *menu, const QList<QWidget *> &widgets)
{
    auto *filter = new MouseOff(form, menu);
    for (QWidget *w : widgets) {
        w->setMouseTracking(true);
        w->installEventFilter(filter);
    }
}

// Item number n uses PaintBox<n> and the icon named iconPrefix followed by n - iconBase: with
// prefix ICO4 and base 40, item 41 asks for ICO41. An item whose icon is not found gets an empty
// picture from value(0). An exception stops the loop, so the later items and the default page are
// left out.
void LoadMenuItems(QWidget *form, TPaintedMenu *menu, const QString &iconPrefix, int iconBase,
                   const QList<QPair<int, QLabel *>> &captions)
{
    try {
        for (const auto &[number, label] : captions) {
            auto *box = form->findChild<TMenuPaintBox *>(QStringLiteral("PaintBox%1").arg(number));
            QList<QPixmap> icon;
            RSB->Get(icon, iconPrefix + QString::number(number - iconBase));
            box->setIconOffset(QPoint(4, 1));
            menu->AddItem(box, label->text(), icon.value(0));
        }
        menu->ShowDefaultExplanation();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
}

namespace {
QString restoredNotice(const QString &backupFile)
{
    // The container keeps no dates of its own: the backup file's is the
    // moment whose data is now open.
    const QFileInfo backup(backupFile);
    // The moment shown is the file's last modification, as year/month/day hour:minute, followed by
    // the file's name without its folder.
    return QStringLiteral("バックアップデータの復元が完了しました。\n%1 に作成されたバックアップ"
                          "「%2」のデータを開いています。")
        .arg(backup.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm")),
             backup.fileName());
}
} // namespace

} // namespace Calendar

TFrmCalendar::TFrmCalendar(QWidget *owner)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::TFrmCalendar>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window keeps the size its form gives it; the user cannot resize it.
    setFixedSize(size());
    // In the middle of the screen before its creation opens today's plan,
    // which centres itself on this window.
    Sfirstboot::CenterInWorkArea(this);
    setAttribute(Qt::WA_StyledBackground);
    m_menu = new TPaintedMenu(this, Calendar::PanelOf(this));
    ui->ImgTitle->installEventFilter(this);
    Calendar::TrackMouseOff(this, m_menu, {ui->StbInfo1, ui->StbInfo2, ui->ImgTitle});
    ui->CBTenpo->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A renamed work-type category shows here at once.
    Captionhooks::SetMenuRefresher([this] {
        Mkcommc::ApplyCaptionsWithTitle(this);
        ShowMenuExplanation(nullptr);
    });
}

TFrmCalendar::~TFrmCalendar()
{
    // The refresher captures this window, so it is cleared before the window goes; Koyomi is
    // closed only when it exists.
    Captionhooks::SetMenuRefresher({});
    if (Koyomi)
        Koyomi->Close();
}

QComboBox *TFrmCalendar::BranchCombo() const
{
    return ui->CBTenpo;
}

bool TFrmCalendar::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    // This runs before any branch can be opened, because a branch left unpacked must be packed
    // back or moved aside first; its text is shown only when something went wrong.
    if (const QString pending = Branches::SecurePending(this); !pending.isEmpty())
        MKCommon->ErrorMsg(pending);
    // What became of a branch's work that a run left open is told once.
    if (const QString notice = Database->TakeNotice(); !notice.isEmpty())
        MKCommon->InfoMsg(notice);
    OpenDataFolder->SetFolder(Paths::OpenDir());
    try {
        Mkcommc::LoadCommonCaptions();
        Mkcommc::LoadCommonMessages(*FJUtilCaptions);
        // A first start that was not registered ends the program here.
        if (!RunFirstBoot(this))
            return false;
        // Captions are applied again because the common captions and messages were loaded only
        // after the first application.
        Mkcommc::ApplyCaptionsWithTitle(this);
        Kkeikakucomm::LoadGridHintTexts();
        Koyomi->Open();
        Confbuf::ApplyColorSettings();

        QList<QPixmap> icons;
        // ICO1 to ICO12 are gathered in order; item n later takes the n-th picture gathered.
        for (int i = 1; i <= 12; ++i)
            RSB->Get(icons, QStringLiteral("ICO%1").arg(i));
        QPixmap title;
        RSB->Get(title, QStringLiteral("APPTITLE"));
        ui->ImgTitle->setPixmap(title);
        ShowTodoForm(this);
        Mkcommc::ApplyCaptionsWithTitle(this);

        const auto boxes = findChildren<TMenuPaintBox *>();
        // Every paint box of the form becomes an item under its own number. Box n takes the label
        // LblDispArray<n> as its caption, or an empty text when that label is missing. It takes
        // the n-th icon, or none when fewer icons were found.
        for (TMenuPaintBox *box : boxes) {
            const int n = box->ItemNumber();
            QLabel *caption = findChild<QLabel *>(QStringLiteral("LblDispArray%1").arg(n));
            m_menu->AddItem(box, caption ? caption->text() : QString(),
                            n - 1 < icons.size() ? icons[n - 1] : QPixmap());
        }
        m_menu->ShowDefaultExplanation();
        RefillBranchList();

        // The branch data exchange stays hidden; the maintenance item takes its place.
        TMenuPaintBox *item9 = m_menu->Item(9);
        TMenuPaintBox *item10 = m_menu->Item(10);
        item9->hide();
        // Item 10 takes item 9's place on the screen; item 9 still receives an action below.
        item10->setGeometry(item9->geometry());
    } catch (const Exception &e) {
        // Any exception here ends the start before the menu's actions are set.
        MKCommon->ErrorMsg(e.Message());
        return false;
    }

    // Items 3, 4, 5, 6 and 8 work on a branch's data and so run through WithinBranch; help, the
    // two submenus, the fax sheet and closing do not open a branch.
    m_menu->SetAction(1, [] { Helpchm::ShowHelpGreeting(); });
    m_menu->SetAction(9, [this] { ShowBranchDataMenu(this); });
    m_menu->SetAction(10, [this] { ShowMaintenanceMenu(this); });
    m_menu->SetAction(3, [this] { WithinBranch([this] { ShowConfWizard(this); }); });
    m_menu->SetAction(4, [this] { WithinBranch([this] { ShowConfHito(this); }); });
    m_menu->SetAction(8, [this] { WithinBranch([this] { ShowCalendarDetailToday(this); }); });
    m_menu->SetAction(12, [this] { close(); });
    m_menu->SetAction(5, [this] {
        WithinBranch([this] {
            // A day above zero is the month the user chose; zero or less means no choice was made,
            // and nothing opens.
            const int day = Mkcommc::SelectMonthFromMenu(Clock::Now());
            if (day > 0) {
                ShowKeikaku(this, day);
                QuerySavePlan(1);
            }
        });
    });
    m_menu->SetAction(7, [this] {
        // The fax sheet reads kqsfax.ini from dat/ itself, outside any branch.
        ShowFaxRecruitSheet(this, 1, Paths::DatDir() + QStringLiteral("kqsfax.ini"));
    });
    m_menu->SetAction(6, [this] {
        WithinBranch([this] {
            const int day = Mkcommc::SelectMonthFromMenu(Clock::Now());
            if (day > 0)
                ShowJisseki(this, day);
        });
    });
    return true;
}

void TFrmCalendar::RefillBranchList()
{
    QStringList entries;
    // List puts OwnName first, so entries always has a first element for the replacement below.
    Branches::List(entries, m_branchNames);
    // The own entry's text comes from the form's label when no name is registered.
    if (!QFileInfo::exists(Sfirstboot::TenpoFilePath(Paths::DatDir())) ||
        Sfirstboot::ReadTenpoName(Paths::DatDir()).isEmpty())
        entries[0] = ui->LblDummy03->text();
    ui->CBTenpo->clear();
    ui->CBTenpo->addItems(entries);
    // The selection returns to this installation's own data after every refill, including the
    // refills after an import, a removal or a restore.
    if (ui->CBTenpo->count() > 0)
        ui->CBTenpo->setCurrentIndex(0);
}

QString TFrmCalendar::OpenBranch(int index)
{
    // The folder is cleared first so that every path except a successful open returns an empty
    // folder; WithinBranch then skips its action.
    CurrentDataFolder.clear();
    if (index < 0 || index >= m_branchNames.size())
        return {};
    if (index == 0)
        ui->CBTenpo->setCurrentIndex(0);
    QString folder, error;
    // The text of LblMsg02 is passed as the title used while the archive unpacks.
    switch (Branches::Open(this, m_branchNames[index], ui->LblMsg02->text(), folder, error)) {
    case Branches::OpenResult::Opened:
        CurrentDataFolder = folder;
        break;
    case Branches::OpenResult::Missing:
        MKCommon->InfoMsg(ui->LblMsg04->text());
        break;
    case Branches::OpenResult::Damaged:
        MKCommon->ErrorMsg(ui->LblMsg03->text());
        break;
    case Branches::OpenResult::CannotOpen:
        // The label's text comes first, and the detail from Branches, when there is one, follows
        // on its own line.
        MKCommon->ErrorMsg(error.isEmpty() ? ui->LblMsg01->text()
                                           : ui->LblMsg01->text() + u'\n' + error);
        break;
    case Branches::OpenResult::Pending:
        // A pending branch comes with its own full text, so no label is added.
        MKCommon->ErrorMsg(error);
        break;
    }
    return CurrentDataFolder;
}

bool TFrmCalendar::CloseBranch(int index)
{
    // Index 0 is this installation's own data, which has no archive to pack, and an index outside
    // the list names nothing; both count as done.
    if (index <= 0 || index >= m_branchNames.size())
        return true;
    QString error;
    if (Branches::Close(this, m_branchNames[index], ui->LblMsg05->text(), error))
        return true;
    // The working folder stays marked, and Branches packs it back before another branch opens or
    // at the end.
    MKCommon->ErrorMsg(error);
    return false;
}

void TFrmCalendar::WithinBranch(const std::function<void()> &action)
{
    // The index is read once, so the close packs back the branch that was opened even if the
    // action changes the list's selection.
    const int index = ui->CBTenpo->currentIndex();
    if (OpenBranch(index).isEmpty())
        return;
    action();
    // A failed close has already been reported by CloseBranch, so its result is not needed here.
    CloseBranch(index);
}

namespace {

QString maintenanceText(const QWidget *form, const char *name)
{
    const auto *label = form->findChild<QLabel *>(QString::fromLatin1(name));
    // A label missing from the form gives an empty text.
    return label ? label->text() : QString();
}

// Opens the database again after the work on its closed file; a failure is
// told, as every screen after it would fail on it.
void reopenOrTell()
{
    QString error;
    if (!Branches::Reopen(error))
        MKCommon->ErrorMsg(error);
}

// Unpacks the file into iotmp/, held by the manager, and checks it there.
bool stageBackupFile(QWidget *owner, const QString &chosen, TTempFileManager &staging,
                     QString &error)
{
    // A file in dat/ goes away with the folder it lies in, one in iotmp/ with
    // the staging: read a copy.
    std::unique_ptr<QTemporaryDir> outside;
    // outside keeps the copy's temporary folder alive until this function returns; an empty result
    // means error has been set.
    const QString file = Backupdata::CopyOutOfProgramFolders(chosen, outside, error);
    if (file.isEmpty())
        return false;
    // The unpacked files stay in iotmp/ for as long as the caller keeps staging.
    staging.SetFolder(Paths::IoTmpDir());
    switch (Backupdata::StageBackup(owner, file, staging.GetFolder(), QString(), error)) {
    case Backupdata::StageResult::Staged:
        error.clear();
        return true;
    case Backupdata::StageResult::NotABackup:
        error = maintenanceText(owner, "LblMsg08");
        return false;
    case Backupdata::StageResult::CannotWrite:
        // error keeps the text that StageBackup wrote.
        return false;
    case Backupdata::StageResult::Shown:
        error.clear(); // the archive library has shown the cause
        return false;
    }
    // This is reached only by a value outside the four results.
    return false;
}

} // namespace

bool TFrmCalendar::CheckBackupFile(const QString &file, QString &error)
{
    // staging ends with this method, so the check leaves nothing unpacked behind.
    TTempFileManager staging;
    return stageBackupFile(this, file, staging, error);
}

void TFrmCalendar::BackupData()
{
    // The suggested name is today's date as eight digits with the .qelb ending.
    QString file =
        Seams::AskFile(this, {Seams::FileDialogKind::Save, QString(),
                              Clock::Today().toString(QStringLiteral("yyyyMMdd'.qelb'")),
                              QStringLiteral("バックアップファイル (*.qelb)")});
    if (file.isEmpty())
        return;
    // A name typed without an ending gets .qelb; a name with any other ending keeps it.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".qelb");
    // The backup packs every file of dat/ and a restore replaces them all, so
    // a backup kept there would be packed into the next one and lost with it;
    // iotmp/ and tmp/ are emptied by the program's own work.
    const QString programFolder = Backupdata::ProgramFolderOf(file);
    if (!programFolder.isEmpty()) {
        MKCommon->ErrorMsg(
            QStringLiteral("バックアップファイルはデータフォルダ %1 の外に保存してください。")
                .arg(QDir::toNativeSeparators(programFolder)));
        return;
    }
    QString error;
    // The database is compacted before its file is closed and packed.
    if (!Database->CompactDatabase(error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // Without a packed kelmora.bin the backup would hold older data than the
    // working copy, which it leaves out.
    if (!Dbunit::QelDatabaseCloseDatabase()) {
        MKCommon->ErrorMsg(Database->LastError());
        // After a failed close the database is opened again, so the screens that follow still have
        // it.
        reopenOrTell();
        return;
    }
    // The backup works on the closed files, and the database is opened again right after it.
    DoBackup(this, Paths::DatDir().toUtf8().constData(), file.toUtf8().constData());
    reopenOrTell();
}

void TFrmCalendar::RestoreData()
{
    QString file = Seams::AskFile(this, {Seams::FileDialogKind::Open, QString(), QString(),
                                         QStringLiteral("バックアップファイル (*.qelb *.qel)")});
    if (file.isEmpty())
        return;
    // Nothing is touched until the user answers Yes.
    if (MKCommon->QueryMsg(maintenanceText(this, "LblMsg06"), 2) != Seams::IdYes)
        return;
    const QString dat = Paths::DatDir();
    QString error;
    TTempFileManager staging;
    // The file is staged and checked before the database closes, so a file that is not a backup
    // leaves the running data as it was. An empty error means the cause has already been shown.
    if (!stageBackupFile(this, file, staging, error)) {
        if (!error.isEmpty())
            MKCommon->ErrorMsg(error);
        return;
    }
    if (!Dbunit::QelDatabaseCloseDatabase()) {
        MKCommon->ErrorMsg(Database->LastError());
        reopenOrTell();
        return;
    }
    // Kick is paired with the Kill after the swap, which runs whether or not the swap succeeded.
    KickAndKill->Kick(Mkutil3::WaiterPath(), QStringLiteral("WAKEUP"));
    // SwapDataFolder puts the staged files in place of dat/ and opens the database through the
    // callback, which hands back the database's last error when the open fails.
    const bool restored = Backupdata::SwapDataFolder(
        staging.GetFolder(), dat,
        [](QString &openError) {
            const bool opened = Dbunit::QelDatabaseOpenDatabase();
            if (!opened)
                openError = Database->LastError();
            return opened;
        },
        error);
    KickAndKill->Kill();
    OpenDataFolder->GetFolder();
    if (!restored)
        MKCommon->ErrorMsg(error);
    else
        MKCommon->InfoMsg(Calendar::restoredNotice(file));
}

void ShowCalendarDetailToday(QWidget *owner)
{
    ShowCalendarDetail(owner, Clock::Now());
}

void TFrmCalendar::ShowMenuExplanation(TMenuPaintBox *item)
{
    m_menu->ShowMenuExplanation(item);
}

void TFrmCalendar::PaintBox1Click(int item)
{
    // An item number the menu does not know does nothing.
    if (TMenuPaintBox *box = m_menu->Item(item))
        m_menu->Click(box);
}

void TFrmCalendar::ImgTitleClick()
{
    ShowVersionDialog(this);
}

bool TFrmCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // A button release on the title opens the version dialog; the event is still passed on.
    if (watched == ui->ImgTitle && event->type() == QEvent::MouseButtonRelease)
        ImgTitleClick();
    return QWidget::eventFilter(watched, event);
}

void TFrmCalendar::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Closing the home window ends the whole application.
    QApplication::quit();
}

bool ShowFrmCalendar(QWidget *owner)
{
    FrmCalendar = new TFrmCalendar(owner);
    // Closing deletes the window, and destroyed resets FrmCalendar so nothing reaches a deleted
    // window.
    FrmCalendar->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(FrmCalendar, &QObject::destroyed, [] { FrmCalendar = nullptr; });
    if (!FrmCalendar->FormCreate()) {
        // Deleting here also emits destroyed, which resets FrmCalendar to null before false is
        // returned.
        delete FrmCalendar;
        return false;
    }
    FrmCalendar->show();
    return true;
}
