#pragma once

#include <QString>

// ---------------------------------------------------------------------------
// Mkcommc: time, text and data helpers (filled in by the helpers of each area)
// ---------------------------------------------------------------------------

// ===== section: time, text, dates, ini and shared state =====

#include <QStringList>

#include <map>
#include <memory>
#include <set>

class QObject;
class TMemIniFile;

// The program's own ini file in dat/, named like the program with ".ini".
// The whole file lives in memory; every write saves it at once.
class TIniFileControlBase {
public:
    TIniFileControlBase();
    // Saves the file; a failure to write is swallowed, as the program is ending.
    virtual ~TIniFileControlBase();
    TIniFileControlBase(const TIniFileControlBase &) = delete;
    TIniFileControlBase &operator=(const TIniFileControlBase &) = delete;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue);
    // Raises Exception when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void UpdateFile();

    const QString &FileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<TMemIniFile> m_ini;
};

// The program ini with the user's words for the three levels of grouping,
// which replace "<DAI>", "<CHU>" and "<SHO>" in the captions and explanations.
class TIniFileControl : public TIniFileControlBase {
public:
    // Reads the three words (or their defaults) and writes them back, so that
    // the file always holds all three after start-up.
    TIniFileControl();
    ~TIniFileControl() override;

    QString DaiBunrui;
    QString ChuBunrui;
    QString ShoBunrui;
};

// Created by the start-up routine before any form, freed at shutdown.
extern TIniFileControl *IniFileControl;

namespace Mkcommc {

void InitIniFileControl();
void FreeIniFileControl();

} // namespace Mkcommc

// The distinct staff members working on each work type on the days counted,
// for the head count beside each work type of the daily plan.
class TSagyoNinzuCounter {
public:
    TSagyoNinzuCounter();
    virtual ~TSagyoNinzuCounter();

    void Clear();
    void AddSagyo(int sagyo);
    void ClearStaff();
    // Counts nothing for a work type that was not added.
    void AddStaff(int sagyo, int day, int staff);
    int GetStaffCount(int sagyo) const;

private:
    std::map<int, std::set<QString>> m_staff;
};

// Mouse and scroll state shared by the linked grids of one window.
class TEventWander {
public:
    int mouseCol = 0;
    int mouseRow = 0;
    // Set while a handler changes controls whose own events would call it back.
    QObject *guard = nullptr;
    // The gesture begun by the last mouse press; 0 when none.
    int state = 0;
};

// Tells the end of a cell edit: the grid hands the final text over twice in a
// row only when the edit ends.
class TGridEditTracker {
public:
    // A text no user can type, so that the first text after Reset never counts.
    void setSentinel(const QString &sentinel) { m_sentinel = sentinel; }
    const QString &sentinel() const { return m_sentinel; }
    int maxLength() const { return m_maxLength; }

    void Reset(int maxLength);
    bool IsEditDone(const QString &text);

private:
    QString m_sentinel;
    int m_maxLength = 0;
    QString m_last;
};

// What a print dialog was given and chose: a list and a text, nothing more.
class TOptionController {
public:
    QStringList strings;
    QString text;
};

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;

namespace Mkcommc {
class CaptionIni;
}


// Applies the captions and hints of the captions library to forms, keyed by
// form and component name, and answers single texts by section and key. Every
// text it hands out has "<DAI>", "<CHU>" and "<SHO>" replaced by the user's
// category captions.
class TCaptionManager {
public:
    TCaptionManager();
    virtual ~TCaptionManager();
    TCaptionManager(const TCaptionManager &) = delete;
    TCaptionManager &operator=(const TCaptionManager &) = delete;

    // (Re)reads the captions ini of vizodod; without it every form keeps its
    // design texts.
    void LoadCaptions();
    // Reads the captions ini from the given text instead of the library.
    void LoadCaptionsFromText(const QByteArray &text);
    bool HasCaptions() const;

    // The value (an empty value included), or the default when the section or
    // key is missing; "\n" becomes a line break in both.
    QString ReadText(const QString &section, const QString &key, const QString &defaultText) const;
    // Key name + "_CAPTION" (+ index unless -1) in the current section; the
    // design text when the key is missing or empty.
    QString GetCaption(const QString &name, int index, const QString &designText) const;
    // As GetCaption with "_HINT"; "\n" stays as it is in hints.
    QString GetHint(const QString &name, int index, const QString &designHint) const;
    // Applies the form's section to the form's caption and to every widget
    // and action below it whose own class is one of the captioned kinds.
    void ApplyForm(QWidget *form);

private:
    void applyComponent(QObject *component);
    QString readCurrent(const QString &key) const;

