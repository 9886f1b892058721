// The database over SQLite (Database), record sets, statements and text quoting.
#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

class QDateTime;

// Database access over SQLite. The data layer never shows a message: it
// returns false with an error text, which the caller shows through TMKCommon.
namespace Dbunit {

// An SQL text literal: the text in single quotes with inner quotes doubled,
// or NULL (unquoted) for the empty text.
QString Quote(const QString &text);
// The date formatted ("yyyymmdd" or "YYYYMMDD") and quoted as above.
QString Quote(const QDateTime &date, const QString &format);
QString Quote(const QDate &date, const QString &format);

// A typed text as a bound value, with the rule of Quote: the empty text is
// stored as NULL.
QVariant TextOrNull(const QString &text);
// A typed text as a bound value that stays a text when empty ('' rather
// than NULL).
QVariant TextValue(const QString &text);

// The statement under a key of the SQL library. Raises Exception when the
// library is not loaded or has no such key, so that no caller runs an empty
// statement in its place.
QString SqlText(const QString &key);

} // namespace Dbunit

// One statement of the SQL library ready to run: the text under its key and
// the values bound to its ? marks, in order. Values never become part of the
// text, so any character a user can type is stored as typed.
class TSqlStatement {
public:
    // Raises Exception at once for a key missing from the library, before
    // anything of a batch has run.
    explicit TSqlStatement(const QString &key, QVariantList values = {});
    explicit TSqlStatement(const char *key, QVariantList values = {})
        : TSqlStatement(QString::fromLatin1(key), std::move(values))
    {
    }

    const QString &Key() const { return m_key; }
    const QString &Sql() const { return m_sql; }
    const QVariantList &Values() const { return m_values; }

private:
    QString m_key;
    QString m_sql;
    QVariantList m_values;
};

// The statements of one user action, run as one batch by Fjutil.
using TSqlStatements = QList<TSqlStatement>;

class TRecordSet;
class TDirectRecordSet;
struct sqlite3;
struct sqlite3_stmt;

// The prepared statements of the SQL library on one open connection, keyed by
// their text. A statement is taken out while a record set or a batch uses it,
// so no two users ever share one; it comes back reset after a successful run
// and is dropped after a failure. Everything is finalised when the connection
// closes: a statement taken before a close is dropped when it comes back.
class TStatementCache {
public:
    // Statement texts are long and shared with the SQL library: their hash
    // reads the length and a few characters spread over the text, and a
    // shared text compares equal by its address, so a batch of thousands of
    // statements never hashes a whole text.
    struct TTextHash {
        size_t operator()(const QString &sql) const noexcept;
    };

    // A cached statement prepared for that many values, or nothing.
    std::unique_ptr<QSqlQuery> Take(const QString &sql, qsizetype valueCount);
    // Keeps a statement that just ran successfully with valueCount values on
    // the connection of the given generation.
    void Give(const QString &sql, qsizetype valueCount, std::unique_ptr<QSqlQuery> query,
              quint64 generation);
    // The kept statement a batch runs directly on the connection, prepared
    // there the first time; nothing with the error when it does not prepare.
    sqlite3_stmt *Write(sqlite3 *connection, const QString &sql, QString &error);
    // Finalises a statement of Write that failed, so the next use starts anew.
    void DropWrite(const QString &sql);
    // A kept statement for a direct read, taken out while the reader uses
    // it; prepared on the connection when none is kept. Nothing with the
    // error when it does not prepare. A close of the connection finalises a
    // taken statement and leaves its reader closed.
    sqlite3_stmt *TakeRead(sqlite3 *connection, const QString &sql, TDirectRecordSet *reader,
                           QString &error);
    // Keeps a reader's statement, reset, for the next read of that text; the
    // statement of a failed read is finalised.
    void GiveRead(const QString &sql, TDirectRecordSet *reader, bool failed);
    // Finalises every kept statement and starts a new generation.
    void Clear();

    TStatementCache() = default;
    ~TStatementCache();
    TStatementCache(const TStatementCache &) = delete;
    TStatementCache &operator=(const TStatementCache &) = delete;
    quint64 Generation() const { return m_generation; }
    qsizetype Count() const
    {
        return qsizetype(m_statements.size() + m_writes.size() + m_reads.size());
    }

private:
    struct TEntry {
        std::unique_ptr<QSqlQuery> Query;
        qsizetype ValueCount = 0;
    };
    std::unordered_map<QString, TEntry, TTextHash> m_statements;
    std::unordered_map<QString, sqlite3_stmt *, TTextHash> m_writes;
    std::unordered_map<QString, sqlite3_stmt *, TTextHash> m_reads;
    std::unordered_map<TDirectRecordSet *, sqlite3_stmt *> m_taken;
    quint64 m_generation = 0;
};

