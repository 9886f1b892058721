#include "foundation/Dbunit.h"

#include "foundation/Mkutil2.h"
#include "foundation/Usezlib.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/FileState.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryFile>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

TQelDatabase *Database = nullptr;

namespace {

int ConnectionCounter = 0;

QString sqlError(const QString &message, const QString &sql)
{
    QString text = message.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("SQL の実行に失敗しました。");
    return text + QStringLiteral("\r\n\r\n") + sql;
}

QString sqlError(const QSqlError &e, const QString &sql)
{
    return sqlError(e.text(), sql);
}

// The detail of a failed statement for the log: the message already holds the
// provider's text and the statement; the bound values follow.
void logFailure(const QString &error, const QVariantList &values)
{
    if (values.isEmpty()) {
        qCWarning(kelmora).noquote() << error;
        return;
    }
    QStringList shown;
    for (const QVariant &v : values)
        shown << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    qCWarning(kelmora).noquote() << error << QStringLiteral("\r\n[") + shown.join(u", ") + u']';
}

// Binds the values in order to a prepared query and runs it; a failure gives
// the error text and is logged.
bool bindAndRun(QSqlQuery &query, const QString &sql, const QVariantList &values, QString &error)
{
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (query.exec())
        return true;
    error = sqlError(query.lastError(), sql);
    logFailure(error, values);
    return false;
}

// SQLite's message for the last failure on a connection followed by what
// failed, as the provider words it for its own statements.
QString driverError(sqlite3 *connection, const char *what)
{
    const QString message =
        QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(connection)));
    return message + u' ' + QLatin1StringView(what);
}

// The connection under a database handle of the SQLite provider.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A bound value stores NULL where the provider would: an empty variant and
// the null text, bytes, date and time.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    // Texts and bytes are looked at in place: a batch asks this of every
    // value it binds.
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return false;
    }
}

