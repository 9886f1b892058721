// The staff edit buffer of the staff master: personal data and history rows as edited.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Masters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TRecordSet;

// A contract with no fixed end carries this last day.
inline constexpr const char *OpenContractEnd = "99999999";

// One staff member as the staff master edits it: the personal data of M_HITO
// and one M_HITO_RIREKI row exactly as stored, with the keys the row was read
// under. It is not the month cache's THito, which holds computed versions.
struct TMHito {
    // --- M_HITO
    int HITO_NO = -1;
    QString HITO_NAME;
    QString FURIGANA;
    int SEIBETSU = 1; // 1 男, any other value 女
    QString SEINEN_DATE;
    QString KANRI_NO;
    QString TEL_NO;
    QString KEITAI_NO;
    QString FAX_NO;
    QString MAIL_ADDR;
    int HAISHIN_NO = 0; // 0 メール不可, 1 メール可
    QString YUBIN;
    QString JUSYO;
    QString MEN_DATE;
    QString MEN_TANTO;
    QString BIKO;
    // Column SIKYUHOHO; its TsukiBarai lives in M_HITO_RIREKI.TSUKIBARAI.
    TSikyuHoho SikyuHoho;
    // --- M_HITO_RIREKI
    QString YYYYMMDD;
    bool VALID = true;
    QString COMMENT; // the dispatching company
    int KUBUN_NO = 0;
    double YUKYU_LEN = 0.0; // paid-leave hours per day; stored in hundredths
    int YUKYU_KIN = 0;
    int WEEKWORKHOUR = 999;                                        // 169 or more: no weekly limit
    std::array<int, 6> JikyuTime{0, 2400, 2400, 2400, 2400, 2400}; // HHMM start of each band
    std::array<std::array<int, 6>, 3> Jikyu{};                     // yen by wage type and band
    std::array<bool, 8> TeateIsDay{}; // true: per day, false: per month
    std::array<int, 8> TeateValue{};  // allowance 0 is the commuting allowance
    int HolidayTeate1 = 0;
    int HolidayTeate2 = 0;
    std::array<int, 7> ShiftNo{};      // weekday pattern, Sunday first; 0 none
    std::array<int, 7> UserRestTime{}; // Sunday first
    QString SYOZOKU;
    int MYSAGYO_NO = 1;
    QString KEIYAKU_SYMD;
    QString KEIYAKU_EYMD = QString::fromLatin1(OpenContractEnd);
    // The row's keys as read, so that an edited date still finds its row.
    QString LoadedYYYYMMDD;
    QString LoadedKeiyakuSYMD;
    QString LoadedKeiyakuEYMD;
    std::array<TKinmuTime, 7> UserTime; // the weekday's own working time, Sunday first

    bool operator==(const TMHito &) const = default;
};

// Records owned one by one, so that a view list can point at them.
using TMHitoList = std::vector<std::unique_ptr<TMHito>>;

// Why a check, a batch or a deletion of the staff buffer stopped. Text is
// what the user is told, empty when the user's own No to a question stopped
// it. Failed marks the database failing, an error, rather than the record
// breaking one of the shop's rules, which is a notice.
struct THitoRefusal {
    QString Text;
    bool Failed = false;
};

// The staff master's edit buffer. It is closed between uses: the staff master
// opens it before its form shows and closes it when the form is gone. It
// shows no message: a routine that can fail returns false with the text for
// the caller to show. Only the questions before a save, which may change the
// record on Yes, are asked from here through TMKCommon.
class TConfigHitoBuffer {
public:
    TConfigHitoBuffer() = default;
    // Closes the buffer when it is still open.
    ~TConfigHitoBuffer();
    TConfigHitoBuffer(const TConfigHitoBuffer &) = delete;
    TConfigHitoBuffer &operator=(const TConfigHitoBuffer &) = delete;

    // Starts an edit with empty lists on the global Database; an open buffer
    // is closed first.
    void Open();
    // Frees everything of the open edit; a closed buffer stays closed.
    void Close();

    static void FreeHitoList(TMHitoList &list);
    // The defaults of a new staff member; "today" is the computer's date.
    static void ClearHitoHeader(TMHito &hito);
    static void ClearHito(TMHito &hito);

    // Employment types, weekly patterns (never the built-in patterns 1, 2, 4
    // and 5), work types, every pattern and the settings. The lists read
    // before a failure stay filled.
    [[nodiscard]] bool LoadMasters(QString &error);
    // The settings again; on a failure SystemSettings holds what was read.
    [[nodiscard]] bool ReloadSystem(QString &error);

    // Empty for a number that is no employment type.
    QString GetKubunName(int kubunNo) const;
    // The pattern number of the weekly-pattern line at the index.
    QString GetShiftItemKey(int index) const;
    // Null outside the list.
    const TMShift *GetShift(int index) const;

    // The list columns of the current row (a staff list's row). Raise
    // Exception for a missing column or a NULL or non-numeric number.
    void ReadHitoHeader(const TRecordSet &rs, TMHito &hito) const;
    // Every column of the current row. A wage-band, wage or rest list with
    // too few items is completed (bands reach to 2400, numbers are 0) and
    // noted for TakeReadNotes. Works on an inactive buffer too.
    void ReadHito(const TRecordSet &rs, TMHito &hito);
    // The notes of the rows read since the last call, one a line; emptied.
    QString TakeReadNotes();

    // Runs SqlList as one transaction; the list is empty afterwards.
    [[nodiscard]] bool ExecuteSqlList(QString &error);

    // "YYYY/M/D"; a text that is no date gives today's date.
    static QString GetDateText(const QString &yyyymmdd);
    // "start～end", a single blank in place of an open end.
    static QString GetKeiyakuKikanText(const TMHito &hito);

