/*
 * Drives the export, import, branch-removal and wizard screens against a real data root to check
 * how data moves between installations. The Exchange fixture writes tenpo.bin and opens the
 * database before each test. It builds export files by packing a prepared folder with PackArchive,
 * and it can shut the shell down and start it again on a second TestHome. Tests script dialog
 * answers through the fixture's answers list and read back the shown messages, form logs (via
 * logOf), branch lists and company names. Each test checks the visible outcome and also which
 * files in dat/ and in the root were or were not touched.
 */
#include "shell/Backupdata.h"
#include "shell/Branches.h"
#include "shell/Calendar.h"
#include "shell/Calendar4.h"
#include "shell/Scdeldata.h"
#include "shell/Scexport.h"
#include "shell/Scimport.h"
#include "tests/shell/ShellFixture.h"

#include "packing/Packing.h"
#include "platform/Paths.h"
#include "shell/Paintmenu.h"
#include "ui_Scdeldata.h"
#include "ui_Scexport.h"
#include "ui_Scimport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Read by companyNameIn, so a test can tell whose database is open by its company name.
const QString CompanyName = u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"_s;

// Runs a call as a user at the screen would: the backup library's progress
// dialog is closed by its button once its work has ended.
template <typename Call> void unattended(QWidget *screen, Call call)
{
    // The timer belongs to this call and lives only while call() runs. A modal dialog runs its own
    // event loop, so the timer still fires while call() blocks.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [screen] {
        QWidget *modal = QApplication::activeModalWidget();
        // Ignores the state where no modal is up or where the screen itself is the modal one.
        if (!modal || modal == screen)
            return;
        auto *close = modal->findChild<QPushButton *>(u"BtnClose"_s);
        // BtnClose is clicked only once it is enabled, meaning the dialog's work has ended.
        if (close && close->isEnabled())
            QTest::mouseClick(close, Qt::LeftButton);
    });
    poll.start();
    call();
}

// The lines of a log list without their time stamps.
QStringList logOf(const QListWidget *log)
{
    QStringList lines;
    for (int i = 0; i < log->count(); ++i)
        lines << log->item(i)->text().mid(QStringLiteral("[00:00:00] ").size());
    return lines;
}

QString companyNameIn(TDatabase *db)
{
    TRecordSet rs(db);
    QString error;
    // A failed read returns a marked error text rather than an empty string, so it can never equal
    // an expected name.
    if (!rs.Open(CompanyName, error))
        return u"(unreadable) "_s + error;
    return rs.NVLValue(u"TITLE"_s);
}