// Binds one value as the provider does for its own statements, so a row
// written either way holds the same types.
int bindDirect(sqlite3_stmt *statement, int index, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(statement, index);
    const auto bindText = [&](const QString &text) {
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::QDateTime:
        return bindText(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(v.constData());
        return sqlite3_bind_text16(statement, index, text->utf16(),
                                   int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    default:
        return bindText(v.toString());
    }
}

// A statement prepared on the connection to be kept; nothing, with the
// provider's error, when it does not prepare.
sqlite3_stmt *prepareKept(sqlite3 *connection, const QString &sql, QString &error)
{
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare16_v3(connection, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc == SQLITE_OK && statement)
        return statement;
    error = driverError(connection, "Unable to execute statement");
    sqlite3_finalize(statement);
    return nullptr;
}

// Binds every value in order and takes the statement's first step, whose
// result comes back in rc; false with the error when the values do not
// match its marks, one does not bind or the step fails.
bool bindAndStep(sqlite3_stmt *statement, const QVariantList &values, int &rc, QString &error)
{
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        error = QStringLiteral("Parameter count mismatch");
        return false;
    }
    sqlite3 *connection = sqlite3_db_handle(statement);
    for (int i = 0; i < values.size(); ++i)
        if (bindDirect(statement, i + 1, values.at(i)) != SQLITE_OK) {
            error = driverError(connection, "Unable to bind parameters");
            return false;
        }
    rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    error = driverError(connection, "Unable to fetch row");
    return false;
}

QString withExtension(const QString &path, const QString &ext)
{
    const QFileInfo fi(path);
    const QString base = fi.completeBaseName().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return fi.dir().filePath(base + ext);
}

// Moves one file over another; rename first, then a byte copy for the cases
// the rename cannot handle (another file system).
bool moveOver(const QString &from, const QString &to, QString &error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (!QFileInfo(from).isWritable()) {
        error = QStringLiteral("%1 を移動できませんでした。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    QFile src(from);
    QSaveFile dst(to);
    if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1 を移動できませんでした。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    while (!src.atEnd()) {
        const QByteArray chunk = src.read(1 << 20);
        if (chunk.isEmpty() || dst.write(chunk) != chunk.size()) {
            dst.cancelWriting();
            error = QStringLiteral("%1 を移動できませんでした。").arg(QDir::toNativeSeparators(from));
            return false;
        }
    }
    if (!dst.commit()) {
        error = dst.errorString();
        return false;
    }
    src.close();
    QFile::remove(from);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Quote

namespace Dbunit {

QString Quote(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("NULL");
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

static QString delphiDateFormat(const QString &format)
{
    // The callers pass the formats "yyyymmdd" / "YYYYMMDD" of the original
    // screens, where "mm" after a day part means month.
    QString f = format.toLower();
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    return f;
}

QString Quote(const QDateTime &date, const QString &format)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return Quote(date.toString(delphiDateFormat(format)));
}

QString Quote(const QDate &date, const QString &format)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return Quote(date.toString(delphiDateFormat(format)));
}

QVariant TextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant TextValue(const QString &text)
{
    // The SQL binding stores a null QString as NULL; an empty one is a text.
    return text.isNull() ? QVariant(QString(0, QChar())) : QVariant(text);
}

QString SqlText(const QString &key)
{
    if (!RSQ)
        throw Exception(QStringLiteral("SQL ライブラリが読み込まれていません。"));
    return RSQ->Get(key);
}

bool IsWholeSqliteFile(const QString &path, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    const QByteArray head = f.read(100);
    const qint64 size = f.size();
    if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        error = QStringLiteral("データベースファイルが壊れています。");
        return false;
    }
    const uchar *h = reinterpret_cast<const uchar *>(head.constData());
    qint64 pageSize = qFromBigEndian<quint16>(h + 16);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0) {
        error = QStringLiteral("データベースファイルが壊れています。");
        return false;
    }
    const quint32 changeCounter = qFromBigEndian<quint32>(h + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(h + 28);
    const quint32 validFor = qFromBigEndian<quint32>(h + 92);
    if (changeCounter == validFor && pageCount != 0 && qint64(pageCount) * pageSize != size) {
        error = QStringLiteral("データベースファイルが壊れています。");
        return false;
    }
    return true;
}

} // namespace Dbunit

// ---------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(const QString &fileName)
    : m_connectionName(QStringLiteral("kelmora-%1").arg(++ConnectionCounter))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    Init(fileName);
}

TDatabase::~TDatabase()
{
    CloseConnection();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void TDatabase::Init(const QString &fileName)
{
    m_fileName = fileName;
}

QSqlDatabase TDatabase::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::OpenConnection(QString &error)
{
    if (m_open)
        return true;
    // Never let SQLite make an empty database where the file is missing.
    if (!QFileInfo(m_fileName).isFile()) {
        error = QStringLiteral("データベースファイル %1 がありません。").arg(QDir::toNativeSeparators(m_fileName));
        return false;
    }
    QSqlDatabase db = Connection();
    QUrl url = QUrl::fromLocalFile(QFileInfo(m_fileName).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // A rollback journal keeps every change inside the one file that is packed.
    // Temporary tables and statement journals stay in memory: a statement
    // that reads the table it writes, as the ledger's sums do, would
    // otherwise create and remove a file on every run. The page cache holds
    // 8 MB: SQLite's 2 MB cannot hold a year of results, which the ledger's
    // grouped read goes through and sorts, and a larger one was measured to
    // slow the annual view.
    for (const char *pragma :
         {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "PRAGMA temp_store=MEMORY",
          "PRAGMA cache_size=-8192", "SELECT count(*) FROM sqlite_master"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            error = q.lastError().text();
            q.finish();
            db.close();
            return false;
        }
        q.finish();
    }
    m_open = true;
    m_handle = sqliteHandle(db);
    return true;
}

void TDatabase::CloseConnection()
{
    // No statement outlives its connection: a close, a pack, a compaction and
    // a change of file all start from newly prepared statements.
    m_statements->Clear();
    QSqlDatabase db = Connection();
    if (db.isValid() && db.isOpen()) {
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    m_inTransaction = false;
    m_open = false;
    m_handle = nullptr;
}

bool TDatabase::OpenDatabase()
{
    QString error;
    return OpenConnection(error);
}

bool TDatabase::CloseDatabase()
{
    CloseConnection();
    return true;
}

bool TDatabase::Execute(const QString &sql, QString &error)
{
    return Execute(sql, {}, error);
}

bool TDatabase::Execute(const QString &sql, const QVariantList &values, QString &error)
{
    return execute(sql, values, false, error);
}

bool TDatabase::Execute(const TSqlStatement &statement, QString &error)
{
    return execute(statement.Sql(), statement.Values(), true, error);
}

bool TDatabase::executeDirect(sqlite3 *connection, const QString &sql, const QVariantList &values,
                              QString &error)
{
    // The statements of a batch run on the connection itself: binding a
    // value through the provider costs more than running the statement.
    sqlite3_stmt *statement = m_statements->Write(connection, sql, error);
    if (!statement) {
        error = sqlError(error, sql);
        logFailure(error, values);
        return false;
    }
    int rc = SQLITE_OK;
    const bool ok = bindAndStep(statement, values, rc, error);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!ok) {
        m_statements->DropWrite(sql);
        error = sqlError(error, sql);
        logFailure(error, values);
        return false;
    }
    error.clear();
    return true;
}

std::unique_ptr<QSqlQuery> TDatabase::prepared(const QString &sql, const QVariantList &values,
                                               bool library, QString &error)
{
    if (library)
        if (auto query = m_statements->Take(sql, values.size()))
            return query;
    auto query = std::make_unique<QSqlQuery>(Connection());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        error = sqlError(query->lastError(), sql);
        logFailure(error, values);
        return nullptr;
    }
    return query;
}

bool TDatabase::execute(const QString &sql, const QVariantList &values, bool library,
                        QString &error)
{
    if (!m_open) {
        error = QStringLiteral("データベースが開かれていません。") + QStringLiteral("\r\n\r\n") + sql;
        return false;
    }
    // Always prepared, so that a statement given fewer values than it has
    // marks fails instead of running with NULL in their place.
    if (library)
        if (sqlite3 *connection = m_handle)
            return executeDirect(connection, sql, values, error);
    std::unique_ptr<QSqlQuery> q = prepared(sql, values, library, error);
    if (!q)
        return false;
    if (!bindAndRun(*q, sql, values, error))
        return false;
    q->finish();
    if (library)
        m_statements->Give(sql, values.size(), std::move(q), m_statements->Generation());
    error.clear();
    return true;
}

void TDatabase::BeginTrans()
{
    QSqlDatabase db = Connection();
    if (!m_open || !db.transaction())
        throw Exception(m_open ? db.lastError().text() : QStringLiteral("データベースが開かれていません。"));
    m_inTransaction = true;
}

void TDatabase::CommitTrans()
{
    QSqlDatabase db = Connection();
    if (!m_open || !db.commit())
        throw Exception(m_open ? db.lastError().text() : QStringLiteral("データベースが開かれていません。"));
    m_inTransaction = false;
}

void TDatabase::RollbackTrans()
{
    QSqlDatabase db = Connection();
    m_inTransaction = false;
    if (!m_open || !db.rollback())
        throw Exception(m_open ? db.lastError().text() : QStringLiteral("データベースが開かれていません。"));
}

bool TDatabase::CompactFile(QString &error)
{
    // The compacted copy is a temporary file of the program's naming rule, so
    // that one left by a kill is neither packed nor kept.
    const QFileInfo database(m_fileName);
    const QString target = database.dir().filePath(QStringLiteral("~compact-") + database.completeBaseName()
                                                   + QStringLiteral(".tmp"));
    // SQLite's side files of the copy: every file the compaction may make.
    const QStringList made = {target, target + QStringLiteral("-journal"), target + QStringLiteral("-wal"),
                              target + QStringLiteral("-shm")};
    const auto removeMade = [&made] {
        for (const QString &file : made)
            QFile::remove(file);
    };
    removeMade();
    if (QFileInfo::exists(target)) {
        error = QStringLiteral("前回の残骸を削除できませんでした。");
        return false;
    }
    const QString name = m_connectionName + QStringLiteral("-compact");
    bool ok = false;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_fileName);
        ok = database.isFile() && db.open();
        if (!ok)
            failure = db.lastError().text().isEmpty() ? QStringLiteral("データベースを開けませんでした。")
                                                      : db.lastError().text();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("VACUUM INTO ") + Dbunit::Quote(target));
            if (!ok)
                failure = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        error = failure;
        removeMade();
        return false;
    }
    // The copy reaches the disk before it replaces the database.
    {
        QFile copy(target);
        if (!copy.open(QIODevice::ReadWrite) || !SafeFile::SyncFile(copy.handle())) {
            error = QStringLiteral("%1 を書き込めません。%2").arg(QDir::toNativeSeparators(target), copy.errorString());
            removeMade();
            return false;
        }
    }
    if (!SafeFile::RenameDurably(target, m_fileName, error) && !moveOver(target, m_fileName, error)) {
        removeMade();
        return false;
    }
    removeMade();
    error.clear();
    return true;
}

