/*
 * Implements TMKCommon, the program's message and helper object, and the global MKCommon pointer
 * that InitMKCommon and FreeMKCommon manage. Every message box goes through showMessage to the
 * Seams message seam, parented to the window active at the time of the call. The constructor
 * registers the object as the data layer's DataMessages, and the destructor takes that back and
 * stops the single-instance server. DualBootCheck holds a lock file in the data root and listens
 * on a local server named from the instance name and the data root; a later start that fails the
 * lock sends a raise request there instead. The grid members forward to the free functions of
 * Mkcomm.
 */
#include "foundation/Mkcomm.h"

#include "foundation/Extgrids.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/StringGrid.h"
#include "platform/Waitcursor.h"
#include "resources/Version.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScreen>
#include <QWidget>

// Null until InitMKCommon runs, and null again after FreeMKCommon; callers such as the calendar
// error display check it before use.
TMKCommon *MKCommon = nullptr;

namespace {

int showMessage(Seams::MessageKind kind, const QString &title, const QString &text,
                int defaultButton)
{
    // The box is parented to whichever window is active at the moment of the call, so it opens
    // over the screen the user is working in.
    return Seams::ShowMessage(QApplication::activeWindow(), {kind, title, text, defaultButton});
}

// Shift-JIS width of one character: ASCII and half-width katakana take one
// byte, everything else two.
int sjisWidth(char32_t c)
{
    // Examples: 'A' (0x41) counts 1, a half-width katakana such as U+FF71 counts 1, and a kanji or
    // a full-width letter counts 2.
    return (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
}

bool isAsciiLetterOrDigit(QChar c)
{
    // QChar::isLetterOrNumber also accepts non-ASCII letters and digits, so the code point limit
    // narrows the test to ASCII.
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

bool isServerChar(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == u'-' || c == u'.' || c == u'_';
}

bool isMailChar(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == u'-' || c == u'.' || c == u'?' || c == u'_';
}

bool isIPv4(const QString &host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // At most three digits per part, so toInt cannot overflow; a padded part such as "001"
        // still passes as 1.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// A host: "localhost", a dotted IPv4 address, or at least two dotted labels
// (letters, digits, "-" and "_", neither beginning nor ending with "-") whose
// last one is a top-level domain of two letters or more.
bool isHostName(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0 || isIPv4(host))
        return true;
    const QStringList labels = host.split(u'.');
    // A single label such as "mailhost" is rejected here, as is any host longer than 253
    // characters.
    if (labels.size() < 2 || host.size() > 253)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        // Each label character must be an ASCII letter or digit, "-" or "_"; labels come from the
        // split on ".", so they hold no dot.
        for (QChar c : label)
            if (!isServerChar(c) || c == u'.')
                return false;
    }
    // Example: "mail.example.com" ends in "com" and passes; "host.123" fails because its last
    // label holds digits, and "host.c" fails on length.
    const QString &tld = labels.last();
    if (tld.size() < 2)
        return false;
    for (QChar c : tld)
        if (c.unicode() >= 0x80 || !c.isLetter())
            return false;
    return true;
}

// Name of the local server by which a later start finds the running program:
// the instance name and the data root, so that separate data roots do not
// meet.
QString serverName(const QString &name)
{
    // SHA-1 of the data root, cut to its first 12 hex digits, keeps the server name short and free
    // of path characters while still differing per data root.
    const QByteArray root =
        QCryptographicHash::hash(Paths::DataRoot().toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("kelmora-%1-%2").arg(name, QString::fromLatin1(root.toHex().left(12)));
}

// The request line a later start writes; the receiver looks for it with the trailing newline
// trimmed, anywhere in the bytes it reads.
const QByteArray RaiseRequest = "RAISE\n";

// The data layer reads the answers of its questions without the message seam.
static_assert(TDataMessages::AnswerYes == Seams::IdYes);

} // namespace

TMKCommon::TMKCommon()
{
    // Makes this object the data layer's message sink; the destructor clears it only while it
    // still points here, so a newer sink is left alone.
    DataMessages = this;
}

TMKCommon::~TMKCommon()
{
    if (DataMessages == this)
        DataMessages = nullptr;
    // Drops the local server so the socket name is released before the lock file goes with the
    // object.
    CanBoot();
}

int TMKCommon::InfoMsg(const QString &text)
{
    return showMessage(Seams::MessageKind::Info, QStringLiteral("情報"), text, Seams::IdOk);
}

int TMKCommon::ErrorMsg(const QString &text)
{
    return showMessage(Seams::MessageKind::Error, QStringLiteral("エラー"), text, Seams::IdOk);
}

int TMKCommon::StopMsg(const QString &text)
{
    return showMessage(Seams::MessageKind::Stop, QStringLiteral("エラー"), text, Seams::IdOk);
}

int TMKCommon::QueryMsg(const QString &text, int type)
{
    // Type 1 makes Yes the default button; every other value, 0 or 2 included, makes No the
    // default.
    return showMessage(Seams::MessageKind::Query, QStringLiteral("確認"), text,
                       type == 1 ? Seams::IdYes : Seams::IdNo);
}

void TMKCommon::SetBusy(bool busy)
{
    // Calls nest: each true pushes a new TWaitCursor and each false destroys the newest one; a
    // false with none pending is ignored.
    if (busy)
        m_waits.push_back(std::make_unique<TWaitCursor>());
    else if (!m_waits.empty())
        m_waits.pop_back();
}

int TMKCommon::QueryMsgEx(const QString &text, int type)
{
    // Example: type 1 gives Yes as the default, type 2 No, and 0 or 3 Cancel.
    const int defaultButton =
        type == 1 ? Seams::IdYes : (type == 2 ? Seams::IdNo : Seams::IdCancel);
    return showMessage(Seams::MessageKind::QueryEx, QStringLiteral("確認"), text, defaultButton);
}

bool TMKCommon::DualBootCheck(const QString &name)
{
    // Without a name there is nothing to check, so the start counts as the first instance.
    if (name.isEmpty())
        return true;

    // The lock lives in the data root, outside dat/, which is packed and emptied.
    auto lock = std::make_unique<QLockFile>(Paths::DataRoot() + name + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    // A wait of 0 makes tryLock return at once instead of blocking while another process holds the
    // lock.
    if (!lock->tryLock(0)) {
        // LockFailedError means another process holds the lock: this is a second start, so it asks
        // the first one to come forward.
        if (lock->error() == QLockFile::LockFailedError) {
            QLocalSocket socket;
            socket.connectToServer(serverName(name));
            // Connecting and writing each wait at most two seconds; if the first instance never
            // answers, the result is still false.
            if (socket.waitForConnected(2000)) {
                socket.write(RaiseRequest);
                socket.waitForBytesWritten(2000);
                socket.disconnectFromServer();
            }
            return false;
        }
        // The data root cannot hold a lock (read-only, missing): nothing to
        // guard against, the start-up reports the folder itself.
        return true;
    }

    const QString server = serverName(name);
    auto listener = std::make_unique<QLocalServer>();
    // UserAccessOption limits connections to the same user, so another user's program cannot raise
    // this one's windows.
    listener->setSocketOptions(QLocalServer::UserAccessOption);
    // removeServer deletes the leftover socket so the second listen can take the name.
    if (!listener->listen(server)) {
        // A socket left behind by a program that ended without cleaning up.
        QLocalServer::removeServer(server);
        listener->listen(server);
    }
    // Each new connection gets its own readyRead handler, and the socket object is deleted once
    // the peer disconnects.
    QObject::connect(
        listener.get(), &QLocalServer::newConnection, listener.get(), [this, srv = listener.get()] {
            while (QLocalSocket *socket = srv->nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    // The text is searched in whatever chunk has arrived, so extra bytes around
                    // the request do not stop the raise.
                    if (socket->readAll().contains(RaiseRequest.trimmed()))
                        raiseFirstInstance();
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
    // The lock stays held for the object's lifetime; keeping the listener and the name marks that
    // CanBoot has a server to drop.
    m_lock = std::move(lock);
    m_server = std::move(listener);
    m_instanceName = name;
    return true;
}

void TMKCommon::raiseFirstInstance() const
{
    // An open modal dialog is brought forward first; otherwise the first visible top-level window.
    // Every visible minimised window is restored either way.
    QWidget *front = QApplication::activeModalWidget();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (w->isMinimized())
            w->showNormal();
        if (!front)
            front = w;
    }
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

void TMKCommon::CanBoot()
{
    // Only the server is dropped; the lock file stays held, so a later start still gets false but
    // finds no one answering its raise request.
    if (m_instanceName.isEmpty())
        return;
    m_server.reset();
}

QString TMKCommon::GetVersionInfo(int index) const
{
    // KelmoraVersion::Values is only read at indices 0 to 7; any other index gives an empty text.
    if (index < 0 || index > 7)
        return {};
    return QString::fromUtf8(KelmoraVersion::Values[index]);
}

QString TMKCommon::GetVersion() const
{
    return GetVersionInfo(2);
}

QString TMKCommon::YYYYMMDDSep(const QString &text) const
{
    if (text.isEmpty())
        return {};
    // The characters are cut by position: "12345678" gives "1234/56/78"; a shorter text gives
    // empty pieces, so "123456" gives "1234/56/".
    return text.mid(0, 4) + u'/' + text.mid(4, 2) + u'/' + text.mid(6, 2);
}

QString TMKCommon::YYYYMMDDHHNNSSSep(const QString &text) const
{
    if (text.isEmpty())
        return {};
    // Builds on YYYYMMDDSep, so characters 9 to 14 become the time part; "12345678901234" gives
    // "1234/56/78 90:12:34".
    return YYYYMMDDSep(text) + u' ' + text.mid(8, 2) + u':' + text.mid(10, 2) + u':' +
           text.mid(12, 2);
}

QString TMKCommon::YYYYMMDDHHNNSep(const QString &text) const
{
    if (text.isEmpty())
        return {};
    return YYYYMMDDSep(text) + u' ' + text.mid(8, 2) + u':' + text.mid(10, 2);
}

QString TMKCommon::CutString(const QString &text, int n) const
{
    int bytes = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is read as one code point so that it is kept or cut as a whole.
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : text.at(i).unicode();
        const qsizetype units = c > 0xFFFF ? 2 : 1;
        // Example with n = 5 and "ab漢字": the bytes run 1, 2, 4, then 6 > 5 at the last character,
        // so the result is "ab漢". An n of 0 or less gives the empty text.
        bytes += sjisWidth(c);
        if (bytes > n)
            break;
        i += units;
        end = i;
    }
    return text.left(end);
}

QDate TMKCommon::FirstDay(const QDate &date) const
{
    return QDate(date.year(), date.month(), 1);
}

QDate TMKCommon::LastDay(const QDate &date) const
{
    // Moving to the next month's first day and stepping back one day gives the right length for
    // every month, February of a leap year included.
    return FirstDay(date).addMonths(1).addDays(-1);
}

void TMKCommon::SetCheckEdit(QLineEdit *edit)
{
    // The text on entry is the fallback that a rejected change is set back to; a null edit gives
    // an empty fallback.
    m_lastText = edit ? edit->text() : QString();
    m_checking = false;
}

void TMKCommon::CheckEdit(QLineEdit *edit, const QString &chars, bool allow)
{
    // setText below fires the change handler again; the m_checking guard keeps that nested call
    // from checking the restored text.
    if (m_checking || !edit)
        return;
    m_checking = true;
    const QString text = edit->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // With allow each character must be in the set, without it none may be. Example: chars
        // "0123456789", allow true, text "12a" fails at index 2, so the old text returns with the
        // cursor at 2.
        if (chars.contains(text.at(i)) != allow) {
            edit->setText(m_lastText);
            edit->setCursorPosition(int(i));
            m_checking = false;
            return;
        }
    }
    // An accepted text becomes the new fallback for the next change.
    m_lastText = text;
    m_checking = false;
}

bool TMKCommon::MailAddressCheck(const QString &address) const
{
    // An empty field counts as valid, so an optional address may be left blank.
    if (address.isEmpty())
        return true;
    const qsizetype at = address.indexOf(u'@');
    // indexOf finds the first "@"; at least one character must come before and after it, and a
    // second "@" later fails the character test.
    if (at < 1 || at >= address.size() - 1)
        return false;
    // Both the local part and the host part must begin with an ASCII letter or digit.
    if (!isAsciiLetterOrDigit(address.at(0)))
        return false;
    for (qsizetype i = 1; i < at; ++i)
        if (!isMailChar(address.at(i)))
            return false;
    if (!isAsciiLetterOrDigit(address.at(at + 1)))
        return false;
    for (qsizetype i = at + 2; i < address.size(); ++i)
        if (!isMailChar(address.at(i)))
            return false;
    return isHostName(address.mid(at + 1));
}

bool TMKCommon::SMTPServerCheck(const QString &server) const
{
    // The server must begin with an ASCII letter or digit and use only server characters before
    // the host name rules apply.
    if (server.isEmpty() || !isAsciiLetterOrDigit(server.at(0)))
        return false;
    for (QChar c : server)
        if (!isServerChar(c))
            return false;
    return isHostName(server);
}

void TMKCommon::SetFormSizeMax(QWidget *form) const
{
    if (!form)
        return;
    // A form not yet placed on a screen falls back to the primary screen; with no screen at all
    // only the maximised state is set.
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (screen)
        form->setGeometry(screen->availableGeometry());
    // The work area holds the whole window, title bar and borders included,
    // whose size only the window system knows: it places a maximised window so.
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

namespace Mkcomm {

void InitMKCommon()
{
    // Calling it again keeps the existing object.
    if (!MKCommon)
        MKCommon = new TMKCommon;
}

void FreeMKCommon()
{
    // Deleting runs the destructor, which unregisters the message sink and stops the
    // single-instance server.
    delete MKCommon;
    MKCommon = nullptr;
}

} // namespace Mkcomm

void Mkcomm::GridClear(TStringGrid *grid)
{
    // Every cell of the data rows is emptied before the row count shrinks, so the one data row
    // that is kept is empty.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, r, QString());
    // The fixed rows plus one data row remain; a grid without data rows gains one.
    grid->SetRowCount(grid->FixedRows() + 1);
    grid->FocusCell(grid->FixedCols(), grid->FixedRows());
}

void Mkcomm::SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths)
{
    grid->SetRowTexts(0, Extgrids::CommaTextItems(titles));
    const QStringList items = Extgrids::CommaTextItems(widths);
    for (int i = 0; i < items.size(); ++i) {
        bool ok = false;
        const int width = items[i].toInt(&ok);
        // The message quotes the offending item; columns before it have already taken their
        // widths.
        if (!ok)
            throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(items[i]));
        grid->SetColWidths(i, width);
    }
}

void TMKCommon::GridClear(TStringGrid *grid) const
{
    // The member forms only forward to the free functions of Mkcomm.
    Mkcomm::GridClear(grid);
}

void TMKCommon::SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths) const
{
    Mkcomm::SetGridWidth(grid, titles, widths);
}
