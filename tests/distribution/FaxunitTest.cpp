// The recruitment sheet: what it reads from and writes to kqsfax.ini, the
// cell editor's byte limit and Enter walk, and the column operations.

#include "distribution/Faxunit.h"
#include "HostileText.h"
#include "platform/IniFiles.h"
#include "platform/LineText.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "tests/common/TestHome.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Faxunit.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Types each character as its own key press, as an input method commits it.
void typeText(QWidget *target, const QString &text)
{
    // Sends only key presses that carry text, with no key code and no release. Each character
    // therefore goes through the widget's text-input handling one at a time.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

class FaxSheet : public ShellTest {
protected:
    void TearDown() override
    {
        form.reset();
        ShellTest::TearDown();
    }
    QString path() const { return Paths::DatDir() + u"kqsfax.ini"_s; }
    void open()
    {
        form = std::make_unique<TFrmFax>(nullptr, 1, path());
        form->FormShow();
        form->show();
        ui = form->Form();
    }
    void writeFile(const QByteArray &text)
    {
        QString error;
        ASSERT_TRUE(SafeFile::WriteAll(path(), text, error)) << error.toStdString();
    }
    QString stored(const QString &key)
    {
        TMemIniFile ini(path());
        return ini.ReadString(u"DEFAULT"_s, key, u"<none>"_s);
    }
    QStringList column(int col) const
    {
        QStringList cells;
        for (int row = 0; row < TFrmFax::Items; ++row)
            cells << ui->SGMain->Cells(col, row);
        return cells;
    }
    void fillColumn(int col, const QString &prefix)
    {
        for (int row = 0; row < TFrmFax::Items; ++row)
            ui->SGMain->SetCells(col, row, prefix + QString::number(row));
    }
    std::unique_ptr<TFrmFax> form;
    Ui::TFrmFax *ui = nullptr;
};

TEST_F(FaxSheet, AMissingFileOpensEmptyAndClosingWritesTheWholeSheet)
{
    open();
    // With no file, the first choice is checked and the grid is empty, while column 0 holds the
    // fixed captions.
    EXPECT_TRUE(ui->TEIKEICHECK1->isChecked());
    EXPECT_FALSE(ui->TEIKEICHECK2->isChecked());
    EXPECT_TRUE(column(1).join(QString()).isEmpty());
    EXPECT_EQ(ui->SGMain->Cells(0, 12), u"応募・面接"_s);
    // The offers share the width beside the 100-pixel caption column.
    for (QSize size : {QSize(700, 600), QSize(760, 650)}) {
        form->resize(size);
        QApplication::processEvents();
        // The six offer columns split what is left using integer division. For example, a viewport
        // of 670 leaves 570, which gives 95 each.
        const int free = ui->SGMain->viewport()->width() - 100;
        EXPECT_EQ(ui->SGMain->ColWidths(0), 100);
        EXPECT_EQ(ui->SGMain->ColWidths(6), free / 6) << size.width();
    }
    // One edit is enough: closing writes all 78 cell keys, GRID0100 to GRID0612, empty ones
    // included.
    ui->SGMain->SetCells(6, 12, u"電話で"_s);
    form->close();
    EXPECT_TRUE(messages.isEmpty());
    TMemIniFile ini(path());
    QStringList keys;
    ini.ReadSection(u"DEFAULT"_s, keys);
    for (int col = 1; col <= 6; ++col)
        for (int row = 0; row <= 12; ++row)
            EXPECT_TRUE(keys.contains(Faxunit::CellKey(col, row), Qt::CaseInsensitive))
                << col << " " << row;
    EXPECT_EQ(stored(u"GRID0612"_s), u"電話で"_s);
}

TEST_F(FaxSheet, RadioKeysAndEditsLoadAndAreWritten)
{
    struct Case {
        QByteArray keys;
        bool one, two, three;
    } cases[] = {{"TEIKEICHECK1=0\r\nTEIKEICHECK2=0\r\nTEIKEICHECK3=0\r\n", false, false, false},
                 {"TEIKEICHECK1=x\r\nTEIKEICHECK3=1\r\n", true, false, true},
                 {"TEIKEICHECK1=0\r\nTEIKEICHECK2=1\r\n", false, true, false}};
    // An unreadable TEIKEICHECK1 leaves choice one checked, and TEIKEICHECK3=1 checks three as
    // well, so each key is applied on its own.
    for (const Case &c : cases) {
        writeFile("[DEFAULT]\r\n" + c.keys + "Edt01=よろしく\r\nGRID0203=二人\r\n");
        open();
        EXPECT_EQ(ui->TEIKEICHECK1->isChecked(), c.one) << c.keys.constData();
        EXPECT_EQ(ui->TEIKEICHECK2->isChecked(), c.two) << c.keys.constData();
        EXPECT_EQ(ui->TEIKEICHECK3->isChecked(), c.three) << c.keys.constData();
        EXPECT_EQ(ui->Edt01->text(), u"よろしく"_s);
        EXPECT_EQ(ui->SGMain->Cells(2, 3), u"二人"_s);
        form.reset();
    }
    open();
    // Clicking choice two clears the others, so all three keys are written as 0 or 1.
    QTest::mouseClick(ui->TEIKEICHECK2, Qt::LeftButton);
    ui->Edt02->setFocus();
    typeText(ui->Edt02, u"連絡"_s);
    form->close();
    EXPECT_EQ(stored(u"TEIKEICHECK1"_s), u"0"_s);
    EXPECT_EQ(stored(u"TEIKEICHECK2"_s), u"1"_s);
    EXPECT_EQ(stored(u"TEIKEICHECK3"_s), u"0"_s);
    EXPECT_EQ(stored(u"Edt02"_s), u"連絡"_s);
}

TEST_F(FaxSheet, AShiftJisFileIsRead)
{
    // The value bytes are not UTF-8. The expected cell shows the file is read as Shift JIS.
    writeFile(QByteArray("[DEFAULT]\r\nGRID0100=") + QByteArray::fromHex("8f5d8bc6") + "\r\n");
    open();
    EXPECT_EQ(ui->SGMain->Cells(1, 0), u"従業"_s);
}

TEST_F(FaxSheet, TheCellEditorKeepsThirtyBytes)
{
    open();
    TStringGrid *g = ui->SGMain;
    g->setFocus();
    g->SetCol(1);
    g->SetRow(0);
    g->ShowEditor();
    // Each あ counts two bytes, so 15 of them fill the 30-byte limit and the 16th key press is
    // refused.
    typeText(g->InplaceEditor(), QString(16, u'あ'));
    EXPECT_EQ(g->InplaceEditor()->text(), QString(15, u'あ'));
    g->HideEditor();
    EXPECT_EQ(g->Cells(1, 0), QString(15, u'あ'));
    // A pasted text beyond the limit is cut when the edit ends, never
    // splitting a double-byte character.
    g->SetRow(1);
    g->ShowEditor();
    // Lifting the editor's length cap lets the paste in whole, so only the cut at the end of
    // editing applies. 1 + 14 × 2 gives 29 bytes, and a fifteenth い would make 31.
    g->InplaceEditor()->setMaxLength(100);
    g->InplaceEditor()->insert(u"a"_s + QString(20, u'い'));
    g->HideEditor();
    EXPECT_EQ(g->Cells(1, 1), u"a"_s + QString(14, u'い'));
    form->close();
    EXPECT_EQ(stored(u"GRID0101"_s), u"a"_s + QString(14, u'い'));
}

TEST_F(FaxSheet, PastedLineBreaksStayOutOfTheMessagesAndCells)
{
    for (const QString &hostile : HostileText::Names()) {
        SCOPED_TRACE(hostile.toStdString());
        // Removing the file gives each hostile text an empty sheet.
        QFile::remove(path());
        open();
        HostileText::Paste(ui->Edt01, hostile);
        HostileText::Paste(ui->Edt02, hostile);
        TStringGrid *g = ui->SGMain;
        g->setFocus();
        g->SetCol(1);
        g->SetRow(0);
        g->ShowEditor();
        HostileText::Paste(g->InplaceEditor(), hostile);
        g->HideEditor();
        form->close();
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        TMemIniFile ini(path());
        QStringList sections;
        ini.ReadSections(sections);
        // Only DEFAULT exists, so no pasted line break opened a section of its own.
        EXPECT_EQ(sections, QStringList{u"DEFAULT"_s});
        for (const QString &key : {u"Edt01"_s, u"Edt02"_s, u"GRID0100"_s}) {
            const QString value = stored(key);
            EXPECT_FALSE(value.isEmpty()) << key.toStdString();
            EXPECT_FALSE(LineText::HasControl(value)) << key.toStdString();
            // What is stored is a prefix of the cleaned paste: cleaning keeps the text in order,
            // and only the byte limit shortens it.
            EXPECT_TRUE(LineText::Clean(hostile).startsWith(value)) << key.toStdString();
        }
        // No pasted line turned into a key such as TOMAIL either.
        EXPECT_EQ(stored(u"TOMAIL"_s), u"<none>"_s);
    }
}

TEST_F(FaxSheet, EnterWalksDownThenToTheNextColumnAndBackToTheFirst)
{
    open();
    TStringGrid *g = ui->SGMain;
    g->setFocus();
    struct Case {
        int col, row, nextCol, nextRow;
    } cases[] = {{1, 0, 1, 1}, {3, 12, 4, 0}, {6, 12, 1, 0}};
    for (const Case &c : cases) {
        g->SetCol(c.col);
        g->SetRow(c.row);
        g->ShowEditor();
        g->InplaceEditor()->setText(u"x"_s);
        QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
        EXPECT_EQ(g->Col(), c.nextCol);
        EXPECT_EQ(g->Row(), c.nextRow);
        EXPECT_TRUE(g->EditorMode());
        EXPECT_EQ(g->Cells(c.col, c.row), u"x"_s);
        g->HideEditor();
    }
}

TEST_F(FaxSheet, DeletingAColumnShiftsTheLaterOffersLeft)
{
    open();
    for (int col = 1; col <= 4; ++col)
        fillColumn(col, QString::number(col) + u"-"_s);
    const QStringList three = column(3), four = column(4);
    ui->SGMain->SetCol(2);
    // The first request is declined. The question quotes the column's row-0 text, and the column
    // stays as it was.
    answers << Seams::IdNo;
    form->SpbDeleteClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u"\"2-0\" を消去します。\n\nよろしいですか？"_s);
    EXPECT_EQ(ui->SGMain->Cells(2, 5), u"2-5"_s);

    // This request deletes column 2: columns 3 and 4 move one left, column 1 stays, and columns 4
    // to 6 end empty.
    form->SpbDeleteClick();
    EXPECT_EQ(column(1)[0], u"1-0"_s);
    EXPECT_EQ(column(2), three);
    EXPECT_EQ(column(3), four);
    for (int col = 4; col <= 6; ++col)
        EXPECT_TRUE(column(col).join(QString()).isEmpty()) << col;
    // An empty job still asks, with empty quotes.
    ui->SGMain->SetCol(5);
    form->SpbDeleteClick();
    EXPECT_TRUE(messages.last().text.startsWith(u"\"\" を消去"_s));
}

