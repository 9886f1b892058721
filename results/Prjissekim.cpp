/*
 * Keeps one member's results for one day (THitoJisseki) and a buffer of such rows over a list of
 * dates (THitoJissekiBuf). Load makes one fresh row per date, runs one select over the range from
 * the first to the last date, and reads each returned record into its matching row through column
 * positions found once per query. The setters change the seven times, compute the minutes and slot
 * text again, and mark the row modified. Save asks each row for its statement (none, delete,
 * update or insert) and runs them all in one transaction. Times are stored as "start,end" pairs,
 * which are joined and split here.
 */
#include "results/Prjissekim.h"

#include "foundation/Jikyutype.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"

#include <algorithm>

namespace Prjissekim {

QString GetJissekiKubunName(int kubun)
{
    // A negative kind or a kind above 4 falls to the default and gives "？？".
    switch (kubun) {
    case 0:
        return QStringLiteral("　　");
    case 1:
        return QStringLiteral("出勤");
    case 2:
        return QStringLiteral("有休");
    case 3:
        return QStringLiteral("休み");
    case 4:
        return QStringLiteral("欠勤");
    default:
        return QStringLiteral("？？");
    }
}

} // namespace Prjissekim

namespace {

// Minutes are stored with two decimals (480 minutes as 480.00).
QString minutesText(int minutes)
{
    return QString::number(minutes, 'f', 2);
}

// The comma is added before the null check, so a pair is always stored as "start,end", and two
// empty times give ",".
QVariant timePair(const QString &start, const QString &end)
{
    return Dbunit::TextOrNull(start + u',' + end);
}

// A stored "start,end" pair; a NULL or shorter text gives empty times.
void splitPair(const QString &stored, QString &start, QString &end)
{
    // The stored form is digits around one comma ("0900,1800", ","), or NULL:
    // cut it directly; anything else goes through the full comma-text rules.
    if (stored.isEmpty()) {
        // textAt gives an empty text for NULL, so a NULL pair comes back as two empty times.
        start = QString();
        end = QString();
        return;
    }
    // For example, "0900,1800" has its comma at 4, so start is "0900" and end is "1800". With ","
    // both parts are empty, and all_of over an empty range is true, so both times come back empty.
    const qsizetype comma = stored.indexOf(u',');
    const auto digits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (comma >= 0 && digits(QStringView(stored).left(comma)) &&
        digits(QStringView(stored).mid(comma + 1))) {
        start = stored.left(comma);
        end = stored.mid(comma + 1);
        return;
    }
    // A text with no comma, with non-digits, or with a second comma after the first goes here.
    QStringList parts = CommaText::Split(stored);
    // Padding keeps at(1) valid when the split gives fewer than two parts; any parts after the
    // second are ignored.
    while (parts.size() < 2)
        parts.append(QString());
    start = parts.at(0);
    end = parts.at(1);
}

} // namespace

// ----- THitoJisseki ------------------------------------------------------------

THitoJisseki::THitoJisseki()
{
    // Every new row starts from the same empty day, worked out once.
    static const TTimeText empty = [] {
        // Recalc runs once for the shared empty day, and each new row copies the result instead of
        // computing it again.
        TTimeText t;
        t.Recalc();
        return t;
    }();
    m_times = empty;
}

namespace {

// The columns of a results row, in the order of THitoJisseki::TColumns.
enum { ColHitoNo, ColDate, ColFlag, ColJikyuType, ColKubun, ColKinmu, ColKyukei1 };
// JKYUKEISE2 and JKYUKEISE3 are reached as ColKyukei1 + 1 and + 2, so NEED_SAIKEISAN sits at index
// 9.
constexpr int ColSaikeisan = ColKyukei1 + 3;

// Each name's index must match the enum above and the 10 entries of TColumns, because FindColumns
// and the readers index both by the same number.
const std::array<QString, 10> &columnNames()
{
    static const std::array<QString, 10> names = {
        QStringLiteral("HITO_NO"),       QStringLiteral("YYYYMMDD"),   QStringLiteral("JFLAG"),
        QStringLiteral("JJIKYUTYPE"),    QStringLiteral("JKUBUN"),     QStringLiteral("JKINMUSE"),
        QStringLiteral("JKYUKEISE1"),    QStringLiteral("JKYUKEISE2"), QStringLiteral("JKYUKEISE3"),
        QStringLiteral("NEED_SAIKEISAN")};
    return names;
}

// NVLValue and NVLAsInt of a column found by position; a column without a
// position, or a value the short way does not take, goes by name.
QString textAt(const TRecordSet &rs, const THitoJisseki::TColumns &columns, int col)
{
    if (columns[size_t(col)] < 0)
        return rs.NVLValue(columnNames()[size_t(col)]);
    const QVariant v = rs.Value(columns[size_t(col)]);
    return v.isNull() ? QString() : v.toString();
}

int intAt(const TRecordSet &rs, const THitoJisseki::TColumns &columns, int col, int defaultValue)
{
    if (columns[size_t(col)] >= 0) {
        const QVariant v = rs.Value(columns[size_t(col)]);
        if (v.isNull())
            return defaultValue;
        // Only integer-typed values take the short way. Other types, and values toInt cannot fit
        // into an int, go to NVLAsInt by name so its conversion rules apply.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            bool ok = false;
            const int value = v.toInt(&ok);
            if (ok)
                return value;
        }
    }
    return rs.NVLAsInt(columnNames()[size_t(col)], defaultValue);
}

} // namespace

