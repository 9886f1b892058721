#include "shell/Branches.h"
#include "shell/Calendar.h"
#include "shell/Calendar5.h"
#include "tests/shell/ShellFixture.h"

#include "foundation/Databuf.h"
#include "foundation/Usezlib.h"
#include "packing/Packing.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shell/Paintmenu.h"

#include <QApplication>
#include <QDir>
#include <QMap>

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QtEndian>

#include <optional>

namespace {
class BranchWork : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
        ASSERT_TRUE(openDatabase());
    }
    // Opens the only branch and changes its title.
    static void openAndChange(TFrmCalendar &menu)
    {
        ASSERT_TRUE(menu.FormCreate());
        ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("UPDATE M_SYSTEM SET TITLE='変更した' WHERE SYS_NO=10010"), error));
    }
    // The title of the database that is open.
    static QString title()
    {
        TRecordSet rs(Database);
        QString error;
        if (!rs.Open(QStringLiteral("SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"), error))
            return error;
        return rs.NVLValue(QStringLiteral("TITLE"));
    }
    // An archive of a branch holding this installation's seed database.
    void makeBranch(const QString &name, bool withDatabase = true)
    {
        const QString folder = home.Path(QStringLiteral("src-") + name + u'/');
        QDir().mkpath(folder);
        if (withDatabase)
            QFile::copy(TestFiles::SeedDir() + QStringLiteral("kelmora.bin"),
                        folder + QStringLiteral("kelmora.bin"));
        TestFiles::WriteAll(folder + QStringLiteral("tenpo.bin"), name.toUtf8() + "\r\n");
        ASSERT_TRUE(PackArchive(nullptr, folder.toUtf8().constData(),
                                Branches::Archive(name).toUtf8().constData(), "", 1));
    }
};
} // namespace

TEST_F(BranchWork, ListHoldsTheOwnNameThenTheArchivesSorted)
{
    for (const char *name : {"b", "A", "kelmora", "KELMORA"})
        TestFiles::WriteAll(home.Dat() + QString::fromLatin1(name) + QStringLiteral(".qel"), "x");
    TestFiles::WriteAll(home.Dat() + QStringLiteral("c.QEL"), "x");
    QStringList entries, names;
    Branches::List(entries, names);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("本店"), QStringLiteral("A"),
                                    QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("0"), QStringLiteral("A"), QStringLiteral("b"),
                                  QStringLiteral("c")}));

    QFile::remove(home.Dat() + QStringLiteral("tenpo.bin"));
    Branches::List(entries, names);
    EXPECT_EQ(entries.first(), QStringLiteral("(ローカルデータ)"));
}

TEST_F(BranchWork, NamesDifferingInLatinCaseAreOneBranch)
{
    makeBranch(QStringLiteral("Osaka"));
    makeBranch(QStringLiteral("OSAKA")); // a second import renews the first archive
    EXPECT_EQ(QDir(home.Dat()).entryList({QStringLiteral("*.qel")}),
              QStringList{QStringLiteral("Osaka.qel")});
    for (const char *spelt : {"osaka", "OSAKA", "Osaka"}) {
        SCOPED_TRACE(spelt);
        EXPECT_EQ(Branches::Archive(QString::fromUtf8(spelt)),
                  home.Dat() + QStringLiteral("Osaka.qel"));
    }
    // Archives left from before under both spellings are listed once.
    TestFiles::WriteAll(home.Dat() + QStringLiteral("OSAKA.qel"), "x");
    QStringList entries, names;
    Branches::List(entries, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("0"), QStringLiteral("OSAKA")}));
    EXPECT_EQ(Branches::Archive(names[1]), home.Dat() + QStringLiteral("OSAKA.qel"));
}

