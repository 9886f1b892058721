#include "distribution/Smtpsession.h"

#include "platform/Logging.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace Smtpsession {

namespace {

struct Upload {
    const QByteArray *bytes = nullptr;
    qsizetype offset = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const size_t left = static_cast<size_t>(upload->bytes->size() - upload->offset);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, upload->bytes->constData() + upload->offset, n);
    upload->offset += static_cast<qsizetype>(n);
    return n;
}

// What the server said to one call: its first refusal and the command that
// was refused.
struct TExchange {
    QByteArray command; // the verb of the last command sent
    QByteArray reply;   // the first refusal (4xx or 5xx), empty while none
    QByteArray refused; // the verb the refusal answered

    void clear() { *this = TExchange(); }
};

// The server's replies arrive as header lines; the first refusal explains a
// failure, later lines are the QUIT that follows it.
size_t keepReply(char *buffer, size_t size, size_t count, void *user)
{
    auto *exchange = static_cast<TExchange *>(user);
    const QByteArray line = QByteArray(buffer, static_cast<qsizetype>(size * count)).trimmed();
    if (exchange->reply.isEmpty() && (line.startsWith('4') || line.startsWith('5'))) {
        exchange->reply = line;
        exchange->refused = exchange->command;
    }
    return size * count;
}

// libcurl tells which command a refusal answered only in a sentence of its
// own that changes between versions; the commands it sends tell it plainly.
// Only the first word of each is kept: the AUTH lines that carry the login
// pass through here as well and go no further.
int noteCommand(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto *exchange = static_cast<TExchange *>(user);
    const QByteArray line =
        QByteArray::fromRawData(data, static_cast<qsizetype>(size)).trimmed();
    const qsizetype end = line.indexOf(' ');
    exchange->command = line.left(end < 0 ? line.size() : end).toUpper();
    return 0;
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

QString sentence(TSmtpFailure failure)
{
    switch (failure) {
    case TSmtpFailure::Login:
        return QStringLiteral(
            "SMTPサーバの認証に失敗しました。ユーザーIDとパスワードを確認してください。");
    case TSmtpFailure::Connection:
        return QStringLiteral(
            "SMTPサーバとの接続に失敗しました。サーバ名、ポート、ネットワークを確認してください。");
    case TSmtpFailure::Recipient:
        return QStringLiteral("送信先のメールアドレスがSMTPサーバに受け付けられませんでした。");
    case TSmtpFailure::Message:
        return QStringLiteral("メールがSMTPサーバに受け付けられませんでした。");
    case TSmtpFailure::Timeout:
        return QStringLiteral("SMTPサーバからの応答がありませんでした。");
    case TSmtpFailure::Stopped:
        return QStringLiteral("メールの送信を中止しました。");
    case TSmtpFailure::None:
        break;
    }
    return {};
}

// libcurl is loaded when the first mail goes out: with its TLS, name and
// directory libraries it would add a score of libraries to every start of the
// program, and most starts send no mail.
struct TCurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    QString error; // empty once every function is found and set up
};

TCurlApi loadCurl()
{
    TCurlApi api;
    QLibrary library(QStringLiteral("curl"), 4);
    const auto find = [&library, &api](auto &function, const char *name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && api.error.isEmpty())
            api.error = library.errorString();
    };
    if (!library.load()) {
        api.error = library.errorString();
    } else {
        find(api.globalInit, "curl_global_init");
        find(api.easyInit, "curl_easy_init");
        find(api.setopt, "curl_easy_setopt");
        find(api.perform, "curl_easy_perform");
        find(api.getinfo, "curl_easy_getinfo");
        find(api.strerror, "curl_easy_strerror");
        find(api.cleanup, "curl_easy_cleanup");
        find(api.slistAppend, "curl_slist_append");
        find(api.slistFreeAll, "curl_slist_free_all");
    }
    if (api.error.isEmpty() && api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        api.error = QStringLiteral("curl_global_init");
    if (!api.error.isEmpty()) {
        api.error =
            QStringLiteral("メール送信に使うライブラリ libcurl を読み込めませんでした。\n%1")
                .arg(api.error);
        qCWarning(kelmora).noquote() << api.error;
    }
    // The library stays loaded for the rest of the run.
    return api;
}

const TCurlApi &Curl()
{
    static const TCurlApi api = loadCurl();
    return api;
}

} // namespace

void GlobalInit()
{
    Curl();
}

