#include "distribution/Mailsett.h"

#include "foundation/Mkcommc.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

TMailInfo MailInfo;

namespace Mailsett {

QString SettingFileName()
{
    return Paths::DatDir() + QStringLiteral("setting3.bin");
}

QString PasswordFileName()
{
    return QDir(Paths::DataRoot()).filePath(QStringLiteral("smtp-password"));
}

QString DefaultUserAgent()
{
    if (MKCommCaptions && !MKCommCaptions->UserAgent.isEmpty())
        return MKCommCaptions->UserAgent;
    return QStringLiteral("kelmora");
}

} // namespace Mailsett

namespace {

// The lines of setting3.bin, in their order in the file.
enum Line {
    LAuth,
    LAddress,
    LServer,
    LAgent,
    LPassword,
    LPort,
    LReply,
    LName,
    LUser,
    LInterval,
    LineCount
};

bool toInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace

bool TMailInfo::Load(TMailInfo &info, QString &error)
{
    info = TMailInfo();
    info.UserAgent = Mailsett::DefaultUserAgent();
    QFile passwordFile(Mailsett::PasswordFileName());
    bool passwordKept = false;
    if (passwordFile.exists()) {
        if (!passwordFile.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("パスワードのファイルを読めません。%1")
                        .arg(passwordFile.errorString());
            return false;
        }
        info.Password = QString::fromUtf8(passwordFile.readAll());
        passwordKept = true;
    }
    QFile file(Mailsett::SettingFileName());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("メール送信設定を読めません。%1 (%2)")
                    .arg(file.errorString(), file.fileName());
        return false;
    }
    QStringList lines;
    try {
        lines = IniFiles::DecodeLines(Usezlib::DeCompressBytes(file.readAll()));
    } catch (const Exception &e) {
        error = QStringLiteral("メール送信設定のファイルが壊れています。%1").arg(e.Message());
        return false;
    }
    const auto bad = [&error](const QString &why) {
        error = QStringLiteral("メール送信設定のファイルが壊れています。%1").arg(why);
        return false;
    };
    for (int line = 0; line < LineCount; ++line) {
        if (line >= lines.size())
            return bad(QStringLiteral("(%1 行しかありません)").arg(lines.size()));
        const QString &text = lines.at(line);
        int number = 0;
        switch (line) {
        case LAuth:
            if (!toInt(text, number))
                return bad(text);
            info.AuthLogin = number != 0;
            break;
        case LPort:
            if (!toInt(text, info.Port))
                return bad(text);
            break;
        case LInterval:
            if (!toInt(text, info.SendInterval))
                return bad(text);
            break;
        case LAddress:
            info.OwnAddress = text;
            break;
        case LServer:
            info.SMTPServer = text;
            break;
        case LAgent:
            info.UserAgent = text;
            break;
        // A file from an earlier version may still hold the password; it is
        // taken and moved out at the next save.
        case LPassword:
            if (!passwordKept)
                info.Password = text;
            break;
        case LReply:
            info.ReplyTo = text;
            break;
        case LName:
            info.SenderName = text;
            break;
        case LUser:
            info.UserID = text;
            break;
        }
    }
    return true;
}

bool TMailInfo::Save(const TMailInfo &info, QString &error)
{
    if (!QDir().mkpath(Paths::DatDir())) {
        error = QStringLiteral("フォルダを作成できません。(%1)").arg(Paths::DatDir());
        return false;
    }
    QStringList lines(LineCount);
    lines[LAuth] = info.AuthLogin ? QStringLiteral("1") : QStringLiteral("0");
    lines[LAddress] = info.OwnAddress;
    lines[LServer] = info.SMTPServer;
    lines[LAgent] = info.UserAgent;
    lines[LPassword] = QString(); // the password has a file of its own
    lines[LPort] = QString::number(info.Port);
    lines[LReply] = info.ReplyTo;
    lines[LName] = info.SenderName;
    lines[LUser] = info.UserID;
    lines[LInterval] = QString::number(info.SendInterval);
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();

    // The password first: a setting file without it must not be left
    // behind while the old one still holds it.
    const QString passwordName = Mailsett::PasswordFileName();
    if (info.Password.isEmpty()) {
        if (QFile::exists(passwordName) && !QFile::remove(passwordName)) {
            error = QStringLiteral("パスワードのファイルを削除できません。(%1)").arg(passwordName);
            return false;
        }
    } else {
        if (!SafeFile::WriteAll(passwordName, info.Password.toUtf8(), error))
            return false;
        if (!QFile::setPermissions(passwordName, QFile::ReadOwner | QFile::WriteOwner)) {
            error = QStringLiteral("パスワードのファイルを保護できません。(%1)").arg(passwordName);
            return false;
        }
    }
    const QString name = Mailsett::SettingFileName();
    // A read-only file is overwritten all the same, and stays writable.
    if (QFile::exists(name))
        QFile::setPermissions(name, QFile::permissions(name) | QFile::WriteOwner);
    QByteArray packed;
    try {
        packed = Usezlib::CompressBytes(text);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    return SafeFile::WriteAll(name, packed, error);
}