bool TDatabase::CompactDatabase(QString &error)
{
    CloseConnection();
    return CompactFile(error);
}

// ---------------------------------------------------------------------------
// TSqlStatement

TSqlStatement::TSqlStatement(const QString &key, QVariantList values)
    : m_key(key), m_sql(Dbunit::SqlText(key)), m_values(std::move(values))
{
}

// ---------------------------------------------------------------------------
// TStatementCache

size_t TStatementCache::TTextHash::operator()(const QString &sql) const noexcept
{
    const qsizetype size = sql.size();
    const qsizetype step = std::max<qsizetype>(1, size / 16);
    size_t hash = size_t(size);
    for (qsizetype i = 0; i < size; i += step)
        hash = hash * 131 + sql.at(i).unicode();
    return hash;
}

std::unique_ptr<QSqlQuery> TStatementCache::Take(const QString &sql, qsizetype valueCount)
{
    const auto found = m_statements.find(sql);
    // A statement is only kept after it ran with every mark bound; other
    // counts of values get a fresh statement, which reports the mismatch.
    if (found == m_statements.end() || found->second.ValueCount != valueCount)
        return nullptr;
    std::unique_ptr<QSqlQuery> query = std::move(found->second.Query);
    m_statements.erase(found);
    return query;
}

void TStatementCache::Give(const QString &sql, qsizetype valueCount,
                           std::unique_ptr<QSqlQuery> query, quint64 generation)
{
    if (!query || generation != m_generation)
        return;
    query->finish();
    // Two record sets on the same text each had their own; one is enough.
    m_statements.try_emplace(sql, TEntry{std::move(query), valueCount});
}