bool IsLoopbackHost(const QString &host)
{
    QString h = host.trimmed();
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    if (h.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal address counts (a dotted quad of decimals or an IPv6
    // text); names other than localhost are not trusted to stay here.
    const QByteArray text = h.toLatin1();
    unsigned char address[16] = {};
    if (inet_pton(AF_INET, text.constData(), address) == 1)
        return address[0] == 127;
    if (inet_pton(AF_INET6, text.constData(), address) == 1) {
        static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return std::memcmp(address, loopback, 16) == 0;
    }
    return false;
}

bool RequiresTls(const TSmtpSettings &settings)
{
    return settings.authLogin && !IsLoopbackHost(settings.host);
}

QByteArray SmtpUrl(const TSmtpSettings &settings)
{
    QString host = settings.host.trimmed();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    const QString scheme = settings.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(settings.port).toUtf8();
}

struct TSmtpSession::Private {
    TSmtpSettings settings;
    CURL *curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    TExchange exchange;
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;
    // The connection's socket, known so that another thread can shut it and
    // end a wait on a server that has stopped answering. The lock keeps a
    // closed number from being shut after the system has handed it on.
    std::mutex socketLock;
    curl_socket_t socket = CURL_SOCKET_BAD;
    std::atomic<bool> aborted{false};
    bool answering = false; // the last call ended with the server's reply

    static curl_socket_t openSocket(void *user, curlsocktype, curl_sockaddr *address)
    {
        auto *d = static_cast<Private *>(user);
        const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
        std::lock_guard<std::mutex> lock(d->socketLock);
        if (s != CURL_SOCKET_BAD && d->aborted)
            ::shutdown(s, SHUT_RDWR);
        d->socket = s;
        return s;
    }
    static int closeSocket(void *user, curl_socket_t s)
    {
        auto *d = static_cast<Private *>(user);
        std::lock_guard<std::mutex> lock(d->socketLock);
        if (d->socket == s)
            d->socket = CURL_SOCKET_BAD;
        return ::close(s);
    }
    // Asked by libcurl while it waits, also for a name or a connection.
    static int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Private *>(user)->aborted ? 1 : 0;
    }
    void shutSocket()
    {
        std::lock_guard<std::mutex> lock(socketLock);
        if (socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
    }

    // Empty when the handle is ready, else why it is not.
    QString ensureHandle()
    {
        if (curl)
            return {};
        const TCurlApi &api = Curl();
        if (!api.error.isEmpty())
            return api.error;
        curl = api.easyInit();
        if (!curl)
            return sentence(TSmtpFailure::Connection);
        url = SmtpUrl(settings);
        // Verbose only so that the debug hook hears the commands; it writes
        // nothing anywhere.
        api.setopt(curl, CURLOPT_VERBOSE, 1L);
        api.setopt(curl, CURLOPT_DEBUGFUNCTION, noteCommand);
        api.setopt(curl, CURLOPT_DEBUGDATA, &exchange);
        api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
        api.setopt(curl, CURLOPT_URL, url.constData());
        api.setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        api.setopt(curl, CURLOPT_HEADERFUNCTION, keepReply);
        api.setopt(curl, CURLOPT_HEADERDATA, &exchange);
        api.setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        api.setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Private::openSocket);
        api.setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        api.setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Private::closeSocket);
        api.setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        api.setopt(curl, CURLOPT_XFERINFOFUNCTION, &Private::progress);
        api.setopt(curl, CURLOPT_XFERINFODATA, this);
        api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
        api.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.mailTimeoutMs));
        api.setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        api.setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.isEmpty()) {
            caFile = settings.caFile.toLocal8Bit();
            api.setopt(curl, CURLOPT_CAINFO, caFile.constData());
        }
        if (settings.port != 465)
            api.setopt(curl, CURLOPT_USE_SSL,
                       RequiresTls(settings) ? static_cast<long>(CURLUSESSL_ALL)
                                             : static_cast<long>(CURLUSESSL_TRY));
        if (settings.authLogin) {
            user = settings.userId.toUtf8();
            password = settings.password.toUtf8();
            api.setopt(curl, CURLOPT_USERNAME, user.constData());
            api.setopt(curl, CURLOPT_PASSWORD, password.constData());
            api.setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        }
        return {};
    }

    TSmtpResult result(CURLcode code, bool sending)
    {
        answering = code == CURLE_OK;
        if (code == CURLE_OK)
            return {};
        const TCurlApi &api = Curl();
        TSmtpFailure failure = TSmtpFailure::Connection;
        long response = 0;
        api.getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
        const QByteArray detail =
            errorText[0] ? QByteArray(errorText) : QByteArray(api.strerror(code));
        if (code == CURLE_LOGIN_DENIED)
            failure = TSmtpFailure::Login;
        else if (code == CURLE_OPERATION_TIMEDOUT)
            failure = TSmtpFailure::Timeout;
        else if (sending && exchange.refused == "RCPT")
            failure = TSmtpFailure::Recipient;
        else if (sending && response >= 400 &&
                 (code == CURLE_SEND_ERROR || code == CURLE_WEIRD_SERVER_REPLY))
            failure = TSmtpFailure::Message;
        QString text = sentence(failure);
        const QByteArray why = !exchange.reply.isEmpty() ? exchange.reply : detail;
        if (!why.isEmpty())
            text += u'\n' + QString::fromUtf8(why.trimmed());
        qCWarning(kelmora).noquote() << "SMTP" << url << "failed:" << text;
        return {failure, text};
    }
};

