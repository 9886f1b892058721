// The sender block and the address book of the recruitment sheet, and the
// choice of recipients: what the dialogs write into kqsfax.ini and the mail
// settings, their refusals, and the list they show.

#include "HostileText.h"
#include "distribution/Faxconfigunit.h"
#include "distribution/Faxselect.h"
#include "distribution/Faxtoinput.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailsett.h"
#include "platform/IniFiles.h"
#include "platform/LineText.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Sjis.h"
#include "tests/common/TestHome.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Faxconfigunit.h"
#include "ui_Faxselect.h"
#include "ui_Faxtoinput.h"
#include "ui_Faxunit.h"
#include "ui_Mailsett.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Only the 14-character names are listed, sorted: the 13-character name is dropped, and so are
// DEFAULT and SETTINGS, while handwrittenabc is kept and sorts after the digit names.
TEST(FaxAddressBook, SectionsAreTheFourteenCharacterNamesInOrder)
{
    TestHome home;
    const QString path = Paths::DatDir() + u"book.ini"_s;
    QString error;
    ASSERT_TRUE(SafeFile::WriteAll(path,
                                   "[DEFAULT]\r\nGRID0100=a\r\n[SETTINGS]\r\nFROM=x\r\n"
                                   "[20250102030405]\r\nTO=b\r\n[handwrittenabc]\r\nTO=c\r\n"
                                   "[2025010203040]\r\nTO=d\r\n[20240101000000]\r\nTO=e\r\n",
                                   error));
    TMemIniFile ini(path);
    EXPECT_EQ(Faxconfigunit::RecipientSections(ini),
              (QStringList{u"20240101000000"_s, u"20250102030405"_s, u"handwrittenabc"_s}));

    // A name already taken moves on by a second, as often as needed.
    const QDateTime at(QDate(2025, 1, 2), QTime(3, 4, 5));
    // Five seconds earlier, 030400, is free, so it is used as it is.
    EXPECT_EQ(Faxconfigunit::NewSectionName(ini, at.addSecs(-5)), u"20250102030400"_s);
    // 030405 is taken, so the name moves one second on, to 030406.
    EXPECT_EQ(Faxconfigunit::NewSectionName(ini, at), u"20250102030406"_s);
    ini.WriteString(u"20250102030406"_s, u"TO"_s, u"f"_s);
    // The entry written only into the ini object still counts as taken, so the names are checked
    // against the object, not the file.
    EXPECT_EQ(Faxconfigunit::NewSectionName(ini, at), u"20250102030407"_s);
}

TEST(FaxAddressBook, ListColumnsAreFortyOneBytesWithoutSplittingACharacter)
{
    // Twenty two-byte characters, so forty bytes in Shift-JIS.
    const QString forty = QString(20, u'社');
    struct Case {
        QString company, department;
        int departmentAt; // the character where the department begins
    } cases[] = {{forty, u"営業部"_s, 21},
                 {u"A"_s + forty, u"営業部"_s, 21},  // 41 bytes: the column is full
                 {u"AB"_s + forty, u"営業部"_s, 22}, // 42 bytes: cut to 40, one blank
                 {QString(), u"営業部"_s, 41}};
    for (const Case &c : cases) {
        const QString line = Faxselect::ListLine(c.company, c.department, u"山田"_s);
        // 123 bytes is three columns of 41: company, department and person.
        EXPECT_EQ(Sjis::ByteLength(line), 123) << c.company.size();
        EXPECT_EQ(line.indexOf(c.department), c.departmentAt) << c.company.size();
        // The person starts after exactly two columns, 82 bytes, in every case.
        EXPECT_EQ(Sjis::ByteLength(line.left(line.indexOf(u"山田"_s))), 82);
    }
    // A 40-byte company still gets its blank when the other columns are empty.
    EXPECT_TRUE(Faxselect::ListLine(forty, {}, {}).startsWith(forty + u" "_s));
}

