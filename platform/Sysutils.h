#pragma once

#include <QString>
#include <QStringView>

// Number and text conversions with the rules the stored data was written
// under: integers may have leading blanks and a sign, nothing after the digits.
namespace Sysutils {

bool TryStrToInt(QStringView text, int &value);
int StrToIntDef(QStringView text, int defaultValue);
// Removes blanks and control characters at both ends.
QString Trim(QStringView text);

} // namespace Sysutils
