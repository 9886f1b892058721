/*
 * Tests the notice entry form TFrmNotice against its field table, Noticefields. Each test writes
 * an exchange file of STAFF and SYSTEM sections, sometimes followed by a NOTICE or other section,
 * opens the form on it and finds widgets by object name. On opening, staff and company data fill
 * the read-only labels and break boxes. Typed entries are stored in the NOTICE section on save or
 * when the form is destroyed, and they come back at the next opening. Other tests cover which
 * boxes each button turns on or off, Enter moving between tabs, Shift_JIS byte limits, dropping of
 * pasted line breaks, and OpenKQSNotice's results, file handling and error messages.
 */
#include "notice/Noticefields.h"
#include "notice/Noticeunit.h"
#include "platform/IniFiles.h"
#include "platform/Seams.h"
#include "tests/common/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;
using Noticefields::FieldKind;

namespace {

using Keys = std::map<QString, QString>;

// A staff member with a fixed contract and a week of work, as the staff
// master writes the exchange file.
const Keys kStaff = {{u"Hito_Name"_s, u"山田　花子"_s}, {u"KeiyakuSYMD"_s, u"20190401"_s},
                     {u"KeiyakuEYMD"_s, u"20200331"_s}, {u"ShiftTimeS1"_s, u"900"_s},
                     {u"ShiftTimeE1"_s, u"1730"_s},     {u"KyukeiSum1"_s, u"60"_s}};

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collects every message box instead of showing it, so failed openings can be checked by
        // their kind, title and text.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            m_messages.append(m);
            return Seams::IdOk;
        });
    }
    // The responder captures this, so it is cleared before the fixture is destroyed.
    void TearDown() override { Seams::SetMessageResponder({}); }

    QString path() const { return m_dir.filePath(u"kelmora.notice"_s); }

    // Writes the exchange file: "STAFF", "SYSTEM" and any further lines.
    void writeFile(const Keys &staff, const Keys &system = {}, const QString &extra = {})
    {
        // Lines end in CRLF, as the exchange file uses, and each section closes with a blank line.
        QString text = u"[STAFF]\r\n"_s;
        // std::map iterates in key order, so keys are written sorted, not in the order the test
        // listed them.
        for (const auto &[key, value] : staff)
            text += key + u"="_s + value + u"\r\n"_s;
        text += u"\r\n[SYSTEM]\r\n"_s;
        for (const auto &[key, value] : system)
            text += key + u"="_s + value + u"\r\n"_s;
        // The extra text follows the blank line after SYSTEM and must supply its own section
        // header.
        text += u"\r\n"_s + extra;
        ASSERT_TRUE(TestFiles::WriteAll(path(), text.toUtf8()));
    }

    std::unique_ptr<TFrmNotice> open()
    {
        auto form = std::make_unique<TFrmNotice>(nullptr);
        form->FIniPath = path();
        form->FormShow();
        return form;
    }

    // When the widget is missing, this records a failure that names it and still returns the
    // pointer, which is then null.
    template <typename T = QWidget> static T *field(const TFrmNotice &form, const QString &name)
    {
        auto *found = form.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A line edit is read first and a label otherwise, so one helper reads both typed boxes and
    // the read-only labels.
    static QString text(const TFrmNotice &form, const QString &name)
    {
        if (auto *box = form.findChild<QLineEdit *>(name))
            return box->text();
        return field<QLabel>(form, name)->text();
    }
    // QAbstractButton covers both check boxes and radio buttons.
    static bool checked(const TFrmNotice &form, const QString &name)
    {
        return field<QAbstractButton>(form, name)->isChecked();
    }

    QTemporaryDir m_dir;
    QList<Seams::Message> m_messages;
};

TEST_F(NoticeTest, EveryFieldOfTheTableStandsOnTheFormWithItsKindAndTag)
{
    writeFile(kStaff);
    auto form = open();
    QStringList tagged;
    // Any widget whose Tag property is nonzero counts as a table field; the sorted lists compared
    // below must hold the same names.
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (widget->property("Tag").toInt() != 0)
            tagged << widget->objectName();
    QStringList listed;
    for (const auto &f : Noticefields::Fields()) {
        SCOPED_TRACE(f.Name.toStdString());
        listed << f.Name;
        QWidget *widget = form->findChild<QWidget *>(f.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->property("Tag").toInt(), f.Tag);
        const bool kindMatches =
            (f.Kind == FieldKind::Edit && qobject_cast<QLineEdit *>(widget)) ||
            (f.Kind == FieldKind::Check && qobject_cast<QCheckBox *>(widget)) ||
            (f.Kind == FieldKind::Radio && qobject_cast<QRadioButton *>(widget)) ||
            (f.Kind == FieldKind::Label && qobject_cast<QLabel *>(widget));
        EXPECT_TRUE(kindMatches);
        // Tab 0 fields must sit under TabSheet1 and all others under TabSheet2.
        const QWidget *sheet =
            form->findChild<QWidget *>(f.Tab == 0 ? u"TabSheet1"_s : u"TabSheet2"_s);
        EXPECT_TRUE(sheet->isAncestorOf(widget));
    }
    tagged.sort();
    listed.sort();
    EXPECT_EQ(tagged, listed);
    // removeDuplicates returns how many it dropped; zero means the table names no widget twice.
    EXPECT_EQ(listed.removeDuplicates(), 0);
}

