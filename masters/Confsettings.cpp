/*
 * Reads and writes the branch settings through Confcomm on a record set over Database, turning a
 * thrown Exception into error text. Also checks the typed ends of the wage bands.
 */
#include "masters/Confsettings.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "platform/Exception.h"

namespace Confsettings {

bool ReadSettings(TMSystem &system, QString &error)
{
    try {
        TRecordSet rs(Database);
        return Confcomm::ReadSystem(rs, system, error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

bool WriteSettings(const TMSystem &old, const TMSystem &edited, TSqlStatements &sql,
                   QString &error)
{
    try {
        TRecordSet rs(Database);
        return Confcomm::WriteSystem(rs, old, edited, sql, error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

// Take band 2 with ends[0] "0900" and typed "1000": the bounds are 0900 and 2400, and ends[1]
// becomes "1000". When ends[2] is no number or is not above 1000, ends[2] to ends[5] become
// "2400".
bool CommitBandEnd(int band, const QString &typed, std::array<QString, 6> &ends,
                   const TMSystem &settings)
{
    const QString min = band == 1 ? QStringLiteral("0000") : ends[band - 2];
    const QString max = QStringLiteral("2400");
    const QString value = Fjutil::NormalizeTimeInput(
        Fjutil::RoundTimeText(Fjutil::NormalizeTimeInput(typed, min, max), settings.RoundEndUp,
                              settings.RoundMinutes),
        min, max);
    if (value.isEmpty())
        return false;
    ends[band - 1] = value;
    bool ok = false;
    const int next = ends[band].toInt(&ok);
    if (value.toInt() >= (ok ? next : -1))
        for (int b = band; b < 6; ++b)
            ends[b] = max;
    return true;
}

} // namespace Confsettings
