// The message helper (TMKCommon): message boxes, single-instance check, version texts.
#pragma once

#include <QString>

#include "foundation/Datamsg.h"

// TMKCommon: message boxes, single-instance check, version and text helpers.

// ===== section: message helper =====

#include <QDate>

#include <memory>
#include <vector>

class QLineEdit;
class QLocalServer;
class TStringGrid;
class QLockFile;
class QWidget;

// The one object through which the program shows its message boxes and
// questions; it also keeps the single-instance check of the start-up, the
// version texts and a few text, date, input and mail-syntax helpers.
class TWaitCursor;

class TMKCommon : public TDataMessages {
public:
    TMKCommon();
    virtual ~TMKCommon();
    TMKCommon(const TMKCommon &) = delete;
    TMKCommon &operator=(const TMKCommon &) = delete;

    // Message boxes, modal and on top of every window. They return the button
    // pressed: Seams::IdOk for the first three; IdYes or IdNo for QueryMsg;
    // IdYes, IdNo or IdCancel (also Esc and the close box) for QueryMsgEx.
    int InfoMsg(const QString &text) override;
    int ErrorMsg(const QString &text) override;
    int StopMsg(const QString &text);
    // Type 1 makes Yes the default button, any other type No.
    int QueryMsg(const QString &text, int type) override;
    void SetBusy(bool busy) override;
    // Type 1: Yes is the default, type 2: No, any other type: Cancel.
    int QueryMsgEx(const QString &text, int type);

    // Single instance. True for the first instance of a data root (and for an
    // empty name); a second instance asks the first one to restore and raise
    // its window and gets false.
    bool DualBootCheck(const QString &name);
    // Stops answering later instances.
    void CanBoot();

    // The build's version texts: 0 CompanyName, 1 FileDescription,
    // 2 FileVersion, 3 InternalName, 4 LegalCopyright, 5 OriginalFilename,
    // 6 ProductName, 7 ProductVersion; empty for any other index.
    QString GetVersionInfo(int index) const;
    QString GetVersion() const;

    // yyyymmdd[hhnn[ss]] with separators; the characters are copied unchecked.
    QString YYYYMMDDSep(const QString &text) const;
    QString YYYYMMDDHHNNSSSep(const QString &text) const;
    QString YYYYMMDDHHNNSep(const QString &text) const;
    // The first n Shift-JIS bytes of the text, without cutting a double-byte
    // character in half.
    QString CutString(const QString &text, int n) const;
    QDate FirstDay(const QDate &date) const;
    QDate LastDay(const QDate &date) const;

    // Input filter of edit boxes: SetCheckEdit when the box is entered,
    // CheckEdit on each change. With allow, only characters of the set may be
    // typed; without, none of them. A violating change is taken back.
    void SetCheckEdit(QLineEdit *edit);
    void CheckEdit(QLineEdit *edit, const QString &chars, bool allow);

    // True for the empty text or an address local@host.
    bool MailAddressCheck(const QString &address) const;
    // True for a host name of dotted labels, a dotted IPv4 address or "localhost".
    bool SMTPServerCheck(const QString &server) const;

    // The form, frame included, covers the desktop's work area (maximised).
    void SetFormSizeMax(QWidget *form) const;

    // Empties the data rows of a grid, leaving one, and makes the first data
    // cell current.
    void GridClear(TStringGrid *grid) const;
    // Row 0 takes the titles and column i the width of item i (comma lists).
    void SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths) const;

private:
    void raiseFirstInstance() const;

    QString m_instanceName;
    QString m_lastText;
    bool m_checking = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::vector<std::unique_ptr<TWaitCursor>> m_waits;
};

extern TMKCommon *MKCommon;

namespace Mkcomm {
// The fixed name of the program's single-instance check.
inline constexpr const char *InstanceName = "{B8425102-F2A6-45C8-8026-C88A5A3980F6}";
void InitMKCommon();
void FreeMKCommon(); // also ends the single-instance answering
} // namespace Mkcomm

// ===== end of section: message helper =====


// ===== section: grid helpers of the message helper =====
class TStringGrid;

namespace Mkcomm {

// Empties every cell of the non-fixed rows, leaves the fixed rows and one
// empty data row, and makes the first non-fixed cell current.
void GridClear(TStringGrid *grid);
// Row 0 takes the titles (a comma list, one per column) and column i the
// width of item i of the comma list widths; an item that is no number raises.
void SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths);

} // namespace Mkcomm

// ===== end of section: grid helpers of the message helper =====
