#pragma once

#include <QString>

// ---------------------------------------------------------------------------
// Fjutil: time, text and data helpers (filled in by the helpers of each area)
// ---------------------------------------------------------------------------

// ===== section: time, text, dates, ini and shared state =====

#include <QDate>
#include <QStringList>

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

constexpr int SlotCount = 192;      // a working map: two days of quarter hours
constexpr int NoStart = 2147483647; // a start whose slot lies beyond every map
constexpr int NoEnd = -1;           // an end at slot 0

void SplitHHMM(int hhmm, int &hours, int &minutes);
int HHMMToSlot(int hhmm);
QString FillSlotText(const QString &map, int start, int end, QChar mark);
int CountChar(const QString &text, QChar c);
QString HHMMToText(int hhmm);
QString HHMMToDisp(int hhmm, bool nextDayMark);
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
// The same for texts a caller has built itself; an empty text is a failure,
// never a statement skipped.
[[nodiscard]] bool ExecuteSQLListTrans(QStringList &list, QString &error);
// Runs the list statement by statement without a transaction, stopping at the
// first failure; the list is emptied in every case.
[[nodiscard]] bool ExecuteSQLList(TSqlStatements &list, QString &error);
[[nodiscard]] bool ExecuteSQLList(QStringList &list, QString &error);
// The first column of the first row as an integer (counts, highest numbers).
[[nodiscard]] bool SelectInt(TRecordSet &set, const TSqlStatement &statement, int &value, QString &error);
[[nodiscard]] bool SelectInt(TRecordSet &set, const QString &sql, int &value, QString &error);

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


// ===== section: captions and common texts =====

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include "platform/StringGrid.h"

#include <QColor>
#include <QRect>
#include <QStyle>

#include <utility>

class QComboBox;
class QLineEdit;
class QPainter;

namespace Fjutil {

// The state of one grid's cell editing, owned by the form: the text the grid
// delivered last and the cell's text when the edit began.
struct TCellEditTexts {
    QString LastText;
    QString InitialText;
};

// Selects the first item of a combo box that has none selected.
void SetComboDefault(QComboBox *combo);
// Lets the edit take digits only.
void SetEditNumberOnly(QLineEdit *edit);
// Paints a combo item of the form name=value: only the value (the whole item
// when it has no "="), 2 pixels in and centred vertically, on the highlight
// colours when selected or focused, button colours when the combo is disabled.
void DrawValueItem(QComboBox *combo, QPainter *painter, int index, const QRect &rect, QStyle::State state);
// A colour value as the colour settings store it: 0x00BBGGRR, red lowest.
QColor BgrToColor(int bgr);
inline QColor BgrToColor(const QColor &color) { return color; }

// Background of a list-grid cell from the colour settings (any record with the
// fields FixedColor, FocusedColor, SelectedColor, OddRowColor and
// EvenRowColor): fixed cells, then the focused cell unless focus is ignored,
// then selected cells (the focused one too when focus is ignored), then
// stripes by the row's parity. The column does not matter.
template <typename Colors>
QColor GetGridCellColor(int /*column*/, int row, TStringGrid::DrawState state, bool ignoreFocus,
                        const Colors &colors)
{
    if (state & TStringGrid::StateFixed)
        return BgrToColor(colors.FixedColor);
    if ((state & TStringGrid::StateFocused) && !ignoreFocus)
        return BgrToColor(colors.FocusedColor);
    if (state & (TStringGrid::StateSelected | TStringGrid::StateFocused))
        return BgrToColor(colors.SelectedColor);
    return BgrToColor(row % 2 ? colors.OddRowColor : colors.EvenRowColor);
}

// One heading row and n data rows; at least one data row, empty when n is 0.
void SetGridDataRows(TStringGrid *grid, int n);
// Makes the given row current and repaints the grid (the second half of
// MoveGridRow, which needs no knowledge of the list).
void SelectMovedGridRow(TStringGrid *grid, int row);

// Moves the entry of the grid's current data row (list item Row - 1) one place
// up or down and follows it with the current row. The grids that use this
// paint their rows from the list, so the cell texts stay where they are. A
// move without a neighbour in that direction does nothing.
template <typename List>
void MoveGridRow(TStringGrid *grid, List &list, bool up)
{
    const qsizetype from = grid->Row() - 1;
    const qsizetype to = up ? from - 1 : from + 1;
    const qsizetype count = qsizetype(list.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    std::swap(list[from], list[to]);
    SelectMovedGridRow(grid, int(to) + 1);
}

// Called when a cell edit starts: remembers the cell's text and resets the last
// delivered text to one that nobody types.
void BeginCellEdit(TCellEditTexts &texts, const QString &cell);
// True when the grid delivers the same text twice in a row, which it does
// only when the cell editor closes; otherwise remembers the text.
bool SameAsLastEdit(TCellEditTexts &texts, const QString &value);

} // namespace Fjutil

// ===== end of section: grids, combos and form helpers =====