QStringList filesOf(const QString &folder)
{
    // Hidden entries are included and the list is sorted by name, so two listings compare equal
    // only when nothing was added, removed or renamed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

class Exchange : public ShellTest {
protected:
    void SetUp() override
    {
        // Each test starts with dat/tenpo.bin naming 本店, ending in CRLF as the wizard writes it,
        // and with the database open.
        ShellTest::SetUp();
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "本店\r\n"));
        ASSERT_TRUE(openDatabase());
    }

    void setCompanyName(TDatabase *db, const QString &name)
    {
        QString error;
        // ASSERT inside a void helper returns only from the helper; the test itself goes on.
        ASSERT_TRUE(db->Execute(u"UPDATE M_SYSTEM SET TITLE=? WHERE SYS_NO=10010"_s, {name}, error))
            << error.toStdString();
    }

    // An export file as an installation writes it: the seed database with the
    // company name set (a damaged database for nullopt), the start-up password
    // file, and further files.
    QString makeExport(const QString &fileName, const QMap<QString, QByteArray> &files,
                       const std::optional<QString> &company = u"取込元の会社"_s)
    {
        // Each export gets its own source folder named after the file, so several exports in one
        // test do not mix.
        const QString folder = home.Path(u"src-"_s + fileName + u'/');
        QDir().mkpath(folder);
        const QString database = folder + u"kelmora.bin"_s;
        // The company name is changed in a copy of the seed, and the database is closed before the
        // folder is packed.
        if (company) {
            QFile::copy(TestFiles::SeedDir() + u"kelmora.bin"_s, database);
            TQelDatabase db(database);
            EXPECT_TRUE(db.OpenDatabase());
            setCompanyName(&db, *company);
            EXPECT_TRUE(db.CloseDatabase());
        } else {
            TestFiles::WriteAll(database, "not a database");
        }
        QFile::copy(TestFiles::SeedDir() + u"setting2.bin"_s, folder + u"setting2.bin"_s);
        // The extra files are written after the database and setting2.bin, into the same folder,
        // so all of them go into the archive.
        for (auto it = files.begin(); it != files.end(); ++it)
            TestFiles::WriteAll(folder + it.key(), it.value());
        const QString path = home.Path(fileName);
        EXPECT_TRUE(
            PackArchive(nullptr, folder.toUtf8().constData(), path.toUtf8().constData(), "", 1));
        return path;
    }

    QStringList runImport(TFrmImport &form, const QString &path)
    {
        form.Form()->EdtPath->setText(path);
        // A failed page check is recorded, but the run still goes ahead.
        EXPECT_TRUE(form.CheckPage(0));
        form.BtnRunClick();
        return logOf(form.Form()->LBLog);
    }

    QStringList branchEntries()
    {
        QStringList entries, names;
        // Only the entries are returned; the names are dropped.
        Branches::List(entries, names);
        return entries;
    }

    // Ends this installation and starts another one in a data root of its own.
    void switchToSecondInstallation(const QByteArray &name)
    {
        // Units are freed before the second home exists and are started again only after it. The
        // ini, the query-string table and the bitmaps are set up again, then tenpo.bin and the
        // database in the second dat/.
        Startup::Shutdown();
        Startup::FreeUnits();
        second = std::make_unique<TestHome>();
        Startup::InitUnits();
        Startup::OpenProgramIni();
        Mkutil2::RSQCreate(u"QUERYSTR"_s, u"TEXT"_s);
        Resbitmap::RSBCreate();
        ASSERT_TRUE(TestFiles::WriteAll(second->Dat() + u"tenpo.bin"_s, name + "\r\n"));
        ASSERT_TRUE(openDatabase());
    }

    // Null until switchToSecondInstallation; it keeps the second home alive for the rest of the
    // test.
    std::unique_ptr<TestHome> second;
};

} // namespace

