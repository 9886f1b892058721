/*
 * Shows the maintenance menu, a painted menu form whose items run the backup and the restore of
 * the data and open the clearing of old data; item 50 closes it. Backup and restore go through
 * FrmCalendar, the menu window, which does the work and reports on it.
 */
#include "shell/Calendar5.h"
#include "ui_Calendar5.h"

#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"
#include "shell/Calendar.h"
#include "shell/Confdeldata.h"
#include "shell/Paintmenu.h"

TFrmCalendar5::TFrmCalendar5(QWidget *owner)
    : TPaintedMenuForm(owner), ui(std::make_unique<Ui::TFrmCalendar5>())
{
    ui->setupUi(this);
    SetUpMenu({ui->StbInfo1, ui->StbInfo2});
    FormCreate();
}

TFrmCalendar5::~TFrmCalendar5() = default;

void TFrmCalendar5::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    const QList<QPair<int, QLabel *>> captions = {{51, ui->LblDispArray2},
                                                  {52, ui->LblDispArray3},
                                                  {53, ui->LblDispArray4},
                                                  {50, ui->LblDispArray1}};
    // Item 51 uses the icon ICO51, since each name is ICO5 followed by number - 50.
    LoadItems(QStringLiteral("ICO5"), 50, captions);
    m_menu->SetAction(50, [this] { close(); });
    // An error must not leave the item's handler: it is shown here.
    auto guarded = [](const std::function<void()> &action) {
        // The action is copied into the handler; only Exception is caught, and other exceptions
        // pass on.
        return [action] {
            try {
                action();
            } catch (const Exception &e) {
                MKCommon->ErrorMsg(e.Message());
            }
        };
    };
    m_menu->SetAction(51, guarded([] { FrmCalendar->BackupData(); }));
    m_menu->SetAction(52, guarded([] {
                          FrmCalendar->RestoreData();
                          // The restored folder may hold other branch archives.
                          FrmCalendar->RefillBranchList();
                      }));
    m_menu->SetAction(53, [this] { ShowClearOldData(this); });
}

void ShowMaintenanceMenu(QWidget *owner)
{
    TPaintedMenuForm::Run<TFrmCalendar5>(owner);
}
