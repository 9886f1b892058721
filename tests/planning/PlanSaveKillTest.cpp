#include "PlanFixture.h"

#include "planning/Scmonthdlg.h"
#include "platform/SafeFile.h"
#include "tests/common/KillPoints.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;

Files filesOf(const QString &folder, const QString &pattern = u"*"_s)
{
    Files files;
    for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden))
        files.insert(name, TestFiles::ReadAll(folder + name));
    return files;
}

} // namespace

class PlanSaveKill : public PlanTest {
protected:
    QString bin() const { return home.Dat() + u"kelmora.bin"_s; }
    QStringList summaries()
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(u"SELECT YYYYMMDD, YOTEI FROM TR_CAL_YOTEI ORDER BY YYYYMMDD"_s,
                            error));
        QStringList rows;
        for (; rs.NotXOF(); rs.MoveNext())
            rows << rs.NVLValue(u"YYYYMMDD"_s) + u'|' + rs.NVLValue(u"YOTEI"_s);
        return rows;
    }
    // The whole data folder put back as it was before a run.
    void reset(const Files &dat)
    {
        Dbunit::FreeDatabase();
        for (const QString &name : QDir(home.Dat()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(home.Dat() + name));
        for (auto it = dat.begin(); it != dat.end(); ++it)
            ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + it.key(), it.value()));
    }
    // What the start does with the folder after a kill: staged day files in
    // place, temporaries gone, the working copy taken up, the summaries of a
    // cut save stored.
    void nextStart()
    {
        QString error;
        ASSERT_TRUE(Scmonthdlg::FinishSaveFiles(home.Dat(), error)) << error.toStdString();
        EXPECT_TRUE(SafeFile::RemoveTemporaries(home.Dat()).isEmpty());
        Dbunit::InitDatabase(bin());
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
        ASSERT_TRUE(Scmonthdlg::FinishInterruptedSave(home.Dat(), error)) << error.toStdString();
    }
    // Saves only the last days of the month, so that the run has few steps.
    static void lockAllButTheLastDays() { ConfigBuffer->FirstEditDate = QDate(2005, 9, 27); }
    // The child: opens the database the month was loaded from and saves it,
    // killed after step killAt (with 0 it notes its steps).
    void save(int killAt)
    {
        Dbunit::InitDatabase(bin());
        if (!Dbunit::QelDatabaseOpenDatabase())
            ::_exit(3);
        KillPoints::Arm(killAt);
        if (!SavePlanMonth(true))
            ::_exit(4);
        TestFiles::WriteAll(home.Path(u"steps"_s), QByteArray::number(KillPoints::Disarm()));
    }
};

// A month save killed after any of its durable steps (each staged day file,
// the record, the summaries' commit, each rename) leaves, at the next start,
// the month whole as it was or whole as saved, with the day summaries
// telling what the day files hold, and no staged file anywhere.
TEST_F(PlanSaveKill, AMonthSaveKilledAtEveryStepIsWholeOldOrWholeNew)
{
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    lockAllButTheLastDays();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 28, -1, Day));
    ASSERT_TRUE(rules().ApplyShiftToDay(2, 28, -1, Early));
    rules().SetModified(true);
    ASSERT_TRUE(SavePlanMonth(true));
    const Files oldDays = filesOf(home.Dat(), u"2005*"_s);
    const QStringList oldSummaries = summaries();
    // The second plan: staff 1 every day from the 27th, staff 2 late on the
    // 28th instead of early. Each run saves it from a fresh child.
    for (int day = 27; day <= 30; ++day)
        (void)rules().ApplyShiftToDay(1, day, -1, Day);
    ASSERT_TRUE(rules().ApplyShiftToDay(2, 28, -1, Late));
    rules().SetModified(true);
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    const Files start = filesOf(home.Dat());

    ASSERT_FALSE(KillPoints::RunKilled([this] { save(0); }));
    const int steps = TestFiles::ReadAll(home.Path(u"steps"_s)).toInt();
    nextStart();
    const Files newDays = filesOf(home.Dat(), u"2005*"_s);
    const QStringList newSummaries = summaries();
    ASSERT_NE(newDays, oldDays);
    ASSERT_NE(newSummaries, oldSummaries);
    ASSERT_GT(steps, 10) << "every day file is staged and renamed";

    bool saved = false;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed after step " << killAt << " of " << steps);
        reset(start);
        ASSERT_TRUE(KillPoints::RunKilled([&] { save(killAt); }));
        nextStart();
        const Files days = filesOf(home.Dat(), u"2005*"_s);
        const QStringList rows = summaries();
        if (days == newDays) {
            EXPECT_EQ(rows, newSummaries) << "the day files are the saved ones";
            saved = true;
        } else {
            EXPECT_FALSE(saved) << "a later kill undid a save that had counted as made";
            EXPECT_EQ(days, oldDays) << "the month is neither whole old nor whole new";
            EXPECT_EQ(rows, oldSummaries);
        }
        const QStringList left = QDir(home.Dat()).entryList({u"~*"_s, u"*.new"_s, u"plan-save*"_s},
                                                           QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
    EXPECT_TRUE(saved);
}
