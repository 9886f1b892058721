/*
 * Converts working times kept as HHMM numbers, with hours from 24 on meaning the next day, into
 * quarter-hour slot indexes, slot maps, display texts and normalised typed input. A TKinmuTime
 * travels as a comma text through ParseKinmuTime and KinmuTimeToText, and TTimeText::Recalc turns
 * it into a work map and minute totals. Statement batches run on the global Database, either
 * inside one transaction that is rolled back on any failure or statement by statement. Further
 * helpers check file names, widen half-width Japanese text, derive closing periods and ages, and
 * split staff columns. FJUtilCaptions must be created by InitFJUtilCaptions before use, and
 * zeroMap is shared by FillSlotText and every new TTimeText.
 */
#include "foundation/Fjutil.h"

#include "foundation/Datamsg.h"
#include "foundation/Dbunit.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"


#include <algorithm>
#include <optional>

// Stays null until InitFJUtilCaptions runs, and is null again after FreeFJUtilCaptions.
TFJUtilCaptions *FJUtilCaptions = nullptr;

namespace Fjutil {

namespace {

// A function-local static, built on first use and shared by every caller; it holds SlotCount
// characters of '0'.
const QString &zeroMap()
{
    static const QString zeros(SlotCount, u'0');
    return zeros;
}

// The HHMM of a slot, as a plain decimal number ("900", "4800").
QString slotToHHMM(int slot)
{
    // Slot 36 gives 0 * 15 + 9 * 100 = "900", and slot 37 gives "915"; SlotsToKinmuTime passes
    // last + 1 here, so an end one past the last slot is also covered.
    return QString::number((slot % 4) * 15 + (slot / 4) * 100);
}

QString fourDigits(int hours, int minutes)
{
    // Each part is zero-padded to at least two digits, so (9, 5) gives "0905" and (27, 0) gives
    // "2700"; hours of 100 or more give more than four digits.
    return QString::asprintf("%2.2d%2.2d", hours, minutes);
}

// Writes a number of no sign right-aligned in at least width places and
// returns the end of what it wrote.
char16_t *putNumber(char16_t *out, int value, int width, char16_t pad)
{
    // Ten places hold every non-negative int, whose largest value has ten digits.
    char16_t digits[10];
    int count = 0;
    // A do-while loop, so zero still writes one digit '0'.
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    // The pad goes first, which right-aligns the digits: putNumber(out, 7, 2, u' ') writes " 7",
    // and a value wider than width is never cut.
    for (int i = count; i < width; ++i)
        *out++ = pad;
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// The longest display of a time: the mark, ten digits of hours, ':' and two
// of minutes.
constexpr int DispCapacity = 16;

// HHMMToDisp of a time that is not negative.
char16_t *putHHMMDisp(char16_t *out, int hhmm, bool nextDayMark)
{
    int hours, minutes;
    // Values of 100 or more are split by SplitHHMM, so 2530 gives hours 25 and minutes 30.
    SplitHHMM(hhmm, hours, minutes);
    if (nextDayMark) {
        // A full-width blank in place of the mark keeps the columns in line.
        *out++ = hours < 24 ? u'　' : u'翌';
        if (hours >= 24)
            hours -= 24;
    }
    out = putNumber(out, hours, 2, u' ');
    *out++ = u':';
    return putNumber(out, minutes, 2, u'0');
}


} // namespace

void InitFJUtilCaptions()
{
    // Calling it twice keeps the first object instead of leaking a second one.
    if (!FJUtilCaptions)
        FJUtilCaptions = new TFJUtilCaptions;
}

void FreeFJUtilCaptions()
{
    delete FJUtilCaptions;
    // Reset to null so that a later InitFJUtilCaptions creates a fresh object.
    FJUtilCaptions = nullptr;
}

// --- times and quarter-hour marks ------------------------------------------

void SplitHHMM(int hhmm, int &hours, int &minutes)
{
    // The minutes are the last two decimal digits, taken without checking they are below 60: 930
    // gives 9 and 30, and -130 gives -1 and -30 because % keeps the sign.
    minutes = hhmm % 100;
    hours = (hhmm - minutes) / 100;
}

int HHMMToSlot(int hhmm)
{
    int hours, minutes;
    SplitHHMM(hhmm, hours, minutes);
    // Minutes are floored to the quarter hour: 944 gives 2 + 36 = 38, 945 gives 39, and -1, which
    // NoEnd stands for, gives slot 0.
    return minutes / 15 + hours * 4;
}

QString FillSlotText(const QString &map, int start, int end, QChar mark)
{
    // Any map of another length, the empty one included, comes back as the shared map of zeros
    // rather than being marked.
    if (map.size() != SlotCount)
        return zeroMap();
    QString result = map;
    // The slots marked are [start slot, end slot), clamped to the map: start 900 and end 1030 mark
    // slots 36 to 41, and an end at or before the start marks nothing.
    const int first = std::max(HHMMToSlot(start), 0);
    const int last = std::min(HHMMToSlot(end), SlotCount);
    for (int s = first; s < last; ++s)
        result[s] = mark;
    return result;
}

int CountChar(const QString &text, QChar c)
{
    return int(text.count(c));
}

QString HHMMToText(int hhmm)
{
    // Padded to four digits before the colon goes in after the second character, so 930 becomes
    // "0930" and then "09:30".
    QString t = QString::asprintf("%4.4d", hhmm);
    t.insert(2, u':');
    return t;
}

void AppendHHMMDisp(QString &out, int hhmm, bool nextDayMark)
{
    // Negative times stand for unset and add nothing.
    if (hhmm < 0)
        return;
    char16_t text[DispCapacity];
    // The text is built in a stack buffer and appended as a view, with no temporary QString.
    out.append(QStringView(text, putHHMMDisp(text, hhmm, nextDayMark)));
}

QString HHMMToDisp(int hhmm, bool nextDayMark)
{
    if (hhmm < 0)
        return QString();
    char16_t text[DispCapacity];
    return QStringView(text, putHHMMDisp(text, hhmm, nextDayMark)).toString();
}

QString MinutesToText(int minutes)
{
    // Zero and negative durations give an empty text.
    if (minutes <= 0)
        return QString();
    // Twenty places are enough for ten hour digits, the two-character unit, two minute digits and
    // the final unit.
    char16_t text[20];
    char16_t *end = text;
    // 125 minutes gives " 2時間05分": the hours are blank-padded and the minutes zero-padded.
    if (minutes >= 60) {
        end = putNumber(end, minutes / 60, 2, u' ');
        *end++ = u'時';
        *end++ = u'間';
    } else {
        // Six blanks stand for the hours part, so that durations line up.
        end = std::fill_n(end, 6, u' ');
    }
    // Under an hour, 45 gives six blanks and then "45分".
    end = putNumber(end, minutes % 60, 2, u'0');
    *end++ = u'分';
    return QStringView(text, end).toString();
}

QString NormalizeTimeInput(const QString &typed, const QString &min, const QString &max)
{
    // A text of two characters or fewer cannot hold hours and minutes and gives an empty result.
    if (typed.size() <= 2)
        return QString();
    QString text = typed;
    if (text.size() > 4) {
        // Only the first four characters are kept, trimmed; a result of fewer than three is
        // refused.
        text = Sysutils::Trim(QStringView(text).left(4));
        if (text.size() < 3)
            return QString();
    }
    int whole;
    // The whole text must read as a non-negative integer before it is cut into hours and minutes.
    if (!Sysutils::TryStrToInt(text, whole) || whole < 0)
        return QString();
    // Three digits hold one hour digit ("930" gives 9 and 30), and four hold two ("0930" gives 09
    // and 30).
    const int hourDigits = text.size() == 3 ? 1 : 2;
    const int hours = Sysutils::StrToIntDef(QStringView(text).left(hourDigits), 0);
    const int minutes = Sysutils::StrToIntDef(QStringView(text).mid(hourDigits, 2), -1);
    if (minutes < 0 || minutes > 59)
        return QString();
    // Byte-wise comparisons: for four-digit texts the order of the times.
    QString t = fourDigits(hours, minutes);
    // With min "0500" and max "2900", a typed "0300" becomes "2700", and "0930" stays as it is.
    if (t <= min) {
        // At or before the lower bound means the same time of the next day.
        t = fourDigits(hours + 24, minutes);
        // A next-day time that still passes max falls back to min itself.
        if (t > max)
            t = min;
    }
    if (t > max)
        t = max;
    return t;
}

QString RoundTimeText(const QString &hhmm, bool roundUp, int unit)
{
    int whole;
    // Only a four-digit non-negative text is rounded; anything else gives an empty result.
    if (hhmm.size() != 4 || !Sysutils::TryStrToInt(hhmm, whole) || whole < 0)
        return QString();
    int hours = Sysutils::StrToIntDef(QStringView(hhmm).left(2), 0);
    int m = Sysutils::StrToIntDef(QStringView(hhmm).mid(2, 2), 0);
    // The settings offer 15 and 30 minutes; any other unit rounds as 30.
    const int step = unit == 15 ? 15 : 30;
    if (roundUp) {
        // Rounding "0952" up by 15 gives (52 + 14) / 15 * 15 = 60, which carries below into
        // "1000".
        m = (m + step - 1) / step * step;
    } else {
        // Rounding down, "0952" by 15 gives "0945"; the clamp keeps minute digits above 59 inside
        // the hour, so "0975" by 30 gives "0930" and not 60.
        m = m / step * step;
        if (m > 60 - step)
            m = 60 - step;
    }
    // Only rounding up can reach 60 here, and it moves to the next hour; from 2345 this gives
    // "2400", a next-day time.
    if (m >= 60) {
        ++hours;
        m = 0;
    }
    return fourDigits(hours, m);
}

TKinmuTime ParseKinmuTime(const QString &commaForm)
{
    TKinmuTime result;
    QString *fields[8] = {&result.Start,        &result.End,          &result.RestStart[0],
                          &result.RestEnd[0],   &result.RestStart[1], &result.RestEnd[1],
                          &result.RestStart[2], &result.RestEnd[2]};
    qsizetype pos = 0;
    // Each field needs a comma after it: "0900,1800,1200,1300,,,,," fills the first rest and
    // leaves the others empty. Fields with no comma after them stay empty, and text after the
    // eighth comma is ignored.
    for (QString *field : fields) {
        const qsizetype comma = commaForm.indexOf(u',', pos);
        if (comma < 0)
            break;
        *field = commaForm.mid(pos, comma - pos);
        pos = comma + 1;
    }
    return result;
}

QString KinmuTimeToText(const TKinmuTime &time)
{
    TTimeText view;
    // The map written after the fields is worked out again from the times, never taken from any
    // stored text.
    view.Assign(time);
    QString result;
    // Eight four-digit fields with their commas, then one character for each slot.
    result.reserve(8 * 5 + SlotCount);
    for (const QString *field :
         {&time.Start, &time.End, &time.RestStart[0], &time.RestEnd[0], &time.RestStart[1],
          &time.RestEnd[1], &time.RestStart[2], &time.RestEnd[2]}) {
        result += *field;
        result += u',';
    }
    result += view.Map;
    return result;
}

TKinmuTime SlotsToKinmuTime(std::span<const int, SlotCount> marks)
{
    TKinmuTime result;
    int first = -1, last = -1;
    for (int s = 0; s < SlotCount; ++s) {
        // Any non-zero mark counts as worked; the first and last such slots give Start and the End
        // just past the last.
        if (marks[s] != 0) {
            if (first < 0)
                first = s;
            last = s;
        }
    }
    // With no marked slot, every field of the result stays empty.
    if (first < 0)
        return result;
    result.Start = slotToHHMM(first);
    result.End = slotToHHMM(last + 1);
    QString *bounds[6] = {&result.RestStart[0], &result.RestEnd[0],   &result.RestStart[1],
                          &result.RestEnd[1],   &result.RestStart[2], &result.RestEnd[2]};
    // Boundaries are the slots whose mark differs from the one before, counted from 1. Marks 1 at
    // 36–47, 0 at 48–51 and 1 at 52–71 give Start 900, End 1800, RestStart[0] 1200 and RestEnd[0]
    // 1300. Any boundary after the sixth is dropped.
    int current = 1;
    int found = 0;
    for (int s = first; s <= last && found < 6; ++s) {
        if (marks[s] != current) {
            current = marks[s];
            *bounds[found++] = slotToHHMM(s);
        }
    }
    return result;
}

// --- statement batches -------------------------------------------------------

namespace {

bool runBatch(TSqlStatements &list, QString &error, bool transaction)
{
    // For transactional batches a TDataWait exists for the whole run, from before BeginTrans until
    // after any rollback.
    std::optional<TDataWait> wait;
    if (transaction)
        wait.emplace();
    bool result = true;
    // True only while a transaction opened here is neither committed nor rolled back, so the
    // rollback below only ever ends a transaction this call began.
    bool begun = false;
    try {
        // A missing database is reported through the same path as any other failure.
        if (!Database)
            throw Exception(QStringLiteral("データベースが開かれていません。"));
        if (transaction) {
            Database->BeginTrans();
            begun = true;
        }
        for (const auto &statement : std::as_const(list)) {
            // Execute fills error itself, and the statements after the failing one are not run.
            if (!Database->Execute(statement, error)) {
                result = false;
                break;
            }
        }
        if (result && transaction) {
            Database->CommitTrans();
            // Cleared only after CommitTrans returns, so a commit that throws still leads to the
            // rollback below.
            begun = false;
        }
    } catch (const Exception &e) {
        result = false;
        error = e.Message();
        qCWarning(kelmora).noquote() << error;
    }
    // A batch that failed anywhere, its commit included, is taken back whole:
    // left open, its first statements would be committed by the next batch.
    if (!result && begun) {
        try {
            Database->RollbackTrans();
        } catch (const Exception &e) {
            // The error of the batch is the one the user needs to see.
            qCWarning(kelmora).noquote() << e.Message();
        }
    }
    // The list is emptied whether the batch worked or not, so each call starts its next batch from
    // an empty list.
    list.clear();
    return result;
}

// The first column of the first row of a record set just opened, as an int.
bool readInt(TRecordSet &set, int &value, QString &error)
{
    try {
        // Null values and values toInt cannot read are both turned into an Exception, so one
        // handler fills error.
        const QVariant v = set.Value(0);
        if (v.isNull())
            throw Exception(QStringLiteral("NULL は整数ではありません。"));
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(v.toString()));
        value = n;
        // The set is closed on success and on failure alike.
        set.Close();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        set.Close();
        return false;
    }
}

} // namespace

bool ExecuteSQLListTrans(TSqlStatements &list, QString &error)
{
    return runBatch(list, error, true);
}

bool ExecuteSQLList(TSqlStatements &list, QString &error)
{
    return runBatch(list, error, false);
}

bool SelectInt(TRecordSet &set, const TSqlStatement &statement, int &value, QString &error)
{
    // readInt runs only when Open succeeded, and Open has then already filled error on failure.
    return set.Open(statement, error) && readInt(set, value, error);
}

// --- names and Japanese text -------------------------------------------------

bool CheckFileName(const QString &name, QString &message)
{
    // Only the first failing check sets a message; the checks run in the order empty, unprintable,
    // forbidden character, reserved name, leading dot.
    message.clear();
    if (name.isEmpty()) {
        message = QStringLiteral("1文字以上入力してください。");
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        char32_t code = c.unicode();
        // A surrogate pair is judged as one code point, so characters outside the BMP are not
        // refused as unprintable halves.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, name.at(++i));
        if (!QChar::isPrint(code)) {
            message = QStringLiteral("識別できない文字は使用できません。");
            return false;
        }
    }
    static const QString forbidden = QStringLiteral("\\/:,;*?\"<>|");
    for (QChar c : name) {
        if (forbidden.contains(c)) {
            message = QStringLiteral("次の文字を名前に含むことはできません。\n\n%1")
                          .arg(QStringLiteral(" / : , ; * ?  < > |"));
            return false;
        }
    }
    static const QStringList reserved = {
        QStringLiteral("CON"),    QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("CLOCK$"), QStringLiteral("NUL"),  QStringLiteral("COM1"),
        QStringLiteral("COM2"),   QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"),   QStringLiteral("COM6"), QStringLiteral("COM7"),
        QStringLiteral("COM8"),   QStringLiteral("COM9"), QStringLiteral("LPT1"),
        QStringLiteral("LPT2"),   QStringLiteral("LPT3"), QStringLiteral("LPT4"),
        QStringLiteral("LPT5"),   QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"),   QStringLiteral("LPT9")};
    // The match is exact and case-sensitive, and a name with an extension is not matched.
    if (reserved.contains(name)) {
        message = QStringLiteral("次の名前は使用できません。\n\n%1")
                      .arg(QStringLiteral("CON PRN AUX CLOCK$ NUL\nCOM1 COM2 COM3 COM4 COM5 COM6 "
                                          "COM7 COM8 COM9\nLPT1 LPT2 LPT3 LPT4 LPT5 LPT6 LPT7 "
                                          "LPT8 LPT9"));
        return false;
    }
    if (name.startsWith(u'.')) {
        message = QStringLiteral("次の文字から始まる名前は使用できません。\n\n%1")
                      .arg(QStringLiteral("."));
        return false;
    }
    return true;
}

namespace {

// Full-width forms of the half-width katakana U+FF61 to U+FF9F, in order.
constexpr char16_t HalfKanaToFull[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};
static_assert(std::size(HalfKanaToFull) == 0xFF9F - 0xFF61 + 1);

constexpr char16_t HalfVoicedMark = 0xFF9E;
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;

// The voiced form of a full-width katakana, or 0 when it has none.
char16_t voiced(char16_t c)
{
    // ウ gains a voiced form of its own outside the runs below.
    if (c == u'ウ')
        return u'ヴ';
    // From カ to チ each plain kana has its voiced form right after it, so even offsets are plain; ッ
    // shifts ツ, テ and ト out of that parity, so they are listed.
    if ((c >= u'カ' && c <= u'チ' && (c - u'カ') % 2 == 0) || c == u'ツ' || c == u'テ' ||
        c == u'ト')
        return char16_t(c + 1);
    // ハ, ヒ, フ, ヘ and ホ are three apart, followed by their voiced and semi-voiced forms: ハ gives バ
    // here and パ in semiVoiced.
    if (c >= u'ハ' && c <= u'ホ' && (c - u'ハ') % 3 == 0)
        return char16_t(c + 1);
    return 0;
}

char16_t semiVoiced(char16_t c)
{
    if (c >= u'ハ' && c <= u'ホ' && (c - u'ハ') % 3 == 0)
        return char16_t(c + 2);
    return 0;
}

// Half-width katakana to full width, joining a following voiced or
// semi-voiced mark into one character; with asciiToo also ASCII and the blank.
QString widen(const QString &text, bool asciiToo)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // Half-width katakana are looked up by their offset from U+FF61 in HalfKanaToFull.
        if (Sjis::IsHalfWidthKana(c)) {
            const char16_t full = HalfKanaToFull[c - 0xFF61];
            if (i + 1 < n) {
                const char16_t next = text.at(i + 1).unicode();
                const char16_t joined = next == HalfVoicedMark       ? voiced(full)
                                        : next == HalfSemiVoicedMark ? semiVoiced(full)
                                                                     : char16_t(0);
                // A mark that cannot join, such as ﾞ after ｱ, is not consumed; the next pass
                // widens it on its own.
                if (joined) {
                    out += QChar(joined);
                    ++i;
                    continue;
                }
            }
            out += QChar(full);
        } else if (asciiToo && c == u' ') {
            out += QChar(u'　');
        } else if (asciiToo && c > 0x20 && c < 0x7F) {
            // Printable ASCII keeps its order in the full-width block: 'A' (0x41) becomes 0xFF21.
            out += QChar(char16_t(c - 0x21 + 0xFF01));
        } else {
            out += QChar(c);
        }
    }
    return out;
}

} // namespace