class TDatabase {
public:
    explicit TDatabase(const QString &fileName);
    virtual ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    [[nodiscard]] virtual bool OpenDatabase();
    // Closes the connection. The packed database adds its packing and reports
    // whether that worked; the plain database always succeeds.
    [[nodiscard]] virtual bool CloseDatabase();

    // A failure gives false and the provider's text, a blank line and the
    // statement; it is also logged with the bound values.
    [[nodiscard]] bool Execute(const QString &sql, QString &error);
    [[nodiscard]] bool Execute(const QString &sql, const QVariantList &values, QString &error);
    [[nodiscard]] bool Execute(const TSqlStatement &statement, QString &error);

    // Raise Exception on failure, as the callers wrap their statements.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    [[nodiscard]] virtual bool CompactDatabase(QString &error);

    bool IsOpen() const { return m_open; }
    const QString &FileName() const { return m_fileName; }
    QSqlDatabase Connection() const;
    // The statements of the SQL library prepared on this connection.
    qsizetype CachedStatementCount() const { return m_statements->Count(); }

protected:
    void Init(const QString &fileName);
    [[nodiscard]] bool OpenConnection(QString &error);
    void CloseConnection();
    [[nodiscard]] bool CompactFile(QString &error);

    QString m_fileName;
    QString m_connectionName;
    bool m_open = false;
    bool m_inTransaction = false;
    // The SQLite connection under the open provider connection, looked up
    // once per open: batches run thousands of statements on it.
    sqlite3 *m_handle = nullptr;

private:
    friend class TRecordSet;
    friend class TDirectRecordSet;
    [[nodiscard]] bool execute(const QString &sql, const QVariantList &values, bool library,
                               QString &error);
    [[nodiscard]] bool executeDirect(sqlite3 *connection, const QString &sql,
                                     const QVariantList &values, QString &error);
    // A query ready to bind the given values: the cached one of a library
    // statement or a newly prepared one; nothing with the error when the
    // statement does not prepare.
    std::unique_ptr<QSqlQuery> prepared(const QString &sql, const QVariantList &values,
                                        bool library, QString &error);

    // Shared with the record sets that took a statement, which may be closed
    // after this database is gone.
    std::shared_ptr<TStatementCache> m_statements = std::make_shared<TStatementCache>();
};

// A forward-reading result of one query on a database.
class TRecordSet {
public:
    explicit TRecordSet(TDatabase *database);
    ~TRecordSet();
    TRecordSet(const TRecordSet &) = delete;
    TRecordSet &operator=(const TRecordSet &) = delete;

    [[nodiscard]] bool Open(const QString &sql, QString &error);
    [[nodiscard]] bool Open(const QString &sql, const QVariantList &values, QString &error);
    [[nodiscard]] bool Open(const TSqlStatement &statement, QString &error);
    void Close();
    bool IsOpen() const { return m_open; }

    bool BOF() const { return m_bof; }
    bool IsEOF() const { return m_eof; }
    bool NotXOF() const { return !m_bof && !m_eof; }

    void MoveFirst();
    void MoveLast();
    void MoveNext();

    QVariant Value(const QString &column) const;
    QVariant Value(int column) const;
    QString NVLValue(const QString &column) const;
    int NVLAsInt(const QString &column, int defaultValue) const;
    double NVLAsDouble(const QString &column, double defaultValue) const;
    int FieldCount() const { return m_columns.count(); }
    QString FieldName(int column) const { return m_columns.fieldName(column); }

private:
    [[nodiscard]] bool Open(const QString &sql, const QVariantList &values, bool library,
                            QString &error);
    [[nodiscard]] bool exec(QString &error);
    // Gives the statement back to the cache it came from, or drops it.
    void releaseQuery();
    int columnIndex(const QString &column) const;
    void step();

    TDatabase *m_database;
    std::unique_ptr<QSqlQuery> m_query;
    std::weak_ptr<TStatementCache> m_cache; // where m_query came from
    quint64 m_generation = 0;               // of the connection m_query was prepared on
    bool m_library = false;                 // a statement of the SQL library: cached
    QString m_sql;
    QVariantList m_values;
    QSqlRecord m_columns;
    QStringList m_columnNames; // of m_columns, for the look-up by name
    QVariantList m_lastRow;    // the row MoveLast stopped on, as the cursor cannot go back
    bool m_atLast = false;
    bool m_open = false;
    bool m_bof = true;
    bool m_eof = true;
};

