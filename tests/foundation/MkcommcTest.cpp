/*
 * Tests TCaptionManager and Mkcommc's caption loaders. Captions in ini-style text are applied to a
 * form's widgets by object name. <DAI>, <CHU> and <SHO> become the category words from
 * IniFileControl, and "\n" becomes a line break in captions. The Captions fixture installs both
 * globals in SetUp and frees them in reverse order in TearDown. MessageTexts is the record the
 * message loader fills.
 */
#include "foundation/Captions.h"
#include "foundation/Progini.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include "tests/common/TestHome.h"

#include <gtest/gtest.h>

namespace {

// A line edit of its own class, which the captions leave alone.
class TAmountEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

// Keys are a component name plus _CAPTION or _HINT, with an index for status bar panels. "Stray"
// comes before any section, and the empty BtnSave_CAPTION is meant to leave the design text.
const char *const CaptionsText = "; captions of the test form\r\n"
                                 "Stray=before any section\r\n"
                                 "[TestForm]\r\n"
                                 "TestForm_CAPTION=<dai>の設定\r\n"
                                 "Label1_CAPTION=<DAI>と<CHU>\\nと<SHO>\r\n"
                                 "Label1_HINT=一行目\\n二行目\r\n"
                                 "BtnSave_CAPTION=\r\n"
                                 "BtnSave_HINT=<SHO>を保存します\r\n"
                                 "EdtAmount_HINT=金額\r\n"
                                 "EdtName_HINT=氏名を入力します\r\n"
                                 "StatusBar1_CAPTION0=左\r\n"
                                 "StatusBar1_CAPTION1=中\r\n"
                                 "StatusBar1_CAPTION2=右\r\n"
                                 "TabSheet1_CAPTION=基本\r\n"
                                 "[mkcommc]\r\n"
                                 "WD01=Sun\r\n"
                                 "MinToDisp=\r\n"
                                 "[ReadDirectFJ]\r\n"
                                 "SaveTransactionA_1=<SHO>を保存しました。\\n続けますか？\r\n"
                                 "ConfDefaultColor=red\r\n"
                                 "[KKeikakuComm]\r\n"
                                 "GRIDHINT_ONESAGYO=<SHO>ごとの人数\r\n";

// The caption manager over the test captions, with the category words.
class Captions : public ::testing::Test {
protected:
    // A member, so it is built before SetUp and outlives TearDown.
    TestHome home; // the program ini lives in its dat/
    void SetUp() override
    {
        // IniFileControl is created before InitCaptionManager and deleted after
        // FreeCaptionManager, so it exists for the manager's whole life.
        IniFileControl = new TIniFileControl;
        IniFileControl->DaiBunrui = QStringLiteral("店舗");
        IniFileControl->ChuBunrui = QStringLiteral("部門");
        IniFileControl->ShoBunrui = QStringLiteral("売場");
        Mkcommc::InitCaptionManager();
        // Loads the captions from memory rather than from a file.
        CaptionManager->LoadCaptionsFromText(QByteArray(CaptionsText));
    }
    void TearDown() override
    {
        Mkcommc::FreeCaptionManager();
        delete IniFileControl;
        IniFileControl = nullptr;
    }
};

// Record of the master-data and save messages, as the loader fills it.
struct MessageTexts {
    QString confcomm_cannot_add, confcomm_same_exist, confcomm_CheckMSagyoDup;
    QString SaveTransactionA_1, SaveTransactionA_2, SaveTransaction_1, SaveTransaction_2;
    QString TConfigHitoBuffer_DeleteHito, TConfigHitoBuffer_CheckMailAddress;
    QString TConfigHitoBuffer_CheckYukyuSetting, TConfigHitoBuffer_CheckYukyuShift;
    QString TConfigHitoBuffer_CheckMHitoDupKanriNo, TConfigHitoBuffer_CheckMHitoDupYmd;
    QString TConfigHitoBuffer_DeleteHitoRireki_0, TConfigHitoBuffer_DeleteHitoRireki_1;
    QString TConfigHitoBuffer_InsertOrUpdateHito_1, TConfigHitoBuffer_InsertOrUpdateHito_2;
    int ConfDefaultColor = 0;
};

} // namespace

TEST_F(Captions, AppliedToAFormByComponentName)
{
    QWidget form;
    form.setObjectName(QStringLiteral("TestForm"));
    form.setWindowTitle(QStringLiteral("設定"));
    auto *label = new QLabel(QStringLiteral("design"), &form);
    label->setObjectName(QStringLiteral("Label1"));
    auto *save = new QPushButton(QStringLiteral("保存"), &form);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto *amount = new TAmountEdit(&form);
    amount->setObjectName(QStringLiteral("EdtAmount"));
    amount->setToolTip(QStringLiteral("own hint"));
    auto *name = new QLineEdit(QStringLiteral("山田"), &form);
    name->setObjectName(QStringLiteral("EdtName"));
    auto *bar = new QStatusBar(&form);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i)
        bar->addWidget(new QLabel(QStringLiteral("panel")));
    auto *tabs = new QTabWidget(&form);
    tabs->setObjectName(QStringLiteral("PCMain"));
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(sheet, QStringLiteral("design tab"));

    CaptionManager->ApplyForm(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("店舗の設定")); // lower-case <dai> too
    // "\n" in a caption becomes a real line break.
    EXPECT_EQ(label->text(), QStringLiteral("店舗と部門\nと売場"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("一行目\\n二行目")); // hints keep "\n"
    EXPECT_EQ(save->text(), QStringLiteral("保存"));                // empty value: design text
    EXPECT_EQ(save->toolTip(), QStringLiteral("売場を保存します"));
    EXPECT_EQ(amount->toolTip(), QStringLiteral("own hint")); // derived class untouched
    EXPECT_EQ(name->toolTip(), QStringLiteral("氏名を入力します"));
    EXPECT_EQ(name->text(), QStringLiteral("山田")); // an edit's text stays
    const QList<QLabel *> panels = bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 3);
    // CAPTION0, CAPTION1 and CAPTION2 go to the panels in the order they were added.
    EXPECT_EQ(panels[0]->text() + panels[1]->text() + panels[2]->text(), QStringLiteral("左中右"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("基本"));
}

