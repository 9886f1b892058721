// The staff master's notice of working conditions.
#include "masters/Confnotice.h"

#include "foundation/Datamsg.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "notice/Noticeunit.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

namespace Confnotice {

namespace {

// Both sections are regenerated each time and erased before storing, so the stored text holds only
// the other sections.
const QString StaffSection = QStringLiteral("STAFF");
const QString SystemSection = QStringLiteral("SYSTEM");

TNoticeCall &noticeCall()
{
    // Empty until SetNoticeCall sets it.
    static TNoticeCall call;
    return call;
}

int callLibrary(void *owner, int blankMode, const char *path)
{
    // A set call takes the place of OpenKQSNotice; the library's return value reaches the caller
    // unchanged.
    if (noticeCall())
        return noticeCall()(owner, blankMode, path);
    return OpenKQSNotice(owner, blankMode, path);
}

// The HHMM text of a work time as a number, -1 when it is none.
int timeNumber(const QString &text)
{
    bool ok = false;
    // Example: " 0830" gives 830, and an empty text gives -1.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The lines of a text as the ini object reads them.
QStringList linesOf(const QString &text)
{
    return IniFiles::DecodeLines(text.toUtf8());
}

QString textOfLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

void SetNoticeCall(TNoticeCall call)
{
    noticeCall() = std::move(call);
}

bool LoadNoticeData(const TMHito &hito, QString &text, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("QM_LoadNoticeData", {hito.HITO_NO}), error))
        return false;
    // Without a row, text keeps what the caller passed in, and the load still counts as
    // successful.
    if (rs.NotXOF())
        text = rs.Value(0).toString();
    return true;
}

bool SaveNoticeData(const TMHito &hito, const QString &text, QString &error)
{
    // The text comes first in the statement's parameters, then the staff number.
    return Database->Execute(
        TSqlStatement("QM_SaveNoticeData", {Dbunit::TextOrNull(text), hito.HITO_NO}), error);
}

void WriteNoticeIni(TCustomIniFile &ini, const TMHito &hito, const TMSystem &system,
                    const QList<TMShift> &shifts)
{
    const auto key = [](const char *name, int n) {
        // Example: ("TeateName", 3) gives "TeateName3".
        return QString::fromLatin1(name) + QString::number(n);
    };
    ini.WriteString(StaffSection, QStringLiteral("Hito_Name"), hito.HITO_NAME);
    ini.WriteString(StaffSection, QStringLiteral("Furigana"), hito.FURIGANA);
    ini.WriteBool(StaffSection, QStringLiteral("KenkoHoken"), hito.SikyuHoho.KenkoHoken);
    ini.WriteBool(StaffSection, QStringLiteral("KoseiNenkin"), hito.SikyuHoho.KoseiNenkin);
    ini.WriteBool(StaffSection, QStringLiteral("KoyoHoken"), hito.SikyuHoho.KoyoHoken);
    // Six time slots, each with three rates keyed by rate then slot: j = 1, i = 4 gives
    // "Jikyu214".
    for (int i = 0; i < 6; ++i) {
        ini.WriteInteger(StaffSection, key("JikyuSTime", i), hito.JikyuTime.at(i));
        for (int j = 0; j < 3; ++j)
            ini.WriteInteger(StaffSection, QStringLiteral("Jikyu2%1%2").arg(j).arg(i),
                             hito.Jikyu.at(j).at(i));
    }
    for (int k = 0; k < 8; ++k) {
        // Allowance names come from the system record and go to SYSTEM; each person's kind and
        // value go to STAFF.
        ini.WriteString(SystemSection, key("TeateName", k), system.TeateNames.at(k));
        ini.WriteBool(StaffSection, key("TeateKindIsDay", k), hito.TeateIsDay.at(k));
        ini.WriteInteger(StaffSection, key("TeateValue", k), hito.TeateValue.at(k));
    }
    ini.WriteInteger(StaffSection, QStringLiteral("HolidayTeate1"), hito.HolidayTeate1);
    ini.WriteInteger(StaffSection, QStringLiteral("HolidayTeate2"), hito.HolidayTeate2);
    for (int d = 0; d < 7; ++d) {
        // Each weekday starts afresh: a pattern that is not there is no work.
        TKinmuTime time;
        const int shiftNo = hito.ShiftNo.at(d);
        // Pattern 1 means the person's own time for that weekday; any other number is looked up in
        // shifts.
        if (shiftNo == 1) {
            time = hito.UserTime.at(d);
        } else {
            for (const TMShift &shift : shifts) {
                if (shift.SHIFT_NO == shiftNo) {
                    time = shift.KinmuTime;
                    break;
                }
            }
        }
        TTimeText text;
        text.Assign(time);
        // A day without work minutes is written as start and end -1 with rest 0.
        const bool works = text.WorkMinutes > 0;
        ini.WriteInteger(StaffSection, key("ShiftTimeS", d),
                         works ? timeNumber(text.GetStart()) : -1);
        ini.WriteInteger(StaffSection, key("ShiftTimeE", d),
                         works ? timeNumber(text.GetEnd()) : -1);
        ini.WriteInteger(StaffSection, key("KyukeiSum", d), works ? text.RestMinutes : 0);
    }
    ini.WriteString(StaffSection, QStringLiteral("KeiyakuSYMD"), hito.KEIYAKU_SYMD);
    ini.WriteString(StaffSection, QStringLiteral("KeiyakuEYMD"),
                    hito.KEIYAKU_EYMD.isEmpty() ? QString::fromLatin1(OpenContractEnd)
                                                : hito.KEIYAKU_EYMD);
    ini.WriteInteger(SystemSection, QStringLiteral("Shimebi"), system.ClosingDay);
    ini.WriteInteger(SystemSection, QStringLiteral("Shiharaibi1"), system.PayMonthOffset);
    ini.WriteInteger(SystemSection, QStringLiteral("Shiharaibi2"), system.PayDay);
}

QString NoticeTextOf(const QString &fileText)
{
    TMemIniFile ini{QString()}; // never written back
    // The file text is parsed, the two generated sections are dropped, and the remaining sections
    // are returned as CR LF lines.
    ini.SetStrings(linesOf(fileText));
    ini.EraseSection(StaffSection);
    ini.EraseSection(SystemSection);
    QStringList lines;
    ini.GetStrings(lines);
    return textOfLines(lines);
}

bool OpenNotice(QWidget *owner, const TMHito &hito, const TMSystem &system,
                const QList<TMShift> &shifts)
{
    QString stored;
    QString error;
    // A load failure is only shown as information, and no file is made.
    if (!LoadNoticeData(hito, stored, error)) {
        MKCommon->InfoMsg(error);
        return false;
    }
    QString text;
    {
        // The file holds wages and the contract: readable by the user only,
        // and removed when this block ends, whatever happens in it.
        if (!QDir().mkpath(Paths::TmpDir())) {
            MKCommon->ErrorMsg(
                QStringLiteral("フォルダ %1 を作成できません。").arg(Paths::TmpDir()));
            return false;
        }
        QTemporaryFile file(
            SafeFile::TemporaryFileTemplate(Paths::TmpDir(), QStringLiteral("notice")));
        if (!file.open()) {
            MKCommon->ErrorMsg(
                QStringLiteral("一時ファイルを作成できません。\n%1").arg(file.errorString()));
            return false;
        }
        // The path is copied before closing, so the library can open the file by name while this
        // code holds none of it open.
        const QString path = file.fileName();
        file.close();
        const auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
        try {
            {
                // The ini lives in its own block so that it is written and released before the
                // library opens the file.
                TMemIniFile ini(path);
                ini.SetStrings(linesOf(stored));
                WriteNoticeIni(ini, hito, system, shifts);
                ini.UpdateFile();
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            }
            // The UTF-8 bytes are held in a named variable so the pointer stays valid during the
            // call.
            const QByteArray utf8 = path.toUtf8();
            callLibrary(owner, 0, utf8.constData());
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QFile back(path);
            // A read-back failure is thrown into the handler below, which shows it and returns
            // false; the guard still removes the file.
            if (!back.open(QIODevice::ReadOnly))
                throw Exception(
                    QStringLiteral("ファイル %1 を開けません。\n%2").arg(path, back.errorString()));
            QStringList lines = IniFiles::DecodeLines(back.readAll());
            // The file is decoded into lines and joined again so NoticeTextOf can strip STAFF and
            // SYSTEM.
            text = NoticeTextOf(textOfLines(lines));
        } catch (const std::exception &e) {
            MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
            return false;
        }
    }
    // What the user typed stays here until it is stored or knowingly dropped.
    while (!SaveNoticeData(hito, text, error)) {
        // After each failure the user chooses to retry or give up; the same text is retried, and
        // giving up returns false.
        MKCommon->ErrorMsg(error);
        if (MKCommon->QueryMsg(QStringLiteral("労働条件通知書の入力内容を保存できませんでした。"
                                              "もう一度保存しますか？"),
                               1) != Seams::IdYes)
            return false;
    }
    // True only once the text is stored.
    return true;
}

} // namespace Confnotice
