/*
 * A dialog that deletes the archive file of an imported branch the user picks and then refreshes
 * its list. FillBranches loads the display lines and their archive names into the list widget and
 * m_names, and drops the first entry of both so that each row of LBTenpo is also its index in
 * m_names. BtnDeleteClick maps the selected row back to an archive path, asks for confirmation,
 * removes the file and refills the list. ShowBranchDelete builds, fills and runs the dialog
 * modally, and shows any exception as an error message.
 */
#include "shell/Scdeldata.h"
#include "ui_Scdeldata.h"

#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"
#include "shell/Branches.h"
#include "shell/Scimport.h"
#include "shell/Sfirstboot.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>

#include <exception>

TFrmDelData::TFrmDelData(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmDelData>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->BtnDelete, &QPushButton::clicked, this, &TFrmDelData::BtnDeleteClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TFrmDelData::BtnCloseClick);
    FormCreate();
    adjustSize();
    Sfirstboot::CenterInWorkArea(this);
}

TFrmDelData::~TFrmDelData() = default;

void TFrmDelData::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnDelete->setIcon(Resbitmap::GlyphIcon(QStringLiteral("DELETE")));
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    Scimport::SetBranchListDraw(ui->LBTenpo);
}

void TFrmDelData::FillBranches()
{
    QStringList entries;
    Branches::List(entries, m_names);
    // The guard keeps removeFirst off an empty list. Trimming both lists together keeps row and
    // name aligned.
    if (!entries.isEmpty()) {
        entries.removeFirst();
        m_names.removeFirst();
    }
    ui->LBTenpo->clear();
    ui->LBTenpo->addItems(entries);
    // No line starts out chosen, so Delete does nothing until the user picks one.
    ui->LBTenpo->setCurrentItem(nullptr);
}

void TFrmDelData::BtnDeleteClick()
{
    const QListWidgetItem *item = ui->LBTenpo->currentItem();
    // A current item can exist while it is deselected, so both conditions are tested.
    if (!item || !item->isSelected())
        return;
    const int row = ui->LBTenpo->row(item);
    const QString path = Branches::Archive(m_names.value(row));
    if (MKCommon->QueryMsg(Sysutils::Format(ui->LblMsg01->text(), {item->text()}), 2) !=
        Seams::IdYes)
        return;
    TWaitCursor busy;
    repaint();
    // Owner write permission is added first, so a read-only archive is not kept back by that
    // attribute alone.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    // A file that stays is not reported: the refilled list still shows it.
    QFile::remove(path);
    Waitcursor::Pause(1000);
    // Refilling the list shows the outcome, including a file that stayed.
    FillBranches();
}

void TFrmDelData::BtnCloseClick()
{
    close();
}

void ShowBranchDelete(QWidget *owner)
{
    // Exceptions from construction or from filling the list are caught here as well as those from
    // the modal run.
    try {
        TFrmDelData form(owner);
        form.FillBranches();
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}
