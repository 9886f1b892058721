/*
 * Each library entry point runs one modal TFrmInfo dialog, built from a Run record, and reports
 * its FSucceeded. The record sets the caption, the title for failures, the direction and the
 * export mode. Any Exception or std::exception thrown while the dialog is built or run is shown as
 * an error message under that title, and the entry point yields false.
 */
#include "backup/backupimp.h"

#include "backup/FormUnit.h"
#include "platform/Exception.h"
#include "platform/Seams.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

// direction becomes FDirection (0 pack, 1 unpack) and exportMode becomes FExportMode (0 backup, 1
// export).
struct Run {
    const char *caption;
    const char *errorTitle; // the title of a failure before the dialog works
    int direction;
    int exportMode;
};

// Shows the dialog for one run and returns whether the work succeeded. Only
// the result leaves the library: every error is shown here.
bool runDialog(void *owner, const char *source, const char *target, const Run &run)
{
    QWidget *ownerWindow = static_cast<QWidget *>(owner);
    try {
        TFrmInfo dialog(ownerWindow);
        dialog.setWindowTitle(QString::fromUtf8(run.caption));
        // Null paths become empty strings.
        dialog.FSourcePath = QString::fromUtf8(source ? source : "");
        dialog.FTargetPath = QString::fromUtf8(target ? target : "");
        dialog.FDirection = run.direction;
        dialog.FExportMode = run.exportMode;
        dialog.exec();
        return dialog.FSucceeded;
    } catch (const Exception &e) {
        Seams::ShowMessage(ownerWindow,
                           {Seams::MessageKind::Error, QString::fromUtf8(run.errorTitle),
                            e.Message(), Seams::IdOk});
    } catch (const std::exception &e) {
        // std::exception texts are decoded with the local 8-bit encoding, not as UTF-8.
        Seams::ShowMessage(ownerWindow,
                           {Seams::MessageKind::Error, QString::fromUtf8(run.errorTitle),
                            QString::fromLocal8Bit(e.what()), Seams::IdOk});
    }
    // Reached only after a caught exception.
    return false;
}

} // namespace

extern "C" {

bool DoBackupExport(void *owner, const char *sourceFolder, const char *exportFile)
{
    return runDialog(owner, sourceFolder, exportFile,
                     {"データのエクスポート", "データのバックアップ", 0, 1});
}

void DoRecover(void *owner, const char *containerFile, const char *destinationFolder)
{
    // The result is dropped, since DoRecover returns nothing.
    runDialog(owner, containerFile, destinationFolder,
              {"バックアップデータの復元", "バックアップデータの復元", 1, 0});
}

void DoBackup(void *owner, const char *sourceFolder, const char *backupFile)
{
    runDialog(owner, sourceFolder, backupFile,
              {"データのバックアップ", "データのバックアップ", 0, 0});
}
}