TSmtpSession::TSmtpSession(const TSmtpSettings &settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

TSmtpSession::~TSmtpSession()
{
    Close();
}

TSmtpResult TSmtpSession::Open()
{
    if (const QString why = d->ensureHandle(); !why.isEmpty())
        return {TSmtpFailure::Connection, why};
    const TCurlApi &api = Curl();
    d->errorText[0] = 0;
    d->exchange.clear();
    api.setopt(d->curl, CURLOPT_UPLOAD, 0L);
    api.setopt(d->curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist *>(nullptr));
    api.setopt(d->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    return d->result(api.perform(d->curl), false);
}

TSmtpResult TSmtpSession::Send(const QByteArray &from, const QByteArray &to,
                               const QByteArray &message)
{
    if (const QString why = d->ensureHandle(); !why.isEmpty())
        return {TSmtpFailure::Connection, why};
    const TCurlApi &api = Curl();
    d->errorText[0] = 0;
    d->exchange.clear();
    const QByteArray sender = "<" + from + ">";
    const QByteArray recipient = "<" + to + ">";
    curl_slist *recipients = api.slistAppend(nullptr, recipient.constData());
    Upload upload{&message, 0};
    api.setopt(d->curl, CURLOPT_CUSTOMREQUEST, static_cast<char *>(nullptr));
    api.setopt(d->curl, CURLOPT_MAIL_FROM, sender.constData());
    api.setopt(d->curl, CURLOPT_MAIL_RCPT, recipients);
    api.setopt(d->curl, CURLOPT_READFUNCTION, readMessage);
    api.setopt(d->curl, CURLOPT_READDATA, &upload);
    api.setopt(d->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    api.setopt(d->curl, CURLOPT_UPLOAD, 1L);
    const CURLcode code = api.perform(d->curl);
    api.setopt(d->curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist *>(nullptr));
    api.setopt(d->curl, CURLOPT_READDATA, static_cast<void *>(nullptr));
    api.slistFreeAll(recipients);
    return d->result(code, true);
}

void TSmtpSession::Close()
{
    if (d->curl) {
        // QUIT waits for the server's reply: only a server that answered the
        // last command is asked, else the connection is shut first.
        if (!d->answering)
            d->shutSocket();
        Curl().cleanup(d->curl);
        d->curl = nullptr;
    }
    // This byte copy of the password is zeroed before its memory goes back.
    // It is the only one that is: libcurl frees its own copy with the handle
    // as it is, and the settings keep the text for a later Open.
    d->password.fill('\0');
    d->password.clear();
}

void TSmtpSession::Abort()
{
    d->aborted = true;
    d->shutSocket();
}

TSmtpWorker::TSmtpWorker(const TSmtpSettings &settings)
    : m_limitMs(settings.mailTimeoutMs), m_session(std::make_unique<TSmtpSession>(settings))
{
    GlobalInit();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("smtp"));
    m_thread.start();
}

TSmtpWorker::~TSmtpWorker()
{
    run(
        [](TSmtpSession &session) {
            session.Close();
            return TSmtpResult();
        },
        CloseGraceMs, {});
    m_thread.quit();
    m_thread.wait();
}

TSmtpResult TSmtpWorker::Open(const std::function<bool()> &stopRequested)
{
    return run([](TSmtpSession &session) { return session.Open(); }, m_limitMs, stopRequested);
}

TSmtpResult TSmtpWorker::Send(const QByteArray &from, const QByteArray &to,
                              const QByteArray &message, const std::function<bool()> &stopRequested)
{
    return run([&](TSmtpSession &session) { return session.Send(from, to, message); }, m_limitMs,
               stopRequested);
}

TSmtpResult TSmtpWorker::run(const std::function<TSmtpResult(TSmtpSession &)> &call, int limitMs,
                             const std::function<bool()> &stopRequested)
{
    TSmtpResult result;
    std::atomic<bool> done{false};
    QEventLoop loop;
    // The loop is told to quit before the call counts as done, and this
    // routine never returns before then: the loop outlives the message.
    QMetaObject::invokeMethod(m_context, [&] {
        result = call(*m_session);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        done = true;
    });
    // libcurl keeps the limit by itself; this watch keeps it as well, and
    // hands the stop button's wish to the call in flight.
    TSmtpFailure cutOff = TSmtpFailure::None;
    QElapsedTimer clock;
    clock.start();
    qint64 stopDeadline = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (done || cutOff != TSmtpFailure::None)
            return;
        if (stopDeadline < 0 && stopRequested && stopRequested())
            stopDeadline = clock.elapsed() + StopGraceMs;
        if (clock.elapsed() >= limitMs)
            cutOff = TSmtpFailure::Timeout;
        else if (stopDeadline >= 0 && clock.elapsed() >= stopDeadline)
            cutOff = TSmtpFailure::Stopped;
        if (cutOff != TSmtpFailure::None)
            m_session->Abort();
    });
    watch.start();
    if (!done)
        loop.exec();
    watch.stop();
    while (!done)
        QThread::msleep(1);
    if (cutOff != TSmtpFailure::None && !result.ok())
        return {cutOff, sentence(cutOff)};
    return result;
}

} // namespace Smtpsession
