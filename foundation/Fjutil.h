// Time, slot, money and text helpers, and the statement batches of one transaction.
#pragma once

#include <QString>

// ---------------------------------------------------------------------------
// Fjutil: time, text and data helpers (filled in by the helpers of each area)
// ---------------------------------------------------------------------------

// ===== section: time, text, dates, ini and shared state =====

#include <QDate>
#include <QStringList>

#include "foundation/Slots.h"

#include <array>
#include <span>

class TRecordSet;
class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

// A working time as the user types it and as it is stored: texts of HHMM
// numbers (times of the next day from 2400 on, up to 4800), empty = not set.
struct TKinmuTime {
    TKinmuTime() = default;
    ~TKinmuTime() = default;

    QString Start;
    QString End;
    std::array<QString, 3> RestStart;
    std::array<QString, 3> RestEnd;

    bool operator==(const TKinmuTime &) const = default;
};

// The computed view of one working time: its 192-slot work map and minutes.
class TTimeText {
public:
    TTimeText();
    ~TTimeText() = default;

    void Assign(const TKinmuTime &time);
    void Recalc();

    const QString &GetStart() const { return Time.Start; }
    const QString &GetEnd() const { return Time.End; }
    const QString &GetRestStart(int i) const { return Time.RestStart.at(i); }
    const QString &GetRestEnd(int i) const { return Time.RestEnd.at(i); }

    QString Map; // "1" for each worked slot: the span minus every rest
    TKinmuTime Time;
    int TotalMinutes = 0; // the span from start to end
    int WorkMinutes = 0;  // the span less the rests
    int RestMinutes = 0;  // the rests, also where they lie outside the span
};

// Payment method of a staff member (staff column SIKYUHOHO, 17 lines).
struct TSikyuHoho {
    bool Furikomi = false;
    QString YokinName;
    QString YokinJusyo;
    QString YokinTel;
    bool Yubin = false;
    QString BankName;
    QString BankMise;
    int BankKind = 0;
    QString BankKoza;
    QString YubinKigo;
    QString YubinBango;
    bool KenkoHoken = false;
    bool KoseiNenkin = false;
    bool KoyoHoken = false;
    bool SyotokuZei = false;
    bool JuminZei = false;
    bool KotsuHiKazei = false;
    int TsukiBarai = 0; // set by the caller from column TSUKIBARAI

    bool operator==(const TSikyuHoho &) const = default;
};

// Allowances of a staff member (staff column TEATE, 18 lines).
struct TTeateSettings {
    std::array<bool, 8> PerDay{};
    std::array<int, 8> Amount{};
    int HolidayTeate1 = 0;
    int HolidayTeate2 = 0;
};

