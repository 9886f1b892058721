// Number and text conversions with the rules the stored data was written under.
#pragma once

#include <QString>
#include <QStringView>
#include <QVariantList>

// Number and text conversions with the rules the stored data was written
// under: integers may have leading blanks and a sign, nothing after the digits.
namespace Sysutils {

bool TryStrToInt(QStringView text, int &value);
int StrToIntDef(QStringView text, int defaultValue);
// Removes blanks and control characters at both ends.
QString Trim(QStringView text);

// printf-style filling of a format text, as the message and SQL templates are
// written: %d (with flags, width and precision such as %4.4d or %-3d), %s (with
// a width) and %% are filled from the values in order. A conversion without a
// value, or any other letter, stays as it stands: a template can never read
// more values than it is given.
// With integersOnly, %s stays as it stands too (for caption texts that must
// take numbers only).
QString Format(const QString &format, const QVariantList &values, bool integersOnly = false);

} // namespace Sysutils
