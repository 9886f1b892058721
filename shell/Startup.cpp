#include "shell/Startup.h"

#include "foundation/Captions.h"
#include "foundation/Monthchoice.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "foundation/Mkutil3.h"
#include "foundation/Progini.h"
#include "foundation/Resbitmap.h"
#include "masters/Confshift.h"
#include "packing/Packing.h"
#include "planning/Confyosan.h"
#include "planning/Kdisphito.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scnenkan.h"
#include "planning/Sckeikaku.h"
#include "planning/Scshift.h"
#include "planning/Sctodo.h"
#include "platform/Exception.h"
#include "platform/FileState.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/QuitAfterPaint.h"
#include "platform/SafeFile.h"
#include "reports/Prconfshift.h"
#include "reports/Prnenkan.h"
#include "reports/Prselect.h"
#include "results/Hitodaityo.h"
#include "results/Supdate200509.h"
#include "shell/Backupdata.h"
#include "shell/Branches.h"
#include "shell/Calendar.h"
#include "shell/Dummy.h"
#include "shell/Helpchm.h"
#include "shell/Slogin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace Startup {

namespace {

TSupportChmHelp *Help = nullptr;

QString archivePath()
{
    return Paths::DatDir() + QStringLiteral("kelmora.qel");
}

// The state of dat/ when kelmora.qel was last written, kept in the data root
// beside the single-instance lock, outside what is packed and backed up.
QString archiveStatePath()
{
    return Paths::DataRoot() + QStringLiteral("kelmora.qel.state");
}

// One line per plain file of dat/ other than the archive, working copies
// included, so that any file written, added, removed or put in by rename
// since the state was taken makes it differ.
QByteArray dataFolderState()
{
    const QString dat = Paths::DatDir();
    QStringList names = QDir(dat).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(QStringLiteral("kelmora.qel"));
    QByteArray state;
    for (const QString &name : std::as_const(names))
        state += name.toUtf8() + '\t' + FileState::Of(dat + name) + "\r\n";
    return state;
}

// Packs dat/ into kelmora.qel unless no file of dat/ changed since the
// archive was last written and the archive is still the one written then.
void PackDataFolderArchive()
{
    const QString dat = Paths::DatDir();
    const QByteArray before = dataFolderState();
    QFile stored(archiveStatePath());
    if (QFileInfo::exists(archivePath()) && stored.open(QIODevice::ReadOnly) &&
        stored.readAll() == before + "kelmora.qel\t" + FileState::Of(archivePath()) + "\r\n")
        return;
    stored.close();
    // Without a state that matches, the next shutdown packs again.
    QFile::remove(archiveStatePath());
    if (!PackArchive(nullptr, dat.toUtf8().constData(), archivePath().toUtf8().constData(),
                     "[Kumora] 終了処理中", 1))
        return;
    // The state of the files as they were before they were read: one that
    // changed during the pack makes the next shutdown pack again.
    // Without the state the next shutdown only packs again, so a failure to
    // write it is logged and nothing more.
    QString error;
    if (!SafeFile::WriteAll(archiveStatePath(),
                            before + "kelmora.qel\t" + FileState::Of(archivePath()) + "\r\n",
                            error))
        qCWarning(kelmora) << "data folder state not written:" << error;
}

} // namespace

void InitUnits()
{
    Mkcomm::InitMKCommon();
    Mkutil3::InitKickAndKill();
    Dbunit::InitDatabase(Paths::DatDir() + QStringLiteral("kelmora.bin"));
    Fjutil::InitFJUtilCaptions();
    Mkcommc::InitCaptionManager();
    Databuf::InitOpenDataFolder();
    Databuf::InitQelDataBuffer();
    Confbuf::InitConfigBuffer();
    Confcomm::CreateConfigHitoBuffer();
    Hitodaityo::CreateHitoDaityoBuf();
    Confkoyomi::InitKoyomi();
    // The program's month colours the calendar of the menu window.
    ConfigBuffer->SetCalendar(Koyomi);
    Kkeikakucomm::InitKkeikakucomm();
    Sctodo::SetCalendarTodayHook(&ShowCalendarDetailToday);
    Confyosan::InitConfigGatsudoBuffer();
    Scnenkan::InitNenkanCounter();
    // The annual view names the branch chosen in the menu window.
    Scnenkan::SetBranchNameHook([] {
        return FrmCalendar ? FrmCalendar->BranchCombo()->currentText() : QString();
    });
    // The staff information view hides the palette while it shows, and the
    // plan views open it from their name buttons.
    Kdisphito::SetPaletteHooks([] { FloatingWindowManager2->HidePalette(); },
                               [] { FloatingWindowManager2->RestorePalette(); });
    Scshift::SetStaffInfoHook(&ShowStaffInfo);
    // The annual view and the shift-pattern list print through the reports.
    Scnenkan::SetPrintNenkanGraphHook(&PrintNenkanGraph);
    Confshift::SetPrintConfShift(&PrintConfShift);
    // The plan screens' print buttons open the print selection dialog.
    Sckeikaku::SetPrintSelectHook(&Prselect::ShowPrintSelect);
    Mkcommc::SetMonthDialogHook(&ShowMonthDialog);
    Mkcommc::SetPaletteCloseHook([] {
        FloatingWindowManager2->Close();
        FloatingKeyWindowManager->Close();
    });
}

