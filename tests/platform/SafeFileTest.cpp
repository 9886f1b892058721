/*
 * Checks SafeFile from the outside. WriteAll must replace a file's whole content, keep its
 * permissions and leave no other file in the folder. A stream that is abandoned, or a write that
 * fails, must leave the old content in place. A table then checks how names are classed, and that
 * RemoveTemporaries deletes just the entries IsTemporaryName accepts.
 */
#include "platform/SafeFile.h"
#include "tests/common/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SafeFile, WritesReplaceWholeFilesAndLeaveNoTemporary)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"20250101.bin"_s);
    QString error;
    ASSERT_TRUE(SafeFile::WriteAll(file, "old", error)) << error.toStdString();
    // Narrowing the mode to owner-only lets the check below see whether the replacement carried
    // the old mode over.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(SafeFile::WriteAll(file, "new", error)) << error.toStdString();
    EXPECT_EQ(TestFiles::ReadAll(file), "new");
    EXPECT_FALSE(QFile::permissions(file) & QFileDevice::ReadOther)
        << "the permissions of the old file";
    EXPECT_EQ(TestFiles::FilesIn(dir.path()), QStringList{u"20250101.bin"_s});

    // A stream that is given up, and one that fails on a full disk, leave the
    // old file and no temporary.
    {
        // The stream is destroyed without being finished, so "half" must never reach the file.
        SafeFile::SaveFile given(file);
        ASSERT_TRUE(given.open(QIODevice::WriteOnly));
        given.write("half");
    }
    {
        FileSizeCap full(16);
        EXPECT_FALSE(SafeFile::WriteAll(file, QByteArray(4096, 'x'), error));
    }
    // The failure's message is expected to name the target file.
    EXPECT_TRUE(error.contains(u"20250101.bin"_s)) << error.toStdString();
    EXPECT_EQ(TestFiles::ReadAll(file), "new");
    EXPECT_EQ(TestFiles::FilesIn(dir.path()), QStringList{u"20250101.bin"_s});
}

TEST(SafeFile, TemporaryNamesAreLeftOutOfPacksAndRemovedAtStart)
{
    struct Case {
        QString name;
        bool temporary;
        bool leftOut;
    };
    // Left out of packs is wider than temporary. "kelmora.tmp" is left out yet survives
    // RemoveTemporaries. "a~b.bin" shows that a tilde inside a name counts for neither.
    const Case cases[] = {
        {u"~20250101.bin-a1B2c3.tmp"_s, true, true},
        {u"~check-a1B2c3"_s, true, true},
        {u"kelmora.tmp"_s, false, true},
        {u"kelmora.tmp-journal"_s, false, true},
        {u"unsaved-branch.TMP"_s, false, true},
        {u"20250101.bin"_s, false, false},
        {u"kelmora.bin"_s, false, false},
        {u"a~b.bin"_s, false, false},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SafeFile::IsTemporaryName(c.name), c.temporary);
        EXPECT_EQ(SafeFile::IsLeftOutOfPacks(c.name), c.leftOut);
        TestFiles::WriteAll(dir.filePath(c.name), "x");
    }
    // The temporary-named directory must go with its contents, while "open" stays.
    QDir().mkpath(dir.filePath(u"~chosen-x1y2z3/inner"_s));
    QDir().mkpath(dir.filePath(u"open"_s));
    EXPECT_TRUE(SafeFile::RemoveTemporaries(dir.path()).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"20250101.bin"_s, u"a~b.bin"_s, u"kelmora.bin"_s, u"kelmora.tmp"_s,
                           u"kelmora.tmp-journal"_s, u"open"_s, u"unsaved-branch.TMP"_s}));
}
