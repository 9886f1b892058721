// A small window host for the plan screen's staff month view on the fixture
// shop of the tests, with a few planned days, for looking at it on a display.

#include "../PlanFixture.h"

#include "foundation/Confcomm.h"
#include "planning/Khitokeikaku.h"
#include "planning/Sckeikaku.h"
#include "planning/Scshift.h"
#include "ui_Sckeikaku.h"
#include "ui_Scshift.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

namespace {

class Host : public PlanTest {
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        Confcomm::DefaultColorSettings(ColorSettings);
        Khitokeikaku::CreatePalette();
        loadSeptember();
        ConfigBuffer->WeekEndDay = 1;
        ConfigBuffer->HolidayWarnCount = 8;
        for (int d = 1; d <= 30; ++d)
            if (d % 7 != 3 && d % 7 != 4)
                (void)rules().ApplyShiftToDay(1, d, d % 3 ? Regi : Shina, d % 5 ? Day : Late);
        (void)rules().ApplyShiftToDay(1, 10, Regi, PaidLeave);
    }
    void stop()
    {
        Khitokeikaku::FreePalette();
        TearDown();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Host host;
    host.start();
    int result = 0;
    {
        TFrmKeikaku frame;
        frame.resize(1250, 800);
        frame.DayIndex = 8;
        QTimer::singleShot(100, &frame, [&frame] {
            TFrmShift *shift = frame.ShiftView();
            for (int r = 1; r < shift->Form()->MSMain->RowCount(); ++r)
                if (shift->StaffOfRow(r) == 1)
                    shift->Form()->MSMain->FocusCell(8, r, true);
            frame.Form()->SbtnSchitom->click();
        });
        result = frame.exec();
    }
    host.stop();
    return result;
}