TEST_F(NoticeTest, StaffAndCompanyDataFillTheReadOnlyFields)
{
    struct Case {
        Keys staff;
        Keys system;
        Keys shown;
    };
    const Case cases[] = {
        // times across midnight, a plain morning time, a day without work
        {{{u"ShiftTimeS1"_s, u"2530"_s}, {u"ShiftTimeE1"_s, u"930"_s}},
         {},
         {{u"LblSys5MonSH"_s, u"翌 1"_s},
          {u"LblSys5MonSM"_s, u"30"_s},
          {u"LblSys5MonEH"_s, u"　 9"_s},
          {u"LblSys5MonEM"_s, u"30"_s},
          {u"LblSys5TueSH"_s, u""_s},
          {u"LblSys5TueEM"_s, u""_s},
          {u"LblSys5SunSH"_s, u""_s},
          {u"LblSys5SunSM"_s, u""_s}}},
        // Sunday is weekday 0
        {{{u"ShiftTimeS0"_s, u"1005"_s}},
         {},
         {{u"LblSys5SunSH"_s, u"　10"_s}, {u"LblSys5SunSM"_s, u"05"_s}}},
        // wage bands end where the next begins; a band equal to its
        // neighbour and one starting at midnight are blank
        {{{u"JikyuSTime0"_s, u"500"_s},
          {u"JikyuSTime1"_s, u"900"_s},
          {u"JikyuSTime2"_s, u"1800"_s},
          {u"JikyuSTime3"_s, u"1800"_s},
          {u"JikyuSTime4"_s, u"2200"_s},
          {u"JikyuSTime5"_s, u"2400"_s}},
         {},
         {{u"LblSys8J1SH"_s, u" 5"_s},
          {u"LblSys8J1EH"_s, u" 9"_s},
          {u"LblSys8J1EM"_s, u"00"_s},
          {u"LblSys8J2EH"_s, u"18"_s},
          {u"LblSys8J3SH"_s, u""_s},
          {u"LblSys8J3SM"_s, u""_s},
          {u"LblSys8J3EH"_s, u""_s},
          {u"LblSys8J3EM"_s, u""_s},
          {u"LblSys8J4SH"_s, u"18"_s},
          {u"LblSys8J5EH"_s, u"24"_s},
          {u"LblSys8J6SH"_s, u""_s},
          {u"LblSys8J6EH"_s, u""_s}}},
        // amounts grouped, zero empty, kinds by default per day
        {{{u"Jikyu200"_s, u"1000"_s},
          {u"Jikyu215"_s, u"1234567"_s},
          {u"Jikyu221"_s, u"0"_s},
          {u"TeateValue0"_s, u"5000"_s},
          {u"TeateKindIsDay0"_s, u"0"_s},
          {u"HolidayTeate2"_s, u"800"_s}},
         {{u"TeateName0"_s, u"通勤手当"_s}},
         {{u"LblSys8H1"_s, u"1,000"_s},
          {u"LblSys8K16"_s, u"1,234,567"_s},
          {u"LblSys8K22"_s, u""_s},
          {u"LblSys8T1"_s, u"通勤手当"_s},
          {u"LblSys8T1V"_s, u"5,000"_s},
          {u"LblSys8T1K"_s, u"月"_s},
          {u"LblSys8T3K"_s, u"日"_s},
          {u"LblSys8TK1V"_s, u""_s},
          {u"LblSys8TK2V"_s, u"800"_s}}},
        // closing and pay days
        {{},
         {{u"Shimebi"_s, u"28"_s}, {u"Shiharaibi1"_s, u"5"_s}, {u"Shiharaibi2"_s, u"31"_s}},
         {{u"LblSys8Shime"_s, u"28"_s},
          {u"LblSys8Shiharai1"_s, u"翌々月"_s},
          {u"LblSys8Shiharai2"_s, u"末"_s}}},
        {{},
         {{u"Shimebi"_s, u"abc"_s}, {u"Shiharaibi1"_s, u"1"_s}, {u"Shiharaibi2"_s, u"25"_s}},
         {{u"LblSys8Shime"_s, u"末"_s},
          {u"LblSys8Shiharai1"_s, u"翌月"_s},
          {u"LblSys8Shiharai2"_s, u"25"_s}}},
        {{}, {}, {{u"LblSys8Shime"_s, u"末"_s}, {u"LblSys8Shiharai1"_s, u"当月"_s}}},
        // insurance
        {{{u"KenkoHoken"_s, u"1"_s}, {u"KoyoHoken"_s, u"2"_s}},
         {},
         {{u"LblAHoken1"_s, u"■"_s},
          {u"LblAHoken2"_s, u"□"_s},
          {u"LblAKoyo1"_s, u"■"_s},
          {u"LblAKoyo0"_s, u"□"_s}}},
        {{}, {}, {{u"LblAKoyo1"_s, u"□"_s}, {u"LblAKoyo0"_s, u"■"_s}}},
        // a fixed contract across the change of era, and an open one
        {{{u"KeiyakuSYMD"_s, u"20190430"_s}, {u"KeiyakuEYMD"_s, u"20190501"_s}},
         {},
         {{u"LblSys2Kikan1"_s, u"□"_s},
          {u"LblSys2Kikan2"_s, u"■"_s},
          {u"LblSys2Kikan3"_s, u"平成31年 4 月 30 日"_s},
          {u"LblSys2Kikan4"_s, u"令和1年 5 月 1 日"_s}}},
        {{{u"KeiyakuEYMD"_s, u"99999999"_s}},
         {},
         {{u"LblSys2Kikan1"_s, u"■"_s}, {u"LblSys2Kikan2"_s, u"□"_s}, {u"LblSys2Kikan4"_s, u""_s}}},
        // break minutes: Sunday in the seventh box
        {{{u"KyukeiSum3"_s, u"60"_s}, {u"KyukeiSum0"_s, u"45"_s}},
         {},
         {{u"Edit5K3"_s, u"60"_s}, {u"Edit5K7"_s, u"45"_s}, {u"Edit5K1"_s, u""_s}}},
    };
    // Each case starts from a name and a valid contract and then lays its own keys over them,
    // because an opening with a bad contract start fails.
    for (const Case &c : cases) {
        Keys staff = {{u"Hito_Name"_s, u"山田　花子"_s},
                      {u"KeiyakuSYMD"_s, u"20240401"_s},
                      {u"KeiyakuEYMD"_s, u"20250331"_s}};
        for (const auto &[key, value] : c.staff)
            staff[key] = value;
        writeFile(staff, c.system);
        auto form = open();
        for (const auto &[name, expected] : c.shown) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(text(*form, name), expected);
        }
        // The name label is checked in every case, since each case writes and opens the file
        // again.
        EXPECT_EQ(field<QLabel>(*form, u"LblStaffName"_s)->text(), u"山田　花子"_s);
    }
}