    std::unique_ptr<Mkcommc::CaptionIni> m_ini;
    QString m_section;
};

// Texts used outside any form, loaded from the captions library by the menu
// window; empty until then.
struct TMKCommCaptions {
    QString WD01, WD02, WD03, WD04, WD05, WD06, WD07; // weekday letters, Sunday first
    QString MinToDisp;                                // duration format (hours, minutes)
    QString DateCaption;                              // date format of window captions
    QString hatena;                                   // placeholder in printouts
    QString GetSakuseiDate;                           // creation-date format of printouts
    QString UserAgent;                                // program name sent with mails
    QString FrmPRHito;                                // report titles
    QString FrmPRNenkan;
    QString FrmPRShift;
    QString FrmPRYotei;
};

extern TCaptionManager *CaptionManager;
extern TMKCommCaptions *MKCommCaptions;
extern std::uintptr_t ExplanationModule; // module handle of dorude

namespace Mkcommc {

// Creates CaptionManager (reading the captions library), MKCommCaptions and
// ExplanationModule; frees them again.
void InitCaptionManager();
void FreeCaptionManager();

// "<DAI>", "<CHU>" and "<SHO>" replaced, ignoring letter case, by the three
// category captions of the program ini, one after the other.
QString ReplaceCategoryWords(const QString &text);

// Fills MKCommCaptions from the captions library, with the defaults where it
// has no text.
void LoadCommonCaptions();

// Fills the message texts of the master-data layers and of saving (section
// "ReadDirectFJ") into their record, with the defaults where the captions
// library has no text.
template <class Record> void LoadCommonMessages(Record &r);

// The five grid hints of the plan screens (section "KKeikakuComm"): each text
// of the list, in the order TIME, ONESAGYO, ALLSAGYO, DISPHITO, JIKYUFLAG, is
// replaced by the library's text when it has one.
void LoadGridHints(QStringList &hints);

// The default colour of new work types and shift patterns when the library's
// text is no number.
inline constexpr int ConfDefaultColor = 8421631;
int ReadConfDefaultColor();

template <class Record> void LoadCommonMessages(Record &r)
{
    const QString s = QStringLiteral("ReadDirectFJ");
    const auto read = [&s](const char *key, const char *defaultText) {
        return CaptionManager->ReadText(s, QString::fromLatin1(key),
                                        QString::fromUtf8(defaultText));
    };
    const char *deleteHito =
        "%s "
        "を削除してよろしいですか？\\n人材を削除すると、関連する計画データおよび実績が失われます。"
        "※計画で使用したことがない人材の場合は関係ありません。";
    r.confcomm_cannot_add =
        read("confcomm_cannot_add", "登録数が上限に達しました。これ以上追加することはできません。");
    r.confcomm_same_exist =
        read("confcomm_same_exist", "同じ名称・同じ記号で既に登録されています。");
    r.confcomm_CheckMSagyoDup =
        read("confcomm_CheckMSagyoDup",
             "同じ名称・同じ記号で既に登録されています。このまま保存してよろしいですか？");
    r.SaveTransactionA_1 = read("SaveTransactionA_1", "保存しました。");
    r.SaveTransactionA_2 = read("SaveTransactionA_2", "変更されていません。");
    r.SaveTransaction_1 = read(
        "SaveTransaction_1",
        "変更したデータは保存されていません。\\n\\n変更データを保存する場合は　「はい」\\n"
        "変更データを破棄する場合は　「いいえ」\\n\\nこの操作を取り消す場合は　「キャンセル」\\n");
    r.SaveTransaction_2 =
        read("SaveTransaction_2",
             "変更したデータは保存されていません。\\n\\n変更データを保存する場合は　「はい」\\n"
             "変更データを破棄する場合は　「いいえ」\\n");
    r.TConfigHitoBuffer_DeleteHito = read("TConfigHitoBuffer_DeleteHito", deleteHito);
    r.TConfigHitoBuffer_CheckMailAddress =
        read("TConfigHitoBuffer_CheckMailAddress",
             "%s は正しいメールアドレスではないため保存できません。"
             "他の内容を保存するためにメールアドレスの入力内容をクリアしてよろしいですか？");
    r.TConfigHitoBuffer_CheckYukyuSetting =
        read("TConfigHitoBuffer_CheckYukyuSetting",
             "有休時間と有休金額の片方だけを入力することはできません。保存するために両方ともクリア"
             "します。よろしいですか？");
    r.TConfigHitoBuffer_CheckYukyuShift =
        read("TConfigHitoBuffer_CheckYukyuShift",
             "有休時間が0時間に設定してある場合、規定勤務体系として有給を設定することはできません。"
             "保存するために規定勤務体系の有休設定をクリアします。よろしいですか？");
    r.TConfigHitoBuffer_CheckMHitoDupKanriNo =
        read("TConfigHitoBuffer_CheckMHitoDupKanriNo",
             "すでに使用されている管理番号です。異なる管理番号に変更してください。");
    r.TConfigHitoBuffer_CheckMHitoDupYmd =
        read("TConfigHitoBuffer_CheckMHitoDupYmd",
             "この適用年月日はすでに登録されています。適用年月日を変更して下さい。");
    r.TConfigHitoBuffer_DeleteHitoRireki_0 =
        read("TConfigHitoBuffer_DeleteHitoRireki_0", "'(適用開始日:'yyyy'年'm'月'd'日)'");
    r.TConfigHitoBuffer_DeleteHitoRireki_1 =
        read("TConfigHitoBuffer_DeleteHitoRireki_1", deleteHito);
    r.TConfigHitoBuffer_InsertOrUpdateHito_1 = read(
        "TConfigHitoBuffer_InsertOrUpdateHito_1",
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\\n"
        "暫定的に本日から指定日までが出勤可能となるように調節しました。\\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    r.TConfigHitoBuffer_InsertOrUpdateHito_2 = read(
        "TConfigHitoBuffer_InsertOrUpdateHito_2",
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\\n"
        "暫定的に指定日の前日から指定日までが出勤可能となるように調節しました。\\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    r.ConfDefaultColor = ReadConfDefaultColor();
}

} // namespace Mkcommc

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include <QColor>
#include <array>
#include <cstdint>
class QLabel;
#include <QRect>
#include <QStringList>

class QWidget;
class TMoreStringGrid;

namespace Mkcommc {

// The weekday letter of n = 1 (Sunday) to 7 (Saturday) from the seven letters
// Sunday first (the WD01 to WD07 texts of the common captions); empty for any
// other n.
QString GetWeekdayText(int n, const QStringList &weekdayLetters);
// Sunday red, Saturday blue, every other n black.
QColor GetWeekdayColor(int n);
// Minutes as hours and minutes through the duration format (the MinToDisp
// text of the common captions, "%d時間%d分" by default), with "-" in front of
// a negative duration: -90 gives -1時間30分.
QString MinutesToText(int minutes, const QString &minToDisp);
// True when nothing is left of the text without its full-width blanks and
// line feeds and with blanks and control characters trimmed at both ends.
bool IsBlankText(const QString &text);
bool IsMinimized(const QWidget *window);

// Row 0 of a quarter-hour grid as its time ruler: column 0 empty, then four
// columns per hour from the hour at which the planning day begins; the two
// digits of each hour's label stand in the first two columns of that hour.
// The first hour has no label.
void SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour);
// Paints one cell of the time ruler (row 0, a column above 0) from the grid's
// cell-drawing handler: wide columns show minute marks and the hour, narrow
// ones (under 9 pixels) the digits that SetTimeRulerTitles wrote. The cell is
// filled with currentColor when its row or column is current, else normalColor.
void DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect, int dateChangeHour,
                       const QColor &normalColor, const QColor &currentColor);

