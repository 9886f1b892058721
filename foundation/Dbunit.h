#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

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

} // namespace Dbunit

class TDatabase {
public:
    explicit TDatabase(const QString &fileName);
    virtual ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    virtual bool OpenDatabase();
    // Closes the connection. The packed database adds its packing and reports
    // whether that worked; the plain database always succeeds.
    virtual bool CloseDatabase();

    bool Execute(const QString &sql, QString &error);
    bool Execute(const QString &sql, const QVariantList &values, QString &error);

    // Raise Exception on failure, as the callers wrap their statements.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    virtual bool CompactDatabase(QString &error);

    bool IsOpen() const { return m_open; }
    const QString &FileName() const { return m_fileName; }
    QSqlDatabase Connection() const;

protected:
    void Init(const QString &fileName);
    bool OpenConnection(QString &error);
    void CloseConnection();
    bool CompactFile(QString &error);

    QString m_fileName;
    QString m_connectionName;
    bool m_open = false;
    bool m_inTransaction = false;
};

// A forward-reading result of one query on a database.
class TRecordSet {
public:
    explicit TRecordSet(TDatabase *database);
    ~TRecordSet();
    TRecordSet(const TRecordSet &) = delete;
    TRecordSet &operator=(const TRecordSet &) = delete;

    bool Open(const QString &sql, QString &error);
    bool Open(const QString &sql, const QVariantList &values, QString &error);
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
    bool exec(QString &error);
    int columnIndex(const QString &column) const;
    void step();

    TDatabase *m_database;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    QVariantList m_values;
    QSqlRecord m_columns;
    QVariantList m_lastRow; // the row MoveLast stopped on, as the cursor cannot go back
    bool m_atLast = false;
    bool m_open = false;
    bool m_bof = true;
    bool m_eof = true;
};

// The database as it lives on disk: the packed file (kelmora.bin) and, while
// open, its unpacked working copy beside it with the extension ".tmp".
class TQelDatabase : public TDatabase {
public:
    explicit TQelDatabase(const QString &dataFile);
    ~TQelDatabase() override;

    bool OpenDatabase() override;
    bool CloseDatabase() override;
    bool CompactDatabase(QString &error) override;
    bool ChangeFile(const QString &dataFile);

    const QString &DataFile() const { return m_dataFile; }
    // The reason of the last failed open or close.
    const QString &LastError() const { return m_lastError; }
    // A notice for the user, such as a working copy of a crashed run that was
    // kept as a recovery file; emptied by the call.
    QString TakeNotice();

private:
    void InitFile(const QString &dataFile);
    bool Unpack();
    bool Pack();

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
// Fired after every open of Database that really connected.
extern std::function<void()> OnOpenDatabase;

namespace Dbunit {

// Creates Database for the given packed file (closed), or frees it.
void InitDatabase(const QString &dataFile);
void FreeDatabase();

bool QelDatabaseOpenDatabase();
bool QelDatabaseChangeFile(const QString &dataFile);
bool QelDatabaseCloseDatabase();

// True when the file starts like a whole SQLite database of its stated size.
bool IsWholeSqliteFile(const QString &path, QString &error);

} // namespace Dbunit