TEST_F(Captions, ReadTextGivesTheValueOrTheDefault)
{
    // Section and key match regardless of letter case.
    EXPECT_EQ(CaptionManager->ReadText(QStringLiteral("MKCOMMC"), QStringLiteral("wd01"),
                                       QStringLiteral("日")),
              QStringLiteral("Sun"));
    // A key that is present with an empty value gives empty text, not the default.
    EXPECT_EQ(CaptionManager->ReadText(QStringLiteral("mkcommc"), QStringLiteral("MinToDisp"),
                                       QStringLiteral("x")),
              QString()); // present but empty
    // A missing key gives the default, which gets the same tag and "\n" replacement.
    EXPECT_EQ(CaptionManager->ReadText(QStringLiteral("mkcommc"), QStringLiteral("WD02"),
                                       QStringLiteral("<SHO>\\n月")),
              QStringLiteral("売場\n月")); // the default is replaced too
    // "Stray" belongs to no section, so no section name reaches it.
    EXPECT_EQ(CaptionManager->ReadText(QStringLiteral("none"), QStringLiteral("Stray"),
                                       QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(Captions, CommonTextsTakeTheLibraryTextOrTheirDefaults)
{
    // Fills MKCommCaptions from [mkcommc]: WD01 and MinToDisp come from the text, and WD07 and the
    // others keep their defaults.
    Mkcommc::LoadCommonCaptions();
    EXPECT_EQ(MKCommCaptions->WD01, QStringLiteral("Sun"));
    EXPECT_EQ(MKCommCaptions->WD07, QStringLiteral("土"));
    EXPECT_EQ(MKCommCaptions->MinToDisp, QString());
    EXPECT_EQ(MKCommCaptions->DateCaption, QStringLiteral("'今日は、'yyyy'年'm'月'd'日'"));
    EXPECT_EQ(MKCommCaptions->GetSakuseiDate,
              QStringLiteral("'作成日 'ggg' 'e'年'm'月'd'日'h'時'n'分'"));
    EXPECT_EQ(MKCommCaptions->FrmPRYotei, QStringLiteral("週間予定表"));

    MessageTexts texts;
    Mkcommc::LoadCommonMessages(texts);
    EXPECT_EQ(texts.SaveTransactionA_1, QStringLiteral("売場を保存しました。\n続けますか？"));
    EXPECT_EQ(texts.SaveTransactionA_2, QStringLiteral("変更されていません。"));
    EXPECT_EQ(texts.SaveTransaction_2, QStringLiteral("変更したデータは保存されていません。\n\n"
                                                      "変更データを保存する場合は　「はい」\n"
                                                      "変更データを破棄する場合は　「いいえ」\n"));
    // "red" does not parse as a number, so the colour keeps its default value.
    EXPECT_EQ(texts.ConfDefaultColor, 8421631); // "red" is no number

    QStringList hints{QStringLiteral("時刻"), QStringLiteral("人数"), QStringLiteral("全体"),
                      QStringLiteral("表示"), QStringLiteral("時給")};
    // Only index 1 has a key, GRIDHINT_ONESAGYO, and its <SHO> is replaced; the other hints keep
    // what the caller put in.
    Mkcommc::LoadGridHints(hints);
    EXPECT_EQ(hints.join(u','), QStringLiteral("時刻,売場ごとの人数,全体,表示,時給"));
}

TEST(CaptionsLibrary, WithoutTextsEveryFormKeepsItsDesignAndEveryTextItsDefault)
{
    // Nothing is loaded into this manager, so the form and every lookup keep their design text or
    // default.
    TCaptionManager captions;
    QWidget form;
    form.setObjectName(QStringLiteral("TestForm"));
    form.setWindowTitle(QStringLiteral("設定"));
    captions.ApplyForm(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("設定"));
    EXPECT_EQ(
        captions.ReadText(QStringLiteral("mkcommc"), QStringLiteral("WD01"), QStringLiteral("日")),
        QStringLiteral("日"));
    // GetCaption takes a component name, a panel index and a default.
    EXPECT_EQ(captions.GetCaption(QStringLiteral("Label1"), 0, QStringLiteral("d")),
              QStringLiteral("d"));
}

#include "MkcommcTest.moc"