THitoJisseki::TColumns THitoJisseki::FindColumns(const TRecordSet &recordSet)
{
    TColumns columns;
    // A column stays -1 when no field has its name; when a name appears twice, the first field
    // with that name wins.
    columns.fill(-1);
    for (int i = 0; i < recordSet.FieldCount(); ++i) {
        const QString name = recordSet.FieldName(i);
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c] < 0 && name == columnNames()[c])
                columns[c] = i;
    }
    return columns;
}

void THitoJisseki::ReadFromRecordSet(const TRecordSet &recordSet)
{
    // With every position at -1, each read goes through the record set's look-up by name.
    TColumns byName;
    byName.fill(-1);
    ReadFromRecordSet(recordSet, byName);
}

void THitoJisseki::ReadFromRecordSet(const TRecordSet &recordSet, const TColumns &columns)
{
    HITO_NO = intAt(recordSet, columns, ColHitoNo, -1);
    YYYYMMDD = textAt(recordSet, columns, ColDate);
    JFLAG = intAt(recordSet, columns, ColFlag, 0);
    JJIKYUTYPE = intAt(recordSet, columns, ColJikyuType, 0);
    JKUBUN = intAt(recordSet, columns, ColKubun, 0);
    NEED_SAIKEISAN = intAt(recordSet, columns, ColSaikeisan, 0) != 0;
    // Loaded makes GetSaveSql choose the update over the insert.
    Loaded = true;
    TKinmuTime &t = m_times.Time;
    splitPair(textAt(recordSet, columns, ColKinmu), t.Start, t.End);
    for (int i = 0; i < 3; ++i)
        splitPair(textAt(recordSet, columns, ColKyukei1 + i), t.RestStart[size_t(i)],
                  t.RestEnd[size_t(i)]);
    // The times have just been replaced, so the minutes and slot text are computed again from
    // them.
    CalcTimes();
}

void THitoJisseki::CalcTimes()
{
    m_times.Recalc();
}

void THitoJisseki::ClearTimes()
{
    // The minutes keep their old values until CalcTimes runs.
    m_times.Time = TKinmuTime();
}

void THitoJisseki::SetKubun(int kubun)
{
    JKUBUN = kubun;
    // Any kind other than 出勤 (1) drops the times and computes again, so the minutes become those
    // of an empty day. Unlike SetJikyuType, the row is marked modified even when the kind does not
    // change.
    if (kubun != 1) {
        ClearTimes();
        CalcTimes();
    }
    Modified = true;
}

void THitoJisseki::SetJikyuType(int type)
{
    if (type == JJIKYUTYPE)
        return;
    JJIKYUTYPE = type;
    Modified = true;
}

void THitoJisseki::setTime(QString &stored, const QString &text)
{
    // Setting the same text again neither computes again nor marks the row, so it does not make
    // the row savable.
    if (stored == text)
        return;
    stored = text;
    CalcTimes();
    Modified = true;
}

void THitoJisseki::SetStart(const QString &text)
{
    setTime(m_times.Time.Start, text);
}

void THitoJisseki::SetEnd(const QString &text)
{
    setTime(m_times.Time.End, text);
}

void THitoJisseki::SetKyukeiStart(int i, const QString &text)
{
    setTime(m_times.Time.RestStart.at(i), text);
}

