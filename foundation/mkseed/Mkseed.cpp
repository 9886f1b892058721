// Makes the seed data folder of a new installation from the schema script:
// dat/kelmora.bin (the packed database) and dat/setting2.bin (no password).

#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Splits the script into statements: a statement ends with ';' at a line end.
static QStringList statementsOf(const QString &script)
{
    // A comment line is dropped only while no statement has started, so a "--" line inside a
    // statement stays in its text. A line with a ';' in its middle does not split anything: "a;
    // b;" on one line is a single statement.
    QStringList result;
    QString current;
    for (const QString &line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty())
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            result << current.trimmed();
            current.clear();
        }
    }
    // Text after the last ';' becomes a final statement instead of being lost.
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

// Prints the message to stderr and returns 1, which main passes on as its exit status.
static int fail(const QString &text)
{
    std::fprintf(stderr, "mkseed: %s\n", qPrintable(text));
    return 1;
}

static bool writePacked(const QString &path, const QByteArray &data, QString &error)
{
    return SafeFile::WriteAll(path, Usezlib::CompressBytes(data), error);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: mkseed SCHEMA.sql OUTDIR"));
    QFile schemaFile(QString::fromLocal8Bit(argv[1]));
    if (!schemaFile.open(QIODevice::ReadOnly))
        return fail(schemaFile.errorString());
    const QString script = QString::fromUtf8(schemaFile.readAll());
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot make %1").arg(outDir));

    // The temporary folder and the plain database inside it are removed when work goes out of
    // scope, after the packed copies have been written.
    QTemporaryDir work;
    const QString plain = work.filePath(QStringLiteral("seed.sqlite"));
    {
        QFile create(plain); // an empty file is a valid empty SQLite database
        if (!create.open(QIODevice::WriteOnly))
            return fail(create.errorString());
    }
    QString error;
    try {
        TDatabase db(plain);
        if (!db.OpenDatabase())
            return fail(QStringLiteral("cannot open %1").arg(plain));
        // All statements run in one transaction, so the first one that fails rolls back the whole
        // schema and the program exits with status 1.
        db.BeginTrans();
        for (const QString &sql : statementsOf(script)) {
            if (!db.Execute(sql, error)) {
                db.RollbackTrans();
                return fail(error);
            }
        }
        db.CommitTrans();
        // VACUUM runs only after the commit, because SQLite cannot run it inside a transaction. It
        // rebuilds the file compactly before the file is packed.
        if (!db.Execute(QStringLiteral("VACUUM"), error))
            return fail(error);
        if (!db.CloseDatabase())
            return fail(QStringLiteral("シードデータベースを閉じられませんでした。"));
    } catch (const Exception &e) {
        return fail(e.Message());
    }

    // The plain file is read back only after the database has been closed. It is read whole,
    // packed in memory by CompressBytes and written by SafeFile::WriteAll.
    QFile db(plain);
    if (!db.open(QIODevice::ReadOnly))
        return fail(db.errorString());
    if (!writePacked(outDir + QStringLiteral("/kelmora.bin"), db.readAll(), error))
        return fail(error);
    // The password file holds one empty line: no start-up password.
    if (!writePacked(outDir + QStringLiteral("/setting2.bin"), QByteArrayLiteral("\r\n"), error))
        return fail(error);
    return 0;
}