sqlite3_stmt *TStatementCache::Write(sqlite3 *connection, const QString &sql, QString &error)
{
    const auto found = m_writes.find(sql);
    if (found != m_writes.end())
        return found->second;
    sqlite3_stmt *statement = prepareKept(connection, sql, error);
    if (statement)
        m_writes.emplace(sql, statement);
    return statement;
}

void TStatementCache::DropWrite(const QString &sql)
{
    const auto found = m_writes.find(sql);
    if (found == m_writes.end())
        return;
    sqlite3_finalize(found->second);
    m_writes.erase(found);
}

sqlite3_stmt *TStatementCache::TakeRead(sqlite3 *connection, const QString &sql,
                                        TDirectRecordSet *reader, QString &error)
{
    sqlite3_stmt *statement = nullptr;
    if (const auto found = m_reads.find(sql); found != m_reads.end()) {
        statement = found->second;
        m_reads.erase(found);
    } else if (!(statement = prepareKept(connection, sql, error))) {
        return nullptr;
    }
    m_taken[reader] = statement;
    return statement;
}

void TStatementCache::GiveRead(const QString &sql, TDirectRecordSet *reader, bool failed)
{
    const auto taken = m_taken.find(reader);
    if (taken == m_taken.end())
        return;
    sqlite3_stmt *statement = taken->second;
    m_taken.erase(taken);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (failed || m_reads.count(sql))
        sqlite3_finalize(statement);
    else
        m_reads.emplace(sql, statement);
}

void TStatementCache::Clear()
{
    m_statements.clear();
    for (const auto &entry : m_writes)
        sqlite3_finalize(entry.second);
    m_writes.clear();
    for (const auto &entry : m_reads)
        sqlite3_finalize(entry.second);
    m_reads.clear();
    for (const auto &[reader, statement] : m_taken) {
        sqlite3_finalize(statement);
        reader->m_statement = nullptr;
        reader->m_eof = true;
    }
    m_taken.clear();
    ++m_generation;
}

TStatementCache::~TStatementCache()
{
    Clear();
}

// ---------------------------------------------------------------------------
// TRecordSet

TRecordSet::TRecordSet(TDatabase *database) : m_database(database) {}

TRecordSet::~TRecordSet()
{
    Close();
}

bool TRecordSet::Open(const QString &sql, QString &error)
{
    return Open(sql, {}, false, error);
}

bool TRecordSet::Open(const QString &sql, const QVariantList &values, QString &error)
{
    return Open(sql, values, false, error);
}

bool TRecordSet::Open(const TSqlStatement &statement, QString &error)
{
    return Open(statement.Sql(), statement.Values(), true, error);
}

bool TRecordSet::Open(const QString &sql, const QVariantList &values, bool library, QString &error)
{
    if (!m_database || !m_database->IsOpen()) {
        error = QStringLiteral("データベースが開かれていません。");
        return false;
    }
    if (m_open) {
        error = QStringLiteral("レコードセットは既に開かれています。");
        return false;
    }
    m_sql = sql;
    m_values = values;
    m_library = library;
    if (!exec(error)) {
        // A failed statement is never given back to the cache.
        m_query.reset();
        return false;
    }
    m_open = true;
    return true;
}

bool TRecordSet::exec(QString &error)
{
    // Running again (MoveFirst) keeps the statement unless its connection
    // was closed in the meantime.
    if (m_query && m_generation != m_database->m_statements->Generation())
        m_query.reset();
    if (m_query) {
        m_query->finish();
    } else {
        m_query = m_database->prepared(m_sql, m_values, m_library, error);
        if (!m_query)
            return false;
        m_cache = m_database->m_statements;
        m_generation = m_database->m_statements->Generation();
    }
    if (!bindAndRun(*m_query, m_sql, m_values, error)) {
        m_query.reset();
        return false;
    }
    m_columns = m_query->record();
    m_columnNames.clear();
    for (int i = 0; i < m_columns.count(); ++i)
        m_columnNames.append(m_columns.fieldName(i));
    m_atLast = false;
    m_lastRow.clear();
    const bool any = m_query->next();
    m_bof = !any;
    m_eof = !any;
    return true;
}