// The dialogs with an open sheet on a data root.
class FaxSettings : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openSheet();
    }
    void TearDown() override
    {
        // The sheet is destroyed and FrmFax cleared before ShellTest tears down, so no pointer to
        // a destroyed sheet is left.
        sheet.reset();
        FrmFax = nullptr;
        ShellTest::TearDown();
    }
    QString path() const { return Paths::DatDir() + u"kqsfax.ini"_s; }
    void openSheet()
    {
        // The old sheet goes before the new one is made, so there is only ever one, and FrmFax
        // ends up on the new one.
        sheet.reset();
        sheet = std::make_unique<TFrmFax>(nullptr, 1, path());
        sheet->FormShow();
        FrmFax = sheet.get();
    }
    void writeFile(const QByteArray &text)
    {
        QString error;
        ASSERT_TRUE(SafeFile::WriteAll(path(), text, error)) << error.toStdString();
        // The sheet is reopened, so it reads the file just written.
        openSheet();
    }
    QString onDisk(const QString &section, const QString &key)
    {
        TMemIniFile ini(path());
        return ini.ReadString(section, key, u"<none>"_s);
    }
    QStringList sectionsOnDisk()
    {
        TMemIniFile ini(path());
        return Faxconfigunit::RecipientSections(ini);
    }
    static void fill(QWidget *form, const QStringList &keys, const QStringList &values)
    {
        for (int i = 0; i < keys.size(); ++i)
            form->findChild<QLineEdit *>(keys[i])->setText(values.value(i));
    }
    // Runs fn on the next modal dialog of type Form once it shows.
    template <class Form> void onDialog(std::function<void(Form &)> fn)
    {
        // The zero timer fires once the dialog's modal loop runs events. A failed ASSERT here only
        // leaves the lambda, not the test.
        QTimer::singleShot(0, [fn] {
            auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            fn(*form);
        });
    }
    std::unique_ptr<TFrmFax> sheet;
};

// Three saves within one second need three section names, which NewSectionName gives by moving on
// a second each time.
TEST_F(FaxSettings, NewEntriesStayOpenForTheNextAndNeverOverwriteEachOther)
{
    TFrmFaxToInput form(sheet.get(), QString());
    form.FormShow();
    form.show();
    EXPECT_EQ(form.Form()->LblTitle->text(), u"宛先新規登録"_s);
    // Three saves within one second: three entries. An empty mail address is
    // accepted.
    for (const QString &company : {u"一商事"_s, u"二商事"_s, u"三商事"_s}) {
        fill(&form, {u"TO"_s, u"TOTANTO"_s}, {company, u"山田"_s});
        form.BtnSaveClick();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Form()->TO->text().isEmpty());
        EXPECT_TRUE(form.Form()->TOTANTO->text().isEmpty());
    }
    EXPECT_TRUE(messages.isEmpty());
    const QStringList sections = sectionsOnDisk();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(onDisk(sections[0], u"TO"_s), u"一商事"_s);
    EXPECT_EQ(onDisk(sections[2], u"TO"_s), u"三商事"_s);
    EXPECT_EQ(onDisk(sections[2], u"TOMAIL"_s), QString());
}

TEST_F(FaxSettings, AnEntryIsRefusedByTheFourChecksInOrder)
{
    struct Case {
        QString company, person, mail, message, focus;
    } cases[] = {
        {QString(), u"<a>"_s, u"bad"_s, u"会社名が入力されていません。"_s, u"TO"_s},
        {u"A<B"_s, u"<a>"_s, u"bad"_s, u"会社名に \"<\"、\">\" を使用することはできません。"_s,
         u"TO"_s},
        {u"商事"_s, u"山田>"_s, u"bad"_s, u"名前に \"<\"、\">\" を使用することはできません。"_s,
         u"TOTANTO"_s},
        {u"商事"_s, u"山田"_s, u"bad@"_s, u"メールアドレスの指定に誤りがあります。"_s, u"TOMAIL"_s},
    };
    TFrmFaxToInput form(sheet.get(), QString());
    form.FormShow();
    form.show();
    // The window is made active, so the focus moves in the offscreen platform can be checked.
    QApplication::setActiveWindow(&form);
    for (const Case &c : cases) {
        messages.clear();
        fill(&form, {u"TO"_s, u"TOTANTO"_s, u"TOMAIL"_s}, {c.company, c.person, c.mail});
        form.BtnSaveClick();
        ASSERT_EQ(messages.size(), 1) << c.message.toStdString();
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    }
    // No refused entry created the file.
    EXPECT_FALSE(QFile::exists(path()));
}