TEST_F(NoticeTest, FilledBreakBoxesAreReadOnlyAndEmptyOnesTakeTyping)
{
    writeFile(kStaff);
    auto form = open();
    // kStaff gives Monday KyukeiSum1 60, so Edit5K1 is filled and read-only; Tuesday has no break,
    // so Edit5K2 takes typing.
    auto *filled = field<QLineEdit>(*form, u"Edit5K1"_s);
    auto *empty = field<QLineEdit>(*form, u"Edit5K2"_s);
    EXPECT_TRUE(filled->isReadOnly());
    EXPECT_FALSE(empty->isReadOnly());
    empty->setText(u"30"_s);
    form->SbtnSaveClick();

    TMemIniFile saved(path());
    EXPECT_EQ(saved.ReadString(u"NOTICE"_s, u"Edit5K2"_s, {}), u"30"_s);
    // Break boxes come from the staff data each time, never from the notice.
    EXPECT_EQ(text(*open(), u"Edit5K2"_s), u""_s);
}

TEST_F(NoticeTest, FirstOpeningShowsTheDesignedButtonsAndGreyBoxes)
{
    writeFile(kStaff);
    auto form = open();
    for (const auto &f : Noticefields::Fields()) {
        // Tag 1 marks a field the user enters; the other tagged fields are filled from data.
        if (f.Tag != 1)
            continue;
        SCOPED_TRACE(f.Name.toStdString());
        if (f.Kind == FieldKind::Edit)
            EXPECT_EQ(text(*form, f.Name), u""_s);
        else
            EXPECT_EQ(checked(*form, f.Name), f.Checked);
    }
    for (const char *name :
         {"Rbtn1Koshin3", "Rbtn5Jikangai0", "Rbtn6HiteiW", "Rbtn8Kojo0", "Rbtn9Teinen0"})
        EXPECT_TRUE(checked(*form, QString::fromLatin1(name))) << name;
    for (const char *name : {"Edit1Handan1", "Edit5JikangaiW", "Edit5KyujituY", "Edit6Teirei",
                             "Edit6Teirei3", "Edit6HiteiM", "Edit6Hitei2", "Edit7UQ2", "Edit8Kojo1",
                             "Edit8Taikin1", "Edit9Teinen1", "EditAHoken4"}) {
        auto *box = field<QLineEdit>(*form, QString::fromLatin1(name));
        EXPECT_FALSE(box->isEnabled()) << name;
        // A disabled box is painted with the application's Button colour, so it looks grey.
        EXPECT_EQ(box->palette().color(QPalette::Base),
                  QApplication::palette().color(QPalette::Button))
            << name;
    }
    for (const char *name : {"Edit1Y", "Edit6HiteiW", "Edit7UQ1", "EditAS3"})
        EXPECT_TRUE(field<QLineEdit>(*form, QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(NoticeTest, EveryTypedEntryComesBackAtTheNextOpening)
{
    writeFile(kStaff);
    QString expectedTexts;
    {
        auto form = open();
        // Every "有" and every "その他" so that every box takes text.
        for (const auto &f : Noticefields::Fields()) {
            if (f.Tag != 1)
                continue;
            // Clicks every check box, and every radio button whose name ends in 1 except
            // Rbtn1Koshin1, so that every row's "有" or "その他" box turns on; Rbtn1Koshin2 is then
            // chosen on its own.
            auto *button = form->findChild<QAbstractButton *>(f.Name);
            if (f.Kind == FieldKind::Check)
                button->click();
            else if (f.Kind == FieldKind::Radio && f.Name.endsWith(u'1') &&
                     f.Name != u"Rbtn1Koshin1")
                button->click();
        }
        field<QAbstractButton>(*form, u"Rbtn1Koshin2"_s)->click();
        for (const auto &f : Noticefields::Fields()) {
            // Edit6HiteiM is skipped because Rbtn6HiteiW stays chosen, which keeps the month box
            // off.
            if (f.Tag != 1 || f.Kind != FieldKind::Edit || f.Name == u"Edit6HiteiM")
                continue;
            auto *box = field<QLineEdit>(*form, f.Name);
            ASSERT_TRUE(box->isEnabled()) << f.Name.toStdString();
            // Each box gets its byte limit written as digits and cut to that limit. A limit of 2
            // gives "2" and a limit of 10 gives "10", so the text always fits.
            box->setText(QString::number(f.Bytes).left(f.Bytes));
        }
        field<QLineEdit>(*form, u"Edit1S"_s)->setText(u"店長　山田"_s);
        // FormDestroy writes the entries; the block then ends, which destroys this form before the
        // second opening.
        form->FormDestroy();
    }
    auto form = open();
    for (const auto &f : Noticefields::Fields()) {
        if (f.Tag != 1)
            continue;
        SCOPED_TRACE(f.Name.toStdString());
        if (f.Kind == FieldKind::Check) {
            EXPECT_TRUE(checked(*form, f.Name));
        } else if (f.Kind == FieldKind::Radio)
            EXPECT_EQ(checked(*form, f.Name),
                      f.Name == u"Rbtn1Koshin2" || f.Name == u"Rbtn6HiteiW" ||
                          (f.Name.endsWith(u'1') && !f.Name.startsWith(u"Rbtn1Koshin")));
        else if (f.Name == u"Edit1S")
            EXPECT_EQ(text(*form, f.Name), u"店長　山田"_s);
        else if (f.Name != u"Edit6HiteiM") {
            EXPECT_EQ(text(*form, f.Name), QString::number(f.Bytes).left(f.Bytes));
        }
    }
    // Rbtn6HiteiW keeps its box; the month box stays off.
    EXPECT_FALSE(field<QLineEdit>(*form, u"Edit6HiteiM"_s)->isEnabled());
}

TEST_F(NoticeTest, TheWrittenFileKeepsTheCallersSectionsAndEveryField)
{
    // Adds a section the form knows nothing about, which must survive the rewrite unchanged.
    writeFile(kStaff, {{u"TeateName0"_s, u"通勤手当"_s}}, u"[Other]\r\nA=1\r\n\r\n"_s);
    open()->FormDestroy();
    QByteArray bytes = TestFiles::ReadAll(path());
    EXPECT_TRUE(bytes.contains("Hito_Name=山田　花子\r\n"));
    EXPECT_TRUE(bytes.contains("TeateName0=通勤手当\r\n"));
    EXPECT_TRUE(bytes.contains("[Other]\r\nA=1\r\n"));
    // With every CRLF removed, any remaining LF would be a line that ends without CR.
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
    TMemIniFile saved(path());
    QStringList keys;
    saved.ReadSection(u"NOTICE"_s, keys);
    QStringList expected;
    for (const auto &f : Noticefields::Fields())
        expected << f.Name;
    // ReadSection returns the keys in file order, so NOTICE must list every table field exactly in
    // table order.
    EXPECT_EQ(keys, expected);
    // Labels are stored too: kStaff's ShiftTimeS1 900 is saved as the padded text shown on the
    // form.
    EXPECT_EQ(saved.ReadString(u"NOTICE"_s, u"LblSys5MonSH"_s, {}), u"　 9"_s);
    EXPECT_EQ(saved.ReadString(u"NOTICE"_s, u"Rbtn1Koshin3"_s, {}), u"1"_s);
}

TEST_F(NoticeTest, AShiftJisFileIsReadAndWrittenBackAsUtf8)
{
    QStringEncoder sjis("Shift_JIS");
    // Section and key names are written in lower case, so both the Shift_JIS decoding and
    // case-blind key lookup are exercised.
    const QByteArray sjisText =
        sjis(u"[staff]\r\nhito_name=佐藤\r\nKeiyakuSYMD=20240401\r\nKeiyakuEYMD=99999999\r\n\r\n"
             u"[notice]\r\nedit1s=店長\r\n\r\n"_s);
    ASSERT_TRUE(TestFiles::WriteAll(path(), sjisText));
    auto form = open();
    EXPECT_EQ(text(*form, u"LblSys1Simei"_s), u"佐藤"_s);
    EXPECT_EQ(text(*form, u"Edit1S"_s), u"店長"_s);
    form->FormDestroy();
    // The key is written back in the table's spelling and in UTF-8 bytes.
    EXPECT_TRUE(TestFiles::ReadAll(path()).contains("Edit1S=店長\r\n"));
}

TEST_F(NoticeTest, AContractWithoutEndIsNeitherRenewedNorJudged)
{
    // An end of 99999999 is an open contract, and the stored renewal and judgement entries must
    // not survive it.
    writeFile(
        {{u"KeiyakuSYMD"_s, u"20240401"_s}, {u"KeiyakuEYMD"_s, u"99999999"_s}}, {},
        u"[NOTICE]\r\nRbtn1Koshin1=1\r\nRbtn1Koshin3=0\r\nCbox1Handan2=1\r\nCbox1Handan5=1\r\n"
        u"Edit1Handan1=繁忙\r\n\r\n"_s);
    auto form = open();
    for (const char *name : {"Rbtn1Koshin1", "Rbtn1Koshin2", "Rbtn1Koshin3", "Cbox1Handan1",
                             "Cbox1Handan2", "Cbox1Handan5"}) {
        auto *button = field<QAbstractButton>(*form, QString::fromLatin1(name));
        EXPECT_FALSE(button->isChecked()) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    auto *reason = field<QLineEdit>(*form, u"Edit1Handan1"_s);
    EXPECT_EQ(reason->text(), u""_s);
    EXPECT_FALSE(reason->isEnabled());
}

TEST_F(NoticeTest, AStoredNoOrUncheckedOtherOpensWithItsBoxEmptyAndSavesNoText)
{
    // Text stored beside a 無 or an unchecked その他, as an older file or an
    // edited one may hold it.
    const char *boxes[] = {"Edit7UQ2",    "Edit8Kojo1",  "Edit6Teirei", "Edit6Teirei3",
                           "Edit6Hitei2", "EditAHoken4", "Edit6HiteiM"};
    // Each box's row button is set to 無 or unchecked, and Rbtn6HiteiW is chosen so the month box
    // is off.
    QString notice = u"[NOTICE]\r\nRbtn7UQ0=1\r\nRbtn7UQ1=0\r\nRbtn8Kojo0=1\r\nRbtn8Kojo1=0\r\n"
                     u"Cbox6Teirei1=0\r\nCbox6Teirei3=0\r\nCbox6Hitei2=0\r\nCboxAHoken4=0\r\n"
                     u"Rbtn6HiteiW=1\r\nRbtn6HiteiM=0\r\n"_s;
    for (const char *box : boxes)
        notice += QString::fromLatin1(box) + u"=残った文字\r\n"_s;
    writeFile(kStaff, {}, notice + u"\r\n"_s);
    auto form = open();
    for (const char *name : boxes) {
        auto *box = field<QLineEdit>(*form, QString::fromLatin1(name));
        EXPECT_EQ(box->text(), u""_s) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
        EXPECT_EQ(box->palette().color(QPalette::Base),
                  QApplication::palette().color(QPalette::Button))
            << name;
    }
    // The notice prints from the saved entries.
    form->FormDestroy();
    TMemIniFile saved(path());
    for (const char *name : boxes)
        EXPECT_EQ(saved.ReadString(u"NOTICE"_s, QString::fromLatin1(name), u"?"_s), u""_s) << name;
}

TEST_F(NoticeTest, ButtonsSwitchTheBoxesOfTheirRow)
{
    struct Case {
        const char *click;
        std::vector<std::pair<const char *, bool>> enabled;
    };
    // All cases run in order on one form, so state carries over: the second Cbox6Teirei3 click
    // unchecks what the first one checked.
    const Case cases[] = {
        {"Rbtn5Jikangai1",
         {{"Edit5JikangaiW", true}, {"Edit5JikangaiY", true}, {"Edit5KyujituM", false}}},
        {"Rbtn5Jikangai0", {{"Edit5JikangaiW", false}, {"Edit5JikangaiM", false}}},
        {"Rbtn7UQ1", {{"Edit7UQ2", true}, {"Edit7UQ3", true}}},
        {"Rbtn8SyoQ1", {{"Edit8SyoQ1", true}, {"Edit8Bonus1", false}}},
        {"Cbox6Teirei3", {{"Edit6Teirei3", true}, {"Edit6Teirei", false}}},
        {"Cbox6Teirei3", {{"Edit6Teirei3", false}}},
        {"Rbtn6HiteiM", {{"Edit6HiteiM", true}, {"Edit6HiteiW", false}}},
        {"Rbtn6HiteiW", {{"Edit6HiteiW", true}, {"Edit6HiteiM", false}}},
        {"Rbtn9Teinen1", {{"Edit9Teinen1", true}}},
        {"Rbtn9Teinen0", {{"Edit9Teinen1", false}}},
    };
    writeFile(kStaff);
    auto form = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.click);
        // Text typed before the switch goes when the box turns off.
        for (const auto &[name, on] : c.enabled)
            if (field<QLineEdit>(*form, QString::fromLatin1(name))->isEnabled()) {
                field<QLineEdit>(*form, QString::fromLatin1(name))->setText(u"1"_s);
            }
        field<QAbstractButton>(*form, QString::fromLatin1(c.click))->click();
        for (const auto &[name, on] : c.enabled) {
            auto *box = field<QLineEdit>(*form, QString::fromLatin1(name));
            EXPECT_EQ(box->isEnabled(), on) << name;
            if (!on) {
                EXPECT_EQ(box->text(), u""_s) << name;
            }
        }
    }
}

TEST_F(NoticeTest, EnterAtTheLastFieldOfATabMovesToTheOtherTab)
{
    writeFile(kStaff);
    auto form = open();
    // The form must be shown and active, or setFocus and the key clicks do not move keyboard
    // focus.
    form->show();
    QApplication::setActiveWindow(form.get());
    auto *page = field<QTabWidget>(*form, u"Page"_s);
    auto *last1 = field<QLineEdit>(*form, u"Edit7S4"_s);
    last1->setFocus();
    // Edit7S4 is the last field of the first tab, so Return switches to index 1 and focuses that
    // tab's first field.
    QTest::keyClick(last1, Qt::Key_Return);
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field(*form, u"Edit8Wari11"_s));

    auto *last2 = field<QLineEdit>(*form, u"EditAS3"_s);
    last2->setFocus();
    // Key_Enter from the keypad acts like Return: the last field of the second tab goes back to
    // Edit1Y.
    QTest::keyClick(last2, Qt::Key_Enter);
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), field(*form, u"Edit1Y"_s));
    // The focused box is painted yellow; after focus leaves it below, it returns to white.
    EXPECT_EQ(field<QLineEdit>(*form, u"Edit1Y"_s)->palette().color(QPalette::Base),
              QColor(255, 255, 0));

    // Another field passes on to the next one.
    QTest::keyClick(field(*form, u"Edit1Y"_s), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field(*form, u"Edit1M"_s));
    EXPECT_EQ(field<QLineEdit>(*form, u"Edit1Y"_s)->palette().color(QPalette::Base),
              QColor(255, 255, 255));

    // With the second page not printed its tab is hidden and stays so.
    field<QToolButton>(*form, u"SbtnPrintAll"_s)->click();
    // With the second page off, Enter at the end of the first tab has no tab to move to and stays
    // on index 0.
    EXPECT_FALSE(page->isTabVisible(1));
    last1->setFocus();
    QTest::keyClick(last1, Qt::Key_Return);
    EXPECT_EQ(page->currentIndex(), 0);
}