TEST_F(Exchange, ExportOfThisInstallationImportsIntoAnotherAsABranch)
{
    setCompanyName(Database, u"本店の会社"_s);
    TestFiles::WriteAll(home.Dat() + u"setting3.bin"_s, "smtp password");
    TestFiles::WriteAll(home.Dat() + u"支店X.qel"_s, "another branch");
    const QString outDir = home.Path(u"out/"_s);
    QDir().mkpath(outDir);

    TFrmExport out;
    out.FillBranches();
    // Two rows are listed: this installation, and 支店X from its .qel archive.
    ASSERT_EQ(out.Form()->LBTenpo->count(), 2);
    out.Form()->LBTenpo->setCurrentRow(0);
    // The typed .dat suffix is replaced by .qele during the page check.
    out.Form()->EdtPath->setText(outDir + u"本店.dat"_s);
    ASSERT_TRUE(out.CheckPage(0));
    const QString file = outDir + u"本店.qele"_s;
    EXPECT_EQ(out.Form()->EdtPath->text(), file);
    // Export shows a progress dialog, which unattended closes once it is done.
    unattended(&out, [&] { out.BtnRunClick(); });
    EXPECT_EQ(logOf(out.Form()->LBLog),
              (QStringList{u"< データ出力処理を開始しました。>"_s,
                           u"\"本店\" のデータファイルを作成しています。"_s,
                           u"< データ出力処理が終了しました。(本店)>"_s}));
    // The export must leave this installation's own database open at its usual path.
    EXPECT_TRUE(Database->IsOpen());
    EXPECT_EQ(Database->DataFile(), home.Dat() + u"kelmora.bin"_s);

    // The file carries the data folder without the mail credentials and
    // without other branches.
    const QString peek = home.Path(u"peek/"_s);
    ASSERT_TRUE(
        UnpackArchive(nullptr, file.toUtf8().constData(), peek.toUtf8().constData(), "", 0));
    const QStringList held = filesOf(peek);
    EXPECT_TRUE(held.contains(u"kelmora.bin"_s) && held.contains(u"tenpo.bin"_s))
        << held.join(u' ').toStdString();
    EXPECT_FALSE(held.contains(u"setting3.bin"_s));
    EXPECT_TRUE(held.filter(u".qel"_s).isEmpty()) << held.join(u' ').toStdString();

    // From here on, Database is the second installation's database.
    switchToSecondInstallation("支店B");
    const QStringList imported = {
        u"< 取込処理を開始しました。>"_s, u"取込元データファイルを初期化しています。"_s,
        u"支店情報を取得しています。"_s, u"\"本店\" のデータの取込処理を実行しています。"_s,
        u"< 取込処理が終了しました。(本店)>"_s};
    TFrmImport in;
    // The import adds 本店 as a branch without changing the second installation's company name, and
    // it leaves no iotmp/ behind.
    EXPECT_EQ(runImport(in, file), imported);
    EXPECT_EQ(branchEntries(), (QStringList{u"支店B"_s, u"本店"_s}));
    EXPECT_NE(companyNameIn(Database), u"本店の会社"_s)
        << "the second installation's own data stays";
    EXPECT_FALSE(QFileInfo::exists(second->Path(u"iotmp"_s)));

    // The imported branch is stored as an archive at Branches::Archive; unpacking it shows the
    // first installation's company name.
    const QString opened = second->Path(u"branch/"_s);
    ASSERT_TRUE(UnpackArchive(nullptr, Branches::Archive(u"本店"_s).toUtf8().constData(),
                              opened.toUtf8().constData(), "", 0));
    TQelDatabase branch(opened + u"kelmora.bin"_s);
    ASSERT_TRUE(branch.OpenDatabase());
    EXPECT_EQ(companyNameIn(&branch), u"本店の会社"_s);
    EXPECT_TRUE(branch.CloseDatabase());

    // A second import renews the archive; the branch is still listed once.
    in.BtnOtherClick();
    EXPECT_EQ(runImport(in, file), imported);
    EXPECT_EQ(branchEntries(), (QStringList{u"支店B"_s, u"本店"_s}));
}

TEST_F(Exchange, ImportOfTheOwnNameReplacesTheDataOnlyAfterYes)
{
    TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "Honten\r\n");
    TestFiles::WriteAll(home.Dat() + u"setting3.bin"_s, "own mail settings");
    TestFiles::WriteAll(home.Dat() + u"支店X.qel"_s, "another branch");
    setCompanyName(Database, u"元の会社"_s);
    // The export's tenpo.bin says HONTEN and the own one says Honten, so matching the own name
    // ignores letter case here.
    const QString file = makeExport(u"own.qele"_s, {{u"tenpo.bin"_s, "HONTEN\r\n"},
                                                    {u"setting3.bin"_s, "foreign mail settings"},
                                                    {u"20990101.bin"_s, "a day"}});
    TFrmImport form;

    // The second question declines the replacement. The log then stops at the branch-information
    // step, the last message shown is the one in LblCaption09, and neither the database nor the
    // day files change.
    answers = {Seams::IdYes, Seams::IdNo};
    const QStringList declined = runImport(form, file);
    EXPECT_EQ(declined.last(), u"支店情報を取得しています。"_s);
    EXPECT_EQ(messages.last().text, form.Form()->LblCaption09->text());
    EXPECT_EQ(companyNameIn(Database), u"元の会社"_s);
    EXPECT_FALSE(QFileInfo::exists(home.Dat() + u"20990101.bin"_s));

    form.BtnOtherClick();
    // With both answers Yes, the database, day files and tenpo.bin come from the export.
    answers = {Seams::IdYes, Seams::IdYes};
    const QStringList replaced = runImport(form, file);
    EXPECT_EQ(replaced.mid(replaced.size() - 2),
              (QStringList{u"\"HONTEN\" のデータの取込処理を実行しています。"_s,
                           u"< 取込処理が終了しました。(HONTEN)>"_s}));
    ASSERT_TRUE(Database->IsOpen());
    EXPECT_EQ(companyNameIn(Database), u"取込元の会社"_s);
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"20990101.bin"_s), "a day");
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"tenpo.bin"_s), "HONTEN\r\n");
    // Branch archives and this installation's mail settings stay its own.
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"支店X.qel"_s), "another branch");
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"setting3.bin"_s), "own mail settings");
    // After a replacement, no datkeep-* folder remains in the root.
    EXPECT_TRUE(QDir(home.Root()).entryList({u"datkeep-*"_s}, QDir::Dirs).isEmpty());
}