QString ToFullWidth(const QString &text)
{
    return widen(text, true);
}

QString ToHiragana(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Katakana ァ to ヶ lie 0x60 above the matching hiragana, so ア becomes あ; ヽ and ヾ map the
        // same way to ゝ and ゞ.
        if (u >= u'ァ' && u <= u'ヶ')
            c = QChar(char16_t(u - 0x60));
        else if (u == u'ヽ' || u == u'ヾ')
            c = QChar(char16_t(u - 0x60));
    }
    return out;
}

QString ToFullWidthKana(const QString &text)
{
    return widen(text, false);
}

bool IsKanaRow(int row, const QString &reading)
{
    static const char16_t *const rows[] = {
        u"ぁあぃいぅうぇえぉおァアィイゥウェエォオ",
        u"かがきぎくぐけげこごカガキギクグケゲコゴヵヶ",
        u"さざしじすずせぜそぞサザシジスズセゼソゾ",
        u"ただちぢっつづてでとどタダチヂッツヅテデトド",
        u"なにぬねのナニヌネノ",
        u"はばぱひびぴふぶぷへべぺほぼぽハバパヒビピフブプヘベペホボポヴ",
        u"まみむめもマミムメモ",
        u"ゃやゅゆょよャヤュユョヨ",
        u"らりるれろラリルレロ",
        u"ゎわゐゑをんヮワヰヱヲン",
        u"０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
        u"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ",
        u""};
    // A row outside 0 to 11 or an empty reading passes without any test.
    if (row < 0 || row > 11 || reading.isEmpty())
        return true;
    // Widening first lets half-width kana, ASCII letters and digits match the full-width entries
    // of the rows.
    const QString wide = ToFullWidth(reading);
    const QStringView first =
        wide.at(0).isHighSurrogate() ? QStringView(wide).left(2) : QStringView(wide).left(1);
    return QStringView(rows[row]).contains(first);
}

