#pragma once

#include <QString>

class TRecordSet;

// The display colours of the grids and lists, as 0x00BBGGRR values (red in the
// low byte), read once at login from the colour rows of M_SYSTEM.
struct TColorSettings {
    int EvenRowColor;
    int FixedColor;
    int FocusedColor;
    int InputColor;
    int DisabledColor;
    int OddRowColor;
    int SelectedColor;
    int ClosedDayColor;
    int Color20009;
    int PlanColor1;
    int PlanColor2;
    int Color20012;
    int WarningColor;
    int MarkColor1;
    int MarkColor2;
    int Color20016;
    int DayColor0;
    int DayColor1;
    int DayColor2;
    int WeekdayHeadColor;
    int SaturdayHeadColor;
    int SundayHeadColor;
};

extern TColorSettings ColorSettings;

namespace Confcomm {

// ===== section: colours and start-up password =====

void DefaultColorSettings(TColorSettings &colors);
// Overwrites the colours named by the rows 20001-20019 found; false with the
// error text when the query or a value fails (the colours read so far stay).
bool ReadColorSettings(TRecordSet &rs, TColorSettings &colors, QString &error);

// The start-up password file dat/setting2.bin: a packed text list whose first
// line is the stored password. It is kept as a salted slow hash; an empty
// line means that no password is set.
bool ReadPassword(QString &stored, QString &error);
// Stores the password (hashed; the empty text as "no password").
bool WritePassword(const QString &password, QString &error);
// True when the typed text opens the stored password. A stored value that is
// not a hash (a file of an older installation holding the password itself)
// is compared exactly.
bool PasswordMatches(const QString &stored, const QString &typed);
QString PasswordFilePath();

// ===== end of section: colours and start-up password =====

// ===== section: master-data access, system values =====

// ===== end of section: master-data access, system values =====

} // namespace Confcomm