void TRecordSet::releaseQuery()
{
    if (!m_query)
        return;
    m_query->finish();
    const std::shared_ptr<TStatementCache> cache = m_cache.lock();
    if (m_library && cache)
        cache->Give(m_sql, m_values.size(), std::move(m_query), m_generation);
    m_query.reset();
}

void TRecordSet::Close()
{
    releaseQuery();
    m_open = false;
    m_bof = m_eof = true;
    m_atLast = false;
    m_lastRow.clear();
}

void TRecordSet::step()
{
    if (!m_open)
        throw Exception(QStringLiteral("レコードセットが開かれていません。"));
}

void TRecordSet::MoveFirst()
{
    step();
    QString error;
    if (!exec(error))
        throw Exception(error);
}

void TRecordSet::MoveNext()
{
    step();
    if (m_eof)
        throw Exception(QStringLiteral("現在のレコードがありません。"));
    if (m_atLast) {
        m_atLast = false;
        m_lastRow.clear();
        m_eof = true;
        return;
    }
    m_eof = !m_query->next();
}

void TRecordSet::MoveLast()
{
    step();
    if (m_bof)
        throw Exception(QStringLiteral("現在のレコードがありません。"));
    if (m_atLast)
        return;
    if (m_eof)
        MoveFirst();
    // The cursor only goes forward: keep the values of each row until the end.
    QVariantList row;
    do {
        row.clear();
        for (int i = 0; i < m_columns.count(); ++i)
            row.append(m_query->value(i));
    } while (m_query->next());
    m_lastRow = row;
    m_atLast = true;
    m_eof = false;
}

int TRecordSet::columnIndex(const QString &column) const
{
    // The callers name the columns as the statement does: an exact match is
    // the common case; the record's own look-up handles case and prefixes.
    const int exact = int(m_columnNames.indexOf(column));
    if (exact >= 0)
        return exact;
    const int i = m_columns.indexOf(column);
    if (i < 0)
        throw Exception(QStringLiteral("項目 %1 がありません。").arg(column));
    return i;
}

QVariant TRecordSet::Value(int column) const
{
    if (!m_open || !NotXOF())
        throw Exception(QStringLiteral("現在のレコードがありません。"));
    if (column < 0 || column >= m_columns.count())
        throw Exception(QStringLiteral("項目 %1 がありません。").arg(column));
    return m_atLast ? m_lastRow.at(column) : m_query->value(column);
}

QVariant TRecordSet::Value(const QString &column) const
{
    return Value(columnIndex(column));
}

QString TRecordSet::NVLValue(const QString &column) const
{
    const QVariant v = Value(column);
    return v.isNull() ? QString() : v.toString();
}

int TRecordSet::NVLAsInt(const QString &column, int defaultValue) const
{
    const QVariant v = Value(column);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    int result;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        result = s.toInt(&ok);
        if (!ok) {
            const double d = s.toDouble(&ok);
            result = static_cast<int>(d);
        }
    } else {
        result = v.toInt(&ok);
    }
    if (!ok)
        throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(v.toString()));
    return result;
}

double TRecordSet::NVLAsDouble(const QString &column, double defaultValue) const
{
    const QVariant v = Value(column);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' は数値ではありません。").arg(v.toString()));
    return d;
}

// ---------------------------------------------------------------------------
// TDirectRecordSet

TDirectRecordSet::TDirectRecordSet(TDatabase *database) : m_database(database) {}

TDirectRecordSet::~TDirectRecordSet()
{
    Close();
}

bool TDirectRecordSet::Open(const TSqlStatement &statement, QString &error)
{
    if (m_statement) {
        error = QStringLiteral("レコードセットは既に開かれています。");
        return false;
    }
    sqlite3 *connection = m_database && m_database->IsOpen() ? m_database->m_handle : nullptr;
    if (!connection) {
        error = QStringLiteral("データベースが開かれていません。");
        return false;
    }
    m_sql = statement.Sql();
    m_values = statement.Values();
    m_cache = m_database->m_statements;
    m_failed = false;
    m_statement = m_database->m_statements->TakeRead(connection, m_sql, this, error);
    const auto fail = [&](const QString &message) {
        error = sqlError(message, m_sql);
        logFailure(error, m_values);
        m_failed = true;
        Close();
        return false;
    };
    int rc = SQLITE_OK;
    if (!m_statement || !bindAndStep(m_statement, m_values, rc, error))
        return fail(error);
    m_eof = rc == SQLITE_DONE;
    error.clear();
    return true;
}