QString LeftBytes(const QString &text, int n)
{
    return Sjis::LeftBytes(text, n);
}

QString TrimSpaces(const QString &text)
{
    // Both the ASCII blank and the full-width blank U+3000 are taken off the ends.
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'　'; };
    QString t = Sysutils::Trim(text);
    qsizetype begin = 0;
    while (begin < t.size() && isBlank(t.at(begin)))
        ++begin;
    qsizetype end = t.size();
    while (end > begin && isBlank(t.at(end - 1)))
        --end;
    return Sysutils::Trim(QStringView(t).mid(begin, end - begin));
}

QString TrimSpacesAll(const QString &text)
{
    QString t = text;
    for (;;) {
        QString next = TrimSpaces(t);
        // Passes repeat until one changes nothing, so mixed runs of blanks left by a single pass
        // are also removed.
        if (next == t)
            return t;
        t = std::move(next);
    }
}

QString DigitsAndHyphens(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // Only ASCII digits are kept; a hyphen is kept only after a digit, so runs collapse and
        // leading ones go.
        if (c >= u'0' && c <= u'9')
            out += c;
        else if (c == u'-' && !out.isEmpty() && !out.endsWith(u'-'))
            out += c;
    }
    // "(03) 12--34-" gives "0312-34": the last hyphen is dropped.
    if (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

// --- dates ---------------------------------------------------------------------

QDate YYYYMMDDToDate(const QString &text)
{
    const auto part = [&](int from, int length) {
        const QStringView s = QStringView(text).mid(from, length);
        int value = -1;
        if (s.size() != length || !Sysutils::TryStrToInt(s, value))
            return -1;
        return value;
    };
    // Only the first eight characters are read; a shorter text gives an invalid date.
    if (text.size() < 8)
        return QDate();
    // Each part must be exactly its width and read as an integer, otherwise it is -1 and the date
    // is invalid.
    const int y = part(0, 4), m = part(4, 2), d = part(6, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d); // invalid for the 30th of February and the like
}

QString QuoteYYYYMMDD(const QDate &date)
{
    return Dbunit::Quote(date, QStringLiteral("YYYYMMDD"));
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 throws rather than reading outside the table.
    if (month < 1 || month > 12)
        throw Exception(QStringLiteral("月が正しくありません (%1)。").arg(month));
    // February gets 29 days in a leap year of QDate's calendar.
    return days[month - 1] + (month == 2 && QDate::isLeapYear(year) ? 1 : 0);
}

void GetClosingPeriod(int year, int month, int closingDay, int flag, QDate &start, QDate &end,
                      int &days)
{
    // A closing day of 29 or later closes at month end, so the period is the whole calendar month.
    if (closingDay >= 29) {
        start = QDate(year, month, 1);
        end = QDate(year, month, DaysInMonth(year, month));
    } else if (flag != 0) {
        const int py = month == 1 ? year - 1 : year;
        const int pm = month == 1 ? 12 : month - 1;
        start = QDate(py, pm, closingDay).addDays(1);
        end = QDate(year, month, closingDay);
    } else {
        // A zero flag starts after the closing day of this month and runs to that day of the next,
        // crossing into the next year from December.
        const int ny = month == 12 ? year + 1 : year;
        const int nm = month == 12 ? 1 : month + 1;
        start = QDate(year, month, closingDay).addDays(1);
        end = QDate(ny, nm, closingDay);
    }
    // Both ends are counted, so a period from the 21st of one month to the 20th of the next
    // includes both days.
    days = int(start.daysTo(end)) + 1;
}

int GetAge(const QDate &at, const QDate &birth)
{
    // A birth date after the given day gives -1.
    if (at < birth)
        return -1;
    // The age goes up at the end of the day before the birthday, so on the
    // day before it the new age is already counted: count the birthdays up to
    // the next day. A birthday on 29 February falls on 1 March in a common year.
    const QDate next = at.addDays(1);
    QDate birthday(next.year(), birth.month(), birth.day());
    if (!birthday.isValid())
        birthday = QDate(next.year(), 3, 1);
    // Born on the 10th of June, on the 9th of June twenty years later the next day is the
    // birthday, so the age is already 20.
    return next.year() - birth.year() - (birthday > next ? 1 : 0);
}

QString FormatPeriodText(const QDate &start, const QDate &end)
{
    // Each date is the Era::Year value, then month and day padded with blanks to two places, with
    // ～ between the two dates.
    return QString::asprintf("%d/%2d/%2d", Era::Year(start), start.month(), start.day()) + u'～' +
           QString::asprintf("%d/%2d/%2d", Era::Year(end), end.month(), end.day());
}

// --- staff columns -----------------------------------------------------------

void ParseSikyuHoho(QStringList &lines, TSikyuHoho &out)
{
    // The caller's list is padded in place with "0", so missing text fields read as "0" and
    // missing flags as false.
    while (lines.size() < 17)
        lines.append(QStringLiteral("0"));
    // A line that is not a number counts as 0, that is, false.
    const auto flag = [&](int i) { return Sysutils::StrToIntDef(lines.at(i), 0) != 0; };
    out.Furikomi = flag(0);
    out.YokinName = lines.at(1);
    out.YokinJusyo = lines.at(2);
    out.YokinTel = lines.at(3);
    out.Yubin = flag(4);
    out.BankName = lines.at(5);
    out.BankMise = lines.at(6);
    out.BankKind = Sysutils::StrToIntDef(lines.at(7), 0);
    out.BankKoza = lines.at(8);
    out.YubinKigo = lines.at(9);
    out.YubinBango = lines.at(10);
    out.KenkoHoken = flag(11);
    out.KoseiNenkin = flag(12);
    out.KoyoHoken = flag(13);
    out.SyotokuZei = flag(14);
    out.JuminZei = flag(15);
    out.KotsuHiKazei = flag(16);
}

void ParseTeate(const QStringList &lines, TTeateSettings &out)
{
    // The callers pad the column to 18 lines; a shorter list is a fault of theirs.
    if (lines.size() < 18)
        throw Exception(
            QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(lines.size()));
    const auto number = [&](int i) { return Sysutils::StrToIntDef(lines.at(i), 0); };
    for (int i = 0; i < 8; ++i) {
        out.PerDay[i] = number(2 * i) != 0;
        out.Amount[i] = number(2 * i + 1);
    }
    out.HolidayTeate1 = number(16);
    out.HolidayTeate2 = number(17);
}

} // namespace Fjutil