// The one-argument forms read the common captions (MKCommCaptions).
QString GetWeekdayText(int n);
QString MinutesToText(int minutes);

// Captions of a form from the captions library, and the window title with
// the program's name in front ("[Kumora] メニュー").
void ApplyCaptions(QWidget *form);
void ApplyCaptionsWithTitle(QWidget *form);
// As above, the title then showing the current date and weekday.
void ApplyCaptionsWithTitleAndDate(QWidget *form);
// Gives a top-level form a taskbar entry of its own (no owner window).
void SetAppWindowParams(QWidget *form);
// What a help button does: F1 on the active form.
void PressHelpKey();
// The company name (system value 10010); empty when it cannot be read.
QString GetSystemTitle();
// The displayed business month of the month cache, as "令和8年 12月分";
// empty before a month is loaded.
QString GetBusinessMonthText();

// Fills a menu's explanation panel with page n of the explanation library:
// its background, its picture and up to ten lines (labels beyond the page's
// lines keep their texts). Page 0 hides the picture, empties the labels and
// shows the default background. A missing page raises Exception.
void LoadExplanationPage(std::uintptr_t module, int page, QLabel *picture, const std::array<QLabel *, 10> &labels,
                         QLabel *background);

} // namespace Mkcommc

// ===== end of section: grids, combos and form helpers =====