TEST_F(Exchange, AFailedReplacementLeavesTheOwnDataInPlace)
{
    setCompanyName(Database, u"元の会社"_s);
    struct Case {
        const char *what;
        std::optional<QString> importedCompany;
        QString error;
    };
    const Case cases[] = {
        {"the imported database does not open", std::nullopt,
         u"【エラー】取込元のデータベースを開けません。"_s},
        // A folder where the record of the swap must go stops it before it begins.
        {"the swap cannot begin", u"取込元の会社"_s,
         u"【エラー】データを置き換えられませんでした。現在のデータはそのままです。"_s},
    };
    // A non-empty folder sits where the swap marker must be written. It stays for both cases, but
    // the first case fails earlier, when it tries to open the imported database.
    QDir().mkpath(Backupdata::SwapMarker(home.Dat()) + u"/x"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file name comes from the case text with spaces turned into hyphens, so each case
        // gets its own export and source folder.
        const QString file = makeExport(
            QString::fromLatin1(c.what).replace(u' ', u'-') + u".qele"_s,
            {{u"tenpo.bin"_s, "本店\r\n"}, {u"20990101.bin"_s, "a day"}}, c.importedCompany);
        const QStringList before = filesOf(home.Dat());
        TFrmImport form;
        const QStringList log = runImport(form, file);
        EXPECT_EQ(log.last(), c.error);
        ASSERT_TRUE(Database->IsOpen());
        EXPECT_EQ(companyNameIn(Database), u"元の会社"_s);
        // The file list of dat/ must be exactly as before, and the own database stays open with
        // its original company.
        EXPECT_EQ(filesOf(home.Dat()), before);
        EXPECT_TRUE(QDir(home.Root()).entryList({u"datkeep-*"_s}, QDir::Dirs).isEmpty());
    }
}

TEST_F(Exchange, ImportRefusesFilesThatNameNoBranch)
{
    const QString unusable = u"【エラー】データファイルの初期化に失敗しました。"_s;
    const QString noName = u"【エラー】支店情報を取得できません。"_s;
    struct Case {
        const char *what;
        QString file;
        QString error;
    };
    // Packs an export whose tenpo.bin holds the given bytes.
    const auto withName = [this](const char *file, const QByteArray &tenpo) {
        return makeExport(QString::fromLatin1(file), {{u"tenpo.bin"_s, tenpo}});
    };
    const QString notAContainer = home.Path(u"garbage.qele"_s);
    TestFiles::WriteAll(notAContainer, "no container");
    // Unusable names end with the branch-information error; a .qelb file and a file that is not an
    // archive fail earlier, with the initialisation error.
    const Case cases[] = {
        {"a path out of dat/", withName("up.qele", "../evil\r\n"), noName},
        {"the name of the data-folder archive", withName("kelmora.qele", "KelMora\r\n"), noName},
        {"an empty name", withName("empty.qele", "\r\n"), noName},
        {"an empty name file", withName("nothing.qele", ""), noName},
        {"more than 20 bytes", withName("long.qele", "あいうえおかきくけこさ\r\n"), noName},
        {"no name file", makeExport(u"noname.qele"_s, {}), noName},
        {"another extension", withName("branch.qelb", "支店C\r\n"), unusable},
        {"not a container", notAContainer, unusable},
    };
    // Snapshots are taken once before all cases; every case must leave both listings unchanged.
    const QStringList root = filesOf(home.Root());
    const QStringList dat = filesOf(home.Dat());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFrmImport form;
        EXPECT_EQ(runImport(form, c.file).last(), c.error);
        EXPECT_EQ(filesOf(home.Dat()), dat);
        EXPECT_EQ(filesOf(home.Root()), root) << "nothing is written beside dat/ either";
        // After a refusal, Run is disabled and Fore stays enabled.
        EXPECT_FALSE(form.Form()->BtnRun->isEnabled());
        EXPECT_TRUE(form.Form()->BtnFore->isEnabled());
    }
}