TEST_F(NoticeTest, HidingTheSecondTabBringsTheFirstForward)
{
    writeFile(kStaff);
    auto form = open();
    auto *page = field<QTabWidget>(*form, u"Page"_s);
    auto *toggle = field<QToolButton>(*form, u"SbtnPrintAll"_s);
    EXPECT_TRUE(toggle->isChecked());
    page->setCurrentIndex(1);
    // Hiding the tab that is current switches the view to tab 0.
    toggle->click();
    EXPECT_FALSE(page->isTabVisible(1));
    EXPECT_EQ(page->currentIndex(), 0);
    toggle->click();
    EXPECT_TRUE(page->isTabVisible(1));
}

TEST_F(NoticeTest, LimitsCountShiftJisBytes)
{
    writeFile(kStaff);
    auto form = open();
    struct Case {
        const char *name;
        QString text;
        bool accepted;
    };
    // Limits count Shift_JIS bytes. Edit1Y allows 2: "12" fits, a full-width digit is 2 bytes, and
    // adding an ASCII digit makes 3. Edit1S allows 54: 27 kana of 2 bytes each fit, one more ASCII
    // letter makes 55, and 54 half-width kana are 1 byte each.
    const Case cases[] = {
        {"Edit1Y", u"12"_s, true},
        {"Edit1Y", u"123"_s, false},
        {"Edit1Y", u"１"_s, true},
        {"Edit1Y", u"１2"_s, false},
        {"Edit1S", QString(27, u'あ'), true},
        {"Edit1S", QString(27, u'あ') + u'a', false},
        {"Edit1S", QString(54, u'ｱ'), true},
        {"Edit6HiteiW", u"5"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *box = field<QLineEdit>(*form, QString::fromLatin1(c.name));
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(box->validator()->validate(text, position) == QValidator::Acceptable, c.accepted)
            << c.text.toStdString();
    }
    // The digits-only box turns the input method off, while the free-text box keeps it on.
    EXPECT_FALSE(field(*form, u"Edit1Y"_s)->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(field(*form, u"Edit1S"_s)->testAttribute(Qt::WA_InputMethodEnabled));
}

// Each box is a line of the exchange file: a pasted line break would start a
// line of its own there.
TEST_F(NoticeTest, PastedLineBreaksNeverReachTheExchangeFile)
{
    writeFile(kStaff);
    {
        auto form = open();
        struct Case {
            const char *name;
            QString pasted;
            QString kept;
        };
        const Case cases[] = {
            {"Edit1S", u"店長\r\n山田"_s, u"店長山田"_s},
            {"EditAS3", u"パート\n就業\t規則\u2028"_s, u"パート就業規則"_s},
            // The byte limit counts the text without the breaks and still refuses.
            {"Edit1Y", u"1\r\n2"_s, u"12"_s},
            {"Edit1Y", u"1\n23"_s, QString()},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto *box = field<QLineEdit>(*form, QString::fromLatin1(c.name));
            box->clear();
            QApplication::clipboard()->setText(c.pasted);
            box->paste();
            EXPECT_EQ(box->text(), c.kept);
        }
        // A break pasted into Edit1S last, so the file checks below run on a value that really
        // held one.
        field<QLineEdit>(*form, u"Edit1S"_s)->clear();
        QApplication::clipboard()->setText(u"店長\r\n山田"_s);
        field<QLineEdit>(*form, u"Edit1S"_s)->paste();
        form->FormDestroy();
    }
    QByteArray bytes = TestFiles::ReadAll(path());
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_EQ(TMemIniFile(path()).ReadString(u"NOTICE"_s, u"Edit1S"_s, {}), u"店長山田"_s);
}

TEST_F(NoticeTest, OpeningFromTheCallerKeepsTheEntriesAndReturnsNotPrinted)
{
    writeFile(kStaff, {}, u"[NOTICE]\r\nEdit1S=店長\r\n\r\n"_s);
    // A mode set on purpose, which the save must keep instead of replacing the file with a default
    // one.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFile::permissions(path());
    QWidget caller;
    QString shownName;
    // Fires inside OpenKQSNotice, while its form is open and FrmNotice points at it.
    QTimer::singleShot(100, [&] {
        ASSERT_NE(FrmNotice, nullptr);
        shownName = FrmNotice->findChild<QLabel *>(u"LblStaffName"_s)->text();
        FrmNotice->findChild<QLineEdit *>(u"EditAS3"_s)->setText(u"パート就業規則"_s);
        FrmNotice->findChild<QToolButton *>(u"SbtnExit"_s)->click();
    });
    // Exiting without printing returns 0, and the global is cleared once the form closes.
    EXPECT_EQ(OpenKQSNotice(&caller, 0, path().toUtf8().constData()), 0);
    EXPECT_EQ(FrmNotice, nullptr);
    EXPECT_EQ(shownName, u"山田　花子"_s);
    EXPECT_TRUE(m_messages.isEmpty());
    TMemIniFile saved(path());
    EXPECT_EQ(saved.ReadString(u"NOTICE"_s, u"Edit1S"_s, {}), u"店長"_s);
    EXPECT_EQ(saved.ReadString(u"NOTICE"_s, u"EditAS3"_s, {}), u"パート就業規則"_s);
    EXPECT_EQ(QFile::permissions(path()), permissions);
    // Only the exchange file is left in the folder, so saving leaves no other file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"kelmora.notice"_s});
}

TEST_F(NoticeTest, AFailedOpeningShowsTheErrorAndLeavesTheFileAsItWas)
{
    struct Case {
        const char *what;
        Keys staff;
        QString error;
    };
    // A missing start, a start on a day that does not exist and an end that is not eight digits
    // each give one error that quotes the bad value.
    const Case cases[] = {
        {"no start",
         {{u"KeiyakuEYMD"_s, u"20250101"_s}},
         u"契約期間の開始日「」が正しくありません。"_s},
        {"no such day",
         {{u"KeiyakuSYMD"_s, u"20240230"_s}, {u"KeiyakuEYMD"_s, u"99999999"_s}},
         u"契約期間の開始日「20240230」が正しくありません。"_s},
        {"bad end",
         {{u"KeiyakuSYMD"_s, u"20240201"_s}, {u"KeiyakuEYMD"_s, u"2025-1-1"_s}},
         u"契約期間の終了日「2025-1-1」が正しくありません。"_s},
    };
    QWidget caller;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        writeFile(c.staff, {}, u"[NOTICE]\r\nEdit1S=店長\r\n\r\n"_s);
        const QByteArray before = TestFiles::ReadAll(path());
        EXPECT_EQ(OpenKQSNotice(&caller, 0, path().toUtf8().constData()), 0);
        // A failed opening writes nothing: the file's bytes stay exactly as they were.
        EXPECT_EQ(TestFiles::ReadAll(path()), before);
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages[0].kind, Seams::MessageKind::Error);
        EXPECT_EQ(m_messages[0].title, u"エラー"_s);
        EXPECT_EQ(m_messages[0].text, c.error);
    }

    // An unreadable file, and no file at all
    m_messages.clear();
    QFile::setPermissions(path(), QFile::WriteOwner);
    // Runs only where the write-only mode really stops reading; if the file can still be read, the
    // check would not hold and is skipped.
    if (!QFile(path()).open(QIODevice::ReadOnly)) {
        EXPECT_EQ(OpenKQSNotice(&caller, 0, path().toUtf8().constData()), 0);
        EXPECT_EQ(m_messages.size(), 1);
    }
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    m_messages.clear();
    const QString missing = m_dir.filePath(u"none.notice"_s);
    EXPECT_EQ(OpenKQSNotice(&caller, 0, missing.toUtf8().constData()), 0);
    EXPECT_EQ(m_messages.size(), 1);
    // A missing file gives one message and is not created.
    EXPECT_FALSE(QFile::exists(missing));
}