TEST_F(FaxSheet, ACopiedColumnPastesIntoSeveralColumns)
{
    open();
    // Paste before any copy changes nothing but still stores the cells.
    ui->SGMain->SetCells(2, 0, u"残る"_s);
    ui->SGMain->SetCol(2);
    form->SpbPasteClick();
    EXPECT_EQ(ui->SGMain->Cells(2, 0), u"残る"_s);
    // The value is read from the form's in-memory ini, not from the file.
    EXPECT_EQ(form->SheetIni()->ReadString(u"DEFAULT"_s, u"GRID0200"_s, QString()), u"残る"_s);

    fillColumn(1, u"c"_s);
    ui->SGMain->SetCol(1);
    form->SpbCopyClick();
    // Changing the source after the copy does not reach the pastes, so the copy holds the cells as
    // they were.
    ui->SGMain->SetCells(1, 0, u"changed"_s);
    for (int col : {3, 5}) {
        ui->SGMain->SetCol(col);
        form->SpbPasteClick();
        EXPECT_EQ(column(col)[0], u"c0"_s);
        EXPECT_EQ(column(col)[12], u"c12"_s);
    }
}

TEST_F(FaxSheet, AFailedWriteAtCloseAsksAndStaysOpenOnNo)
{
    open();
    // Fifteen あ make the saved text longer than the 16-byte cap below, so the write at close
    // fails.
    ui->SGMain->SetCells(1, 0, QString(15, u'あ'));
    // Answers are used in turn. No keeps the form open after the failed write, and Yes lets the
    // second close go ahead.
    answers << Seams::IdNo << Seams::IdYes;
    {
        FileSizeCap cap(16);
        form->close();
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
        EXPECT_EQ(messages[1].kind, Seams::MessageKind::Query);
        form->close();
        EXPECT_FALSE(form->isVisible());
    }
    // The failed writes leave no file behind.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(FaxSheet, ShowFaxRecruitSheetHidesTheOwnerAndWritesOnClose)
{
    QWidget owner;
    owner.show();
    // Runs inside ShowFaxRecruitSheet while the sheet is up. The owner is hidden, FrmFax points at
    // the sheet, and pressing close ends the call.
    QTimer::singleShot(0, [&owner] {
        EXPECT_FALSE(owner.isVisible());
        ASSERT_NE(FrmFax, nullptr);
        FrmFax->Form()->SGMain->SetCells(1, 0, u"調理"_s);
        FrmFax->Form()->SpbClose->click();
    });
    EXPECT_EQ(ShowFaxRecruitSheet(&owner, 1, path()), 0);
    EXPECT_TRUE(owner.isVisible());
    // Once the call returns, the owner is visible again, FrmFax is cleared, and the cell edited
    // above has been written.
    EXPECT_EQ(FrmFax, nullptr);
    EXPECT_EQ(stored(u"GRID0100"_s), u"調理"_s);
}

} // namespace