    // --- statements of the staff rows; none touches the database
    static TSqlStatement BuildSqlInsHito(const TMHito &hito);
    static TSqlStatement BuildSqlUpdHito(const TMHito &hito);
    static TSqlStatement BuildSqlInsRireki(const TMHito &hito);
    // Finds the row by LoadedYYYYMMDD; VALID and the contract stay as stored.
    static TSqlStatement BuildSqlUpdRireki(const TMHito &hito);
    static TSqlStatement BuildSqlDelRireki(const TMHito &hito);
    // Every row of the contract starting on LoadedKeiyakuSYMD gets the new period.
    static TSqlStatement BuildSqlUpdKeiyakuKikan(const TMHito &hito);
    // Removes the closing row of the contract starting on KEIYAKU_SYMD.
    static TSqlStatement BuildSqlDelInvalidKeiyakuKikan(const TMHito &hito);
    static QString BuildSikyuHohoText(const TMHito &hito);
    static void BuildRirekiTexts(const TMHito &hito, QString &jikyuTime, QString &jikyu,
                                 QString &teate, QString &userRestTime);
    // YUKYU_LEN as stored: hundredths of an hour, rounded to the nearest.
    static int YukyuLenToColumn(double hours);

    // The number of a new staff member: one more than the highest number any
    // staff table holds, and from 30000 on the lowest number none of them
    // holds, so a deleted member's results and wage ledger never pass to a new
    // person. SqlList is emptied; for a reused number it then holds the
    // statement that clears leftovers. False with the limit message, a
    // refusal, when no number is free, and with the error when a query fails.
    [[nodiscard]] bool GetNewHitoNo(int &hitoNo, THitoRefusal &why);

    // --- checks before a save. The database checks return false with the
    // refusal; the questions return false when the user answers No.
    [[nodiscard]] bool CheckMHitoDupKanriNo(const TMHito &hito, THitoRefusal &why);
    [[nodiscard]] bool CheckMHitoDupYmd(THitoRefusal &why, const TMHito &hito);
    // Refuses a period that overlaps an existing contract of the member: two
    // periods overlap when each starts on or before the other's end.
    [[nodiscard]] bool CheckMHitoDupKikan(const TMHito &hito, THitoRefusal &why);
    // The same rule for a changed period against the member's other contracts.
    [[nodiscard]] bool CheckMHitoDupKikanExpand(THitoRefusal &why, const TMHito &hito);
    [[nodiscard]] bool CheckMailAddress(TMHito &hito);
    [[nodiscard]] bool CheckYukyuSetting(TMHito &hito);
    [[nodiscard]] bool CheckYukyuShift(TMHito &hito);
    [[nodiscard]] bool CheckBeforeSave(TMHito &hito);

    // --- the batches of the staff master's saves, left in SqlList. False
    // with the refusal; the list is then empty.
    // A new staff member; the record receives the new number.
    [[nodiscard]] bool BuildeSqlInsertHito(TMHito &hito, THitoRefusal &why);
    // A further contract of an existing staff member.
    [[nodiscard]] bool BuildeSqlInsertHitoKeiyaku(TMHito &hito, THitoRefusal &why);
    // New conditions from the record's date, with a moved contract end. True
    // with a question when only the end can be saved: the caller asks it and
    // runs the batch on Yes only.
    [[nodiscard]] bool BuildeSqlInsertHitoRirekiKaitei(TMHito &hito, QString &question,
                                                       THitoRefusal &why);
    // The loaded revision corrected in place.
    [[nodiscard]] bool BuildeSqlUpdateHitoRireki(TMHito &hito, THitoRefusal &why);

    // --- deletions: true with the question to ask before SqlList runs, false
    // with the refusal (SqlList then empty).
    // One revision; from a contract's opening revision the whole contract,
    // never the member's last one.
    [[nodiscard]] bool BuildDeleteRireki(const TMHito &hito, QString &question, THitoRefusal &why);
    // Every row of the member; the wage-ledger rows stay, stamped as deleted.
    // It cannot be refused.
    QString BuildDeleteHito(const TMHito &hito);

    // --- the staff list, its kana filter and the revision list. A load that
    // fails returns false with the error and keeps what was read before.
    [[nodiscard]] bool LoadPreviewList(QString &error);
    // Kana row 0-9, 10 digits and Latin letters, 11 everyone.
    int FilterPreviewList(int kanaRow);
    // A history that cannot be read whole is left empty. The notes of rows
    // completed on reading wait in TakeReadNotes.
    [[nodiscard]] bool LoadRirekiList(int index, QString &error);
    void ClearRirekiList();
    TMHito *GetPreview(int index) const;
    TMHito *GetRireki(int index) const;
    int GetAllPreviewCount() const;
    int GetPreviewCount() const;
    int GetRirekiCount() const;
    void DeletePreview(int index);
    void DeleteRireki(int index);
    void AddPreview(const TMHito &hito);
    void AddSyozoku(const TMHito &hito);

    bool Active = false;
    std::unique_ptr<TRecordSet> RecordSet;
    TSqlStatements SqlList;
    QStringList WorkList;
    TMSystem SystemSettings;
    QStringList KubunItems; // "KUBUN_NO=KUBUN_NAME"
    QStringList ShiftItems; // "SHIFT_NO=mark　name"
    QList<TMShift> ShiftList;
    QStringList SagyoItems; // "SAGYO_NO=SAGYO_NAME"
    TMHitoList HitoList;
    std::vector<TMHito *> DispHitoList; // points into HitoList
    TMHitoList RirekiList;
    QStringList SyozokuList;

private:
    // The revision date is free and the questions before a save are agreed.
    [[nodiscard]] bool dateFreeAndAgreed(TMHito &hito, THitoRefusal &why);

    QStringList m_readNotes;
};
