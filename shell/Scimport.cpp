/*
 * An import wizard for .qele files, plus helpers the exchange screens share: file copying through
 * SafeFile, replacement of dat/ by a staged folder, and owner-drawn list painting. RunImport
 * copies the chosen file out of the program's folders and unpacks it into a temporary folder under
 * iotmp/. It checks that kelmora.bin exists and that the branch name is valid, then deletes the
 * mail settings from the unpacked files. When the name matches this installation, ReplaceOwnData
 * swaps the staged folder in for dat/ through ReplaceDataFolder. Otherwise FileAsBranch packs the
 * folder into the branch's archive in dat/. The temporary folder is removed when RunImport
 * returns.
 */
#include "shell/Scimport.h"
#include "ui_Scimport.h"

#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "packing/Packing.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"
#include "shell/Backupdata.h"
#include "shell/Branches.h"
#include "shell/Sfirstboot.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPainter>

#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <unistd.h>

#include <exception>

namespace {

// The database file whose presence marks an unpacked folder as branch data.
const QString KelmoraBin = QStringLiteral("kelmora.bin");

bool isArchive(const QFileInfo &fi)
{
    // The comparison ignores case, so "A.QEL" is an archive. "x.qele" is not, because its suffix
    // is "qele".
    return fi.suffix().compare(QStringLiteral("qel"), Qt::CaseInsensitive) == 0;
}

void makeWritable(const QString &path)
{
    const QFileDevice::Permissions now = QFile::permissions(path);
    // Permissions change only when owner write is missing.
    if (!(now & QFileDevice::WriteOwner))
        QFile::setPermissions(path, now | QFileDevice::WriteOwner);
}

} // namespace

namespace Scimport {

// Copies in 64 KiB chunks: a 150 KiB file is read as 64, 64 and 22 KiB, and then an empty read
// ends the loop.
bool CopyDataFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    SafeFile::SaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = source.read(64 * 1024)).isEmpty()) {
        // A short write cancels the SafeFile, so the target keeps its old contents.
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return false;
        }
    }
    // read returns empty both at the end of the file and on an error, so the source's error state
    // is checked before the target is committed.
    return source.error() == QFileDevice::NoError && target.commit();
}

} // namespace Scimport

namespace {

// Opens the database again after a replacement that did not happen; the
// caller tells the user the replacement failed, the log keeps why the
// database would not open.
void reopenDatabase()
{
    if (!Dbunit::QelDatabaseOpenDatabase())
        qCWarning(kelmora).noquote() << Database->LastError();
}

// Delegate that hands each row's painting to a callback.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    using Handler = std::function<void(QPainter *, const QRect &, int, QStyle::State)>;
    OwnerDrawDelegate(QObject *parent, Handler handler)
        : QStyledItemDelegate(parent), m_handler(std::move(handler))
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Saving and restoring the painter keeps the handler's pen and brush changes from reaching
        // the next line.
        painter->save();
        m_handler(painter, option.rect, index.row(), option.state);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every line is 18 pixels high and as wide as the rect the view offers.
        return {option.rect.width(), 18};
    }

private:
    Handler m_handler;
};

} // namespace

namespace Scimport {

bool CopyDataFiles(const QString &source, const QString &destination)
{
    // The loop goes on after a failed copy, so every file is tried and the result is false if any
    // one failed.
    bool ok = true;
    // Hidden files are copied and symlinks are skipped. The destination must end with a separator,
    // because the file name is appended directly.
    const auto files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &fi : files) {
        if (isArchive(fi))
            continue;
        makeWritable(fi.absoluteFilePath());
        if (!CopyDataFile(fi.absoluteFilePath(), destination + fi.fileName()))
            ok = false;
    }
    return ok;
}

bool DatabaseOpens(const QString &folder)
{
    QString error;
    // The error text is discarded; callers only need to know whether the database opens.
    return Backupdata::DatabaseOpens(folder + KelmoraBin, error);
}

namespace {

// A file of dat/ that stays with this installation, placed in the staged
// folder: a hard link where the file system allows, else a copy.
bool carryInto(const QString &from, const QString &to)
{
    // The old target is removed first, because link fails when the target name exists. A hard link
    // shares the file's data, and the copy covers file systems without links.
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return CopyDataFile(from, to);
}

} // namespace

