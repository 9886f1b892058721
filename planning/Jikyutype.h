#pragma once

#include <QString>

// The name of a day's hourly-wage type (0 weekday, 1 and 2 the holiday
// rates): "平日", "休日1", "休日2" short, "平日単価", "休日単価1", "休日単価2"
// long; "？？" for any other value. Shared by the plan views and the results.
QString GetJikyuTypeName(int type, bool longForm);
