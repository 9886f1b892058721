#include "tests/shell/ShellFixture.h"

#include "planning/Scmonthdlg.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shell/Slogin.h"
#include "tests/common/KillPoints.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class KillRecovery : public ShellTest {
protected:
    static QString one(const QString &sql, const QVariantList &values = {})
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(sql, values, error)) << error.toStdString();
        return rs.NotXOF() ? rs.Value(0).toString() : u"<none>"_s;
    }
    // The start of the program up to the open database, as WinMain runs it.
    bool start()
    {
        QString notice, error;
        if (!Startup::PrepareDataRoot(notice, error))
            return false;
        QObject::connect(Database, &TQelDatabase::freshlyOpened, &Startup::OnDatabaseOpened);
        return ShowLoginForm();
    }
    QList<Seams::Message> infos() const
    {
        QList<Seams::Message> found;
        for (const auto &m : messages)
            if (m.kind == Seams::MessageKind::Info)
                found << m;
        return found;
    }
};

} // namespace

// A run killed after its commits and in the middle of a month save: the next
// start opens the session's working copy with what it committed, finishes
// the save (the day file in place, its summary stored), says so once, and
// leaves no staged file or record behind.
TEST_F(KillRecovery, TheNextStartContinuesTheKilledSessionAndFinishesItsSave)
{
    const QString dat = home.Dat();
    ASSERT_TRUE(TestFiles::WriteAll(dat + u"20050903.bin"_s, "old day"));
    ASSERT_TRUE(KillPoints::RunKilled([&] {
        if (!Dbunit::QelDatabaseOpenDatabase())
            ::_exit(3);
        QString error;
        if (!Database->Execute(u"UPDATE M_SYSTEM SET TITLE='前の作業' WHERE SYS_NO=10010"_s,
                               error))
            ::_exit(4);
        // The save's record stands, its day file is staged: the kill comes
        // before the summaries are stored.
        TestFiles::WriteAll(dat + u"~plan-20050903.bin.tmp"_s, "new day");
        if (!SafeFile::WriteRecord(
                Scmonthdlg::SaveRecordPath(dat),
                {{u"period"_s, u"20050901,20050930"_s},
                 {u"file"_s, u"~plan-20050903.bin.tmp,20050903.bin,"_s},
                 {u"row"_s, u"20050903,"_s +
                                QString::fromLatin1(u"9:00～,レ,山田"_s.toUtf8().toBase64()) +
                                u",20250101"_s}},
                error))
            ::_exit(5);
        ::kill(::getpid(), SIGKILL);
    }));
    ASSERT_TRUE(QFileInfo::exists(dat + u"kelmora.tmp"_s));

    ASSERT_TRUE(start());
    EXPECT_EQ(one(u"PRAGMA integrity_check"_s), u"ok"_s);
    EXPECT_EQ(one(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"_s), u"前の作業"_s);
    EXPECT_EQ(TestFiles::ReadAll(dat + u"20050903.bin"_s), QByteArray("new day"));
    EXPECT_EQ(one(u"SELECT YOTEI FROM TR_CAL_YOTEI WHERE YYYYMMDD = ?"_s, {u"20050903"_s}),
              u"9:00～,レ,山田"_s);
    const QStringList left = QDir(dat).entryList({u"~*"_s, u"plan-save*"_s}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    ASSERT_EQ(infos().size(), 1);
    EXPECT_TRUE(infos().first().text.contains(u"前回"_s));
    EXPECT_EQ(messages.size(), 1) << "nothing else to say";

    // Told once: a later start after a proper end says nothing.
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    messages.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(one(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"_s), u"前の作業"_s);
}

// A working copy that fails its check is set aside, with its journal, in the
// data root, where no archive, backup or export takes it; the start opens
// the packed data and names its date.
TEST_F(KillRecovery, ADamagedWorkingCopyIsSetAsideAndTheStartSaysWhichDataOpened)
{
    const QString dat = home.Dat();
    ASSERT_TRUE(TestFiles::WriteAll(dat + u"kelmora.tmp"_s, "not a database"));
    ASSERT_TRUE(TestFiles::WriteAll(dat + u"kelmora.tmp-journal"_s, QByteArray(512, '\0')));
    ASSERT_TRUE(start());
    EXPECT_EQ(one(u"PRAGMA integrity_check"_s), u"ok"_s);
    ASSERT_EQ(infos().size(), 1);
    const QString date = QFileInfo(dat + u"kelmora.bin"_s)
                             .lastModified()
                             .toString(u"yyyy/MM/dd"_s);
    EXPECT_TRUE(infos().first().text.contains(date)) << infos().first().text.toStdString();
    const QStringList aside = QDir(home.Root()).entryList({u"kelmora-damaged-*"_s}, QDir::Files);
    EXPECT_EQ(aside.size(), 2);
    EXPECT_TRUE(QDir(dat).entryList({u"*damaged*"_s, u"*-journal"_s}).isEmpty());
}
