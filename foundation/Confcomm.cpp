/*
 * Reads and writes stored settings and master data: screen colours and system values from the
 * settings rows, a start-up password in a compressed file, and the employment-type, work-type and
 * shift-pattern lists. Reads open a named statement of the SQL library and walk its rows through
 * readRows, which closes the query and turns an Exception into the error text. Writes build a
 * TSqlStatements list and run it in one transaction through Fjutil::ExecuteSQLListTrans. A number
 * lookup such as GetFreeSagyoNo may leave a reuse statement in that list, and the insert that
 * follows runs it together with its own statement. Duplicate checks compare a record with the list
 * currently held in EditingList, and TEditingListGuard withdraws that list when it is destroyed.
 */
#include "foundation/Confcomm.h"

#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <sodium.h>

// Value-initialised, so every colour is 0 until a record is filled by the routines below.
TColorSettings ColorSettings{};

namespace Confcomm {

// ===== section: colours and start-up password =====

void DefaultColorSettings(TColorSettings &c)
{
    c.EvenRowColor = 0xFFFFFF;
    c.FixedColor = 0xFFDFDF;
    c.FocusedColor = 0xDCFFB9;
    c.InputColor = 0xFFFFFF;
    c.DisabledColor = 0xC0C0C0;
    c.OddRowColor = 0xDFFFFF;
    c.SelectedColor = 0xBFBFFF;
    c.ClosedDayColor = 0xDFDFFF;
    c.Color20009 = 0xFFBFBF;
    c.PlanColor1 = 0xDFFFBF;
    c.PlanColor2 = 0xFFDFBF;
    c.Color20012 = 0x0000FF;
    c.WarningColor = 0x0000FF;
    c.MarkColor1 = 0xFFFF00;
    c.MarkColor2 = 0xFF00FF;
    c.Color20016 = 0x008000;
    c.DayColor0 = 0x000000;
    c.DayColor1 = 0xFF0000;
    c.DayColor2 = 0x0000FF;
    c.WeekdayHeadColor = 0xC8FFFF;
    c.SaturdayHeadColor = 0xFFFFCD;
    c.SundayHeadColor = 0xFFDCFF;
}

// Maps a settings number to the field it fills, or to null so that ReadColorSettings skips the
// row. Example: SYS_NO 20013 gives WarningColor.
static int *colorField(TColorSettings &c, int sysNo)
{
    switch (sysNo) {
    case 20001: return &c.EvenRowColor;
    case 20002: return &c.FixedColor;
    case 20004: return &c.InputColor;
    case 20005: return &c.SelectedColor;
    case 20006: return &c.DisabledColor;
    case 20007: return &c.OddRowColor;
    case 20008: return &c.ClosedDayColor;
    case 20009: return &c.Color20009;
    case 20010: return &c.PlanColor1;
    case 20011: return &c.PlanColor2;
    case 20012: return &c.Color20012;
    case 20013: return &c.WarningColor;
    case 20014: return &c.MarkColor1;
    case 20015: return &c.MarkColor2;
    case 20016: return &c.Color20016;
    case 20017: return &c.DayColor0;
    case 20018: return &c.DayColor1;
    case 20019: return &c.DayColor2;
    default: return nullptr; // 20003 and 20020- have no field
    }
}

// Reads rows 20000-20999 into the given record; a field with no row keeps what the record held. A
// NULL number or value stops the read with an error text, but the rows read before it stay
// applied, so the record can be partly updated on failure. The query is closed on both paths once
// it has opened.
bool ReadColorSettings(TRecordSet &rs, TColorSettings &colors, QString &error)
{
    try {
        if (!rs.Open(TSqlStatement("QM_SEL_SYSTEM", {20000, 20999}), error))
            return false;
        while (rs.NotXOF()) {
            const QVariant no = rs.Value(QStringLiteral("SYS_NO"));
            const QVariant val = rs.Value(QStringLiteral("VAL"));
            if (no.isNull() || val.isNull())
                throw Exception(QStringLiteral("色の設定値が空です。"));
            if (int *field = colorField(colors, rs.NVLAsInt(QStringLiteral("SYS_NO"), 0)))
                *field = rs.NVLAsInt(QStringLiteral("VAL"), 0);
            rs.MoveNext();
        }
    } catch (const Exception &e) {
        rs.Close();
        error = e.Message();
        return false;
    }
    rs.Close();
    return true;
}

QString PasswordFilePath()
{
    return Paths::DatDir() + QStringLiteral("setting2.bin");
}

// Keeps only the text up to the first line feed, without a trailing carriage return; this undoes
// the "\r\n" that WritePassword appends. A file that cannot be opened gives the file's error text.
// An empty decompressed result counts as a broken file. stored is left unchanged on every failure.
bool ReadPassword(QString &stored, QString &error)
{
    QFile f(PasswordFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    try {
        const QByteArray text = Usezlib::DeCompressBytes(f.readAll());
        if (text.isEmpty())
            throw Exception(QStringLiteral("パスワードファイルが壊れています。"));
        // A password file written for an empty password still decompresses to "\r\n", so it passes
        // the empty check and yields an empty stored text.
        QByteArray line = text;
        const int end = line.indexOf('\n');
        if (end >= 0)
            line.truncate(end);
        if (line.endsWith('\r'))
            line.chop(1);
        stored = QString::fromUtf8(line);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    return true;
}

// An empty password is stored as an empty line rather than a hash, so PasswordMatches later
// compares the typed text with the empty text. A non-empty password is stored as libsodium's
// crypto_pwhash_str string, computed at the interactive limits.
bool WritePassword(const QString &password, QString &error)
{
    QByteArray line;
    if (!password.isEmpty()) {
        // sodium_init may be called any number of times; only a negative result is a failure.
        if (sodium_init() < 0) {
            error = QStringLiteral("暗号ライブラリを初期化できません。");
            return false;
        }
        const QByteArray plain = password.toUtf8();
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, plain.constData(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
            error = QStringLiteral("パスワードを保存できません（メモリが足りません）。");
            return false;
        }
        // The hash buffer is NUL-terminated, so the QByteArray stops at the end of the hash
        // string.
        line = QByteArray(hash);
    }
    // A read-only password file is replaced all the same.
    const QString path = PasswordFilePath();
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    try {
        // The line gets "\r\n" and is compressed before SafeFile::WriteAll writes it; ReadPassword
        // undoes both steps.
        return SafeFile::WriteAll(path, Usezlib::CompressBytes(line + QByteArrayLiteral("\r\n")), error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

// A stored text beginning with "$argon2" is checked as a libsodium hash string.
// crypto_pwhash_str_verify returns 0 only on a match, so a malformed hash or a failed init counts
// as no match. Any other stored text, the empty one included, must equal the typed text byte for
// byte in UTF-8.
bool PasswordMatches(const QString &stored, const QString &typed)
{
    const QByteArray s = stored.toUtf8();
    const QByteArray t = typed.toUtf8();
    if (s.startsWith("$argon2")) {
        if (sodium_init() < 0)
            return false;
        return crypto_pwhash_str_verify(s.constData(), t.constData(), t.size()) == 0;
    }
    return s == t;
}

// ===== end of section: colours and start-up password =====

// ===== section: master-data access, system values =====

} // namespace Confcomm

#include "foundation/Datamsg.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/CommaText.h"
#include "platform/Sysutils.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

QString num(int value)
{
    return QString::number(value);
}

// Employment-type and work-type texts are stored as texts even when empty
// (''), unlike the other masters' texts, which store the empty text as NULL.
QVariant textValue(const QString &text)
{
    return Dbunit::TextValue(text);
}

// An integer column that must hold a number: NULL raises as a text does.
int intValue(const TRecordSet &rs, const QString &column)
{
    if (rs.Value(column).isNull())
        throw Exception(QStringLiteral("%1 が NULL です。").arg(column));
    return rs.NVLAsInt(column, 0);
}

const TFJUtilCaptions &captions()
{
    // Before the menu window has loaded the captions, the shop's defaults apply.
    static const TFJUtilCaptions defaults;
    return FJUtilCaptions ? *FJUtilCaptions : defaults;
}

// Runs a reader over every row of an opened query; the query is closed in
// every case, and an exception on the way becomes the error text.
template <typename ReadRow> bool readRows(TRecordSet &rs, QString &error, ReadRow readRow)
{
    // Only Exception is caught; whatever the reader stored before a throw stays where it put it.
    try {
        while (rs.NotXOF()) {
            readRow();
            rs.MoveNext();
        }
    } catch (const Exception &e) {
        rs.Close();
        error = e.Message();
        return false;
    }
    rs.Close();
    return true;
}

// Opens a statement of the SQL library; a missing key becomes the error text.
bool openKey(TRecordSet &rs, const char *key, const QVariantList &values, QString &error)
{
    // Both the construction of the statement and Open may throw; each ends as false with the
    // message. A false return from Open passes through with the error text that Open set.
    try {
        return rs.Open(TSqlStatement(key, values), error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

} // namespace

namespace Confcomm {

// --- system values -------------------------------------------------------------

void DefaultSystem(TMSystem &s)
{
    // The starting point of ReadSystem: a setting without a row, or whose VAL is NULL, keeps the
    // value set here.
    s.ClosingDay = 29;
    s.WeekEndDay = 1;
    s.HolidayWarnCount = 5;
    s.WageBandBounds = {0, 2400, 2400, 2400, 2400, 2400};
    s.Sys10005 = 0;
    s.StartHour = 8;
    s.DateChangeHour = 0;
    s.PayMonthOffset = 1;
    s.PayDay = 29;
    s.RoundStartUp = true;
    s.RoundEndUp = false;
    s.Sys10021 = 7;
    s.RoundMinutes = 15;
    s.PayRoundThreshold = 50;
    s.MonthBase = 0;
}

namespace {

// Stores one settings row. A NULL VAL (val empty) keeps the default that the
// record holds already.
void storeSystemRow(TMSystem &s, int no, std::optional<int> val, const QString &title)
{
    // Clamps the stored value into the setting's range. Example: a ClosingDay row of 31 is stored
    // as 29, and one of 0 as 1.
    const auto set = [&](int &field, int low, int high) {
        if (val)
            field = std::clamp(*val, low, high);
    };
    // With -any - 1 and any as the bounds, set accepts every int, so those settings are guarded
    // only against a NULL value.
    constexpr int any = std::numeric_limits<int>::max();
    switch (no) {
    case 10001:
        set(s.ClosingDay, 1, 29);
        break;
    case 10002:
        set(s.WeekEndDay, 1, 7);
        break;
    case 10003:
        set(s.HolidayWarnCount, 0, any);
        break;
    case 10004: {
        // Six bounds at most; entries beyond them are ignored.
        const QStringList items = CommaText::Split(title);
        // With fewer than six items the later bounds keep their earlier values. A non-integer item
        // throws, which readRows turns into the read's error; the bounds before that item are
        // already replaced by then.
        for (int i = 0; i < items.size() && i < 6; ++i) {
            int bound = 0;
            if (!Sysutils::TryStrToInt(items.at(i), bound))
                throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(items.at(i)));
            s.WageBandBounds[i] = bound;
        }
        break;
    }
    case 10005:
        set(s.Sys10005, -any - 1, any);
        break;
    case 10006:
        set(s.DateChangeHour, 0, 23);
        break;
    case 10007:
        set(s.StartHour, 0, 23);
        break;
    case 10008:
        set(s.PayMonthOffset, 0, 2);
        break;
    case 10009:
        set(s.PayDay, 1, 29);
        break;
    case 10010:
        // Text settings are read from TITLE, not VAL, so they are set whether or not VAL is NULL.
        s.CompanyName = title;
        break;
    case 10011:
    case 10012:
    case 10013:
    case 10014:
    case 10015:
    case 10016:
    case 10017:
    case 10018:
        // Rows 10011-10018 fill allowance names 0-7; for example, row 10013 sets TeateNames[2].
        s.TeateNames[no - 10011] = title;
        break;
    case 10019:
        // Any non-zero value means true.
        if (val)
            s.RoundStartUp = *val != 0;
        break;
    case 10020:
        if (val)
            s.RoundEndUp = *val != 0;
        break;
    case 10021:
        set(s.Sys10021, -any - 1, any);
        break;
    case 10022:
        set(s.RoundMinutes, -any - 1, any);
        break;
    case 10023:
        set(s.PayRoundThreshold, 0, 100);
        break;
    case 10024:
        set(s.MonthBase, -any - 1, any);
        break;
    default:
        break;
    }
}

} // namespace

// Defaults come first, then every row numbered 10000-10999 overrides its field. On failure the
// record holds the defaults plus the rows stored before the failing one. A NULL SYS_NO stops the
// read.
bool ReadSystem(TRecordSet &rs, TMSystem &system, QString &error)
{
    DefaultSystem(system);
    if (!openKey(rs, "QM_SEL_SYSTEM", {10000, 10999}, error))
        return false;
    return readRows(rs, error, [&] {
        const int no = intValue(rs, QStringLiteral("SYS_NO"));
        std::optional<int> val;
        if (!rs.Value(QStringLiteral("VAL")).isNull())
            val = rs.NVLAsInt(QStringLiteral("VAL"), 0);
        storeSystemRow(system, no, val, rs.NVLValue(QStringLiteral("TITLE")));
    });
}

namespace {

// The TITLE stored with the MonthBase row when WriteSystem re-creates that row.
const QString MonthBaseTitle =
    QStringLiteral("月度表示調整(0:しない -1:する【7月分を6/21-7/20とする】)");

// Queues an update only for a changed value, so a settings record that has not changed produces no
// statements.
void updateValue(TSqlStatements &sql, int oldValue, int newValue, int sysNo)
{
    if (oldValue != newValue)
        sql << TSqlStatement("QM_UPD_SYSTEM", {newValue, sysNo});
}

void updateTitle(TSqlStatements &sql, const QString &oldText, const QString &newText, int sysNo)
{
    if (oldText != newText)
        sql << TSqlStatement("QM_UPD_SYSTEM_TITLE", {Dbunit::TextOrNull(newText), sysNo});
}

} // namespace

// Compares the old record o with the new record n and queues one statement for each changed
// setting written here, plus the allowance resets. It then runs all of them in one transaction.
// Nothing runs when a statement cannot be built or when the read of the allowances fails.
bool WriteSystem(TRecordSet &rs, const TMSystem &o, const TMSystem &n, TSqlStatements &sql,
                 QString &error)
{
    sql.clear();
    bool teateOk = true;
    QString teateError;
    try {
        updateValue(sql, o.ClosingDay, n.ClosingDay, 10001);
        updateValue(sql, o.WeekEndDay, n.WeekEndDay, 10002);
        updateValue(sql, o.HolidayWarnCount, n.HolidayWarnCount, 10003);
        if (o.WageBandBounds != n.WageBandBounds) {
            const auto &b = n.WageBandBounds;
            // Each bound is written zero-padded to four digits and separated by commas. Example:
            // {0, 2400, 2400, 2400, 2400, 2400} gives "0000,2400,2400,2400,2400,2400", the form
            // that storeSystemRow splits again.
            const QString list = QString::asprintf("%4.4d,%4.4d,%4.4d,%4.4d,%4.4d,%4.4d", b[0],
                                                   b[1], b[2], b[3], b[4], b[5]);
            sql << TSqlStatement("QM_UPD_SYSTEM_TITLE", {list, 10004});
        }
        updateValue(sql, o.StartHour, n.StartHour, 10007);
        updateValue(sql, o.PayMonthOffset, n.PayMonthOffset, 10008);
        updateValue(sql, o.PayDay, n.PayDay, 10009);
        updateTitle(sql, o.CompanyName, n.CompanyName, 10010);
        for (int i = 0; i < 8; ++i)
            updateTitle(sql, o.TeateNames[i], n.TeateNames[i], 10011 + i);
        // Its history updates go into the same list and run in the same transaction. Its failure
        // is only recorded here and stops the write after the try block, before anything runs.
        teateOk = ResetNewTeateAmounts(rs, sql, teateError, o, n);
        updateValue(sql, o.RoundStartUp ? 1 : 0, n.RoundStartUp ? 1 : 0, 10019);
        updateValue(sql, o.RoundEndUp ? 1 : 0, n.RoundEndUp ? 1 : 0, 10020);
        updateValue(sql, o.Sys10021, n.Sys10021, 10021);
        updateValue(sql, o.RoundMinutes, n.RoundMinutes, 10022);
        updateValue(sql, o.PayRoundThreshold, n.PayRoundThreshold, 10023);
        // The row is deleted and inserted instead of updated, so it exists afterwards even if it
        // did not exist before.
        if (o.MonthBase != n.MonthBase) {
            sql << TSqlStatement("QM_DEL_SYSTEM", {10024});
            sql << TSqlStatement("QM_INS_SYSTEM", {10024, MonthBaseTitle, n.MonthBase});
        }
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    if (!teateOk) {
        error = teateError;
        return false;
    }
    return Fjutil::ExecuteSQLListTrans(sql, error);
}

// An allowance counts as changed when its name goes from empty to set or from set to empty. For
// each such allowance, every staff-history row with a non-zero amount for it gets an update that
// writes 0. The updates are queued into sql but not run here. When no name changed, no query opens
// and the function returns true. Example: a new name at index 1 turns a row holding 300 for
// allowance 1 into one holding 0.
bool ResetNewTeateAmounts(TRecordSet &rs, TSqlStatements &sql, QString &error, const TMSystem &o,
                          const TMSystem &n)
{
    std::array<bool, 8> taken{};
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        // An allowance taken into use starts from 0, and one whose name is
        // erased carries no amount any more.
        taken[i] = n.TeateNames[i].isEmpty() != o.TeateNames[i].isEmpty();
        any = any || taken[i];
    }
    if (!any)
        return true;
    if (!openKey(rs, "QM_SEL_HITO_RIREKI_TEATE", {}, error))
        return false;
    return readRows(rs, error, [&] {
        const int hito = intValue(rs, QStringLiteral("HITO_NO"));
        const QString date = rs.NVLValue(QStringLiteral("YYYYMMDD"));
        QStringList items = CommaText::Split(rs.NVLValue(QStringLiteral("TEATE")));
        // Short lists are padded to 18 items, the length written back below: eight flag-and-amount
        // pairs and the two holiday amounts.
        while (items.size() < 18)
            items << QStringLiteral("0");
        TTeateSettings teate;
        Fjutil::ParseTeate(items, teate);
        bool changed = false;
        for (int i = 0; i < 8; ++i) {
            if (taken[i] && teate.Amount[i] != 0) {
                teate.Amount[i] = 0;
                changed = true;
            }
        }
        // A row with no amount to clear gets no statement.
        if (!changed)
            return;
        QStringList out;
        for (int i = 0; i < 8; ++i)
            out << BoolToText(teate.PerDay[i]) << num(teate.Amount[i]);
        out << num(teate.HolidayTeate1) << num(teate.HolidayTeate2);
        // The row is found by its staff number and its revision date.
        sql << TSqlStatement("QM_UPD_HITO_RIREKI_TEATE",
                             {out.join(u','), hito, Dbunit::TextOrNull(date)});
    });
}

// Combines two queries for the month. Common closed days become "date=value". Work-type closed
// days become the date, the five-digit work type and "=value"; for example, date D, work type 12
// and value 1 give "D00012=1". The list is cleared first, so after a failure it holds only the
// entries read before it.
bool LoadHolidayList(TRecordSet &rs, QStringList &list, QString &error, int year, int month)
{
    list.clear();
    const QString first = QString::asprintf("%4.4d%2.2d01", year, month);
    const QString last = QString::asprintf("%4.4d%2.2d31", year, month);
    if (!openKey(rs, "QM_SEL_HOLIDAY", {first, last}, error))
        return false;
    const bool common = readRows(rs, error, [&] {
        list << QStringLiteral("%1=%2")
                    .arg(rs.NVLValue(QStringLiteral("YYYYMMDD")))
                    .arg(intValue(rs, QStringLiteral("HOLIDAY")));
    });
    if (!common)
        return false;
    if (!openKey(rs, "QM_SEL_HOLIDAY2", {first, last}, error))
        return false;
    return readRows(rs, error, [&] {
        list << rs.NVLValue(QStringLiteral("YYYYMMDD")) +
                    QString::asprintf("%5.5d=%d", intValue(rs, QStringLiteral("SAGYO_NO")),
                                      intValue(rs, QStringLiteral("HOLIDAY")));
    });
}

// --- master-data access ------------------------------------------------------

QString BoolToText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// Each count becomes two zero-padded digits, all joined together: {3, 12, 0} gives "031200".
QString NinzuToText(std::span<const int> counts)
{
    QString text;
    text.reserve(counts.size() * 2);
    for (int c : counts)
        text += QString::asprintf("%2.2d", c);
    return text;
}

// The list against which CheckMKubunDup, CheckMSagyoDup and CheckMShiftDup compare; std::monostate
// while none is held.
TEditingList EditingList;

void ClearEditingList()
{
    EditingList = std::monostate{};
}

// Clears the list only while it is still this guard's list, so a list set later by someone else is
// kept.
TEditingListGuard::~TEditingListGuard()
{
    if (EditingList == m_list)
        ClearEditingList();
}

void ClearKubun(TMKubun &k)
{
    // Resets to a blank record. InsertKubun overwrites the number -1 with a free one.
    k.KUBUN_NO = -1;
    k.KUBUN_NAME.clear();
    k.KUBUN_KIGO.clear();
    k.COLOR = 0xFFFFFF;
}

void ClearSagyo(TMSagyo &g)
{
    g.SAGYO_NO = -1;
    g.SAGYO_NAME.clear();
    g.SAGYO_KIGO.clear();
    // Until the captions are loaded, captions() supplies the built-in default colour.
    g.COLOR = captions().ConfDefaultColor;
    g.NINZU.fill(0);
    g.SGROUP_NO = 0;
}

void ClearShift(TMShift &h)
{
    h.SHIFT_NO = -1;
    h.SHIFT_NAME.clear();
    h.SHIFT_KIGO.clear();
    h.RESTTIME = 0;
    h.COLOR = captions().ConfDefaultColor;
    h.BUNRUI = 1;
    h.USER_BUNRUI.clear();
    h.KinmuTime = TKinmuTime();
}

void FreeKubunList(QList<TMKubun> &list)
{
    list.clear();
}

void FreeSagyoList(QList<TMSagyo> &list)
{
    list.clear();
}

void FreeShiftList(QList<TMShift> &list)
{
    list.clear();
}

// --- loading ---------------------------------------------------------------

namespace {

// Numeric columns go through intValue, so a NULL number stops the whole list load. Text columns
// are read with NVLValue.
TMKubun readKubun(const TRecordSet &rs)
{
    TMKubun k;
    k.KUBUN_NO = intValue(rs, QStringLiteral("KUBUN_NO"));
    k.KUBUN_NAME = rs.NVLValue(QStringLiteral("KUBUN_NAME"));
    k.KUBUN_KIGO = rs.NVLValue(QStringLiteral("KUBUN_KIGO"));
    k.COLOR = intValue(rs, QStringLiteral("COLOR"));
    k.DispOrder = intValue(rs, QStringLiteral("DISP_SEQ"));
    return k;
}

TMSagyo readSagyo(const TRecordSet &rs)
{
    TMSagyo g;
    g.SAGYO_NO = intValue(rs, QStringLiteral("SAGYO_NO"));
    g.SAGYO_NAME = rs.NVLValue(QStringLiteral("SAGYO_NAME"));
    g.SAGYO_KIGO = rs.NVLValue(QStringLiteral("SAGYO_KIGO"));
    g.COLOR = intValue(rs, QStringLiteral("COLOR"));
    g.NINZU = Masters::NinzuFromText(rs.NVLValue(QStringLiteral("NINZU")));
    g.SGROUP_NO = intValue(rs, QStringLiteral("SGROUP_NO"));
    g.DispOrder = intValue(rs, QStringLiteral("DISP_SEQ"));
    return g;
}

// The slot array TIMEBELT is left as it is: only the times are read.
TMShift readShift(const TRecordSet &rs)
{
    TMShift h;
    h.SHIFT_NO = intValue(rs, QStringLiteral("SHIFT_NO"));
    h.SHIFT_NAME = rs.NVLValue(QStringLiteral("SHIFT_NAME"));
    h.SHIFT_KIGO = rs.NVLValue(QStringLiteral("SHIFT_KIGO"));
    // Only KinmuTime is read from TIMEBELT. InsertShift and UpdateShift write it back from
    // KinmuTime through KinmuTimeToText.
    h.KinmuTime = Fjutil::ParseKinmuTime(rs.NVLValue(QStringLiteral("TIMEBELT")));
    h.RESTTIME = intValue(rs, QStringLiteral("RESTTIME"));
    h.DispOrder = intValue(rs, QStringLiteral("DISP_SEQ"));
    h.COLOR = intValue(rs, QStringLiteral("COLOR"));
    h.BUNRUI = intValue(rs, QStringLiteral("BUNRUI"));
    h.USER_BUNRUI = rs.NVLValue(QStringLiteral("USER_BUNRUI"));
    return h;
}

// The list is emptied first; after a failure it keeps the rows read before the error.
template <typename T, typename Read>
bool loadList(TRecordSet &rs, const char *key, QList<T> &list, QString &error, Read read)
{
    list.clear();
    if (!openKey(rs, key, {}, error))
        return false;
    return readRows(rs, error, [&] { list.append(read(rs)); });
}

} // namespace

bool LoadKubunList(TRecordSet &rs, QList<TMKubun> &list, QString &error)
{
    return loadList(rs, "QM_SEL_KUBUN", list, error, readKubun);
}

bool LoadSagyoList(TRecordSet &rs, QList<TMSagyo> &list, QString &error)
{
    return loadList(rs, "QM_SEL_SAGYO", list, error, readSagyo);
}

bool LoadShiftList(TRecordSet &rs, QList<TMShift> &list, QString &error)
{
    return loadList(rs, "QM_SEL_SHIFT", list, error, readShift);
}

// Each item is "number=text", where the text is the name, or the mark when names is false.
// Example: type 3 with the name X gives "3=X".
bool LoadKubunItems(TRecordSet &rs, QStringList &items, QString &error, bool names)
{
    items.clear();
    if (!openKey(rs, "QM_SEL_KUBUN", {}, error))
        return false;
    return readRows(rs, error, [&] {
        items << num(intValue(rs, QStringLiteral("KUBUN_NO"))) + u'=' +
                     rs.NVLValue(names ? QStringLiteral("KUBUN_NAME")
                                       : QStringLiteral("KUBUN_KIGO"));
    });
}

bool LoadSagyoNames(TRecordSet &rs, QStringList &items, QString &error)
{
    items.clear();
    if (!openKey(rs, "QM_SEL_SAGYO", {}, error))
        return false;
    return readRows(rs, error, [&] {
        items << num(intValue(rs, QStringLiteral("SAGYO_NO"))) + u'=' +
                     rs.NVLValue(QStringLiteral("SAGYO_NAME"));
    });
}

bool LoadShiftItems(TRecordSet &rs, QStringList &items, QString &error)
{
    items.clear();
    if (!openKey(rs, "QM_SEL_SHIFT", {}, error))
        return false;
    return readRows(rs, error, [&] {
        // The mark takes a column of 6 Shift-JIS bytes, so that the names line up.
        const QString mark = Fjutil::LeftBytes(
            rs.NVLValue(QStringLiteral("SHIFT_KIGO")) + QStringLiteral("      "), 6);
        // A full-width space separates the padded mark from the name. Example: shift 4 with the
        // mark "AB" gives "4=AB" followed by four spaces, the full-width space and then the name.
        items << num(intValue(rs, QStringLiteral("SHIFT_NO"))) + u'=' + mark + u'　' +
                     rs.NVLValue(QStringLiteral("SHIFT_NAME"));
    });
}

bool LoadUserBunruiList(TRecordSet &rs, QStringList &list, QString &error)
{
    list.clear();
    if (!openKey(rs, "QM_SEL_SHIFT_USERBUNRUI", {}, error))
        return false;
    // Sorted without duplicates, letter case ignored as in the category box.
    const auto add = [&](const QString &text) {
        // Empty categories are skipped. Of two texts that differ only in letter case, the one read
        // first is kept.
        if (text.isEmpty() || list.contains(text, Qt::CaseInsensitive))
            return;
        // lower_bound uses the same case-insensitive order, so the list stays sorted after each
        // insert. Example: inserting "b" into ["A", "C"] gives ["A", "b", "C"].
        const auto at = std::lower_bound(list.begin(), list.end(), text,
                                         [](const QString &a, const QString &b) {
                                             return a.compare(b, Qt::CaseInsensitive) < 0;
                                         });
        list.insert(at, text);
    };
    return readRows(rs, error, [&] { add(rs.NVLValue(QStringLiteral("USER_BUNRUI"))); });
}

// --- order and deletion --------------------------------------------------------

namespace {

// The built-in entries keep their display order whatever their place.
template <typename T, typename NumberOf, typename OrderOf>
bool saveOrder(const QList<T> &list, int builtInMax, const char *key, TSqlStatements &sql,
               QString &error, NumberOf numberOf, OrderOf orderOf)
{
    sql.clear();
    try {
        for (int i = 0; i < list.size(); ++i) {
            const int no = numberOf(list.at(i));
            // An entry's place in the list is its new order, and only a user entry whose DispOrder
            // differs from its place is updated. Example: number 40 at place 2 with DispOrder 5
            // queues the parameters (2, 40).
            if (no <= builtInMax || orderOf(list.at(i)) == i)
                continue;
            sql << TSqlStatement(key, {i, no});
        }
    } catch (const Exception &e) {
        // On a build failure the list is emptied, so no partly built list can run.
        sql.clear();
        error = e.Message();
        return false;
    }
    return Fjutil::ExecuteSQLListTrans(sql, error);
}

// The number of the entry at a place of the list, or false with the reason
// why it may not be deleted.
template <typename T, typename NumberOf>
bool deletableNumber(const QList<T> &list, int index, int builtInMax, NumberOf numberOf, int &no,
                     QString &error)
{
    if (index < 0 || index >= list.size()) {
        error = QStringLiteral("削除する項目がありません。");
        return false;
    }
    no = numberOf(list.at(index));
    if (no <= builtInMax) {
        error = QStringLiteral("あらかじめ登録されている項目は削除できません。");
        return false;
    }
    return true;
}

// Queues each key with the same number as its only parameter, in the order given, and runs them
// all as one transaction.
bool runKeys(std::initializer_list<const char *> keys, int no, TSqlStatements &sql, QString &error)
{
    sql.clear();
    try {
        for (const char *key : keys)
            sql << TSqlStatement(key, {no});
    } catch (const Exception &e) {
        sql.clear();
        error = e.Message();
        return false;
    }
    return Fjutil::ExecuteSQLListTrans(sql, error);
}

} // namespace

bool SaveKubunOrder(TRecordSet &, const QList<TMKubun> &list, TSqlStatements &sql, QString &error)
{
    return saveOrder(
        list, BuiltInKubunMax, "QM_UPD_KUBUN_SEQ", sql, error,
        [](const TMKubun &k) { return k.KUBUN_NO; }, [](const TMKubun &k) { return k.DispOrder; });
}

bool SaveSagyoOrder(TRecordSet &, const QList<TMSagyo> &list, TSqlStatements &sql, QString &error)
{
    return saveOrder(
        list, BuiltInSagyoMax, "QM_UPD_SAGYO_SEQ", sql, error,
        [](const TMSagyo &g) { return g.SAGYO_NO; }, [](const TMSagyo &g) { return g.DispOrder; });
}

bool SaveShiftOrder(TRecordSet &, const QList<TMShift> &list, TSqlStatements &sql, QString &error)
{
    return saveOrder(
        list, BuiltInShiftMax, "QM_UPD_SHIFT_SEQ", sql, error,
        [](const TMShift &h) { return h.SHIFT_NO; }, [](const TMShift &h) { return h.DispOrder; });
}

bool DeleteKubun(TRecordSet &, const QList<TMKubun> &list, int index, TSqlStatements &sql,
                 QString &error)
{
    sql.clear();
    int no = 0;
    if (!deletableNumber(
            list, index, BuiltInKubunMax, [](const TMKubun &k) { return k.KUBUN_NO; }, no, error))
        return false;
    // Staff of the deleted type fall back to type 0, "none".
    try {
        // The staff history is reassigned before the type is deleted, and both run in the same
        // transaction.
        sql << TSqlStatement("QM_UPD_HITO_RIREKI_BY_KUBUN", {0, no})
            << TSqlStatement("QM_DEL_KUBUN", {no});
    } catch (const Exception &e) {
        sql.clear();
        error = e.Message();
        return false;
    }
    return Fjutil::ExecuteSQLListTrans(sql, error);
}

bool DeleteSagyo(TRecordSet &, const QList<TMSagyo> &list, int index, TSqlStatements &sql,
                 QString &error)
{
    sql.clear();
    int no = 0;
    if (!deletableNumber(
            list, index, BuiltInSagyoMax, [](const TMSagyo &g) { return g.SAGYO_NO; }, no, error))
        return false;
    // The work type's closed days are deleted first, then the work type itself; after that the
    // staff-history rows are updated with its number. All three run in one transaction.
    return runKeys({"QM_DEL_HOLIDAY_BY_SAGYO", "QM_DEL_SAGYO", "QM_UPD_HITO_RIREKI_BY_SAGYO"}, no,
                   sql, error);
}

bool DeleteShift(TRecordSet &, const QList<TMShift> &list, int index, TSqlStatements &sql,
                 QString &error)
{
    sql.clear();
    int no = 0;
    if (!deletableNumber(
            list, index, BuiltInShiftMax, [](const TMShift &h) { return h.SHIFT_NO; }, no, error))
        return false;
    // The seven history updates, keys SHIFT0 to SHIFT6, each with the pattern number, run before
    // the pattern is deleted and in the same transaction.
    return runKeys({"QM_UPD_HITO_RIREKI_BY_SHIFT0", "QM_UPD_HITO_RIREKI_BY_SHIFT1",
                    "QM_UPD_HITO_RIREKI_BY_SHIFT2", "QM_UPD_HITO_RIREKI_BY_SHIFT3",
                    "QM_UPD_HITO_RIREKI_BY_SHIFT4", "QM_UPD_HITO_RIREKI_BY_SHIFT5",
                    "QM_UPD_HITO_RIREKI_BY_SHIFT6", "QM_DEL_SHIFT"},
                   no, sql, error);
}

// --- numbers for new entries ------------------------------------------------------

namespace {

bool selectKey(TRecordSet &rs, const char *key, int &value, QString &error)
{
    try {
        return Fjutil::SelectInt(rs, TSqlStatement(key), value, error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

// Work types, shift patterns and staff count up to their limit and then reuse the
// lowest free number, clearing what was left under it.
bool freeNumberUpTo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error, int limit,
                    const char *countKey, const char *highestKey, const char *freeKey,
                    const char *reuseKey)
{
    sql.clear();
    int count = 0;
    if (!selectKey(rs, countKey, count, error))
        return false;
    // An empty table starts at number 1.
    if (count == 0) {
        no = 1;
        return true;
    }
    int highest = 0;
    if (!selectKey(rs, highestKey, highest, error))
        return false;
    // Below the limit, the number after the highest one is used: a highest of 57 with a limit of
    // 1000 gives 58.
    if (highest < limit) {
        no = highest + 1;
        return true;
    }
    int free = 0;
    // When no free number is found, the cannot-add caption replaces the error text from SelectInt.
    if (!selectKey(rs, freeKey, free, error)) {
        error = captions().confcomm_cannot_add;
        return false;
    }
    try {
        // The reuse statement is queued but not run; it runs in the same transaction as the insert
        // that appendAndRun adds afterwards.
        sql << TSqlStatement(reuseKey, {free});
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    no = free;
    return true;
}

} // namespace

// Free numbers are reused first: when the first count query gives a non-zero result, the number
// from NO01 is taken, and the deletion of its leftover row is queued so that it runs with the
// insert. Without one, the highest number plus 1 is used, up to 1000. Example: a highest of 999
// gives 1000, and a highest of 1000 is refused.
bool GetFreeKubunNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error)
{
    sql.clear();
    int gaps = 0;
    if (!selectKey(rs, "QM_SEL_KUBUN_NO00", gaps, error))
        return false;
    if (gaps != 0) {
        int free = 0;
        if (!selectKey(rs, "QM_SEL_KUBUN_NO01", free, error))
            return false;
        try {
            sql << TSqlStatement("QM_DEL_KUBUN_FOR_INS", {free});
        } catch (const Exception &e) {
            error = e.Message();
            return false;
        }
        no = free;
        return true;
    }
    int highest = 0;
    if (!selectKey(rs, "QM_SEL_KUBUN_NO02", highest, error))
        return false;
    if (highest + 1 > 1000) {
        error = captions().confcomm_cannot_add;
        return false;
    }
    no = highest + 1;
    return true;
}

bool GetFreeNumberUpTo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error, int limit,
                       const char *countKey, const char *highestKey, const char *freeKey,
                       const char *reuseKey)
{
    return freeNumberUpTo(rs, sql, no, error, limit, countKey, highestKey, freeKey, reuseKey);
}

bool GetFreeSagyoNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error)
{
    return freeNumberUpTo(rs, sql, no, error, 30000, "QM_SEL_SAGYO_NO00", "QM_SEL_SAGYO_NO01",
                          "QM_SEL_SAGYO_NO02", "QM_DEL_SAGYO_FOR_INS");
}

bool GetFreeShiftNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error)
{
    return freeNumberUpTo(rs, sql, no, error, 1000, "QM_SEL_SHIFT_NO00", "QM_SEL_SHIFT_NO01",
                          "QM_SEL_SHIFT_NO02", "QM_DEL_SHIFT_FOR_INS");
}

// --- duplicate checks ------------------------------------------------------------

namespace {

// True when another entry of the published list has the record's name and mark.
template <typename T, typename Same> bool hasDuplicate(const T &record, Same same)
{
    // Only a QList<T>* of the record's own type counts. When no list is held, when the list is of
    // another type, or when the pointer is null, nothing is a duplicate.
    const auto *const *list = std::get_if<QList<T> *>(&EditingList);
    if (!list || !*list)
        return false;
    return std::any_of((*list)->cbegin(), (*list)->cend(),
                       [&](const T &other) { return same(record, other); });
}

} // namespace

bool CheckMKubunDup(const TMKubun &k, QString &error)
{
    if (hasDuplicate(k, [](const TMKubun &a, const TMKubun &b) {
            // The record's own entry is skipped by its number, and both name and mark must match:
            // the same name with a different mark is allowed.
            return a.KUBUN_NO != b.KUBUN_NO && a.KUBUN_NAME == b.KUBUN_NAME &&
                   a.KUBUN_KIGO == b.KUBUN_KIGO;
        })) {
        error = captions().confcomm_same_exist;
        return false;
    }
    return true;
}

bool CheckMSagyoDup(const TMSagyo &g, QString &error)
{
    // error is cleared, not set. When the user refuses, or when there is no DataMessages, the
    // function returns false with an empty error, so the caller stops without showing a message.
    // Only a yes answer lets the duplicate through.
    if (!hasDuplicate(g, [](const TMSagyo &a, const TMSagyo &b) {
            return a.SAGYO_NO != b.SAGYO_NO && a.SAGYO_NAME == b.SAGYO_NAME &&
                   a.SAGYO_KIGO == b.SAGYO_KIGO;
        }))
        return true;
    // Work types may share a name and mark when the user wants it so.
    error.clear();
    return DataMessages &&
           DataMessages->QueryMsg(captions().confcomm_CheckMSagyoDup, 2) == TDataMessages::AnswerYes;
}

bool CheckMShiftDup(const TMShift &h, QString &error)
{
    if (hasDuplicate(h, [](const TMShift &a, const TMShift &b) {
            return a.SHIFT_NO != b.SHIFT_NO && a.SHIFT_NAME == b.SHIFT_NAME &&
                   a.SHIFT_KIGO == b.SHIFT_KIGO;
        })) {
        error = captions().confcomm_same_exist;
        return false;
    }
    return true;
}

// --- insert and update -----------------------------------------------------------

namespace {

// Appends the statement of a key and runs the list; a missing key is an error.
bool appendAndRun(TSqlStatements &sql, QString &error,
                  const std::function<TSqlStatement()> &statement)
{
    // The statement is built inside the callback, so an exception from its construction is caught
    // here. Statements already in sql, such as a reuse deletion, run before it in the same
    // transaction.
    try {
        sql << statement();
    } catch (const Exception &e) {
        sql.clear();
        error = e.Message();
        return false;
    }
    return Fjutil::ExecuteSQLListTrans(sql, error);
}

QVariant shiftTimebelt(const TMShift &h)
{
    return Dbunit::TextOrNull(Fjutil::KinmuTimeToText(h.KinmuTime));
}

} // namespace

// A new entry is stored with its number as its display order; the record
// takes that order too, so that a later order save compares with what is stored.
bool InsertKubun(TRecordSet &rs, TMKubun &k, TSqlStatements &sql, QString &error)
{
    int no = 0;
    // The duplicate check comes before a number is taken, so a refused duplicate queues nothing.
    // GetFreeKubunNo clears sql and may queue a deletion that runs with the insert.
    if (!CheckMKubunDup(k, error) || !GetFreeKubunNo(rs, sql, no, error))
        return false;
    // The record takes its new number before the insert runs, so it carries that number even when
    // the insert fails.
    k.KUBUN_NO = no;
    k.DispOrder = no;
    return appendAndRun(sql, error, [&] {
        return TSqlStatement("QM_INS_KUBUN", {no, textValue(k.KUBUN_NAME), textValue(k.KUBUN_KIGO),
                                              k.DispOrder, k.COLOR});
    });
}

bool InsertSagyo(TRecordSet &rs, TMSagyo &g, TSqlStatements &sql, QString &error)
{
    int no = 0;
    if (!CheckMSagyoDup(g, error) || !GetFreeSagyoNo(rs, sql, no, error))
        return false;
    g.SAGYO_NO = no;
    g.DispOrder = no;
    return appendAndRun(sql, error, [&] {
        return TSqlStatement("QM_INS_SAGYO",
                             {no, textValue(g.SAGYO_NAME), textValue(g.SAGYO_KIGO), g.COLOR,
                              textValue(NinzuToText(g.NINZU)), g.SGROUP_NO, g.DispOrder});
    });
}

bool InsertShift(TRecordSet &rs, TMShift &h, TSqlStatements &sql, QString &error)
{
    int no = 0;
    if (!CheckMShiftDup(h, error) || !GetFreeShiftNo(rs, sql, no, error))
        return false;
    h.SHIFT_NO = no;
    h.DispOrder = no;
    return appendAndRun(sql, error, [&] {
        // Shift texts go through Dbunit::TextOrNull, unlike the textValue used for employment and
        // work types.
        return TSqlStatement("QM_INS_SHIFT",
                             {no, Dbunit::TextOrNull(h.SHIFT_NAME), Dbunit::TextOrNull(h.SHIFT_KIGO),
                              shiftTimebelt(h), h.RESTTIME, h.DispOrder, h.COLOR, h.BUNRUI,
                              Dbunit::TextOrNull(h.USER_BUNRUI)});
    });
}

bool UpdateKubun(TRecordSet &, const TMKubun &k, TSqlStatements &sql, QString &error)
{
    // sql is not cleared here, so statements already in it run in the same transaction as the
    // update.
    if (!CheckMKubunDup(k, error))
        return false;
    return appendAndRun(sql, error, [&] {
        return TSqlStatement("QM_UPD_KUBUN", {textValue(k.KUBUN_NAME), textValue(k.KUBUN_KIGO),
                                              k.COLOR, k.KUBUN_NO});
    });
}

bool UpdateSagyo(TRecordSet &, const TMSagyo &g, TSqlStatements &sql, QString &error)
{
    // The display order is not part of this update; only SaveSagyoOrder changes it.
    if (!CheckMSagyoDup(g, error))
        return false;
    return appendAndRun(sql, error, [&] {
        return TSqlStatement("QM_UPD_SAGYO",
                             {textValue(g.SAGYO_NAME), textValue(g.SAGYO_KIGO), g.COLOR,
                              textValue(NinzuToText(g.NINZU)), g.SGROUP_NO, g.SAGYO_NO});
    });
}

bool UpdateShift(TRecordSet &, const TMShift &h, TSqlStatements &sql, QString &error)
{
    if (!CheckMShiftDup(h, error))
        return false;
    return appendAndRun(sql, error, [&] {
        return TSqlStatement("QM_UPD_SHIFT",
                             {Dbunit::TextOrNull(h.SHIFT_NAME), Dbunit::TextOrNull(h.SHIFT_KIGO),
                              shiftTimebelt(h), h.RESTTIME, h.COLOR, h.BUNRUI,
                              Dbunit::TextOrNull(h.USER_BUNRUI), h.SHIFT_NO});
    });
}

// ===== end of section: master-data access, system values =====

} // namespace Confcomm