ReplaceResult ReplaceDataFolder(const QString &staging, QString &keptFolder)
{
    // keptFolder is cleared first, so it is empty in every result except the one that fills it.
    keptFolder.clear();
    // Both checks come before anything is touched, so BadDatabase leaves dat/ and the open
    // database unchanged.
    if (!Backupdata::HoldsStartFiles(staging) || !DatabaseOpens(staging))
        return ReplaceResult::BadDatabase;
    const QString dat = Paths::DatDir();
    // The branch archives stay, and so do the mail settings when the staged
    // files bring none: they join the staged folder before it takes dat/'s place.
    const QString mail = QString::fromLatin1(MailSettingsFile);
    // This is decided before the loop, because the loop itself may place the mail file into the
    // staged folder.
    const bool keepMail = !QFileInfo::exists(staging + mail);
    const auto files = QDir(dat).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &fi : files) {
        // Failing to carry a file returns before the database is closed, so NotReplaced leaves
        // everything in use.
        if ((isArchive(fi) || (keepMail && fi.fileName() == mail)) &&
            !carryInto(fi.absoluteFilePath(), staging + fi.fileName()))
            return ReplaceResult::NotReplaced;
    }
    // When the close fails, the database is reopened so the program keeps working on the unchanged
    // dat/.
    if (!Dbunit::QelDatabaseCloseDatabase()) {
        reopenDatabase();
        return ReplaceResult::NotReplaced;
    }
    QString error;
    Backupdata::SwapOutcome outcome = Backupdata::SwapOutcome::Unchanged;
    // The outcome decides the message; the cause goes to the log.
    const bool swapped = Backupdata::SwapDataFolder(
        staging, dat,
        [](QString &openError) {
            if (Dbunit::QelDatabaseOpenDatabase())
                return true;
            openError = Database->LastError();
            return false;
        },
        error, &outcome, &keptFolder);
    if (!swapped)
        qCWarning(kelmora).noquote() << error;
    // outcome starts as Unchanged, so a swap that reports none maps to NotReplaced. Stranded
    // leaves the switch and reaches the final return, with keptFolder naming where the previous
    // data is.
    switch (outcome) {
    case Backupdata::SwapOutcome::Swapped:
        return ReplaceResult::Replaced;
    case Backupdata::SwapOutcome::Unchanged:
        return ReplaceResult::NotReplaced;
    case Backupdata::SwapOutcome::RolledBack:
        return ReplaceResult::RolledBack;
    case Backupdata::SwapOutcome::Stranded:
        break;
    }
    return ReplaceResult::Stranded;
}

void DrawListLine(QPainter *painter, const QRect &rect, const QString &text,
                  const QColor &background, const QColor &foreground)
{
    painter->fillRect(rect, background);
    painter->setPen(foreground);
    const QRect textRect = rect.adjusted(4, 0, 0, 0);
    // The text is elided to the width left after the 4-pixel indent.
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QColor BranchLineColor(int index, QStyle::State state)
{
    // Precedence runs selected-and-focused, then selected, then alternating rows. Row 0 takes
    // EvenRowColor and row 1 takes OddRowColor. The settings hold BGR values, which are converted
    // to QColor.
    if ((state & QStyle::State_Selected) && (state & QStyle::State_HasFocus))
        return Fjutil::BgrToColor(ColorSettings.FocusedColor);
    if (state & QStyle::State_Selected)
        return Fjutil::BgrToColor(ColorSettings.SelectedColor);
    return Fjutil::BgrToColor(index % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor);
}

void SetOwnerDraw(
    QListWidget *list,
    std::function<void(QPainter *, const QRect &, int index, QStyle::State state)> handler)
{
    // The delegate is parented to the list, so it lives as long as the list does.
    list->setItemDelegate(new OwnerDrawDelegate(list, std::move(handler)));
}

void SetBranchListDraw(QListWidget *list)
{
    SetOwnerDraw(list,
                 [list](QPainter *painter, const QRect &rect, int index, QStyle::State state) {
                     // Branch lines always use black text on the settings colour.
                     DrawListLine(painter, rect, list->item(index)->text(),
                                  BranchLineColor(index, state), Qt::black);
                 });
}

void SetLogListDraw(QListWidget *list)
{
    SetOwnerDraw(
        list, [list](QPainter *painter, const QRect &rect, int index, QStyle::State state) {
            // Log lines follow the list's own palette: highlight colours when selected, base and
            // text colours otherwise.
            const bool selected = state & QStyle::State_Selected;
            const QPalette &palette = list->palette();
            DrawListLine(painter, rect, list->item(index)->text(),
                         palette.color(selected ? QPalette::Highlight : QPalette::Base),
                         palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        });
}

} // namespace Scimport

TFrmImport::TFrmImport(QWidget *owner) : TWizardForm(owner), ui(std::make_unique<Ui::TFrmImport>())
{
    ui->setupUi(this);
    SetUpPages(ui->PCMain, ui->BtnBack, ui->BtnFore);
    connect(ui->BtnSansyo, &QPushButton::clicked, this, &TFrmImport::BtnSansyoClick);
    connect(ui->BtnRun, &QPushButton::clicked, this, &TFrmImport::BtnRunClick);
    connect(ui->BtnOther, &QPushButton::clicked, this, &TFrmImport::BtnOtherClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TFrmImport::BtnCloseClick);
    // Only the log list is owner-drawn; this wizard has no branch list.
    Scimport::SetLogListDraw(ui->LBLog);
    FormCreate();
    adjustSize();
    Sfirstboot::CenterInWorkArea(this);
}

TFrmImport::~TFrmImport() = default;

void TFrmImport::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ShowPage(0);
    UpdateButtons();
    SetGlyphs(ui->BtnSansyo, ui->BtnRun, ui->BtnOther, ui->BtnClose);
}

