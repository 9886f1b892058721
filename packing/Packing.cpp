/*
 * Implements the two exported archive calls. Each turns its UTF-8 arguments into QStrings and
 * hands a work function to runWithProgress, which builds and shows a PackingDialog and runs the
 * work with it. Inside the work, Container::RunAside packs or unpacks while its progress callback
 * moves the dialog's bar. An Exception or std::exception from the work becomes a message box and a
 * false result.
 */
#include "packing/Packing.h"

#include "backup/Container.h"
#include "packing/PackingDialog.h"
#include "platform/Exception.h"
#include "platform/Seams.h"

#include <QDir>
#include <QWidget>

#include <exception>
#include <functional>

namespace {

// Runs the work under the progress window, which goes on painting itself
// while the work runs aside; errors are shown over it, and only whether the
// work succeeded leaves the library.
bool runWithProgress(void *owner, const char *title,
                     const std::function<void(PackingDialog &)> &work)
{
    QWidget *ownerWindow = static_cast<QWidget *>(owner);
    // A null title gives an empty caption.
    const QString caption = QString::fromUtf8(title ? title : "");
    QString error;
    // A std::exception thrown outside the work, such as while building the dialog, lands in the
    // outer catch; the dialog is gone by then, so that message is shown over the owner window
    // instead.
    try {
        PackingDialog dialog(ownerWindow, caption);
        dialog.show();
        try {
            work(dialog);
            // Finish sets the flag that lets the dialog close; before it, closeEvent ignores every
            // close.
            dialog.Finish();
            return true;
        } catch (const Exception &e) {
            error = e.Message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // The error is shown over the still-open dialog, and only then is the dialog finished and
        // closed.
        Seams::ShowMessage(&dialog, {Seams::MessageKind::Error, caption, error, Seams::IdOk});
        dialog.Finish();
        return false;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    Seams::ShowMessage(ownerWindow, {Seams::MessageKind::Error, caption, error, Seams::IdOk});
    return false;
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

} // namespace

extern "C" {

bool UnpackArchive(void *owner, const char *archive, const char *destinationFolder,
                   const char *title, int)
{
    const QString from = fromUtf8(archive);
    const QString to = fromUtf8(destinationFolder);
    return runWithProgress(owner, title, [&](PackingDialog &dialog) {
        // mkpath also returns true when the folder already exists, so only a failure to create it
        // throws.
        if (!QDir().mkpath(to))
            throw Exception(
                QStringLiteral("フォルダ %1 を作成できません。").arg(QDir::toNativeSeparators(to)));
        // The unpack runs aside while the callback forwards each position and maximum to the
        // dialog's bar and counter.
        Container::RunAside(
            [&](const Container::Progress &progress) { Container::Unpack(from, to, progress); },
            [&](int position, int maximum) { dialog.SetProgress(position, maximum); });
    });
}

bool PackArchive(void *owner, const char *sourceFolder, const char *archive, const char *title, int)
{
    const QString from = fromUtf8(sourceFolder);
    const QString to = fromUtf8(archive);
    return runWithProgress(owner, title, [&](PackingDialog &dialog) {
        if (!QDir(from).exists())
            throw Exception(
                QStringLiteral("フォルダ %1 がありません。").arg(QDir::toNativeSeparators(from)));
        // The files are listed before packing, so the bar's maximum is the file count before the
        // first file is packed.
        const QStringList names = Container::ListFiles(from, false, to);
        // An empty folder gives a maximum of 0, which SetProgress shows as an empty bar and the
        // counter "0/0".
        dialog.SetProgress(0, int(names.size()));
        Container::RunAside(
            [&](const Container::Progress &progress) {
                Container::Pack(from, names, to, progress);
            },
            [&](int position, int maximum) { dialog.SetProgress(position, maximum); });
    });
}
}
