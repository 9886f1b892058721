// Helpers of the mail tests: a loopback SMTP server and a reader of what was sent.
#pragma once

// Helpers of the mail tests: a loopback SMTP server run by Debian's Python
// with aiosmtpd, and Python's email package as the reader of what was sent.

#include "distribution/Mailsett.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace MailFixture {

inline QString script(const char *name)
{
    return QStringLiteral(KELMORA_SOURCE_DIR "tests/distribution/") + QLatin1String(name);
}

// Each message as Python's email package reads it.
inline QJsonArray ReadMails(const QList<QByteArray> &messages)
{
    QJsonArray input;
    for (const QByteArray &m : messages)
        input.append(QString::fromLatin1(m.toBase64()));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {script("readmail.py")});
    python.write(QJsonDocument(input).toJson());
    python.closeWriteChannel();
    python.waitForFinished(30000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(out).array();
}

class SmtpServer {
public:
    explicit SmtpServer(const QStringList &options = {})
    {
        m_events = m_dir.filePath(QStringLiteral("events.jsonl"));
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{script("smtpserver.py"), QStringLiteral("--events"), m_events} +
                            options);
        while (m_process.waitForReadyRead(15000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("READY ")) {
                m_port = line.mid(6).toInt();
                return;
            }
        }
        ADD_FAILURE() << "the SMTP server did not start: "
                      << m_process.readAllStandardError().constData();
    }
    ~SmtpServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int port() const { return m_port; }
    QString folder() const { return m_dir.path(); }

    // What happened so far, optionally only events of one kind.
    QList<QJsonObject> events(const QString &kind = {}) const
    {
        QFile file(m_events);
        QList<QJsonObject> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (!e.isEmpty() && (kind.isEmpty() || e.value(u"ev").toString() == kind))
                out.append(e);
        }
        return out;
    }

    QList<QByteArray> received() const
    {
        QList<QByteArray> out;
        for (const QJsonObject &e : events(QStringLiteral("data")))
            out.append(QByteArray::fromBase64(e.value(u"data").toString().toLatin1()));
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_events;
    QProcess m_process;
    int m_port = 0;
};

// Settings that send to the server at once, as 店長 <shop@example.jp>.
inline TMailInfo LoopbackInfo(const SmtpServer &server)
{
    TMailInfo i;
    i.SMTPServer = QStringLiteral("127.0.0.1");
    i.Port = server.port();
    i.OwnAddress = QStringLiteral("shop@example.jp");
    i.SenderName = QStringLiteral("店長");
    i.SendInterval = 0;
    return i;
}

} // namespace MailFixture