bool TFrmImport::CheckPage(int page)
{
    // Page 0 needs a path to an existing file. The summary label is filled only when it passes.
    if (page == 0) {
        const QString path = ui->EdtPath->text();
        if (path.isEmpty()) {
            MKCommon->InfoMsg(ui->LblMsg01->text());
            ui->EdtPath->setFocus();
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            MKCommon->InfoMsg(ui->LblMsg02->text());
            ui->EdtPath->setFocus();
            return false;
        }
        ui->LblTarget->setText(Sysutils::Format(ui->LblFormat01->text(), {path}));
        return true;
    }
    // As in the export, leaving the run page forward is allowed only once BtnRun has been disabled
    // by a run.
    if (page == 1)
        return !ui->BtnRun->isEnabled();
    return false;
}

void TFrmImport::FocusPage(int page)
{
    if (page == 0)
        ui->EdtPath->setFocus();
    else if (page == 1)
        ui->BtnRun->setFocus();
    else
        ui->BtnOther->setFocus();
}

void TFrmImport::AddLog(const QString &text)
{
    ui->LBLog->addItem(Era::FormatDateTime(ui->LblFormat02->text(), Clock::Now()) +
                       text);
    ui->LBLog->setCurrentRow(ui->LBLog->count() - 1);
    ui->LBLog->scrollToBottom();
}

void TFrmImport::BtnSansyoClick()
{
    const QString path = Seams::AskFile(
        this, {Seams::FileDialogKind::Open, QStringLiteral("ファイルを開く"), ui->EdtPath->text(),
               QStringLiteral("Kumora エクスポートファイル(*.qele)")});
    // A cancelled dialog returns an empty path and leaves the field unchanged.
    if (!path.isEmpty())
        ui->EdtPath->setText(path);
}

void TFrmImport::BtnRunClick()
{
    if (MKCommon->QueryMsg(ui->LblMsg03->text(), 1) != Seams::IdYes)
        return;
    // Back, Next and Run are disabled during the run. Only Next comes back afterwards, and
    // BtnOtherClick enables Run again.
    for (QPushButton *b : {ui->BtnBack, ui->BtnFore, ui->BtnRun})
        b->setEnabled(false);
    repaint();
    RunImport();
    ui->BtnFore->setEnabled(true);
}