void THitoJisseki::SetKyukeiEnd(int i, const QString &text)
{
    setTime(m_times.Time.RestEnd.at(i), text);
}

QString THitoJisseki::GetStateText() const
{
    // The highest state after a mark: '*' while the slip is stale, else a blank.
    static const QString texts[2][4] = {{QStringLiteral(" "), QStringLiteral(" 計算済"),
                                         QStringLiteral(" 印刷済"), QStringLiteral(" 確定済")},
                                        {QStringLiteral("*"), QStringLiteral("*計算済"),
                                         QStringLiteral("*印刷済"), QStringLiteral("*確定済")}};
    // The highest bit wins: JFLAG 3 (calculated and printed) gives state 2. With Modified set,
    // JFLAG 1 gives "*計算済". A row with JFLAG 0 never shows '*', even when it has been changed.
    int state = 0;
    if (JFLAG & JissekiFlag::Committed)
        state = 3;
    else if (JFLAG & JissekiFlag::Printed)
        state = 2;
    else if (JFLAG & JissekiFlag::Calculated)
        state = 1;
    const bool stale = JFLAG != 0 && (Modified || NEED_SAIKEISAN);
    return texts[stale ? 1 : 0][state];
}

QString THitoJisseki::GetKubunText() const
{
    return Prjissekim::GetJissekiKubunName(JKUBUN);
}

QString THitoJisseki::GetJikyuTypeText() const
{
    // The wage type is shown only on 出勤 days.
    return IsShukkin() ? Jikyutype::GetJikyuTypeName(JJIKYUTYPE, true) : QString();
}

// The values the insert and the update share, in their order: JFLAG to
// JKINMUTIME.
QVariantList THitoJisseki::rowValues() const
{
    const TKinmuTime &t = m_times.Time;
    // The minutes are those of the last CalcTimes. The slot text goes through TextOrNull like the
    // time pairs.
    return {JFLAG,
            JJIKYUTYPE,
            JKUBUN,
            timePair(t.Start, t.End),
            timePair(t.RestStart[0], t.RestEnd[0]),
            timePair(t.RestStart[1], t.RestEnd[1]),
            timePair(t.RestStart[2], t.RestEnd[2]),
            minutesText(KinmuMinutes()),
            minutesText(KyukeiMinutes()),
            minutesText(JitsudoMinutes()),
            Dbunit::TextOrNull(SlotText())};
}

TSqlStatement THitoJisseki::GetInsertSql() const
{
    // Both trailing values are today's day number. The parameters are HITO_NO, the date, the row
    // values, then today twice.
    const int today = Clock::TodayNumber();
    QVariantList values{HITO_NO, Dbunit::TextOrNull(YYYYMMDD)};
    values += rowValues();
    values += {today, today};
    return TSqlStatement("JSK_INS_JISSEKI", values);
}

// A results save leaves JFLAG_DATE alone: that date belongs to the slip's
// state, which the slip list shows as the day of the commit.
TSqlStatement THitoJisseki::GetUpdateSql() const
{
    QVariantList values = rowValues();
    // The key (HITO_NO and the date) comes last, after the row values and today's number.
    values += {Clock::TodayNumber(), HITO_NO, Dbunit::TextOrNull(YYYYMMDD)};
    return TSqlStatement("JSK_UPD_JISSEKI", values);
}

TSqlStatement THitoJisseki::GetDeleteSql() const
{
    return TSqlStatement("JSK_DEL_JISSEKI", {HITO_NO, Dbunit::TextOrNull(YYYYMMDD)});
}

std::optional<TSqlStatement> THitoJisseki::GetSaveSql() const
{
    // The checks run in this order: an unchanged row gives nothing; a changed row of kind 0 gives
    // the delete even if it was never loaded; otherwise Loaded chooses between update and insert.
    if (!Modified)
        return std::nullopt;
    if (JKUBUN == 0)
        return GetDeleteSql();
    return Loaded ? GetUpdateSql() : GetInsertSql();
}

// ----- THitoJissekiBuf ---------------------------------------------------------

THitoJissekiBuf::THitoJissekiBuf() = default;

THitoJissekiBuf::~THitoJissekiBuf()
{
    // Close does nothing when the buffer was never opened.
    Close();
}

void THitoJissekiBuf::Open()
{
    // A second Open keeps the current rows, batch and record set.
    if (m_open)
        return;
    m_recordSet = std::make_unique<TRecordSet>(Database);
    m_blank = std::make_unique<THitoJisseki>();
    m_batch.clear();
    ClearRows();
    m_open = true;
}