void TDirectRecordSet::Close()
{
    m_lastTexts.clear();
    if (m_statement)
        if (const std::shared_ptr<TStatementCache> cache = m_cache.lock())
            cache->GiveRead(m_sql, this, m_failed);
    m_statement = nullptr;
    m_eof = true;
}

sqlite3_stmt *TDirectRecordSet::row() const
{
    if (!m_statement)
        throw Exception(QStringLiteral("レコードセットが開かれていません。"));
    if (m_eof)
        throw Exception(QStringLiteral("現在のレコードがありません。"));
    return m_statement;
}

void TDirectRecordSet::MoveNext()
{
    if (!m_statement || m_eof)
        throw Exception(QStringLiteral("現在のレコードがありません。"));
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        const QString error =
            sqlError(driverError(sqlite3_db_handle(m_statement), "Unable to fetch row"), m_sql);
        logFailure(error, m_values);
        throw Exception(error);
    }
}

int TDirectRecordSet::Column(const QString &name) const
{
    if (!m_statement)
        throw Exception(QStringLiteral("レコードセットが開かれていません。"));
    for (int i = 0, count = sqlite3_column_count(m_statement); i < count; ++i) {
        const auto *text = static_cast<const char16_t *>(sqlite3_column_name16(m_statement, i));
        if (text && QStringView(text).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw Exception(QStringLiteral("項目 %1 がありません。").arg(name));
}

bool TDirectRecordSet::IsNull(int column) const
{
    return sqlite3_column_type(row(), column) == SQLITE_NULL;
}

qint64 TDirectRecordSet::Integer(int column) const
{
    sqlite3_stmt *st = row();
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(st, column);
    case SQLITE_FLOAT:
        return qRound64(sqlite3_column_double(st, column));
    case SQLITE_NULL:
        return 0;
    default:
        return Text(column).toLongLong();
    }
}

double TDirectRecordSet::Real(int column) const
{
    sqlite3_stmt *st = row();
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    case SQLITE_NULL:
        return 0.0;
    default: {
        const QString text = Text(column);
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' は数値ではありません。").arg(text));
        return d;
    }
    }
}

QString TDirectRecordSet::Text(int column) const
{
    sqlite3_stmt *st = row();
    if (sqlite3_column_type(st, column) == SQLITE_NULL)
        return QString();
    // Texts are stored as UTF-8; a column that repeats the text of the row
    // before (a member's names month after month) gives back that text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    const QByteArrayView text(bytes, sqlite3_column_bytes(st, column));
    if (text.isEmpty())
        return QStringLiteral(""); // empty, not null, as the provider reads it
    if (column >= int(m_lastTexts.size()))
        m_lastTexts.resize(size_t(column) + 1);
    TLastText &last = m_lastTexts[size_t(column)];
    if (!last.Bytes.isNull() && last.Bytes == text)
        return last.Text;
    last.Bytes = text.toByteArray();
    last.Text = QString::fromUtf8(text);
    return last.Text;
}

// ---------------------------------------------------------------------------
// TQelDatabase

TQelDatabase::TQelDatabase(const QString &dataFile) : TDatabase(QString())
{
    InitFile(dataFile);
}

TQelDatabase::~TQelDatabase()
{
    // Nobody is left to show a failed pack here; the working copy stays and
    // the next start takes it, so the log is where the reason goes.
    if (!CloseDatabase())
        qCWarning(kelmora).noquote() << m_lastError;
}

void TQelDatabase::InitFile(const QString &dataFile)
{
    m_dataFile = dataFile;
    m_keepWorkingCopy = false;
    m_unpackedCopy = {};
    m_packedSource = {};
    Init(withExtension(dataFile, QStringLiteral(".tmp")));
}

QString TQelDatabase::TakeNotice()
{
    return std::exchange(m_notice, QString());
}

QByteArray TQelDatabase::workingCopyState() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return {};
    const QByteArray counter = file.read(4);
    if (counter.size() != 4)
        return {};
    return FileState::Of(m_fileName) + counter;
}

// True when the working copy is exactly as the open unpacked it and the
// packed file is still the one it came from: the packed file holds its data.
bool TQelDatabase::unchangedSinceUnpack() const
{
    return !m_unpackedCopy.isEmpty() && workingCopyState() == m_unpackedCopy
           && FileState::Of(m_dataFile) == m_packedSource;
}