// The address book and the sender block are sections of lines: a pasted
// name never adds an entry, a key or an address of its own.
TEST_F(FaxSettings, PastedLineBreaksNeverAddLinesToTheBookOrTheSender)
{
    const auto sectionKeys = [this](const QString &section) {
        TMemIniFile ini(path());
        QStringList keys;
        ini.ReadSection(section, keys);
        return keys;
    };
    // Each hostile name starts from no file and a reopened sheet, then saves one entry and one
    // sender block.
    for (const QString &hostile : HostileText::Names()) {
        SCOPED_TRACE(hostile.toStdString());
        QFile::remove(path());
        openSheet();
        messages.clear();
        TFrmFaxToInput entry(sheet.get(), QString());
        entry.FormShow();
        entry.show();
        for (const QString &key : Faxconfigunit::RecipientKeys()) {
            auto *edit = entry.findChild<QLineEdit *>(key);
            // The mail fields get a valid address, so the mail check does not refuse the save.
            HostileText::Paste(edit, key == u"TOMAIL"_s ? u"a@example.jp"_s : hostile);
            EXPECT_FALSE(LineText::HasControl(edit->text())) << key.toStdString();
        }
        entry.BtnSaveClick();
        entry.close();

        TFrmFaxConfig config(sheet.get());
        config.FormShow();
        config.show();
        for (const QString &key : Faxconfigunit::SenderKeys()) {
            auto *edit = config.findChild<QLineEdit *>(key);
            HostileText::Paste(edit, key == u"FROMMAIL"_s ? u"shop@example.jp"_s : hostile);
            EXPECT_FALSE(LineText::HasControl(edit->text())) << key.toStdString();
        }
        config.BtnOKClick();
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();

        const QStringList entries = sectionsOnDisk();
        // Exactly one entry, whatever the pasted text held.
        ASSERT_EQ(entries.size(), 1);
        TMemIniFile ini(path());
        QStringList sections;
        ini.ReadSections(sections);
        sections.removeAll(u"DEFAULT"_s); // the sheet itself
        EXPECT_EQ(sections, (QStringList{entries[0], u"SETTINGS"_s}));
        // The key lists match exactly, so no key was made from pasted text.
        EXPECT_EQ(sectionKeys(entries[0]), Faxconfigunit::RecipientKeys());
        EXPECT_EQ(sectionKeys(u"SETTINGS"_s), Faxconfigunit::SenderKeys());
        EXPECT_EQ(onDisk(entries[0], u"TOMAIL"_s), u"a@example.jp"_s);
        EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROMMAIL"_s), u"shop@example.jp"_s);
        TMailInfo info;
        QString error;
        // Saving the sender also updated the mail settings with its address and name.
        ASSERT_TRUE(TMailInfo::Load(info, error)) << error.toStdString();
        EXPECT_EQ(info.OwnAddress, u"shop@example.jp"_s);
        EXPECT_EQ(info.SenderName, onDisk(u"SETTINGS"_s, u"FROMTANTO"_s));
    }
}

// Text that reaches the book by another way than a field is refused whole.
TEST_F(FaxSettings, AnEntryHoldingALineBreakIsRefusedAndNothingIsWritten)
{
    writeFile("[20250101090000]\r\nTO=旧商事\r\n");
    TFrmFaxToInput form(sheet.get(), u"20250101090000"_s);
    form.FormShow();
    form.show();
    // The program's own setText goes past the paste, not past the writer.
    form.Form()->TO->setValidator(nullptr);
    form.Form()->TO->setText(u"新商事\r\nTOMAIL=evil@example.jp"_s);
    form.BtnSaveClick();
    ASSERT_EQ(messages.size(), 1);
    // The message is an error, and the dialog stays open with the text still in place.
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_TRUE(messages[0].text.startsWith(u"改行を含む値はファイルに書き込めません。"_s))
        << messages[0].text.toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(onDisk(u"20250101090000"_s, u"TO"_s), u"旧商事"_s);
    // The key smuggled in the value does not exist on disk.
    EXPECT_EQ(onDisk(u"20250101090000"_s, u"TOMAIL"_s), u"<none>"_s);
    // The book in memory is the file again, and a clean save goes through.
    form.Form()->TO->setText(u"新商事"_s);
    form.BtnSaveClick();
    // Still one message, so the clean save showed nothing new.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(onDisk(u"20250101090000"_s, u"TO"_s), u"新商事"_s);
}

