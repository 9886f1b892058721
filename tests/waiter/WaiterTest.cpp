#include "foundation/Mkutil3.h"
#include "waiter/Mainunit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Whether the process still runs (a zombie has ended, only not been reaped).
bool running(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name sits in parentheses and may itself hold ')', so the state letter is read
    // two bytes after the last ')'. 'Z' counts as ended, and an unreadable file counts as not
    // running.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

// Living children of this process whose program has the given name.
int childrenNamed(const QByteArray &name)
{
    int count = 0;
    const auto entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !running(pid))
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        // After the name come the state and then the parent pid, so rest[1] is compared with this
        // process's pid.
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 &&
            rest.at(1).toLongLong() == QCoreApplication::applicationPid())
            ++count;
    }
    return count;
}

// The waiter started with WAKEUP, once it has said that its window shows.
std::unique_ptr<QProcess> startWaiter()
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(Mkutil3::WaiterPath(), {u"WAKEUP"_s});
    QByteArray said;
    // One 30-second deadline covers all the reads. If the process exits first, waitForReadyRead
    // fails and the loop ends. The exact match also rejects any other output before READY.
    QDeadlineTimer deadline(30000);
    while (!said.contains("READY\n") && process->waitForReadyRead(int(deadline.remainingTime())))
        said += process->readAllStandardOutput();
    EXPECT_EQ(said, QByteArray("READY\n"));
    return process;
}

} // namespace

TEST(WaiterProgram, OtherCommandLinesExitAtOnceWithoutAWindow)
{
    // Wrong case, two arguments, a trailing space, an empty argument, a leading slash and no
    // argument at all must each exit with code 0 and print nothing.
    const QStringList cases[] = {
        {}, {u"wakeup"_s}, {u"WAKEUP"_s, u"WAKEUP"_s}, {u"WAKEUP "_s}, {u""_s}, {u"/WAKEUP"_s},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u'|').toStdString());
        QProcess process;
        process.start(Mkutil3::WaiterPath(), args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty()); // never said READY
    }
}

TEST(WaiterProgram, ClosesOnItsLineOrTheEndOfItsInputOnly)
{
    struct Case {
        const char *what;
        QByteArray line;
        bool closeInput;
    };
    const Case cases[] = {
        {"the closing line", "2048\n", false},
        {"the closing line from a CR LF writer", "2048\r\n", false},
        {"the end of input, as when the main program dies", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto waiter = startWaiter();
        // Anything else is not a reason to close.
        waiter->write("hello\n2049\n");
        EXPECT_FALSE(waiter->waitForFinished(700));

        waiter->write(c.line);
        if (c.closeInput)
            waiter->closeWriteChannel();
        ASSERT_TRUE(waiter->waitForFinished(10000));
        EXPECT_EQ(waiter->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(waiter->exitCode(), 0);
    }
}

TEST(WaiterWindow, RefusesToCloseUntilTheMainProgramSaysSo)
{
    TFrmMain form;
    EXPECT_EQ(form.DotCount(), 10);
    form.show();
    form.close();
    // Both close() and Alt+F4 are refused.
    QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());

    form.CloseByMessage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 2000));
}

TEST(WaiterWindow, ShapeIsEveryPixelNotOfTheBottomLeftColour)
{
    // A 4 x 3 picture: key colour (blue) around the bottom-left, one blue
    // pixel inside that must become a hole.
    const QRgb key = qRgb(0, 0, 255), ink = qRgb(200, 220, 255);
    // Pixel (0,2) at the bottom left sets the key. The key pixel at (1,1) is enclosed by ink, and
    // it must still leave a hole.
    const QRgb pixels[3][4] = {{key, ink, ink, key}, {ink, key, ink, ink}, {key, ink, ink, key}};
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, pixels[y][x]);

    const QRegion shape = TFrmMain::BuildRegion(picture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shape.contains(QPoint(x, y)), pixels[y][x] != key) << x << "," << y;
}

TEST(KickAndKill, KickTwiceThenKillStartsAndEndsOneWaiter)
{
    TKickAndKill busy;
    busy.Kill(); // nothing to close yet
    EXPECT_FALSE(busy.IsShowing());

    busy.Kick(Mkutil3::WaiterPath(), u"WAKEUP"_s);
    ASSERT_TRUE(busy.IsShowing());
    const qint64 pid = busy.ProcessId();
    EXPECT_TRUE(running(pid));

    // A second Kick while the waiter is showing reuses it: the same pid and a single living waiter
    // child.
    busy.Kick(Mkutil3::WaiterPath(), u"WAKEUP"_s);
    EXPECT_EQ(busy.ProcessId(), pid);
    EXPECT_EQ(childrenNamed("waiter"), 1);

    busy.Kill();
    EXPECT_FALSE(busy.IsShowing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(pid); }, 10000));
    // Kill runs before any Kick and again after one, and neither call may fail.
    busy.Kill(); // a second Kill in an error path does nothing
}

TEST(KickAndKill, WorkGoesOnWithoutABusyWindowThatDoesNotCome)
{
    TKickAndKill busy;
    busy.Kick(u"/no/such/waiter"_s, u"WAKEUP"_s);
    EXPECT_FALSE(busy.IsShowing());

    // A program that never says READY is given up after the ready time and
    // does not stay behind.
    busy.SetReadyTimeout(500);
    QElapsedTimer clock;
    clock.start();
    // sleep never prints READY, so Kick must return after the 500 ms ready time, well under 5000
    // ms, with no living sleep child left.
    busy.Kick(u"/bin/sleep"_s, u"30"_s);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(busy.IsShowing());
    EXPECT_EQ(childrenNamed("sleep"), 0);
    busy.Kill();
}