// --- TTimeText ---------------------------------------------------------------

// Every new view shares one map of zeros until it is computed.
TTimeText::TTimeText() : Map(Fjutil::zeroMap()) {}

void TTimeText::Assign(const TKinmuTime &time)
{
    // The map and minutes always follow the stored time, because Assign recalculates at once.
    Time = time;
    Recalc();
}

void TTimeText::Recalc()
{
    using namespace Fjutil;
    // The slots [first, last) of a start and an end, as FillSlotText marks them.
    const auto slotRange = [](const QString &start, const QString &end) {
        // An empty or non-numeric start reads as NoStart, whose slot is past SlotCount, and an
        // empty end reads as NoEnd, slot 0, so an unset bound marks no slots.
        return std::pair{std::max(HHMMToSlot(Sysutils::StrToIntDef(start, NoStart)), 0),
                         std::min(HHMMToSlot(Sysutils::StrToIntDef(end, NoEnd)), SlotCount)};
    };
    std::array<bool, SlotCount> rest{};
    int restSlots = 0;
    for (int i = 0; i < 3; ++i) {
        const auto [first, last] = slotRange(Time.RestStart[i], Time.RestEnd[i]);
        for (int s = first; s < last; ++s) {
            // Overlapping rests count each slot once, and rests outside the span still count.
            restSlots += rest[size_t(s)] ? 0 : 1;
            rest[size_t(s)] = true;
        }
    }
    // The map is written in place: the span less every rest.
    const auto [first, last] = slotRange(Time.Start, Time.End);
    // Writing through data() gives Map a buffer of its own, so the shared zero map is left as it
    // is.
    Map.resize(SlotCount);
    char16_t *map = reinterpret_cast<char16_t *>(Map.data());
    std::fill_n(map, SlotCount, u'0');
    int workSlots = 0;
    for (int s = first; s < last; ++s) {
        if (!rest[size_t(s)]) {
            map[s] = u'1';
            ++workSlots;
        }
    }
    // Start 0900, end 1800 and rest 1200–1300 give 36 slots, so 540 minutes in all, 60 of rest and
    // 480 of work; an end before the start gives 0.
    TotalMinutes = std::max(last - first, 0) * 15;
    RestMinutes = restSlots * 15;
    WorkMinutes = workSlots * 15;
}