TEST_F(FaxSettings, AChangedEntryIsWrittenAndTheDialogCloses)
{
    writeFile("[20250101090000]\r\nTO=旧商事\r\nTOTEL=03-1111\r\n");
    TFrmFaxToInput form(sheet.get(), u"20250101090000"_s);
    form.FormShow();
    form.show();
    // An existing section opens in update mode, with its fields filled in from the file.
    EXPECT_EQ(form.Form()->LblTitle->text(), u"宛先内容更新"_s);
    EXPECT_EQ(form.Form()->TOTEL->text(), u"03-1111"_s);
    form.Form()->TO->setText(u"新商事"_s);
    form.BtnSaveClick();
    // Unlike a new entry, a saved update closes the dialog, and keys not edited, here TOTEL, are
    // kept.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(sectionsOnDisk(), QStringList{u"20250101090000"_s});
    EXPECT_EQ(onDisk(u"20250101090000"_s, u"TO"_s), u"新商事"_s);
    EXPECT_EQ(onDisk(u"20250101090000"_s, u"TOTEL"_s), u"03-1111"_s);
}

TEST_F(FaxSettings, TheListShowsTheBookAndFollowsNewEntriesAndDeletions)
{
    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    TMoreStringGrid *g = form.Form()->MSMain;
    EXPECT_EQ(g->Cells(1, 0), u"会社名"_s);
    // An empty book: one empty row, and the row buttons do nothing.
    EXPECT_EQ(g->RowCount(), 2);
    form.BtnUpdateClick();
    form.BtnDeleteClick();
    EXPECT_TRUE(messages.isEmpty());

    // Queued before BtnNewClick, which opens the entry dialog modally; the dialog saves two
    // entries and is then closed.
    onDialog<TFrmFaxToInput>([this](TFrmFaxToInput &in) {
        for (const QString &company : {u"一商事"_s, u"二商事"_s}) {
            fill(&in, {u"TO"_s, u"TOBUSHO"_s}, {company, u"総務部"_s});
            in.BtnSaveClick();
        }
        in.Form()->BtnClose->click();
    });
    form.BtnNewClick();
    // The header and two entries; the selection follows the entry added last.
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(1, 1), u"一商事"_s);
    EXPECT_EQ(g->Cells(2, 2), u"総務部"_s);
    EXPECT_EQ(g->Row(), 2);

    // Deleting asks with the company; No keeps the entry.
    answers << Seams::IdNo;
    form.BtnDeleteClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u"二商事 を削除します。よろしいですか？"_s);
    EXPECT_EQ(sectionsOnDisk().size(), 2);
    // Deleting the last row selects the new last row, the only one the
    // empty row.
    form.BtnDeleteClick();
    EXPECT_EQ(sectionsOnDisk().size(), 1);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Row(), 1);
    form.BtnDeleteClick();
    EXPECT_TRUE(sectionsOnDisk().isEmpty());
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Row(), 1);
    // Column 0 holds the section name, so the empty row names no entry.
    EXPECT_TRUE(g->Cells(0, 1).isEmpty());
}

TEST_F(FaxSettings, AFailedWriteIsShownAndTheBookStaysAsTheFileHoldsIt)
{
    writeFile("[SETTINGS]\r\nFROM=本店\r\n[20250101090000]\r\nTO=残る商事\r\n");
    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    TFrmFaxToInput entry(&form, QString());
    entry.FormShow();
    entry.show();
    TCustomIniFile *ini = sheet->SheetIni();
    {
        // Every file written past 16 bytes fails inside this block; the limit comes back at its
        // end, before the checks read anything.
        FileSizeCap cap(16);
        form.Form()->FROM->setText(u"支店"_s);
        form.BtnOKClick();
        entry.Form()->TO->setText(u"新商事"_s);
        entry.BtnSaveClick();
        form.Form()->MSMain->SetRow(1);
        form.BtnDeleteClick();
    }
    // In order: the sender save, the entry save, the deletion question, then the deletion.
    ASSERT_EQ(messages.size(), 4); // three failures and the question
    for (int i : {0, 1, 3})
        EXPECT_EQ(messages[i].kind, Seams::MessageKind::Error) << i;
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(entry.Form()->TO->text(), u"新商事"_s);
    // The sheet's ini in memory matches the file again after each failed write.
    EXPECT_EQ(ini->ReadString(u"SETTINGS"_s, u"FROM"_s, QString()), u"本店"_s);
    EXPECT_EQ(Faxconfigunit::RecipientSections(*ini), QStringList{u"20250101090000"_s});
    EXPECT_EQ(ini->ReadString(u"20250101090000"_s, u"TO"_s, QString()), u"残る商事"_s);
    EXPECT_EQ(form.Form()->MSMain->Cells(1, 1), u"残る商事"_s);
    EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROM"_s), u"本店"_s);
}