TEST_F(BranchWork, OpeningAndClosingABranchRoundTripsItsData)
{
    makeBranch(QStringLiteral("支店A"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    ASSERT_EQ(menu.BranchNames(), (QStringList{QStringLiteral("0"), QStringLiteral("支店A")}));

    const QString folder = menu.OpenBranch(1);
    ASSERT_EQ(folder, Paths::OpenDir());
    EXPECT_EQ(CurrentDataFolder, folder);
    QString error;
    ASSERT_TRUE(Database->Execute(
        QStringLiteral("UPDATE M_SYSTEM SET TITLE='支店の会社' WHERE SYS_NO=10010"), error));
    ASSERT_TRUE(menu.CloseBranch(1));
    EXPECT_EQ(Database->DataFile(), home.Dat() + QStringLiteral("kelmora.bin"));
    EXPECT_TRUE(QDir(Paths::OpenDir()).isEmpty());

    ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
    TRecordSet rs(Database);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"), error));
    EXPECT_EQ(rs.NVLValue(QStringLiteral("TITLE")), QStringLiteral("支店の会社"));
    rs.Close();
    ASSERT_TRUE(menu.CloseBranch(1));
    EXPECT_TRUE(messages.isEmpty());
}

// A run killed while a branch was open: the next start takes up the
// branch's working copy and packs it back into the branch's archive before
// the working folder is emptied, and says once that the work was kept.
TEST_F(BranchWork, ABranchLeftOpenByAKillIsPackedBackWithItsWorkAtTheNextStart)
{
    makeBranch(QStringLiteral("支店K"));
    const QString archive = Branches::Archive(QStringLiteral("支店K"));
    const QByteArray original = TestFiles::ReadAll(archive);
    QMap<QString, QByteArray> left;
    {
        TFrmCalendar menu;
        ASSERT_TRUE(menu.FormCreate());
        ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("UPDATE M_SYSTEM SET TITLE='支店の作業' WHERE SYS_NO=10010"), error));
        // What a kill at this point leaves in the working folder.
        for (const QString &name : TestFiles::FilesIn(Paths::OpenDir()))
            left.insert(name, TestFiles::ReadAll(Paths::OpenDir() + name));
        ASSERT_TRUE(menu.CloseBranch(1));
    }
    ASSERT_TRUE(TestFiles::WriteAll(archive, original));
    for (auto it = left.begin(); it != left.end(); ++it)
        ASSERT_TRUE(TestFiles::WriteAll(Paths::OpenDir() + it.key(), it.value()));
    ASSERT_TRUE(left.contains(QStringLiteral("kelmora.tmp")));
    messages.clear();
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    ASSERT_EQ(texts().filter(QStringLiteral("前回")).size(), 1) << texts().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(Paths::OpenDir()).isEmpty());
    EXPECT_EQ(Database->DataFile(), home.Dat() + QStringLiteral("kelmora.bin"));
    ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
    EXPECT_EQ(title(), QStringLiteral("支店の作業"));
    EXPECT_TRUE(menu.CloseBranch(1));
}

TEST_F(BranchWork, BranchesThatCannotBeOpenedSayWhy)
{
    makeBranch(QStringLiteral("nodb"), false);
    makeBranch(QStringLiteral("gone"));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    QFile::remove(Branches::Archive(QStringLiteral("gone")));
    EXPECT_TRUE(menu.OpenBranch(1).isEmpty());
    EXPECT_TRUE(menu.OpenBranch(2).isEmpty());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("支店データが存在しません。"),
                                    QStringLiteral("支店データの初期化に失敗しました。")}));
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Info);
    EXPECT_EQ(messages[1].kind, Seams::MessageKind::Error);
    EXPECT_EQ(Database->DataFile(), home.Dat() + QStringLiteral("kelmora.bin"));
    // This installation opens at once and stays open; closing it does nothing.
    EXPECT_EQ(menu.OpenBranch(0), Paths::DatDir());
    EXPECT_TRUE(menu.CloseBranch(0));
    EXPECT_TRUE(Database->IsOpen());
}

TEST_F(BranchWork, MenuHidesTheNinthItemAndPutsTheTenthInItsPlace)
{
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    TMenuPaintBox *item9 = menu.Menu()->Item(9);
    TMenuPaintBox *item10 = menu.Menu()->Item(10);
    EXPECT_TRUE(item9->isHidden());
    EXPECT_EQ(item10->geometry(), item9->geometry());
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("[") + QApplication::applicationDisplayName() +
                                      QStringLiteral("] メニュー"));
    EXPECT_EQ(menu.BranchCombo()->currentText(), QStringLiteral("本店"));

    // The explanation page follows the highlighted item, once per item.
    menu.ShowMenuExplanation(item10);
    EXPECT_EQ(menu.Menu()->ShownPage(), 10);
    menu.ShowMenuExplanation(menu.Menu()->Item(1));
    EXPECT_EQ(menu.Menu()->ShownPage(), 1);
    EXPECT_TRUE(menu.Menu()->Item(1)->isHighlighted());
    EXPECT_FALSE(item10->isHighlighted());
}

