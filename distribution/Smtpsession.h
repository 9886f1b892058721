// The SMTP session of a send run: one connection and one login for every mail.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

// The SMTP session of a send run: one connection and one login serve every
// mail of the run. The password is handed to libcurl only; it never reaches a
// log or a message, and libcurl's verbose output goes to a hook that keeps no
// more than the first word of each command.
namespace Smtpsession {

struct TSmtpSettings {
    QString host;
    int port = 25;
    bool authLogin = false;
    QString userId;
    QString password;
    int connectTimeoutMs = 30000;
    // The most one mail may take, from its first command to its closing.
    int mailTimeoutMs = 120000;
    QString caFile; // empty: the system's certificate store
};

enum class TSmtpFailure { None, Login, Connection, Recipient, Message, Timeout, Stopped };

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
    // Says goodbye to a server that is still answering; after a failure the
    // connection is dropped without waiting for a reply that may never come.
    void Close();
    // Ends a call in progress on another thread at once: the connection is
    // shut, and the call and every later one fail. Safe from any thread.
    void Abort();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The session on a worker thread that owns it: each call waits in a local
// event loop, so the calling window keeps painting and its stop button
// answers. A call that outlives the mail limit, or a stop request by more
// than StopGraceMs, is cut off; closing waits at most CloseGraceMs for the
// server's goodbye, so a stalled server never holds the window longer.
class TSmtpWorker {
public:
    static constexpr int StopGraceMs = 800;
    static constexpr int CloseGraceMs = 2000;

    explicit TSmtpWorker(const TSmtpSettings &settings);
    ~TSmtpWorker();
    TSmtpWorker(const TSmtpWorker &) = delete;
    TSmtpWorker &operator=(const TSmtpWorker &) = delete;

    // stopRequested is asked while the call waits; once it says yes, a mail
    // still in the server's hands gets StopGraceMs to finish.
    TSmtpResult Open(const std::function<bool()> &stopRequested = {});
    TSmtpResult Send(const QByteArray &from, const QByteArray &to, const QByteArray &message,
                     const std::function<bool()> &stopRequested = {});

private:
    TSmtpResult run(const std::function<TSmtpResult(TSmtpSession &)> &call, int limitMs,
                    const std::function<bool()> &stopRequested);

    int m_limitMs;

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    std::unique_ptr<TSmtpSession> m_session;
};

} // namespace Smtpsession