TEST_F(FaxSettings, AHandWrittenSectionIsListedAndChangedInPlace)
{
    // The section named short is not 14 characters, so it is not listed and the grid has one entry
    // row.
    writeFile("[handwrittenabc]\r\nTO=手書き\r\nTOTANTO=佐藤\r\n[short]\r\nTO=x\r\n");
    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    TMoreStringGrid *g = form.Form()->MSMain;
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 1), u"handwrittenabc"_s);
    // Column 3 is the person (TOTANTO).
    EXPECT_EQ(g->Cells(3, 1), u"佐藤"_s);
    g->SetRow(1);
    onDialog<TFrmFaxToInput>([](TFrmFaxToInput &in) {
        in.Form()->TOTANTO->setText(u"鈴木"_s);
        in.BtnSaveClick();
    });
    form.BtnUpdateClick();
    EXPECT_EQ(g->Cells(3, 1), u"鈴木"_s);
    // The entry is changed under its hand-written name, and the selection stays on its row.
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(onDisk(u"handwrittenabc"_s, u"TOTANTO"_s), u"鈴木"_s);
}

TEST_F(FaxSettings, SavingTheSenderKeepsTheMailSettingsInStep)
{
    writeFile("[SETTINGS]\r\nFROM=本店\r\n");
    TMailInfo before;
    before.SMTPServer = u"smtp.example.jp"_s;
    before.Port = 2525;
    QString error;
    // The server and port are saved first, to show that saving the sender keeps them.
    ASSERT_TRUE(TMailInfo::Save(before, error)) << error.toStdString();

    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    EXPECT_EQ(form.Form()->FROM->text(), u"本店"_s);
    form.Form()->FROMTANTO->setText(u"店長 田中"_s);
    form.Form()->FROMMAIL->setText(u"tanaka@example.jp"_s);
    sheet->Form()->SGMain->SetCells(1, 0, u"調理"_s);
    // The cell goes only into the sheet's ini in memory; the check below shows BtnOKClick writes
    // it to disk along with the sender.
    sheet->SaveSheetCells();
    form.BtnOKClick();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROMTANTO"_s), u"店長 田中"_s);
    EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROMZIP1"_s), QString());
    // The whole sheet goes to disk with the sender.
    EXPECT_EQ(onDisk(u"DEFAULT"_s, u"GRID0100"_s), u"調理"_s);
    TMailInfo after;
    ASSERT_TRUE(TMailInfo::Load(after, error));
    EXPECT_EQ(after.OwnAddress, u"tanaka@example.jp"_s);
    EXPECT_EQ(after.SenderName, u"店長 田中"_s);
    EXPECT_EQ(after.SMTPServer, u"smtp.example.jp"_s);
    EXPECT_EQ(after.Port, 2525);
}

TEST_F(FaxSettings, TheSheetsSettingsButtonCommitsTheEditAndOpensTheDialog)
{
    sheet->show();
    TStringGrid *g = sheet->Form()->SGMain;
    g->setFocus();
    g->SetCol(2);
    g->SetRow(0);
    g->ShowEditor();
    // The text stays in the open in-place editor, not yet in the cell.
    g->InplaceEditor()->insert(u"洗い場"_s);
    onDialog<TFrmFaxConfig>([](TFrmFaxConfig &form) {
        form.Form()->FROM->setText(u"本店"_s);
        form.Form()->BtnOK->click();
    });
    sheet->Form()->SpbSetting->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROM"_s), u"本店"_s);
    // Clicking the settings button moved the editor's text into cell (2,0), which is saved under
    // GRID0200, as cell (1,0) is under GRID0100 above.
    EXPECT_EQ(onDisk(u"DEFAULT"_s, u"GRID0200"_s), u"洗い場"_s);
}