void FreeUnits()
{
    if (ConfigBuffer)
        ConfigBuffer->SetCalendar(nullptr);
    Scnenkan::SetBranchNameHook({});
    Scnenkan::SetPrintNenkanGraphHook({});
    Confshift::SetPrintConfShift({});
    Sckeikaku::SetPrintSelectHook({});
    Scnenkan::FreeNenkanCounter();
    Confyosan::FreeConfigGatsudoBuffer();
    Sctodo::SetCalendarTodayHook({});
    Scshift::SetStaffInfoHook({});
    Kdisphito::SetPaletteHooks({}, {});
    Mkcommc::SetMonthDialogHook({});
    Mkcommc::SetPaletteCloseHook({});
    Kkeikakucomm::FreeKkeikakucomm();
    Confkoyomi::FreeKoyomi();
    Hitodaityo::FreeHitoDaityoBuf();
    Confcomm::DestroyConfigHitoBuffer();
    Confbuf::FreeConfigBuffer();
    Databuf::FreeQelDataBuffer();
    Dbunit::FreeDatabase(); // packs a database that is still open
    Databuf::FreeOpenDataFolder();
    Mkcommc::FreeCaptionManager();
    Fjutil::FreeFJUtilCaptions();
    Mkutil3::FreeKickAndKill();
    Mkcomm::FreeMKCommon();
}

void OnDatabaseOpened()
{
    // Every fresh open (login, a branch, the reopen after a backup, restore,
    // export or import) brings a database of the older structure up to date;
    // one that has the update costs one count. A failure has been shown.
    // A month save that a kill cut short is finished first, so that the day
    // summaries and the day files of this database agree before anything
    // reads or changes them.
    QString error;
    const QString folder = QFileInfo(Database->DataFile()).absolutePath() + u'/';
    if (!Scmonthdlg::FinishInterruptedSave(folder, error))
        MKCommon->ErrorMsg(error);
    RunDatabaseUpdate20050901(nullptr);
}

