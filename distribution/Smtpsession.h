// The SMTP session of a send run: one connection and one login for every mail.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

// The SMTP session of a send run: one connection and one login serve every
// mail of the run. The password is handed to libcurl only; it never reaches a
// log, a message or libcurl's verbose output.
namespace Smtpsession {

struct TSmtpSettings {
    QString host;
    int port = 25;
    bool authLogin = false;
    QString userId;
    QString password;
    int connectTimeoutMs = 30000;
    int mailTimeoutMs = 120000;
    QString caFile; // empty: the system's certificate store
};

enum class TSmtpFailure { None, Login, Connection, Recipient, Message, Timeout };

struct TSmtpResult {
    TSmtpFailure failure = TSmtpFailure::None;
    QString text; // a Japanese sentence, then the server's reply or libcurl's text
    bool ok() const { return failure == TSmtpFailure::None; }
};

// Loads and sets up libcurl once; the mail worker calls it on the screen
// thread before its own thread may use the library.
void GlobalInit();

// localhost, 127.0.0.0/8 and ::1 (with or without brackets).
bool IsLoopbackHost(const QString &host);
// AUTH LOGIN sends the password merely in Base64: it is allowed only over TLS
// or to a server on this machine.
bool RequiresTls(const TSmtpSettings &settings);
// smtps:// on port 465, else smtp://.
QByteArray SmtpUrl(const TSmtpSettings &settings);

// A session on the calling thread; blocking calls.
class TSmtpSession {
public:
    explicit TSmtpSession(const TSmtpSettings &settings);
    ~TSmtpSession();
    TSmtpSession(const TSmtpSession &) = delete;
    TSmtpSession &operator=(const TSmtpSession &) = delete;

    // Connects, greets and logs in (a NOOP request), so that a refused login
    // is told apart before any MAIL FROM.
    TSmtpResult Open();
    // One mail; sender and recipient are bare addresses.
    TSmtpResult Send(const QByteArray &from, const QByteArray &to, const QByteArray &message);
    void Close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The session on a worker thread that owns it: each call waits in a local
// event loop, so the calling window keeps painting and can read its stop
// flag between mails.
class TSmtpWorker {
public:
    explicit TSmtpWorker(const TSmtpSettings &settings);
    ~TSmtpWorker();
    TSmtpWorker(const TSmtpWorker &) = delete;
    TSmtpWorker &operator=(const TSmtpWorker &) = delete;

    TSmtpResult Open();
    TSmtpResult Send(const QByteArray &from, const QByteArray &to, const QByteArray &message);

private:
    TSmtpResult run(const std::function<TSmtpResult(TSmtpSession &)> &call);

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    std::unique_ptr<TSmtpSession> m_session;
};

} // namespace Smtpsession