TEST_F(Exchange, ExportTargetIsCheckedAndGetsTheExportExtension)
{
    const QString outDir = home.Path(u"out/"_s);
    QDir().mkpath(outDir);
    const QString moved = u"moved"_s;
    struct Case {
        QString typed;
        // When the check fails, result is the only message expected; when it passes, it is the
        // rewritten path. For example, a.b.c loses only its last suffix and becomes a.b.qele,
        // while export without a suffix gets .qele appended.
        QString result; // the message shown, or the path the check left
    };
    const Case cases[] = {
        {u""_s, u"データファイルが指定されていません。"_s},
        {u"export.qele"_s, u"フォルダが存在しません。"_s},
        {outDir + u"none/export.qele"_s, u"フォルダが存在しません。"_s},
        {outDir + u"   "_s, u"ファイル名が不正です。"_s},
        {home.Dat() + u"export.qele"_s,
         u"Kumora のデータフォルダには出力できません。別のフォルダを指定してください。"_s},
        {outDir + u"export.txt"_s, outDir + u"export.qele"_s},
        {outDir + u"a.b.c"_s, outDir + u"a.b.qele"_s},
        {outDir + u"export"_s, outDir + u"export.qele"_s},
    };
    TFrmExport form;
    form.FillBranches();
    // With no branch chosen, the check fails on that alone, whatever the path.
    EXPECT_FALSE(form.CheckPage(0));
    EXPECT_EQ(texts().last(), u"支店が選択されていません。"_s);
    form.Form()->LBTenpo->setCurrentRow(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        form.Form()->EdtPath->setText(c.typed);
        if (form.CheckPage(0)) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(form.Form()->EdtPath->text(), c.result);
            // LblTarget shows its fixed label followed by the final path.
            EXPECT_EQ(form.Form()->LblTarget->text(), u"対象ファイル："_s + c.result);
        } else {
            EXPECT_EQ(texts(), QStringList{c.result});
        }
    }
}

TEST_F(Exchange, ExportOfAnImportedBranchCopiesItsArchive)
{
    const QByteArray archive("the branch's archive, byte for byte");
    TestFiles::WriteAll(home.Dat() + u"支店X.qel"_s, archive);
    const QString target = home.Path(u"x.qele"_s);
    TFrmExport form;
    form.FillBranches();
    const auto run = [&] {
        // Row 1 is the imported branch 支店X; row 0 is this installation.
        form.Form()->LBTenpo->setCurrentRow(1);
        form.Form()->EdtPath->setText(target);
        EXPECT_TRUE(form.CheckPage(0));
        form.BtnRunClick();
        return logOf(form.Form()->LBLog).last();
    };
    EXPECT_EQ(run(), u"< データ出力処理が終了しました。(支店X)>"_s);
    // Exporting an imported branch copies its .qel byte for byte.
    EXPECT_EQ(TestFiles::ReadAll(target), archive);

    form.BtnOtherClick();
    QFile::remove(home.Dat() + u"支店X.qel"_s);
    // When the archive is gone, the run reports missing data and the own database stays open.
    EXPECT_EQ(run(), u"【エラー】支店X のデータが存在しません。"_s);
    EXPECT_TRUE(Database->IsOpen());
}