TEST_F(BranchWork, TheMenuIsWorkedFromTheKeyboard)
{
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    const auto focused = [] {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    };
    // Tab goes down the left column, then the right one (the hidden ninth
    // item skipped, the tenth in its place), then the branch choice.
    menu.Menu()->Item(1)->setFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"PaintBox1", "PaintBox3", "PaintBox4", "PaintBox5", "PaintBox6",
                                  "PaintBox7", "PaintBox8", "PaintBox10", "PaintBox12", "CBTenpo",
                                  "PaintBox1"}));

    // The arrows move within a column and across to the item beside.
    struct Step {
        int from;
        Qt::Key key;
        int to;
    };
    const Step steps[] = {{1, Qt::Key_Down, 3},  {3, Qt::Key_Right, 10}, {10, Qt::Key_Up, 8},
                          {12, Qt::Key_Left, 6}, {1, Qt::Key_Up, 1},     {6, Qt::Key_Down, 6},
                          {7, Qt::Key_Right, 7}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.from);
        menu.Menu()->Item(s.from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(focused(), QStringLiteral("PaintBox%1").arg(s.to));
    }
    // The focused item shows its explanation, as under the mouse.
    EXPECT_EQ(menu.Menu()->ShownPage(), 7);

    // Enter and Space choose the focused item.
    QList<int> chosen;
    for (int item : {4, 12})
        menu.Menu()->SetAction(item, [&chosen, item] { chosen << item; });
    menu.Menu()->Item(4)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    menu.Menu()->Item(12)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(chosen, (QList<int>{4, 12, 12}));
}

TEST_F(ShellTest, TheExplanationPanelShowsOnlyTheHoveredItemsPage)
{
    TFrmCalendar5 menu;
    const TExplanationPanel panel = Calendar::PanelOf(&menu);
    menu.Menu()->ShowMenuExplanation(menu.Menu()->Item(51)); // eight lines
    EXPECT_FALSE(panel.labels[7]->text().isEmpty());
    menu.Menu()->ShowMenuExplanation(menu.Menu()->Item(50)); // three lines
    EXPECT_EQ(panel.labels[0]->text(), QStringLiteral("閉じる"));
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(panel.labels[i]->text().isEmpty())
            << i << panel.labels[i]->text().toStdString();
    // Moving over an item keeps it highlighted; moving over the form ends it.
    TMenuPaintBox *item = menu.Menu()->Item(52);
    QMouseEvent over(QEvent::MouseMove, QPointF(20, 20), item->mapToGlobal(QPointF(20, 20)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(item, &over);
    EXPECT_TRUE(item->isHighlighted());
    EXPECT_EQ(menu.Menu()->ShownPage(), 52);
    // The icon's key colour shows the panel through.
    const QImage picture = panel.picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() - 1)), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ShellTest, TheMaintenanceMenusStatusTextShowsWhole)
{
    TFrmCalendar5 menu;
    for (const char *name : {"StbInfo1", "StbInfo2"}) {
        SCOPED_TRACE(name);
        const auto *bar = menu.findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr);
        // Only the part of the panel inside the window shows.
        const int shown = std::min(bar->geometry().right(), menu.width() - 1) - bar->x() + 1;
        const int room = shown - (bar->width() - bar->contentsRect().width()) - bar->indent();
        EXPECT_LE(QFontMetrics(bar->font()).horizontalAdvance(bar->text()), room);
    }
}

TEST_F(ShellTest, TheMaintenanceMenusHeadingsStandInsideTheirPanel)
{
    TFrmCalendar5 menu;
    const TExplanationPanel panel = Calendar::PanelOf(&menu);
    QLabel *heading = panel.labels[0];
    heading->ensurePolished();
    const QFontMetrics fm(heading->font());
    for (int item = 50; item <= 53; ++item) {
        menu.Menu()->ShowMenuExplanation(menu.Menu()->Item(item));
        SCOPED_TRACE(heading->text().toStdString());
        ASSERT_FALSE(heading->text().isEmpty());
        // Centred in its label, the heading keeps clear of the icon on its
        // left and of the panel's rounded edge on its right.
        const int free = heading->contentsRect().width() - fm.horizontalAdvance(heading->text());
        EXPECT_GE(free, 8);
        const int textRight = heading->geometry().right() - free / 2;
        EXPECT_LE(textRight, panel.background->geometry().right() - 6);
        EXPECT_GT(heading->x() + free / 2, panel.picture->geometry().right());
    }
}

TEST_F(BranchWork, ABranchThatCannotBePackedBackKeepsItsChangesUntilItIs)
{
    makeBranch(QStringLiteral("支店B"));
    const QString archive = Branches::Archive(QStringLiteral("支店B"));
    const QByteArray original = TestFiles::ReadAll(archive);
    TFrmCalendar menu;
    openAndChange(menu);
    // The archive's place is taken by a folder: packing back must fail.
    QFile::remove(archive);
    QDir().mkpath(archive + QStringLiteral("/x"));
    messages.clear();
    EXPECT_FALSE(menu.CloseBranch(1));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Paths::OpenDir() + QStringLiteral("kelmora.bin")))
        << "the branch's data stays";
    EXPECT_EQ(Database->DataFile(), home.Dat() + QStringLiteral("kelmora.bin"));

    // While it still cannot be saved, no branch opens over it.
    EXPECT_TRUE(menu.OpenBranch(1).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Paths::OpenDir() + QStringLiteral("kelmora.bin")));

    // The obstacle goes; opening the branch again first saves the changes.
    QDir(archive).removeRecursively();
    ASSERT_TRUE(TestFiles::WriteAll(archive, original));
    ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
    EXPECT_EQ(title(), QStringLiteral("変更した"));
    EXPECT_TRUE(menu.CloseBranch(1));
}

