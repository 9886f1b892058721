// The seed database of a fresh data root opened for a benchmark.
#pragma once

#include "bench/BenchUtil.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"

namespace Bench {

// The seed database of a fresh data root in the folder, opened as Database,
// with the SQL library loaded. Ends the run when that fails.
inline void OpenSeedDatabase(const QTemporaryDir &dir)
{
    Must(UseDataRoot(dir), "data root");
    Dbunit::InitDatabase(dir.filePath(QStringLiteral("dat/kelmora.bin")));
    Must(Dbunit::QelDatabaseOpenDatabase(), "open");
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
}

inline void CloseSeedDatabase()
{
    Mkutil2::RSQDestroy();
    Dbunit::FreeDatabase();
}

// A staff member of the staff master benchmarks before their revision date:
// contracted from 2020-04-01, shift 1 Monday to Friday from 9:00 to 18:00,
// the reading repeating every furiganaGroups members.
inline TMHito StaffMember(int no, int furiganaGroups)
{
    TMHito h;
    TConfigHitoBuffer::ClearHito(h);
    h.HITO_NO = no;
    h.HITO_NAME = QStringLiteral("スタッフ%1").arg(no);
    h.FURIGANA = QStringLiteral("すたっふ%1").arg(no % furiganaGroups);
    h.KEIYAKU_SYMD = QStringLiteral("20200401");
    h.JikyuTime = {0, 500, 900, 1700, 2200, 2400};
    h.ShiftNo = {0, 1, 1, 1, 1, 1, 0};
    for (size_t d = 1; d <= 5; ++d) {
        h.UserTime[d].Start = QStringLiteral("0900");
        h.UserTime[d].End = QStringLiteral("1800");
    }
    return h;
}

} // namespace Bench