void RestoreDataFolderArchive()
{
    // The archive is an older copy of dat/: it is unpacked only when the
    // database itself is missing, never over newer data.
    const QString dat = Paths::DatDir();
    if (!QFileInfo::exists(archivePath()) || QFileInfo::exists(dat + QStringLiteral("kelmora.bin")))
        return;
    // Unpacked and checked beside dat/ first, as a restore checks a backup:
    // a damaged archive leaves dat/ as it was.
    QTemporaryDir staging(
        SafeFile::TemporaryFolderTemplate(Paths::DataRoot(), QStringLiteral("archive")));
    QString error;
    const auto staged =
        staging.isValid() ? Backupdata::StageArchive(nullptr, archivePath(), staging.path(),
                                                     QStringLiteral("[Kumora] 初期化処理中"), error)
                          : Backupdata::StageResult::CannotWrite;
    bool moved = staged == Backupdata::StageResult::Staged;
    if (moved) {
        // The database last: a kill before it leaves it missing, and the next
        // start unpacks again.
        QStringList files =
            QDir(staging.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        files.removeAll(QStringLiteral("kelmora.bin"));
        files << QStringLiteral("kelmora.bin");
        for (const QString &name : std::as_const(files))
            if (!(moved = SafeFile::RenameDurably(staging.filePath(name), dat + name, error)))
                break;
    }
    if (moved)
        return;
    QString text = QStringLiteral("データフォルダのアーカイブ %1 を展開できませんでした。")
                       .arg(QDir::toNativeSeparators(archivePath()));
    if (!error.isEmpty())
        text += QStringLiteral("\n") + error;
    MKCommon->ErrorMsg(text);
}

void RemoveStaleTemporaries()
{
    // Only a killed run leaves them: none of this run exists yet. The branch
    // working folder dat/open/ is emptied by the branch work itself, after
    // what it holds has been saved.
    for (const QString &folder : {Paths::DataRoot(), Paths::DatDir()})
        SafeFile::RemoveTemporaries(folder);
    // Day files staged under the name that month saves used before.
    const QDir dat(Paths::DatDir());
    for (const QString &name : dat.entryList({QStringLiteral("*.bin.new")}, QDir::Files))
        QFile::remove(dat.filePath(name));
}

bool PrepareDataRoot(QString &notice, QString &error)
{
    notice.clear();
    // Before anything reads dat/: a restore that a kill interrupted is
    // finished or undone, so that the data the user had is the data found.
    const auto recovery = Backupdata::FinishInterruptedSwap(Paths::DatDir(), error);
    if (recovery == Backupdata::SwapRecovery::Failed)
        return false;
    notice = Backupdata::SwapRecoveryNotice(recovery);
    // The staged day files of a month save that a kill cut short are
    // temporaries too: they take their places before the rest go.
    if (!Scmonthdlg::FinishSaveFiles(Paths::DatDir(), error))
        return false;
    RemoveStaleTemporaries();
    return Paths::EnsureDataRoot(error);
}

void OpenProgramIni()
{
    // Reading the three category captions and writing them back (so that a
    // new ini gets them) is the program ini's own start.
    Mkcommc::InitIniFileControl();
}

void Shutdown()
{
    delete Help;
    Help = nullptr;
    Mkutil2::RSQDestroy();
    Resbitmap::RSBDestroy();
    Mkcommc::FreeIniFileControl();
    // A branch that could not be packed back gets its last chance now; its
    // working folder is removed at the end.
    if (OpenDataFolder && Database)
        if (const QString pending = Branches::SecurePending(nullptr); !pending.isEmpty())
            MKCommon->ErrorMsg(pending);
    if (Database && !Dbunit::QelDatabaseCloseDatabase())
        MKCommon->ErrorMsg(
            QStringLiteral("データベースを保存できませんでした。\n%1").arg(Database->LastError()));
    PackDataFolderArchive();
}

bool UseJapanese()
{
    // Every text of the program is Japanese, whatever the system's language:
    // the date pickers' month and weekday names and their Sunday-first weeks
    // follow the default locale of the widgets made after this.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>(qApp);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        qCWarning(kelmora).noquote()
            << QStringLiteral("Qt の日本語の翻訳が %1 にありません。").arg(folder);
        return false;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

int WinMain()
{
    // The name goes into the window titles through their captions ("[Kumora]
    // メニュー"). It is the application name, not a display name, which the
    // window system would add to every title a second time.
    QApplication::setApplicationName(QStringLiteral("Kumora"));
    UseJapanese();
    // The data root holds the single-instance lock; only the one instance
    // that holds it looks at the data folders.
    if (!QDir().mkpath(Paths::DataRoot())) {
        const QString error = QStringLiteral("データフォルダ %1 を作成できません。")
                                  .arg(QDir::toNativeSeparators(Paths::DataRoot()));
        qCCritical(kelmora).noquote() << error;
        QMessageBox::critical(nullptr, QStringLiteral("エラー"), error);
        return 1;
    }
    InitUnits();

    if (!MKCommon->DualBootCheck(QString::fromLatin1(Mkcomm::InstanceName))) {
        FreeUnits();
        return 0;
    }
    QString error, notice;
    if (!PrepareDataRoot(notice, error)) {
        MKCommon->ErrorMsg(error);
        FreeUnits();
        return 1;
    }
    if (!notice.isEmpty())
        MKCommon->InfoMsg(notice);
    try {
        RestoreDataFolderArchive();
        OpenProgramIni();
        QObject::connect(Database, &TQelDatabase::freshlyOpened, &OnDatabaseOpened);
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Resbitmap::RSBCreate();
        Help = new TSupportChmHelp(nullptr);
        if (ShowLoginForm()) {
            QApplication::setQuitOnLastWindowClosed(false);
            // For timing the start-up, today's plan shows without waiting for a click.
            if (qEnvironmentVariableIsSet("KELMORA_QUIT_AFTER_START"))
                Sctodo::SetTodoFormHook([](QWidget *owner) {
                    TFrmsctodo form(owner);
                    form.show();
                    QCoreApplication::processEvents();
                });
            FrmDummy = new TFrmDummy;
            // A menu that could not be made (or a first start left
            // unregistered) ends the start-up here, before the loop runs.
            if (FrmDummy->FormCreate()) {
                Khitokeikaku::CreatePalette();
                // For timing the start-up: end as soon as the menu is painted.
                if (qEnvironmentVariableIsSet("KELMORA_QUIT_AFTER_START") && FrmCalendar)
                    FrmCalendar->installEventFilter(new QuitAfterPaint(FrmCalendar));
                QApplication::exec();
            }
            FloatingWindowManager2->Close();
            Khitokeikaku::FreePalette();
            delete FrmDummy;
            FrmDummy = nullptr;
        }
        Shutdown();
    } catch (const Exception &e) {
        qCCritical(kelmora).noquote() << e.Message();
        QMessageBox::critical(nullptr, QStringLiteral("Kumora"), e.Message());
    } catch (const std::exception &e) {
        qCCritical(kelmora).noquote() << QString::fromLocal8Bit(e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Kumora"), QString::fromLocal8Bit(e.what()));
    }
    FreeUnits();
    return 0;
}

} // namespace Startup
