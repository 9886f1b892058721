// The branch settings as the setting screens read, edit and write them: the
// basic settings, the staff master and its two settings dialogs (the
// hourly-wage time bands and the allowance names).
#pragma once

#include "foundation/Confcomm.h"

#include <QString>

#include <array>

namespace Confsettings {

// Reads the settings of the branch. False with the error text when the
// database fails; the defaults then stay.
[[nodiscard]] bool ReadSettings(TMSystem &system, QString &error);
// Adds the statements that store the edited settings. False with the error
// text when the database fails.
[[nodiscard]] bool WriteSettings(const TMSystem &old, const TMSystem &edited, TSqlStatements &sql,
                                 QString &error);

// A typed end of wage band `band` (1-5). False when it is no time, the ends
// then unchanged. A later band whose end is no longer after it is pushed to
// 2400.
bool CommitBandEnd(int band, const QString &typed, std::array<QString, 6> &ends,
                   const TMSystem &settings);

} // namespace Confsettings
