// The staff master's window for 1000 staff of five revisions each: from
// opening to its first painted frame, against the loads it needs (the masters,
// the staff list and one revision list) alone in the same run; and choosing
// another member, against that member's revision list alone.

#include "bench/BenchDatabase.h"
#include "bench/BenchUtil.h"
#include "foundation/Confcomm.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "foundation/Resbitmap.h"
#include "masters/Confhito.h"
#include "platform/Paths.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each revision of a member is a separate row in the revision table, so the list built below holds
// StaffCount staff rows and StaffCount times Revisions revision rows, 1000 and 5000 here.
constexpr int StaffCount = 1000;
constexpr int Revisions = 5;

// Builds every insert first and runs the whole list in one transaction, so a failure leaves no
// half-filled master and stops the run through Bench::Must.
void addStaff()
{
    TSqlStatements batch;
    for (int no = 1; no <= StaffCount; ++no) {
        // One record is reused for the staff row and all its revisions, so they differ only in
        // YYYYMMDD, which is set from r on each pass.
        TMHito h = Bench::StaffMember(no, 89);
        batch << TConfigHitoBuffer::BuildSqlInsHito(h);
        for (int r = 0; r < Revisions; ++r) {
            h.YYYYMMDD = QStringLiteral("%10401").arg(2020 + r);
            batch << TConfigHitoBuffer::BuildSqlInsRireki(h);
        }
    }
    QString error;
    Bench::Must(Fjutil::ExecuteSQLListTrans(batch, error), "filling the staff");
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so that windows can be shown and painted with no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!Bench::UseDataRoot(dir))
        return 1;
    // The program's seed data folder, as a first start leaves it.
    const QString seed = QCoreApplication::applicationDirPath() + QStringLiteral("/seed/dat/");
    // Copies the seed data folder into the data root, so the program starts from the same files as
    // on a first start.
    for (const QString &f : QDir(seed).entryList(QDir::Files))
        QFile::copy(seed + f, Paths::DatDir() + f);
    // Units, program settings, query texts and bitmaps are set up before the database is opened,
    // and addStaff needs that open database.
    Startup::InitUnits();
    Startup::OpenProgramIni();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Resbitmap::RSBCreate();
    Bench::Must(Dbunit::QelDatabaseOpenDatabase(), "open");
    Confcomm::DefaultColorSettings(ColorSettings);
    addStaff();

    // Each time starts at 1e300, so the first min takes the measured value.
    double loadsMs = 1e300, openMs = 1e300, rirekiMs = 1e300, chooseMs = 1e300;
    // The window and the loads alone alternate over three rounds of one run each, and only the
    // best of each is kept.
    for (int round = 0; round < 3; ++round) {
        loadsMs = std::min(loadsMs, Bench::BestMs(1, [] {
                               QString error;
                               ConfigHitoBuffer->Open();
                               Bench::Must(ConfigHitoBuffer->LoadMasters(error), "masters");
                               Bench::Must(ConfigHitoBuffer->LoadPreviewList(error), "staff");
                               ConfigHitoBuffer->FilterPreviewList(11);
                               Bench::Must(ConfigHitoBuffer->LoadRirekiList(0, error), "history");
                               ConfigHitoBuffer->Close();
                           }));
        openMs = std::min(openMs, Bench::BestMs(1, [] {
                              // The window is shown and processEvents lets it paint its first
                              // frame inside the timed call.
                              Confhito::RunWithBuffer(nullptr, [] {
                                  TconfhitoForm form(nullptr);
                                  form.show();
                                  QApplication::processEvents();
                              });
                          }));
    }
    Bench::Report("staff master to its first frame", openMs, "the loads it needs", loadsMs, 2.0);

    Confhito::RunWithBuffer(nullptr, [&] {
        TconfhitoForm form(nullptr);
        form.show();
        QApplication::processEvents();
        // Checks that the list holds all 1000 staff before members are chosen from it.
        Bench::Must(ConfigHitoBuffer->GetPreviewCount() == StaffCount, "the staff list");
        auto *grid = form.findChild<TMoreStringGrid *>(QStringLiteral("GridMain"));
        int row = 1;
        for (int round = 0; round < 5; ++round) {
            rirekiMs =
                std::min(rirekiMs, Bench::BestMs(3, [] {
                             QString error;
                             Bench::Must(ConfigHitoBuffer->LoadRirekiList(500, error), "history");
                         }));
            chooseMs = std::min(chooseMs, Bench::BestMs(3, [&] {
                                    // Steps through the rows and wraps back: row 1 becomes 2, and
                                    // row 1000 becomes 1. Each click therefore picks a member
                                    // other than the one before.
                                    row = row % StaffCount + 1;
                                    grid->FocusCell(0, row);
                                    form.GridMainClick();
                                    QApplication::processEvents();
                                }));
        }
    });
    Bench::Report("choosing another member", chooseMs, "LoadRirekiList alone", rirekiMs, 3.0);

    Startup::Shutdown();
    Startup::FreeUnits();
    return 0;
}