namespace {

// SQLite's own name for the rollback journal of a database file.
QString journalOf(const QString &file)
{
    return file + QStringLiteral("-journal");
}

// A free name in the data root for a working copy that failed its check.
// The data root is never packed, backed up or exported, and the journal goes
// beside it under SQLite's name for it, so the two stay a pair.
QString setAsideName(const QString &workingCopy)
{
    const QString base = Paths::DataRoot() + QFileInfo(workingCopy).completeBaseName() +
                         QStringLiteral("-damaged-") +
                         Clock::Now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString name = base + QStringLiteral(".db");
    for (int i = 2; QFileInfo::exists(name) || QFileInfo::exists(journalOf(name)); ++i)
        name = base + QStringLiteral("-%1.db").arg(i);
    return name;
}

// The set-aside copy of this working copy whose journal has not joined it
// yet: a kill between the two renames of a setting-aside leaves the journal
// behind, alone.
QString setAsideWithoutJournal(const QString &workingCopy)
{
    const QString pattern =
        QFileInfo(workingCopy).completeBaseName() + QStringLiteral("-damaged-*.db");
    const QDir root(Paths::DataRoot());
    const QStringList copies = root.entryList({pattern}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : copies)
        if (!QFileInfo::exists(journalOf(root.filePath(name))))
            return root.filePath(name);
    return {};
}

} // namespace

bool TQelDatabase::setAsideWorkingCopy()
{
    // The copy first, then its journal: a kill between the two leaves the
    // journal alone beside no copy, and the next open sends it after its copy.
    const QString target = setAsideName(m_fileName);
    if (!SafeFile::RenameDurably(m_fileName, target, m_lastError))
        return false;
    if (QFileInfo::exists(journalOf(m_fileName)) &&
        !SafeFile::RenameDurably(journalOf(m_fileName), journalOf(target), m_lastError))
        return false;
    m_notice = QStringLiteral(
                   "前回、プログラムが正しく終了しなかったため、作業中のデータが壊れていました。"
                   "%1 に保存したデータを開きます。それより後に入力した内容は残っていないため、"
                   "もう一度入力してください。\n\n壊れたデータは %2 に移しました。")
                   .arg(QFileInfo(m_dataFile)
                            .lastModified()
                            .toString(QStringLiteral("yyyy/MM/dd hh:mm")),
                        QDir::toNativeSeparators(target));
    return true;
}

bool TQelDatabase::setAsideLoneJournal()
{
    // No journal of an earlier copy may lie beside a new one: SQLite would
    // play it into the new copy as if it were its own.
    const QString journal = journalOf(m_fileName);
    if (!QFileInfo::exists(journal))
        return true;
    QString copy = setAsideWithoutJournal(m_fileName);
    const bool reunited = !copy.isEmpty();
    if (!reunited)
        copy = setAsideName(m_fileName);
    if (!SafeFile::RenameDurably(journal, journalOf(copy), m_lastError))
        return false;
    qCWarning(kelmora).noquote() << "journal without its working copy moved to"
                                 << journalOf(copy);
    return true;
}

bool TQelDatabase::resumeWorkingCopy()
{
    // Opening the copy where it stands lets SQLite roll back, from the journal
    // beside it, only the transaction the end cut; every committed one stays.
    QString why;
    if (OpenConnection(why)) {
        QSqlQuery check(Connection());
        const bool whole = check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next() &&
                           check.value(0).toString() == u"ok";
        check.finish();
        if (whole) {
            // The packed file is brought up to the copy at once, so that no
            // later failure can lose what the last run committed.
            if (Pack()) {
                m_unpackedCopy = workingCopyState();
                m_packedSource = FileState::Of(m_dataFile);
            } else {
                qCWarning(kelmora).noquote() << m_lastError;
                m_keepWorkingCopy = true;
            }
            m_notice = QStringLiteral(
                "前回、プログラムが正しく終了しませんでしたが、前回の作業内容はそのまま残っています。"
                "終了する直前に入力していた内容だけは残っていないことがあるため、確認してください。");
            return true;
        }
        qCWarning(kelmora).noquote() << "working copy failed its check:" << check.lastError().text()
                                     << check.value(0).toString();
        CloseConnection();
    } else {
        qCWarning(kelmora).noquote() << "working copy does not open:" << why;
    }
    return setAsideWorkingCopy();
}

bool TQelDatabase::Unpack()
{
    m_unpackedCopy = {};
    m_packedSource = {};
    if (m_keepWorkingCopy && QFileInfo(m_fileName).isFile())
        return true; // our own working copy, newer than the packed file
    if (!QFileInfo(m_dataFile).isFile()) {
        m_lastError = QStringLiteral("データベースファイル %1 がありません。").arg(QDir::toNativeSeparators(m_dataFile));
        return false;
    }
    if (!setAsideLoneJournal())
        return false;
    QFile source(m_dataFile);
    if (!source.open(QIODevice::ReadOnly)) {
        m_lastError = source.errorString();
        return false;
    }
    QTemporaryFile part(QFileInfo(m_fileName).dir().filePath(QStringLiteral("~unpack-XXXXXX.part")));
    if (!part.open()) {
        m_lastError = part.errorString();
        return false;
    }
    try {
        Usezlib::DeCompress(source, part);
    } catch (const Exception &e) {
        m_lastError = e.Message();
        return false;
    }
    if (!part.flush()) {
        m_lastError = part.errorString();
        return false;
    }
    if (!Dbunit::IsWholeSqliteFile(part.fileName(), m_lastError))
        return false;
    if (!part.rename(m_fileName)) {
        m_lastError = part.errorString();
        return false;
    }
    part.setAutoRemove(false);
    m_unpackedCopy = workingCopyState();
    m_packedSource = FileState::Of(m_dataFile);
    return true;
}

