// The seed database of a fresh data root opened for a benchmark.
#pragma once

#include "bench/BenchUtil.h"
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

} // namespace Bench