// ===== section: calendar information =====

#include <QString>

#include <map>

// One day of the calendar window's month: a closed day of the shop, and
// whether mail went out to staff that day.
struct TCalendarDataInfo {
    bool Holiday = false;
    bool MailSent = false;
};

// The closed days and mail days of one month, by date text "yyyymmdd".
class TCalendarData {
public:
    // Reloads the month of the date. A failing query is shown to the user;
    // what was read before it stays.
    void Load(const QString &date);
    bool IsMailSent(const QString &date) const;

private:
    std::map<QString, TCalendarDataInfo> m_days;
};

// One numbered diary line of a calendar day.
struct TCalendarInfoDetail {
    int SEQ_NO = 0;
    QString DCOMMENT;
    QString YMDHNS; // time stamp yyyymmddhhnnss
};

// One day's calendar entry: closed-day value, weather of morning, midday and
// evening, a comment and the diary lines by row number. Every setter marks the
// entry modified; the calendar window saves modified entries and clears the mark.
class TCalendarInfo {
public:
    bool Modified = false;

    int GetHoliday() const { return m_holiday; }
    void SetHoliday(int value);
    int GetTenkiAsa() const { return m_tenkiAsa; }
    void SetTenkiAsa(int value);
    int GetTenkiHiru() const { return m_tenkiHiru; }
    void SetTenkiHiru(int value);
    int GetTenkiYoru() const { return m_tenkiYoru; }
    void SetTenkiYoru(int value);
    const QString &GetComment() const { return m_comment; }
    void SetComment(const QString &value);
    const QString &GetDate() const { return m_date; }
    void SetDate(const QString &value);

    // Empty diary lines 0 .. n - 1; a line that exists already keeps its text.
    void InitDetails(int n);
    // Fills an existing line; a row that has no line changes nothing.
    void SetDetail(int row, const QString &dcomment, const QString &ymdhns);
    // The line's texts, or two empty texts for a row without a line.
    void GetDetail(int row, QString &dcomment, QString &ymdhns) const;
    int GetDetailCount() const { return int(m_details.size()); }

private:
    std::map<int, TCalendarInfoDetail> m_details;
    int m_holiday = 0;
    int m_tenkiAsa = 0;
    int m_tenkiHiru = 0;
    int m_tenkiYoru = 0;
    QString m_date;
    QString m_comment;
};

// ===== end of section: calendar information =====


// ===== section: labour cost =====

class TConfigBuffer;
class TQelDataBuffer;

namespace Mkcommc {

// The planned labour cost (yen) and working minutes of the cache's period,
// from the plan and the staff versions of the cache: for one staff member of
// the cache's list, or for all of them with -1.
void CalcPlanCost(const TConfigBuffer &cache, const TQelDataBuffer &plan, int hitoNo,
                  double &cost, int &minutes);
// The same for the program's month (ConfigBuffer and QelDataBuffer); 0 when
// none is made.
void CalcPlanCost(int hitoNo, double &cost, int &minutes);
// The actual labour cost and working minutes of the cache's period from the
// stored results, for every staff member (the argument is not read). False
// with the error text when the results cannot be read; the sums then hold
// only the rows read before the failure.
[[nodiscard]] bool CalcJissekiCost(const TConfigBuffer &cache, int hitoNo, double &cost, int &minutes,
                     QString &error);
// The same for the program's month (ConfigBuffer).
[[nodiscard]] bool CalcJissekiCost(int hitoNo, double &cost, int &minutes, QString &error);

} // namespace Mkcommc

// ===== end of section: labour cost =====


// ===== section: month choice and palette of the planning screens =====

#include <functional>

class QDateTime;
class QWidget;

namespace Mkcommc {

// The month dialog (owner, in/out date, first-choice flag; true when a month
// was loaded) and the closing of the assignment palette live in planning,
// which the foundation does not link: planning sets them at start-up.
void SetMonthDialogHook(std::function<bool(QWidget *owner, QDateTime &date, bool firstChoice)> hook);
void SetPaletteCloseHook(std::function<void()> hook);

// The month choice of the menu window: the month dialog in first-choice mode
// on a copy of the date. 0 when it was cancelled (or no dialog is set);
// otherwise the day number of the returned date in the loaded month, after
// the messages the loading left were shown.
int SelectMonthFromMenu(const QDateTime &date);
// Closes the assignment palette and the key palette when the window is
// minimised (the resize handlers of the plan and results windows).
void ClosePaletteIfMinimized(const QWidget *window);

} // namespace Mkcommc

// ===== end of section: month choice and palette of the planning screens =====
