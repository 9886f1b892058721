/*
 * Shows the branch data menu, a painted menu form whose items open the import, export and removal
 * of branch data; item 40 closes it. After an import or a removal, the menu window's branch list
 * is filled again, as the archives in dat/ may have changed.
 */
#include "shell/Calendar4.h"
#include "ui_Calendar4.h"

#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "shell/Scdeldata.h"
#include "shell/Scexport.h"
#include "shell/Scimport.h"

TFrmCalendar4::TFrmCalendar4(QWidget *owner)
    : TPaintedMenuForm(owner), ui(std::make_unique<Ui::TFrmCalendar4>())
{
    ui->setupUi(this);
    SetUpMenu({ui->StbInfo1, ui->StbInfo2});
    FormCreate();
}

TFrmCalendar4::~TFrmCalendar4() = default;

void TFrmCalendar4::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    // Each pair joins an item number to its caption; icons are named ICO4 followed by number - 40,
    // so item 43 uses ICO43.
    const QList<QPair<int, QLabel *>> captions = {{41, ui->LblDispArray4}, {42, ui->LblDispArray5},
                                                  {43, ui->LblDispArray2}, {40, ui->LblDispArray1},
                                                  {44, ui->LblDispArray3}, {45, ui->LblDispArray6}};
    LoadItems(QStringLiteral("ICO4"), 40, captions);
    // Items 44 and 45 get a caption and an icon but stay hidden.
    ui->PaintBox44->hide();
    ui->PaintBox45->hide();
    m_menu->SetAction(40, [this] { close(); });
    // Import and removal change the archives in dat/: the menu window's
    // branch list follows them.
    m_menu->SetAction(41, [this] {
        ShowBranchImport(this);
        if (FrmCalendar)
            FrmCalendar->RefillBranchList();
    });
    m_menu->SetAction(42, [this] { ShowBranchExport(this); });
    m_menu->SetAction(43, [this] {
        ShowBranchDelete(this);
        if (FrmCalendar)
            FrmCalendar->RefillBranchList();
    });
}

void ShowBranchDataMenu(QWidget *owner)
{
    // The form runs through TPaintedMenuForm::Run with this window as its owner.
    TPaintedMenuForm::Run<TFrmCalendar4>(owner);
}