// Messages of the master-data layers and of saving, shared by the planning,
// results and master screens. They start with the shop's default texts and the
// menu window loads them once from the captions library.
struct TFJUtilCaptions {
    QString confcomm_cannot_add =
        QStringLiteral("登録数が上限に達しました。これ以上追加することはできません。");
    QString confcomm_same_exist = QStringLiteral("同じ名称・同じ記号で既に登録されています。");
    QString confcomm_CheckMSagyoDup = QStringLiteral(
        "同じ名称・同じ記号で既に登録されています。このまま保存してよろしいですか？");
    QString SaveTransactionA_1 = QStringLiteral("保存しました。");
    QString SaveTransactionA_2 = QStringLiteral("変更されていません。");
    QString SaveTransaction_1 = QStringLiteral(
        "変更したデータは保存されていません。\n\n変更データを保存する場合は　「はい」\n"
        "変更データを破棄する場合は　「いいえ」\n\nこの操作を取り消す場合は　「キャンセル」\n");
    QString SaveTransaction_2 = QStringLiteral(
        "変更したデータは保存されていません。\n\n変更データを保存する場合は　「はい」\n"
        "変更データを破棄する場合は　「いいえ」\n");
    QString TConfigHitoBuffer_DeleteHito = QStringLiteral(
        "%s "
        "を削除してよろしいですか？\n人材を削除すると、関連する計画データおよび実績が失われます。"
        "※計画で使用したことがない人材の場合は関係ありません。");
    QString TConfigHitoBuffer_CheckMailAddress = QStringLiteral(
        "%s は正しいメールアドレスではないため保存できません。"
        "他の内容を保存するためにメールアドレスの入力内容をクリアしてよろしいですか？");
    QString TConfigHitoBuffer_CheckYukyuSetting =
        QStringLiteral("有休時間と有休金額の片方だけを入力することはできません。保存するために両方"
                       "ともクリアします。"
                       "よろしいですか？");
    QString TConfigHitoBuffer_CheckYukyuShift = QStringLiteral(
        "有休時間が0時間に設定してある場合、規定勤務体系として有給を設定することはできません。"
        "保存するために規定勤務体系の有休設定をクリアします。よろしいですか？");
    QString TConfigHitoBuffer_CheckMHitoDupKanriNo =
        QStringLiteral("すでに使用されている管理番号です。異なる管理番号に変更してください。");
    QString TConfigHitoBuffer_CheckMHitoDupYmd =
        QStringLiteral("この適用年月日はすでに登録されています。適用年月日を変更して下さい。");
    QString TConfigHitoBuffer_DeleteHitoRireki_0 =
        QStringLiteral("'(適用開始日:'yyyy'年'm'月'd'日)'");
    QString TConfigHitoBuffer_DeleteHitoRireki_1 = QStringLiteral(
        "%s "
        "を削除してよろしいですか？\n人材を削除すると、関連する計画データおよび実績が失われます。"
        "※計画で使用したことがない人材の場合は関係ありません。");
    QString TConfigHitoBuffer_InsertOrUpdateHito_1 = QStringLiteral(
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\n"
        "暫定的に本日から指定日までが出勤可能となるように調節しました。\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    QString TConfigHitoBuffer_InsertOrUpdateHito_2 = QStringLiteral(
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\n"
        "暫定的に指定日の前日から指定日までが出勤可能となるように調節しました。\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    // Colour a new work type and a new shift pattern start with (0x00BBGGRR).
    int ConfDefaultColor = 8421631;
};

// Created by Fjutil::InitFJUtilCaptions at start-up, freed by FreeFJUtilCaptions.
extern TFJUtilCaptions *FJUtilCaptions;

namespace Fjutil {

void InitFJUtilCaptions();
void FreeFJUtilCaptions();

// --- times and quarter-hour marks ------------------------------------------

constexpr int NoStart = 2147483647; // a start whose slot lies beyond every map
constexpr int NoEnd = -1;           // an end at slot 0

void SplitHHMM(int hhmm, int &hours, int &minutes);
int HHMMToSlot(int hhmm);
QString FillSlotText(const QString &map, int start, int end, QChar mark);
int CountChar(const QString &text, QChar c);
QString HHMMToText(int hhmm);
QString HHMMToDisp(int hhmm, bool nextDayMark);
// HHMMToDisp appended to a text (nothing for a negative time).
void AppendHHMMDisp(QString &out, int hhmm, bool nextDayMark);
QString MinutesToText(int minutes);
QString NormalizeTimeInput(const QString &typed, const QString &min, const QString &max);
QString RoundTimeText(const QString &hhmm, bool roundUp, int unit);
TKinmuTime ParseKinmuTime(const QString &commaForm);
QString KinmuTimeToText(const TKinmuTime &time);
TKinmuTime SlotsToKinmuTime(std::span<const int, SlotCount> marks);

// --- statement batches -------------------------------------------------------

// Runs the list as one transaction on Database: all statements or none. The
// list is emptied in every case. A failure gives false with the provider's
// text and the failing statement.
[[nodiscard]] bool ExecuteSQLListTrans(TSqlStatements &list, QString &error);
// Runs the list statement by statement without a transaction, stopping at the
// first failure; the list is emptied in every case.
[[nodiscard]] bool ExecuteSQLList(TSqlStatements &list, QString &error);
// The first column of the first row as an integer (counts, highest numbers).
[[nodiscard]] bool SelectInt(TRecordSet &set, const TSqlStatement &statement, int &value, QString &error);

// --- names and Japanese text -------------------------------------------------

[[nodiscard]] bool CheckFileName(const QString &name, QString &message);
QString ToFullWidth(const QString &text);
QString ToHiragana(const QString &text);
QString ToFullWidthKana(const QString &text);
bool IsKanaRow(int row, const QString &reading);
QString LeftBytes(const QString &text, int n);
QString TrimSpaces(const QString &text);
QString TrimSpacesAll(const QString &text);
QString DigitsAndHyphens(const QString &text);

// --- dates ---------------------------------------------------------------------

// An invalid date when the text holds no date; callers reject it.
QDate YYYYMMDDToDate(const QString &text);
QString QuoteYYYYMMDD(const QDate &date);
int DaysInMonth(int year, int month);
void GetClosingPeriod(int year, int month, int closingDay, int flag, QDate &start, QDate &end,
                      int &days);
int GetAge(const QDate &at, const QDate &birth);
QString FormatPeriodText(const QDate &start, const QDate &end);

// --- staff columns -----------------------------------------------------------

void ParseSikyuHoho(QStringList &lines, TSikyuHoho &out);
void ParseTeate(const QStringList &lines, TTeateSettings &out);

} // namespace Fjutil

// ===== end of section: time, text, dates, ini and shared state =====
