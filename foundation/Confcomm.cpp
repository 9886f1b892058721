#include "foundation/Confcomm.h"

#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>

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

bool ReadColorSettings(TRecordSet &rs, TColorSettings &colors, QString &error)
{
    if (!rs.Open(QStringLiteral("SELECT SYS_NO, VAL FROM M_SYSTEM WHERE SYS_NO BETWEEN ? AND ?"), {20000, 20999},
                 error))
        return false;
    try {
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

bool WritePassword(const QString &password, QString &error)
{
    QByteArray line;
    if (!password.isEmpty()) {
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
        line = QByteArray(hash);
    }
    QSaveFile f(PasswordFilePath());
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return false;
    }
    try {
        f.write(Usezlib::CompressBytes(line + QByteArrayLiteral("\r\n")));
    } catch (const Exception &e) {
        f.cancelWriting();
        error = e.Message();
        return false;
    }
    if (!f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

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

#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/CommaText.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// A statement template of the SQL library (or of this unit) filled in one
// pass: each %d and %s takes the next argument, which is already an integer
// text or an SQL literal, so a value holding "%s" is never filled again.
QString fillSql(const QString &tmpl, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(tmpl.size() + 64);
    auto arg = args.begin();
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        if (c == u'%' && i + 1 < tmpl.size()) {
            const QChar kind = tmpl.at(i + 1);
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (kind == u'd' || kind == u's') {
                if (arg == args.end())
                    throw Exception(QStringLiteral("SQL 文の引数が足りません。\r\n\r\n") + tmpl);
                out += *arg++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString num(int value)
{
    return QString::number(value);
}

// The statement of a key of the SQL library.
QString sqlText(const char *key)
{
    if (!RSQ)
        throw Exception(QStringLiteral("SQL ライブラリが読み込まれていません。"));
    const QString sql = RSQ->Get(QString::fromLatin1(key));
    if (sql.isEmpty())
        throw Exception(QStringLiteral("SQL 文 %1 がありません。").arg(QLatin1String(key)));
    return sql;
}

QString sqlText(const char *key, std::initializer_list<QString> args)
{
    return fillSql(sqlText(key), args);
}

// Employment-type and work-type texts are stored as literals even when empty
// (''), unlike Dbunit::Quote, which makes the empty text NULL.
QString literal(const QString &text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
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
bool openKey(TRecordSet &rs, const char *key, std::initializer_list<QString> args, QString &error)
{
    try {
        return rs.Open(sqlText(key, args), error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

int clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

} // namespace

TConfigHitoBuffer *ConfigHitoBuffer = nullptr;

TConfigHitoBuffer::~TConfigHitoBuffer()
{
    if (Active)
        Close();
}

void TConfigHitoBuffer::Open()
{
    Active = true;
}

void TConfigHitoBuffer::Close()
{
    Active = false;
}

namespace Confcomm {

void CreateConfigHitoBuffer()
{
    if (!ConfigHitoBuffer)
        ConfigHitoBuffer = new TConfigHitoBuffer;
}

void DestroyConfigHitoBuffer()
{
    delete ConfigHitoBuffer;
    ConfigHitoBuffer = nullptr;
}

// --- system values -------------------------------------------------------------

void DefaultSystem(TMSystem &s)
{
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
    const auto set = [&](int &field, int low, int high) {
        if (val)
            field = clamp(*val, low, high);
    };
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
        s.TeateNames[no - 10011] = title;
        break;
    case 10019:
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

bool ReadSystem(TRecordSet &rs, TMSystem &system, QString &error)
{
    DefaultSystem(system);
    if (!openKey(rs, "QM_SEL_SYSTEM", {num(10000), num(10999)}, error))
        return false;
    return readRows(rs, error, [&] {
        const int no = intValue(rs, QStringLiteral("SYS_NO"));
        std::optional<int> val;
        if (!rs.Value(QStringLiteral("VAL")).isNull())
            val = rs.NVLAsInt(QStringLiteral("VAL"), 0);
        storeSystemRow(system, no, val, rs.NVLValue(QStringLiteral("TITLE")));
    });
}

// ===== end of section: master-data access, system values =====

} // namespace Confcomm
