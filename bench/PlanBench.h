// The start-up of the plan screen benchmarks.
#pragma once

// The start-up of the plan screen benchmarks: a data root with the seed
// database, the services of the plan screens in their start-up order, and an
// exec that fills the shop inside one transaction.

#include "bench/BenchUtil.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Captions.h"
#include "foundation/Mkutil2.h"
#include "foundation/Mkutil3.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QTemporaryDir>

namespace Bench {

// False when the data root could not be made.
inline bool StartPlanning(QTemporaryDir &dir)
{
    if (!UseDataRoot(dir))
        return false;
    Seams::SetMessageResponder([](const Seams::Message &) { return int(Seams::IdYes); });
    Mkcomm::InitMKCommon();
    Mkutil3::InitKickAndKill();
    Dbunit::InitDatabase(Paths::DatDir() + QStringLiteral("kelmora.bin"));
    Must(Dbunit::QelDatabaseOpenDatabase(), "opening the database");
    Fjutil::InitFJUtilCaptions();
    Mkcommc::InitCaptionManager();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Confcomm::DefaultColorSettings(ColorSettings);
    Databuf::InitQelDataBuffer();
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Confbuf::InitConfigBuffer();
    Kkeikakucomm::InitKkeikakucomm();
    CurrentDataFolder = Paths::DatDir();
    return true;
}

} // namespace Bench