// Not a check: renders both tabs to PNG files for looking at them.
TEST_F(NoticeTest, DISABLED_RenderTabs)
{
    writeFile(
        {{u"Hito_Name"_s, u"山田　花子"_s},
         {u"KeiyakuSYMD"_s, u"20240401"_s},
         {u"KeiyakuEYMD"_s, u"20250331"_s},
         {u"ShiftTimeS1"_s, u"900"_s},
         {u"ShiftTimeE1"_s, u"1730"_s},
         {u"ShiftTimeS5"_s, u"1800"_s},
         {u"ShiftTimeE5"_s, u"2530"_s},
         {u"KyukeiSum1"_s, u"60"_s},
         {u"JikyuSTime0"_s, u"500"_s},
         {u"JikyuSTime1"_s, u"2200"_s},
         {u"JikyuSTime2"_s, u"2400"_s},
         {u"Jikyu200"_s, u"1100"_s},
         {u"Jikyu201"_s, u"1375"_s},
         {u"TeateValue0"_s, u"500"_s},
         {u"KenkoHoken"_s, u"1"_s}},
        {{u"TeateName0"_s, u"通勤手当"_s}, {u"Shimebi"_s, u"20"_s}, {u"Shiharaibi1"_s, u"1"_s}});
    auto form = open();
    form->resize(735, 1000);
    form->show();
    QTest::qWait(50);
    // NOTICE_SHOT chooses the file prefix, with a default under /tmp; each tab is saved after a
    // short wait so that it is drawn first.
    form->grab().save(qEnvironmentVariable("NOTICE_SHOT", u"/tmp/notice"_s) + u"1.png"_s);
    form->findChild<QTabWidget *>(u"Page"_s)->setCurrentIndex(1);
    QTest::qWait(50);
    form->grab().save(qEnvironmentVariable("NOTICE_SHOT", u"/tmp/notice"_s) + u"2.png"_s);
}

} // namespace
