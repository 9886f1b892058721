#include "foundation/Confcomm.h"

#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QFile>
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
    try {
        return SafeFile::WriteAll(PasswordFilePath(), Usezlib::CompressBytes(line + QByteArrayLiteral("\r\n")), error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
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

// ===== end of section: master-data access, system values =====

} // namespace Confcomm