bool TQelDatabase::OpenDatabase()
{
    if (m_open)
        return true;
    // A working copy left by a run that ended without closing is the live
    // database: it holds every change that run committed.
    if (!m_keepWorkingCopy && QFileInfo::exists(m_fileName) && !resumeWorkingCopy())
        return false;
    if (!m_open && !Unpack())
        return false;
    if (!OpenConnection(m_lastError)) {
        if (!m_keepWorkingCopy)
            QFile::remove(m_fileName);
        return false;
    }
    m_lastError.clear();
    emit freshlyOpened();
    return true;
}

bool TQelDatabase::Pack()
{
    QFile source(m_fileName);
    if (!source.open(QIODevice::ReadOnly)) {
        m_lastError = source.errorString();
        return false;
    }
    SafeFile::SaveFile target(m_dataFile);
    // Unbuffered, so that a short write (a full disk) fails the pack at once
    // instead of being lost in a buffer flush.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_lastError = QStringLiteral("%1 を書き込めません。%2").arg(QDir::toNativeSeparators(m_dataFile), target.errorString());
        return false;
    }
    try {
        Usezlib::Compress(source, target);
    } catch (const Exception &e) {
        target.cancelWriting();
        m_lastError = e.Message();
        return false;
    }
    if (!target.commit()) {
        m_lastError = QStringLiteral("%1 を書き込めません。%2").arg(QDir::toNativeSeparators(m_dataFile), target.errorString());
        return false;
    }
    return true;
}

bool TQelDatabase::CloseDatabase()
{
    // A working copy that an earlier close could not pack is still the newest
    // data: every later close tries again, so that none reports success while
    // the packed file is stale.
    const bool pending = m_keepWorkingCopy && QFileInfo(m_fileName).isFile();
    bool ok = true;
    if (m_open || pending) {
        CloseConnection();
        // The working copy goes only once the packed file holds it; after a
        // failed pack both stay, and the next open takes the working copy.
        // A copy that nothing changed since it was unpacked is only removed.
        ok = (!pending && unchangedSinceUnpack()) || Pack();
        if (ok) {
            // A journal SQLite left as not its own (its header never written)
            // goes with the copy, so that none lies beside the next one.
            QFile::remove(m_fileName);
            QFile::remove(journalOf(m_fileName));
            m_keepWorkingCopy = false;
        } else {
            m_keepWorkingCopy = true;
        }
    }
    CloseConnection();
    return ok;
}

bool TQelDatabase::CompactDatabase(QString &error)
{
    const bool wasOpen = m_open;
    CloseConnection();
    const bool compacted = CompactFile(error);
    QString openError;
    const bool reopened = !wasOpen || OpenConnection(openError);
    if (reopened)
        return compacted;
    error = compacted ? QStringLiteral("データベースを開けませんでした。")
                      : error + QStringLiteral("\r\n") + QStringLiteral("データベースを開けませんでした。");
    return false;
}

bool TQelDatabase::ChangeFile(const QString &dataFile)
{
    auto stem = [](const QString &path) {
        const QFileInfo fi(path);
        return QDir::cleanPath(fi.absolutePath() + u'/' + fi.completeBaseName()).toUpper();
    };
    if (stem(m_fileName) == stem(dataFile)) {
        // The same database: open it when it is closed, else nothing to do.
        return m_open || OpenDatabase();
    }
    if (!CloseDatabase())
        return false;
    InitFile(dataFile);
    return OpenDatabase();
}

// ---------------------------------------------------------------------------
// Globals

namespace Dbunit {

void InitDatabase(const QString &dataFile)
{
    FreeDatabase();
    Database = new TQelDatabase(dataFile);
}

void FreeDatabase()
{
    delete Database;
    Database = nullptr;
}

bool QelDatabaseOpenDatabase()
{
    return Database->OpenDatabase();
}

bool QelDatabaseChangeFile(const QString &dataFile)
{
    return Database->ChangeFile(dataFile);
}

bool QelDatabaseCloseDatabase()
{
    return Database->CloseDatabase();
}

} // namespace Dbunit