void TFrmImport::RunImport()
{
    // The import folder lives for this run only and goes with its contents,
    // whatever the run's end.
    TTempFileManager importFolder;
    try {
        // This installation's name is read before dat/ can change, for comparison with the
        // imported name.
        const QString own = Sfirstboot::ReadTenpoName(Paths::DatDir());
        AddLog(ui->LblCaption01->text());
        // A chosen file in iotmp/ would go with the emptying of that folder.
        std::unique_ptr<QTemporaryDir> outside;
        QString copyError;
        // An empty path means the copy failed. outside holds any temporary folder the copy was
        // placed in, until the try block ends.
        const QString path =
            Backupdata::CopyOutOfProgramFolders(ui->EdtPath->text(), outside, copyError);
        if (path.isEmpty()) {
            AddLog(ui->LblCaption03->text());
            return;
        }
        importFolder.SetFolder(Paths::IoTmpDir());
        const QString folder = importFolder.GetFolder();
        AddLog(ui->LblCaption02->text());
        const bool unpacked =
            UnpackArchive(this, path.toUtf8().constData(), folder.toUtf8().constData(),
                          ui->LblCaption02->text().toUtf8().constData(), 0);
        // A partly unpacked file would replace whole data with a part of it.
        if (!ui->EdtPath->text().endsWith(QStringLiteral(".qele"), Qt::CaseInsensitive) ||
            !unpacked || !QFileInfo::exists(folder + KelmoraBin)) {
            AddLog(ui->LblCaption03->text());
            return;
        }
        AddLog(ui->LblCaption04->text());
        // The name comes from outside and names the branch's archive in dat/:
        // it must be a name the first start could have registered.
        const QString name = Sfirstboot::ReadTenpoName(folder);
        if (!Sfirstboot::IsBranchName(name)) {
            AddLog(ui->LblCaption05->text());
            return;
        }
        // Removing them also makes ReplaceDataFolder keep this installation's mail settings, since
        // the staged folder then holds none.
        QFile::remove(folder + QString::fromLatin1(Scimport::MailSettingsFile));
        // A matching name replaces this installation's data; any other name becomes or refreshes
        // an imported branch's archive.
        if (Branches::SameName(name, own))
            ReplaceOwnData(name, folder);
        else
            FileAsBranch(name, folder);
    } catch (const Exception &e) {
        AddLog(Sysutils::Format(ui->LblFormat05->text(), {e.Message()}));
    } catch (const std::exception &e) {
        AddLog(Sysutils::Format(ui->LblFormat05->text(), {QString::fromLocal8Bit(e.what())}));
    }
}

void TFrmImport::ReplaceOwnData(const QString &name, const QString &staging)
{
    // Nothing is changed unless the user confirms.
    if (MKCommon->QueryMsg(ui->LblCaption09->text(), 1) != Seams::IdYes)
        return;
    AddLog(Sysutils::Format(ui->LblFormat03->text(), {name}));
    QString kept;
    Scimport::ReplaceResult result;
    {
        // The wait cursor covers only the replacement, so it is gone before the result is logged.
        TWaitCursor busy;
        result = Scimport::ReplaceDataFolder(staging, kept);
    }
    const auto error = [this](const QString &text) {
        AddLog(Sysutils::Format(ui->LblFormat05->text(), {text}));
    };
    switch (result) {
    case Scimport::ReplaceResult::Replaced:
        AddLog(Sysutils::Format(ui->LblFormat04->text(), {name}));
        break;
    case Scimport::ReplaceResult::BadDatabase:
        error(ui->LblCaption10->text());
        break;
    case Scimport::ReplaceResult::NotReplaced:
        error(ui->LblCaption11->text());
        break;
    case Scimport::ReplaceResult::RolledBack:
        error(ui->LblCaption12->text());
        break;
    case Scimport::ReplaceResult::Stranded:
        // Only a stranded swap names a folder. It is shown with native separators so the user can
        // find the previous data.
        error(Sysutils::Format(ui->LblFormat06->text(), {QDir::toNativeSeparators(kept)}));
        break;
    }
}

void TFrmImport::FileAsBranch(const QString &name, const QString &staging)
{
    AddLog(Sysutils::Format(ui->LblFormat03->text(), {name}));
    // The whole staged folder, already without mail settings, is packed into the archive path that
    // Branches derives from the name.
    const bool packed = PackArchive(this, staging.toUtf8().constData(),
                                    Branches::Archive(name).toUtf8().constData(),
                                    ui->LblCaption07->text().toUtf8().constData(), 1);
    if (packed)
        AddLog(Sysutils::Format(ui->LblFormat04->text(), {name}));
    else
        AddLog(Sysutils::Format(ui->LblFormat05->text(), {ui->LblCaption13->text()}));
}

void TFrmImport::BtnOtherClick()
{
    // The log list and the path are cleared and Run is enabled, so another file can be imported
    // from page 0.
    ui->EdtPath->clear();
    ui->LblTarget->clear();
    ui->BtnRun->setEnabled(true);
    ui->LBLog->clear();
    ShowPage(0);
    UpdateButtons();
}

void TFrmImport::BtnCloseClick()
{
    close();
}

void ShowBranchImport(QWidget *owner)
{
    try {
        // Unlike the export and delete screens, this wizard has no list to fill before it runs.
        TFrmImport form(owner);
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}
