#include "shell/Startup.h"

#include "foundation/Captions.h"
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
#include "packing/Packing.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Sctodo.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "shell/Calendar.h"
#include "shell/Dummy.h"
#include "shell/Helpchm.h"
#include "shell/Slogin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace Startup {

namespace {

TSupportChmHelp *Help = nullptr;

QString archivePath()
{
    return Paths::DatDir() + QStringLiteral("kelmora.qel");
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
    Confkoyomi::InitKoyomi();
    // The program's month colours the calendar of the menu window.
    ConfigBuffer->SetCalendar(Koyomi);
    Kkeikakucomm::InitKkeikakucomm();
    Sctodo::SetCalendarTodayHook(&ShowCalendarDetailToday);
}

void FreeUnits()
{
    if (ConfigBuffer)
        ConfigBuffer->SetCalendar(nullptr);
    Sctodo::SetCalendarTodayHook({});
    Kkeikakucomm::FreeKkeikakucomm();
    Confkoyomi::FreeKoyomi();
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
    // The database update of 2005-09-01 runs here once the wage-ledger logic
    // of the results screens exists; databases made by this program have its
    // tables and rows from the start.
}

void RestoreDataFolderArchive()
{
    // The archive is an older copy of dat/: it is unpacked only when the
    // database itself is missing, never over newer data.
    const QString dat = Paths::DatDir();
    if (QFileInfo::exists(archivePath()) && !QFileInfo::exists(dat + QStringLiteral("kelmora.bin")))
        UnpackArchive(nullptr, archivePath().toUtf8().constData(), dat.toUtf8().constData(),
                      "[Kumora] 初期化処理中", 1);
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
    Mkutil2::RSBDestroy();
    Mkcommc::FreeIniFileControl();
    // A branch that could not be packed back gets its last chance now; its
    // working folder is removed at the end.
    if (OpenDataFolder && Database)
        Calendar::SecurePendingBranch(nullptr);
    if (Database && !Dbunit::QelDatabaseCloseDatabase())
        MKCommon->ErrorMsg(QStringLiteral("データベースを保存できませんでした。\n%1").arg(Database->LastError()));
    const QString dat = Paths::DatDir();
    PackArchive(nullptr, dat.toUtf8().constData(), archivePath().toUtf8().constData(), "[Kumora] 終了処理中", 1);
}

int WinMain()
{
    QApplication::setApplicationName(QStringLiteral("kelmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kumora"));
    QString error;
    if (!Paths::EnsureDataRoot(error)) {
        qCCritical(kelmora).noquote() << error;
        QMessageBox::critical(nullptr, QStringLiteral("エラー"), error);
        return 1;
    }
    InitUnits();

    if (!MKCommon->DualBootCheck(QString::fromLatin1(Mkcomm::InstanceName))) {
        FreeUnits();
        return 0;
    }
    try {
        RestoreDataFolderArchive();
        OpenProgramIni();
        OnOpenDatabase = &OnDatabaseOpened;
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Mkutil2::RSBCreate();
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
                // For timing the start-up: end as soon as the menu shows.
                if (qEnvironmentVariableIsSet("KELMORA_QUIT_AFTER_START")) {
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
                    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                }
                QApplication::exec();
            }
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
