/*
 * Checks that closing the packed database writes the packed file only when the working copy
 * changed. Each case opens a fresh test home, runs an action while the database is open, and
 * closes it. Where no pack is expected, it compares the packed file's inode and bytes with those
 * taken before. It then reopens the database to read setting 10001.
 */
#include "foundation/Dbunit.h"
#include "tests/common/TestHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Returns 0 when stat fails; the same inode together with the same bytes shows the file was
// neither rewritten nor replaced.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QString valueOf10001()
{
    TRecordSet rs(Database);
    QString error;
    if (!rs.Open(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO = 10001"), error) ||
        !rs.NotXOF())
        return QStringLiteral("<none>");
    return rs.NVLValue(QStringLiteral("VAL"));
}

} // namespace

// Closing packs the working copy only when it is not the packed file's data
// as unpacked: an unchanged copy is removed and the packed file is left
// untouched; any change, however small, is packed.
TEST(PackedDatabaseClose, PacksOnlyWhatChangedSinceTheUnpack)
{
    struct Case {
        const char *what;
        std::function<void(const QString &bin)> whileOpen;
        bool packed;
        QString value; // of setting 10001 after a new open
    };
    auto execute = [](const char *sql) {
        QString error;
        EXPECT_TRUE(Database->Execute(QString::fromUtf8(sql), error)) << error.toStdString();
    };
    // A null expected value means the setting must read as it did before the case ran.
    const Case cases[] = {
        {"only read", [](const QString &) { valueOf10001(); }, false, QString()},
        {"one value of the same size",
         [&](const QString &) { execute("UPDATE M_SYSTEM SET VAL = 'x' WHERE SYS_NO = 10001"); },
         true, QStringLiteral("x")},
        {"a transaction rolled back",
         [&](const QString &) {
             Database->BeginTrans();
             execute("UPDATE M_SYSTEM SET VAL = 'y' WHERE SYS_NO = 10001");
             Database->RollbackTrans();
         },
         false, QString()},
        {"compacted",
         [&](const QString &) {
             execute("UPDATE M_SYSTEM SET VAL = 'z' WHERE SYS_NO = 10001");
             QString error;
             EXPECT_TRUE(Database->CompactDatabase(error)) << error.toStdString();
         },
         true, QStringLiteral("z")},
        {"packed file gone meanwhile", [](const QString &bin) { QFile::remove(bin); }, true,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own home, so the packed file always starts from InitDatabase.
        TestHome home;
        const QString bin = home.Dat() + QStringLiteral("kelmora.bin");
        Dbunit::InitDatabase(bin);
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        const QString before = valueOf10001();
        const QByteArray packedBefore = TestFiles::ReadAll(bin);
        const ino_t inodeBefore = inodeOf(bin);
        c.whileOpen(bin);
        ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase()) << Database->LastError().toStdString();
        // The working copy must be gone after closing, whether or not it was packed.
        EXPECT_FALSE(QFileInfo::exists(home.Dat() + QStringLiteral("kelmora.tmp")));
        if (!c.packed) {
            EXPECT_EQ(inodeOf(bin), inodeBefore) << "the packed file was not written again";
            EXPECT_EQ(TestFiles::ReadAll(bin), packedBefore);
        }
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        EXPECT_EQ(valueOf10001(), c.value.isNull() ? before : c.value);
        Dbunit::FreeDatabase();
    }
}