// A forward read of one statement of the SQL library straight on the
// connection, for the batch reads that walk thousands of rows: the columns
// are found by name once and read by position, without the provider's copy
// of every row into variants. It holds its statement while it reads, so it
// lives within one routine; a close of the database ends its read.
class TDirectRecordSet {
public:
    explicit TDirectRecordSet(TDatabase *database);
    ~TDirectRecordSet();
    TDirectRecordSet(const TDirectRecordSet &) = delete;
    TDirectRecordSet &operator=(const TDirectRecordSet &) = delete;

    // Runs the statement and stands on its first row; a failure gives false
    // and the error text, as TRecordSet::Open does. Reading a closed set
    // raises Exception.
    [[nodiscard]] bool Open(const TSqlStatement &statement, QString &error);
    void Close();
    bool IsEOF() const { return m_eof; }
    // Raises Exception when the next row cannot be read: a failed read is
    // never taken for the end of the rows.
    void MoveNext();

    // The position of a column by its name; raises Exception when the
    // statement has no such column.
    int Column(const QString &name) const;
    // The values of the current row read as a variant of TRecordSet would be:
    // NULL as 0, 0.0 and the null text; a real rounded to a whole number; a
    // text that is no number raises Exception for Real and is 0 for Integer.
    bool IsNull(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    QString Text(int column) const;

private:
    friend class TStatementCache;
    // The statement standing on a row; raises Exception when closed or at
    // the end.
    sqlite3_stmt *row() const;

    TDatabase *m_database;
    sqlite3_stmt *m_statement = nullptr;
    std::weak_ptr<TStatementCache> m_cache; // where m_statement came from
    bool m_failed = false;
    QString m_sql;
    QVariantList m_values; // bound without a copy, so kept while the statement runs
    bool m_eof = true;
    struct TLastText {
        QByteArray Bytes;
        QString Text;
    };
    mutable std::vector<TLastText> m_lastTexts; // per column, the last text read
};

// The database as it lives on disk: the packed file (kelmora.bin) and, while
// open, its unpacked working copy beside it with the extension ".tmp".
class TQelDatabase : public QObject, public TDatabase {
    Q_OBJECT
public:
    explicit TQelDatabase(const QString &dataFile);
    ~TQelDatabase() override;

    [[nodiscard]] bool OpenDatabase() override;
    [[nodiscard]] bool CloseDatabase() override;
    [[nodiscard]] bool CompactDatabase(QString &error) override;
    [[nodiscard]] bool ChangeFile(const QString &dataFile);

    const QString &DataFile() const { return m_dataFile; }
    // The reason of the last failed open or close.
    const QString &LastError() const { return m_lastError; }
    // A notice for the user: the work of a run that ended without closing was
    // kept, or its damaged copy set aside; emptied by the call.
    QString TakeNotice();

signals:
    // An open (or a change of file) that really connected, and not one that
    // found the database open already nor the reconnect of a compaction: the
    // moment a database of another structure or a cut save is met first.
    void freshlyOpened();

private:
    void InitFile(const QString &dataFile);
    [[nodiscard]] bool Unpack();
    // Opens and checks a working copy left by a run that ended without
    // closing; one that fails the check is set aside with its journal. False
    // only when it could not be set aside.
    [[nodiscard]] bool resumeWorkingCopy();
    [[nodiscard]] bool setAsideWorkingCopy();
    [[nodiscard]] bool setAsideLoneJournal();
    [[nodiscard]] bool Pack();

    // The working copy's state on disk with SQLite's file change counter,
    // which every commit that changes the file raises.
    QByteArray workingCopyState() const;
    bool unchangedSinceUnpack() const;

    QString m_dataFile;
    QString m_lastError;
    QString m_notice;
    bool m_keepWorkingCopy = false; // a close failed to pack: the working copy is the newest data
    QByteArray m_unpackedCopy;      // the working copy as the open unpacked it
    QByteArray m_packedSource;      // the packed file it was unpacked from
};

// The single database of the program, created by Dbunit::InitDatabase.
extern TQelDatabase *Database;

namespace Dbunit {

// Creates Database for the given packed file (closed), or frees it.
void InitDatabase(const QString &dataFile);
void FreeDatabase();

[[nodiscard]] bool QelDatabaseOpenDatabase();
[[nodiscard]] bool QelDatabaseChangeFile(const QString &dataFile);
[[nodiscard]] bool QelDatabaseCloseDatabase();

// True when the file starts like a whole SQLite database of its stated size.
[[nodiscard]] bool IsWholeSqliteFile(const QString &path, QString &error);

} // namespace Dbunit