TEST_F(FaxSettings, ADamagedMailSettingsFileIsLeftAsItIs)
{
    QString error;
    // The content is not in the mail settings format, so it fails to load.
    ASSERT_TRUE(SafeFile::WriteAll(Mailsett::SettingFileName(), "not packed", error));
    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    form.Form()->FROMMAIL->setText(u"tanaka@example.jp"_s);
    form.BtnOKClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(u"メール送信設定のファイルを読み込めなかった"_s));
    // The sender is still saved to kqsfax.ini, although the mail settings could not be read.
    EXPECT_EQ(onDisk(u"SETTINGS"_s, u"FROMMAIL"_s), u"tanaka@example.jp"_s);
    QFile file(Mailsett::SettingFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The unreadable mail settings file is not overwritten.
    EXPECT_EQ(file.readAll(), QByteArray("not packed"));
}

TEST_F(FaxSettings, TheMailSettingsButtonRefusesBadSendersAndRereadsItsAnswer)
{
    TFrmFaxConfig form(sheet.get());
    form.FormShow();
    form.show();
    struct Case {
        QString name, mail, message;
    } refused[] = {
        {u"<田中>"_s, u"a@b.jp"_s, u"名前に \"<\"、\">\" を使用することはできません。"_s},
        {u"田中"_s, u"a@@b"_s, u"メールアドレスの指定に誤りがあります。"_s}};
    for (const Case &c : refused) {
        messages.clear();
        form.Form()->FROMTANTO->setText(c.name);
        form.Form()->FROMMAIL->setText(c.mail);
        form.BtnSettingClick(); // a dialog opening here would block the test
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, c.message);
    }
    // Neither refusal wrote the sheet's ini or the mail settings.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QFile::exists(Mailsett::SettingFileName()));

    // The mail settings dialog gets the sender; its own change comes back.
    form.Form()->FROMTANTO->setText(u"田中"_s);
    form.Form()->FROMMAIL->setText(u"tanaka@example.jp"_s);
    onDialog<TFrmMailSett>([](TFrmMailSett &mail) {
        EXPECT_EQ(mail.Form()->EdtName->text(), u"田中"_s);
        mail.Form()->EdtSMTP->setText(u"smtp.example.jp"_s);
        mail.Form()->EdtName->setText(u"鈴木"_s);
        mail.Form()->BtnOK->click();
    });
    messages.clear();
    form.BtnSettingClick();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    // The name changed in the mail dialog is copied back into the sender field, and the sender
    // dialog stays open.
    EXPECT_EQ(form.Form()->FROMTANTO->text(), u"鈴木"_s);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FaxSettings, TheRecipientChoiceReturnsTheChosenSectionsInOrder)
{
    writeFile("[20250103000000]\r\nTO=三\r\n[20250101000000]\r\nTO=一\r\n"
              "[20250102000000]\r\nTO=二\r\n");
    // A stale value, to show that Cancel empties the result.
    QStringList result{u"stale"_s};
    // Lines chosen, then closed: nothing.
    QTimer::singleShot(0, [] {
        ASSERT_NE(FrmFaxSelect, nullptr);
        FrmFaxSelect->Form()->LBSelect->item(1)->setSelected(true);
        FrmFaxSelect->Form()->BtnCancel->click();
    });
    EXPECT_FALSE(SelectFaxRecipients(sheet.get(), result));
    EXPECT_TRUE(result.isEmpty());

    // OK with nothing chosen refuses and stays; すべて選択 then gives all.
    QTimer::singleShot(0, [this] {
        Ui::TFrmFaxSelect *ui = FrmFaxSelect->Form();
        // The list is in section order, not file order: item 0 is the 20250101 entry.
        EXPECT_EQ(ui->LBSelect->count(), 3);
        EXPECT_TRUE(ui->LBSelect->item(0)->text().startsWith(u"一 "_s));
        ui->BtnOK->click();
        // OK with nothing chosen shows one message and leaves the dialog open.
        EXPECT_EQ(texts(), QStringList{u"選択が行われていません。"_s});
        ui->LBSelect->item(2)->setSelected(true);
        ui->CBSelectAll->click();
        // The first click chose all and this second one clears all, the single line chosen before
        // included.
        ui->CBSelectAll->click();
        EXPECT_TRUE(ui->LBSelect->selectedItems().isEmpty());
        ui->CBSelectAll->click();
        ui->BtnOK->click();
    });
    EXPECT_TRUE(SelectFaxRecipients(sheet.get(), result));
    // The result is in section order, whatever order the file holds.
    EXPECT_EQ(result, (QStringList{u"20250101000000"_s, u"20250102000000"_s, u"20250103000000"_s}));
    // The dialog's global pointer is cleared once it closes.
    EXPECT_EQ(FrmFaxSelect, nullptr);
}

} // namespace