TEST_F(Exchange, RemovalFromTheMenuDeletesTheArchiveAndTheBranchListFollows)
{
    for (const char *name : {"支店A", "支店B"})
        TestFiles::WriteAll(home.Dat() + QString::fromUtf8(name) + u".qel"_s, "archive");
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    FrmCalendar = &menu;
    TFrmCalendar4 dataMenu(&menu);

    QStringList listed;
    // Fires once the modal delete screen, opened by the menu click below, runs its event loop. The
    // lambda drives the screen and closes it so that Click can return; its ASSERT returns only
    // from the lambda.
    QTimer::singleShot(0, [&] {
        auto *screen = qobject_cast<TFrmDelData *>(QApplication::activeModalWidget());
        ASSERT_NE(screen, nullptr);
        auto *ui = screen->Form();
        const auto lines = [ui] {
            QStringList l;
            for (int i = 0; i < ui->LBTenpo->count(); ++i)
                l << ui->LBTenpo->item(i)->text();
            return l;
        };
        listed = lines();
        // No message is shown here, which is why only two messages are counted at the end.
        screen->BtnDeleteClick(); // nothing chosen: nothing happens
        ui->LBTenpo->setCurrentRow(0);
        // No keeps the archive; Yes deletes it, and the list shrinks to the remaining branch.
        answers = {Seams::IdNo};
        QTest::mouseClick(ui->BtnDelete, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo::exists(home.Dat() + u"支店A.qel"_s));
        ui->LBTenpo->setCurrentRow(0);
        answers = {Seams::IdYes};
        QTest::mouseClick(ui->BtnDelete, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(home.Dat() + u"支店A.qel"_s));
        EXPECT_EQ(lines(), QStringList{u"支店B"_s});
        screen->close();
    });
    dataMenu.Menu()->Click(dataMenu.Menu()->Item(43));
    // FrmCalendar pointed at a local menu, so it is cleared before that menu goes out of scope.
    FrmCalendar = nullptr;

    EXPECT_EQ(listed, (QStringList{u"支店A"_s, u"支店B"_s}));
    // These are the two delete confirmations; the first one defaults to No.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, u"\"支店A\"\n\nのデータをすべて削除します。\nよろしいですか？"_s);
    EXPECT_EQ(messages[0].defaultButton, Seams::IdNo);
    QStringList combo;
    for (int i = 0; i < menu.BranchCombo()->count(); ++i)
        combo << menu.BranchCombo()->itemText(i);
    // The calendar's branch combo drops 支店A and goes back to the first entry.
    EXPECT_EQ(combo, (QStringList{u"本店"_s, u"支店B"_s}));
    EXPECT_EQ(menu.BranchCombo()->currentIndex(), 0);
}

TEST_F(Exchange, WizardPagesChangeOnlyByItsButtons)
{
    TFrmImport form;
    form.show();
    auto *ui = form.Form();
    const auto page = [ui] { return ui->PCMain->currentIndex(); };
    QTabBar *tabs = ui->PCMain->tabBar();
    // Clicking the third tab must not change the page.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(page(), 0) << "a click on a tab does nothing";

    // Fore with an empty path, then with a file that does not exist, gives the two warnings in
    // that order and stays on page 0.
    QTest::mouseClick(ui->BtnFore, Qt::LeftButton);
    ui->EdtPath->setText(home.Path(u"missing.qele"_s));
    QTest::mouseClick(ui->BtnFore, Qt::LeftButton);
    EXPECT_EQ(texts(), (QStringList{u"データファイルが指定されていません。"_s,
                                    u"有効なデータファイルが指定されていません。"_s}));
    EXPECT_EQ(page(), 0);

    const QString file = makeExport(u"branch.qele"_s, {{u"tenpo.bin"_s, "支店C\r\n"}});
    ui->EdtPath->setText(file);
    // A valid export moves to page 1, where Fore does nothing until Run has finished.
    QTest::mouseClick(ui->BtnFore, Qt::LeftButton);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(ui->BtnBack->isEnabled());
    QTest::mouseClick(ui->BtnFore, Qt::LeftButton);
    EXPECT_EQ(page(), 1) << "the next page comes only after a run";

    QTest::mouseClick(ui->BtnRun, Qt::LeftButton);
    // After a run Back is disabled; Fore reaches the last page, where Fore is disabled.
    EXPECT_FALSE(ui->BtnBack->isEnabled());
    QTest::mouseClick(ui->BtnFore, Qt::LeftButton);
    EXPECT_EQ(page(), 2);
    EXPECT_FALSE(ui->BtnFore->isEnabled());

    // Other returns to page 0 with an empty path and log, and Run enabled again.
    QTest::mouseClick(ui->BtnOther, Qt::LeftButton);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(ui->EdtPath->text().isEmpty());
    EXPECT_EQ(ui->LBLog->count(), 0);
    EXPECT_TRUE(ui->BtnRun->isEnabled());
}
