/*
 * An export wizard that writes one branch of the branch list to a .qele file. On page 0 the user
 * picks a branch and a path, and CheckPage validates the path and rewrites it with the export
 * extension. Page 1 runs the export. Row 0 is this installation: it is exported by closing the
 * database, staging a copy of dat/ without archives or mail settings in iotmp/, packing that copy
 * and then reopening the database. Any other row is exported by copying its archive file
 * unchanged. m_names holds one archive name per row of LBTenpo, in the same order.
 */
#include "shell/Scexport.h"
#include "ui_Scexport.h"

#include "backup/backupimp.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"
#include "shell/Branches.h"
#include "shell/Scimport.h"
#include "shell/Sfirstboot.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QThread>

#include <exception>

namespace {

} // namespace

namespace Scexport {

// Both sides are canonicalised, which resolves symlinks and "..". A folder that does not exist has
// an empty canonical path and is never matched. Adding "/" to the root keeps "/x/dat2" from
// matching "/x/dat", while "/x/dat" and "/x/dat/sub" both match.
bool IsProgramFolder(const QString &folder)
{
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString &own : {Paths::DatDir(), Paths::IoTmpDir(), Paths::TmpDir()}) {
        const QString root = QFileInfo(own).canonicalFilePath();
        if (!root.isEmpty() && (target == root || target.startsWith(root + u'/')))
            return true;
    }
    return false;
}

QString WithExportExtension(const QString &path)
{
    // Only a dot after the last separator counts as an extension, so "/a.b/c" becomes
    // "/a.b/c.qele" and "/x/y.txt" becomes "/x/y.qele". Converting the separators keeps the string
    // length, so the two positions can be compared.
    const qsizetype slash = QDir::fromNativeSeparators(path).lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path) + QStringLiteral(".qele");
}

} // namespace Scexport

TFrmExport::TFrmExport(QWidget *owner) : TWizardForm(owner), ui(std::make_unique<Ui::TFrmExport>())
{
    ui->setupUi(this);
    // The base wizard takes the page control and the Back and Next buttons from here.
    SetUpPages(ui->PCMain, ui->BtnBack, ui->BtnFore);
    connect(ui->BtnSansyo, &QPushButton::clicked, this, &TFrmExport::BtnSansyoClick);
    connect(ui->BtnRun, &QPushButton::clicked, this, &TFrmExport::BtnRunClick);
    connect(ui->BtnOther, &QPushButton::clicked, this, &TFrmExport::BtnOtherClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TFrmExport::BtnCloseClick);
    Scimport::SetBranchListDraw(ui->LBTenpo);
    Scimport::SetLogListDraw(ui->LBLog);
    FormCreate();
    adjustSize();
    Sfirstboot::CenterInWorkArea(this);
}

TFrmExport::~TFrmExport() = default;

void TFrmExport::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ShowPage(0);
    UpdateButtons();
    SetGlyphs(ui->BtnSansyo, ui->BtnRun, ui->BtnOther, ui->BtnClose);
}

// The list is not trimmed here: row 0 stays this installation, which BtnRunClick relies on to
// choose the own-data export.
void TFrmExport::FillBranches()
{
    QStringList entries;
    Branches::List(entries, m_names);
    ui->LBTenpo->clear();
    ui->LBTenpo->addItems(entries);
    ui->LBTenpo->setCurrentItem(nullptr);
}

int TFrmExport::ChosenBranch() const
{
    const QListWidgetItem *item = ui->LBTenpo->currentItem();
    // Returns -1 when no line is current or the current line is deselected.
    return item && item->isSelected() ? ui->LBTenpo->row(item) : -1;
}

