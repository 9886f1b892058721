// The staff master's notice of working conditions: the exchange file handed to
// the notice library and the notice texts kept with each staff member.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Masters.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TCustomIniFile;

namespace Confnotice {

// The notice library's entry: owner, blank mode, zero-terminated UTF-8 path.
using TNoticeCall = std::function<int(void *, int, const char *)>;
// Replaces the library call (tests); empty: the library again.
void SetNoticeCall(TNoticeCall call);

// The stored notice text of the member (empty when none). False with the
// error text when it cannot be read.
[[nodiscard]] bool LoadNoticeData(const TMHito &hito, QString &text, QString &error);
// Stores the text (empty as NULL). False with the error text.
[[nodiscard]] bool SaveNoticeData(const TMHito &hito, const QString &text, QString &error);
// Writes the sections "STAFF" and "SYSTEM" of the member's record.
void WriteNoticeIni(TCustomIniFile &ini, const TMHito &hito, const TMSystem &system,
                    const QList<TMShift> &shifts);
// The exchange file's text without "STAFF" and "SYSTEM", every other section kept.
QString NoticeTextOf(const QString &fileText);

// The whole exchange for the member: loads the stored text, writes a private
// temporary exchange file under the data root's tmp folder, calls the library
// and stores what comes back. A failed save asks whether to try again. The
// file is removed on every path. False when the exchange could not start or
// the text was not stored; every error has been shown.
bool OpenNotice(QWidget *owner, const TMHito &hito, const TMSystem &system,
                const QList<TMShift> &shifts);

} // namespace Confnotice