void THitoJissekiBuf::Close()
{
    if (!m_open)
        return;
    ClearRows();
    m_batch.clear();
    m_recordSet.reset();
    m_blank.reset();
    m_open = false;
}

void THitoJissekiBuf::ClearRows()
{
    m_rows.clear();
    m_dates.clear();
}

THitoJisseki *THitoJissekiBuf::GetItem(int i)
{
    // Out-of-range indexes all share the one blank row. Changes made to it stay between calls, and
    // Save never writes it because it is not in m_rows.
    if (i < 0 || i >= Count()) {
        if (!m_blank)
            m_blank = std::make_unique<THitoJisseki>();
        return m_blank.get();
    }
    return m_rows[size_t(i)].get();
}

bool THitoJissekiBuf::Load(int hitoNo, const QStringList &dates, QString &error)
{
    // An empty date list fails before the buffer is opened or cleared.
    if (dates.isEmpty()) {
        error = QStringLiteral("読み込み対象が全く指定されていません。");
        return false;
    }
    Open();
    // Rows are dropped here even when the buffer was already open, because Open returns early in
    // that case.
    ClearRows();
    m_rows.reserve(size_t(dates.size()));
    for (const QString &date : dates) {
        auto row = std::make_unique<THitoJisseki>();
        row->HITO_NO = hitoNo;
        row->YYYYMMDD = date;
        m_rows.push_back(std::move(row));
    }
    m_dates = dates;
    TRecordSet &rs = *m_recordSet;
    // The select spans only the first to the last date, so the dates must be ascending. Stored
    // days in that range that are not in the list find no row and are skipped.
    if (!rs.Open(TSqlStatement("JSK_SEL_JISSEKI", {hitoNo, Dbunit::TextOrNull(dates.first()),
                                                   Dbunit::TextOrNull(dates.last())}),
                 error))
        return false;
    const THitoJisseki::TColumns columns = THitoJisseki::FindColumns(rs);
    // The query and the dates are both in date order: the row of a stored
    // day is found where the last one left off; a date given twice takes
    // its last row.
    qsizetype next = 0;
    // Trace with dates [d1, d2, d2, d3]: a record for d2 skips index 1, because that d2 is not the
    // last of its run, and takes 2, leaving next at 3; then d3 takes 3. A record found out of
    // order falls back to the last matching index searching from the end, and a date not in the
    // list gives -1.
    const auto rowOf = [&](const QString &date) -> qsizetype {
        const auto isLast = [&](qsizetype i) {
            return i + 1 == dates.size() || dates.at(i + 1) != date;
        };
        for (qsizetype i = next; i < dates.size(); ++i) {
            if (dates.at(i) == date && isLast(i)) {
                next = i + 1;
                return i;
            }
        }
        for (qsizetype i = dates.size() - 1; i >= 0; --i)
            if (dates.at(i) == date)
                return i;
        return -1;
    };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qsizetype row = rowOf(textAt(rs, columns, ColDate));
        if (row >= 0)
            m_rows[size_t(row)]->ReadFromRecordSet(rs, columns);
    }
    rs.Close();
    // This succeeds even when no record came back, leaving every row new (not Loaded).
    return true;
}

bool THitoJissekiBuf::Save(QString &error)
{
    // Only changed rows add statements. The modified marks are left as they are, so a failed
    // transaction can be retried.
    m_batch.clear();
    for (const auto &row : m_rows) {
        if (auto statement = row->GetSaveSql())
            m_batch.append(std::move(*statement));
    }
    const bool ok = Fjutil::ExecuteSQLListTrans(m_batch, error);
    m_batch.clear();
    return ok;
}

void THitoJissekiBuf::CalcTotals()
{
    // The sums cover the loaded rows only, not the blank row, and use each row's minutes from its
    // last CalcTimes.
    KinmuSum = KyukeiSum = JitsudoSum = 0;
    for (const auto &row : m_rows) {
        KinmuSum += row->KinmuMinutes();
        KyukeiSum += row->KyukeiMinutes();
        JitsudoSum += row->JitsudoMinutes();
    }
}

bool THitoJissekiBuf::IsModified() const
{
    for (const auto &row : m_rows)
        if (row->Modified)
            return true;
    return false;
}

void THitoJissekiBuf::ClearModified()
{
    for (const auto &row : m_rows)
        row->Modified = false;
}