TEST_F(BranchWork, APartlyUnpackedBranchIsNotOpenedAndItsArchiveStays)
{
    // A container whose second file is damaged: the third would be lost if
    // the part that did unpack were ever packed back.
    const auto putInt = [](QByteArray &out, qint32 v) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    };
    const QByteArray names = "kelmora.bin\r\na.dat\r\nb.dat\r\n";
    QByteArray inner;
    putInt(inner, qint32(names.size()));
    inner += names;
    QByteArray bad = Usezlib::CompressBytes("damaged day file");
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x55);
    for (const QByteArray &b : {Usezlib::CompressBytes(TestFiles::ReadAll(
                                    TestFiles::SeedDir() + QStringLiteral("kelmora.bin"))),
                                bad, Usezlib::CompressBytes("intact day file")}) {
        putInt(inner, qint32(b.size()));
        inner += b;
    }
    const QString archive = Branches::Archive(QStringLiteral("支店C"));
    const QByteArray container = Usezlib::CompressBytes(inner);
    ASSERT_TRUE(TestFiles::WriteAll(archive, container));
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    messages.clear();
    EXPECT_TRUE(menu.OpenBranch(1).isEmpty());
    EXPECT_TRUE(texts().contains(QStringLiteral("支店データの初期化に失敗しました。")));
    EXPECT_EQ(TestFiles::ReadAll(archive), container);
    EXPECT_EQ(Database->DataFile(), home.Dat() + QStringLiteral("kelmora.bin"));
}

// On a full disk the branch cannot be packed back: the user is told, and the
// changes stay in the folder marked since the branch opened until a later
// close saves them.
// The disk fills before the close, or once the branch's database is saved
// (an archive write that fails unnoticed must not empty the working folder).
TEST_F(BranchWork, AFullDiskAtCloseIsToldAndTheBranchKept)
{
    for (const bool afterTheDatabase : {false, true}) {
        SCOPED_TRACE(afterTheDatabase ? "after the branch's database" : "from the start");
        makeBranch(QStringLiteral("支店D"));
        TFrmCalendar menu;
        openAndChange(menu);
        messages.clear();
        {
            std::optional<FileSizeCap> full;
            if (afterTheDatabase)
                SafeFile::SetRenameHook([&](const QString &, const QString &to) {
                    if (!full && to == Paths::OpenDir() + QStringLiteral("kelmora.bin"))
                        full.emplace(0);
                });
            else
                full.emplace(0);
            EXPECT_FALSE(menu.CloseBranch(1));
            SafeFile::SetRenameHook(nullptr);
        }
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("もう一度保存します")))
            << messages.last().text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Branches::PendingMarker())) << "marked since it opened";
        const QStringList kept = TestFiles::FilesIn(Paths::OpenDir());
        EXPECT_TRUE(kept.contains(QStringLiteral("kelmora.tmp")) ||
                    kept.contains(QStringLiteral("kelmora.bin")));

        EXPECT_TRUE(menu.CloseBranch(1));
        ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
        EXPECT_EQ(title(), QStringLiteral("変更した"));
        EXPECT_TRUE(menu.CloseBranch(1));
    }
}

// A branch saved back while this installation's database cannot open again
// says so, instead of leaving the screens on no database without a word.
TEST_F(BranchWork, AFailedSwitchBackToTheOwnDatabaseIsTold)
{
    makeBranch(QStringLiteral("支店E"));
    TFrmCalendar menu;
    openAndChange(menu);
    const QString own = home.Dat() + QStringLiteral("kelmora.bin");
    ASSERT_TRUE(QFile::rename(own, own + QStringLiteral(".away")));
    messages.clear();
    EXPECT_FALSE(menu.CloseBranch(1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(
        QStringLiteral("このパソコンのデータベースに戻れませんでした。")))
        << messages[0].text.toStdString();
    EXPECT_FALSE(Database->IsOpen());

    ASSERT_TRUE(QFile::rename(own + QStringLiteral(".away"), own));
    ASSERT_FALSE(menu.OpenBranch(1).isEmpty());
    EXPECT_EQ(title(), QStringLiteral("変更した")) << "the branch was saved";
    EXPECT_TRUE(menu.CloseBranch(1));
    EXPECT_TRUE(Database->IsOpen());
}