bool TFrmExport::CheckPage(int page)
{
    // Moving on from the run page is allowed only after a run has started, because BtnRunClick
    // disables BtnRun and nothing but BtnOtherClick enables it again.
    if (page == 1)
        return !ui->BtnRun->isEnabled();
    if (page != 0)
        return false;
    // The checks run in order: branch chosen, path given, folder exists, file name not blank,
    // folder not one of the program's own. The first one that fails shows its message and stops.
    if (ChosenBranch() < 0) {
        MKCommon->InfoMsg(ui->LblMsg01->text());
        ui->LBTenpo->setFocus();
        return false;
    }
    const auto refuse = [this](QLabel *message) {
        MKCommon->InfoMsg(message->text());
        ui->EdtPath->setFocus();
        return false;
    };
    const QString path = ui->EdtPath->text();
    if (path.isEmpty())
        return refuse(ui->LblMsg02);
    const qsizetype slash = QDir::fromNativeSeparators(path).lastIndexOf(u'/');
    // The folder keeps its trailing separator. With no separator, slash is -1 and the folder is
    // empty, so "out.qele" is refused with LblMsg03. For "/x/", the folder is "/x/" and the name
    // is empty, so it is refused with LblMsg04.
    const QString folder = path.left(slash + 1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return refuse(ui->LblMsg03);
    if (path.mid(slash + 1).trimmed().isEmpty())
        return refuse(ui->LblMsg04);
    // The export packs dat/; a file written there would be packed into the
    // next export, and the working folders are emptied by the program.
    if (Scexport::IsProgramFolder(folder))
        return refuse(ui->LblMsg06);
    const QString target = Scexport::WithExportExtension(path);
    // Writing the normalised path back means the run and the summary label both use the .qele
    // name.
    ui->EdtPath->setText(target);
    ui->LblTarget->setText(Sysutils::Format(ui->LblFormat01->text(), {target}));
    return true;
}

void TFrmExport::FocusPage(int page)
{
    if (page == 0)
        ui->LBTenpo->setFocus();
    else if (page == 1)
        ui->BtnRun->setFocus();
    else
        ui->BtnOther->setFocus();
}

void TFrmExport::AddLog(const QString &text)
{
    // Each log line starts with the current time in the format given by LblFormat02's text. The
    // new last line is selected and scrolled into view.
    ui->LBLog->addItem(Era::FormatDateTime(ui->LblFormat02->text(), Clock::Now()) +
                       text);
    ui->LBLog->setCurrentRow(ui->LBLog->count() - 1);
    ui->LBLog->scrollToBottom();
}

void TFrmExport::BtnSansyoClick()
{
    // On first use, the dialog starts at the home folder with LblCaption01's text as the file
    // name. After that it starts from the last chosen path.
    if (m_dialogFileName.isEmpty())
        m_dialogFileName = QDir::home().filePath(ui->LblCaption01->text());
    const QString path = Seams::AskFile(
        this, {Seams::FileDialogKind::Save, QStringLiteral("名前を付けて保存"), m_dialogFileName,
               QStringLiteral("Kumora エクスポートファイル(*.qele)")});
    if (path.isEmpty())
        return;
    // The chosen name is normalised to .qele and remembered for the next time the dialog opens.
    m_dialogFileName = Scexport::WithExportExtension(path);
    ui->EdtPath->setText(m_dialogFileName);
}

void TFrmExport::BtnRunClick()
{
    if (MKCommon->QueryMsg(ui->LblMsg05->text(), 1) != Seams::IdYes)
        return;
    // Back, Next and Run are disabled for the run, so it cannot be started twice or left while it
    // is running.
    for (QPushButton *b : {ui->BtnBack, ui->BtnFore, ui->BtnRun})
        b->setEnabled(false);
    // The repaint shows the disabled buttons before the synchronous work begins.
    repaint();
    if (ChosenBranch() == 0)
        ExportOwnBranch();
    else
        ExportImportedBranch();
    // Only Next comes back. Run stays disabled, which is what lets CheckPage(1) pass.
    ui->BtnFore->setEnabled(true);
}

void TFrmExport::ExportOwnBranch()
{
    const QString display = ui->LBTenpo->item(0)->text();
    // Set before the close attempt, so the database is reopened even when the close fails and
    // throws.
    bool closed = false;
    QString error;
    try {
        // The staging folder goes with its copies when the run ends.
        TTempFileManager staging;
        bool staged = false;
        {
            TWaitCursor busy;
            closed = true;
            // A database that cannot be packed would leave older data in
            // kelmora.bin than the user sees: that is no export.
            if (!Dbunit::QelDatabaseCloseDatabase())
                throw Exception(Database->LastError());
            AddLog(ui->LblCaption02->text());
            Waitcursor::Pause(800);
            AddLog(Sysutils::Format(ui->LblFormat03->text(), {display}));
            // The export is made from a copy of dat/ without the mail settings,
            // which hold this installation's SMTP credentials.
            staging.SetFolder(Paths::IoTmpDir());
            // CopyDataFiles leaves out the branch archives (*.qel), so only this installation's
            // own files are packed.
            staged = Scimport::CopyDataFiles(Paths::DatDir(), staging.GetFolder());
            QFile::remove(staging.GetFolder() + QString::fromLatin1(Scimport::MailSettingsFile));
        }
        // Packing happens only when every file was staged. It runs after the wait cursor's block
        // has ended.
        const bool ok = staged && DoBackupExport(this, staging.GetFolder().toUtf8().constData(),
                                                 ui->EdtPath->text().toUtf8().constData());
        if (ok) {
            Waitcursor::Pause(1500);
            AddLog(Sysutils::Format(ui->LblFormat05->text(), {display}));
        } else {
            AddLog(ui->LblCaption03->text());
        }
    } catch (const Exception &e) {
        // error stays null when no exception occurs. isNull, not isEmpty, tells that case apart
        // from an exception with an empty message.
        error = e.Message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    QString reopenError;
    // The reopen sits outside the try block, so it runs after a success, a failed pack or an
    // exception alike.
    if (closed && !Branches::Reopen(reopenError))
        MKCommon->ErrorMsg(reopenError);
    if (!error.isNull())
        AddLog(Sysutils::Format(ui->LblFormat06->text(), {error}));
}

// The archive of an imported branch is copied as is to the chosen path. A missing archive is
// logged with LblFormat04, not treated as an error.
void TFrmExport::ExportImportedBranch()
{
    try {
        TWaitCursor busy;
        const int row = ChosenBranch();
        const QString display = ui->LBTenpo->item(row)->text();
        AddLog(ui->LblCaption02->text());
        const QString source = Branches::Archive(m_names.value(row));
        Waitcursor::Pause(800);
        AddLog(Sysutils::Format(ui->LblFormat03->text(), {display}));
        if (!QFileInfo(source).isFile()) {
            AddLog(Sysutils::Format(ui->LblFormat04->text(), {display}));
        } else if (Scimport::CopyDataFile(source, ui->EdtPath->text())) {
            Waitcursor::Pause(1500);
            AddLog(Sysutils::Format(ui->LblFormat05->text(), {display}));
        } else {
            AddLog(ui->LblCaption03->text());
        }
    } catch (const Exception &e) {
        AddLog(Sysutils::Format(ui->LblFormat06->text(), {e.Message()}));
    } catch (const std::exception &e) {
        AddLog(Sysutils::Format(ui->LblFormat06->text(), {QString::fromLocal8Bit(e.what())}));
    }
}

void TFrmExport::BtnOtherClick()
{
    // Resets the wizard for another export: Run is enabled again and no branch is chosen. m_names
    // and the remembered dialog path are kept.
    ui->EdtPath->clear();
    ui->LblTarget->clear();
    ui->BtnRun->setEnabled(true);
    ui->LBLog->clear();
    ui->LBTenpo->clearSelection();
    ui->LBTenpo->setCurrentItem(nullptr);
    ShowPage(0);
    UpdateButtons();
}

void TFrmExport::BtnCloseClick()
{
    close();
}

void ShowBranchExport(QWidget *owner)
{
    // Construction and filling happen inside the try block, so their exceptions are reported the
    // same way as those from the run.
    try {
        TFrmExport form(owner);
        form.FillBranches();
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}
