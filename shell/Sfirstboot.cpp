/*
 * Runs the first-start wizard and keeps the branch name file whose presence marks that start as
 * done. RunFirstBoot shows TSFirstBootForm only while tenpo.bin is absent, and judges success by
 * whether the file exists afterwards. The form moves through four pages with ShowPage. Page 2's
 * name is trimmed by EdtDaiExit and must pass CheckTenpoName before page 3. Page 4 previews two
 * business months from the closing day and the month-base choice. Btn4NextClick writes the
 * database rows in one transaction, then the name file, then the three category captions, and only
 * then clears m_notCompleted.
 */
#include "shell/Sfirstboot.h"
#include "ui_Sfirstboot.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Progini.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>
#include <QStringDecoder>

namespace {

// Keys of the two system rows that Btn4NextClick writes: the closing-day row is updated in place,
// and the month-base row is deleted and inserted again.
constexpr int SysClosingDay = 10001;
constexpr int SysMonthBase = 10024;
const char *const MonthBaseTitle = "月度表示調整(0:しない -1:する【7月分を6/21-7/20とする】)";

} // namespace

namespace Sfirstboot {

QString TenpoFilePath(const QString &datDir)
{
    // datDir is joined without a separator, so it must already end with one.
    return datDir + QStringLiteral("tenpo.bin");
}

QString ReadTenpoName(const QString &datDir)
{
    QFile f(TenpoFilePath(datDir));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first line counts, and both LF and CRLF endings are stripped, so the CRLF that
    // WriteTenpoName appends never reaches the name.
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Written as UTF-8 here; a file from an older installation is Shift-JIS.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(line);
    // The stateless decoder reports invalid UTF-8 through hasError. Only then is the line decoded
    // again as Shift-JIS, or as Latin-1 when no Shift-JIS codec is available, so some string
    // always comes back.
    if (utf8.hasError()) {
        QStringDecoder sjis("Shift_JIS");
        name = sjis.isValid() ? sjis.decode(line) : QString::fromLatin1(line);
    }
    return name;
}

bool WriteTenpoName(const QString &datDir, const QString &name, QString &error)
{
    // The name is stored as UTF-8 followed by CRLF; on failure error is filled and false returned.
    return SafeFile::WriteAll(TenpoFilePath(datDir), name.toUtf8() + QByteArrayLiteral("\r\n"),
                              error);
}

// Checks run in order and stop at the first refusal: the file-name rules (with that check's own
// message), a clash with a .bin or .qel in dat/, a valid eight-digit date, the reserved name, and
// finally a trial create. Each refusal after the first shows messageFormat filled with the name.
bool CheckTenpoName(const QString &name, const QString &messageFormat)
{
    QString message;
    if (!Fjutil::CheckFileName(name, message)) {
        MKCommon->ErrorMsg(message);
        return false;
    }
    const auto refuse = [&] {
        MKCommon->ErrorMsg(Sysutils::Format(messageFormat, {name}));
        return false;
    };
    const QDir dat(Paths::DatDir());
    // Names compare ignoring case, as the files of the data folder do.
    const QStringList files = dat.entryList(QDir::Files | QDir::Hidden);
    // Listing the folder once and comparing ignoring case means a file Shop.BIN blocks the name
    // shop even where the file system would let both exist.
    for (const QString &ext : {QStringLiteral(".bin"), QStringLiteral(".qel")}) {
        for (const QString &f : files)
            if (f.compare(name + ext, Qt::CaseInsensitive) == 0)
                return refuse();
    }
    // A name that reads as a date would collide with that day's file.
    if (name.size() == 8) {
        // Eight digits that print back unchanged and split into a valid year, month and day are
        // refused. A leading zero fails the round trip, because the number prints without it, and
        // month 13 fails isValid; either way the name passes this check.
        bool ok = false;
        const int number = name.toInt(&ok);
        if (ok && QString::number(number) == name &&
            QDate(name.left(4).toInt(), name.mid(4, 2).toInt(), name.mid(6, 2).toInt()).isValid())
            return refuse();
    }
    if (name.compare(QStringLiteral("kelmora"), Qt::CaseInsensitive) == 0)
        return refuse();
    // The name must be usable as a file name here.
    const QString probe = dat.filePath(name + QStringLiteral(".qel"));
    QFile f(probe);
    if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return refuse();
    f.close();
    QFile::remove(probe);
    return true;
}

// Checks the name's own rules without messages and without reading dat/. That includes the byte
// limit and the trimming that the wizard's editor and EdtDaiExit apply before CheckTenpoName runs.
bool IsBranchName(const QString &name)
{
    QString message;
    return Fjutil::CheckFileName(name, message) && Sjis::ByteLength(name) <= TenpoNameBytes &&
           name.compare(QStringLiteral("kelmora"), Qt::CaseInsensitive) != 0 &&
           name == Fjutil::TrimSpaces(name);
}

void CenterInWorkArea(QWidget *form)
{
    // Falls back to the primary screen while the form has none yet; with no screen at all the form
    // stays where it is.
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // frameGeometry includes the window frame, so the whole window is centred. Example: an area
    // 1920 wide at left 0 and a frame 600 wide gives x = 660.
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2);
}

} // namespace Sfirstboot

TSFirstBootForm::TSFirstBootForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSFirstBootForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The back buttons share one handler with forward buttons 1 to 3; the lambda passes the button
    // so Btn1NextClick can tell which was pressed.
    for (QPushButton *b :
         {ui->Btn1Next, ui->Btn2Next, ui->Btn3Next, ui->Btn2Back, ui->Btn3Back, ui->Btn4Back})
        connect(b, &QPushButton::clicked, this, [this, b] { Btn1NextClick(b); });
    // close() on a visible dialog goes through reject, so every stop button meets the same
    // question.
    for (QPushButton *b : {ui->Btn1Stop, ui->Btn2Stop, ui->Btn3Stop, ui->Btn4Stop})
        connect(b, &QPushButton::clicked, this, &TSFirstBootForm::Btn1StopClick);
    connect(ui->Btn4Next, &QPushButton::clicked, this, &TSFirstBootForm::Btn4NextClick);
    connect(ui->EdtTenpo, &QLineEdit::textChanged, this, &TSFirstBootForm::EdtTenpoChange);
    connect(ui->RbtnGatudoFirstBase, &QRadioButton::clicked, this,
            &TSFirstBootForm::RbtnGatudoFirstBaseClick);
    connect(ui->RbtnGatudoLastBase, &QRadioButton::clicked, this,
            &TSFirstBootForm::RbtnGatudoFirstBaseClick);
    // The limit counts while typing, so that the name shown is the name stored.
    Confform::LimitBytes(ui->EdtTenpo, Sfirstboot::TenpoNameBytes);
    // The filter sees focus leaving the name field, so the name is trimmed on any exit, not only
    // on Next.
    ui->EdtTenpo->installEventFilter(this);
    for (QPushButton *b : {ui->Btn1Next, ui->Btn2Next, ui->Btn3Next})
        b->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    for (QPushButton *b : {ui->Btn2Back, ui->Btn3Back, ui->Btn4Back})
        b->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->Btn4Next->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    for (QPushButton *b : {ui->Btn1Stop, ui->Btn2Stop, ui->Btn3Stop, ui->Btn4Stop})
        b->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    FormCreate();
}

TSFirstBootForm::~TSFirstBootForm() = default;

void TSFirstBootForm::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    // Stays true until Btn4NextClick has written everything; while it is true, reject asks before
    // closing.
    m_notCompleted = true;
}

void TSFirstBootForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show that the program causes resets the wizard to page 1. A show sent by the window
    // system, such as on restoring, does not, so the page is kept.
    if (!event->spontaneous())
        FormShow();
}

void TSFirstBootForm::FormShow()
{
    // Index 28 is closing day 29, the one choice that Btn4NextClick names with LblShime1 instead
    // of the numbered format.
    ui->CmbShime->setCurrentIndex(28);
    ShowPage(1);
}

void TSFirstBootForm::ShowPage(int page)
{
    m_page = page;
    // Only the page numbered page is visible; a number outside 1 to 4 hides all four and sets no
    // default button.
    QWidget *pages[] = {ui->PnlPage1, ui->PnlPage2, ui->PnlPage3, ui->PnlPage4};
    for (int i = 0; i < 4; ++i)
        pages[i]->setVisible(i + 1 == page);
    // Enter goes on to the next step (on the last, it registers), whichever
    // field of the page has the focus.
    QPushButton *forward[] = {ui->Btn1Next, ui->Btn2Next, ui->Btn3Next, ui->Btn4Next};
    if (page >= 1 && page <= 4)
        forward[page - 1]->setDefault(true);
    switch (page) {
    case 2:
        ui->EdtTenpo->setFocus();
        break;
    case 3:
        ui->CmbShime->setFocus();
        break;
    case 4:
        (ui->RbtnGatudoFirstBase->isChecked() ? ui->RbtnGatudoFirstBase : ui->RbtnGatudoLastBase)
            ->setFocus();
        // Rebuilt each time page 4 shows, since the closing day chosen on page 3 may have changed.
        UpdateGatudoPreview();
        break;
    default:
        break;
    }
    // The pages differ in size, so the dialog is fitted to the visible page and centred again.
    adjustSize();
    Sfirstboot::CenterInWorkArea(this);
}

void TSFirstBootForm::Btn1NextClick(QObject *sender)
{
    if (sender == ui->Btn1Next) {
        ShowPage(2);
    } else if (sender == ui->Btn2Next) {
        EdtDaiExit(); // the name is checked as it will be stored
        // The invalid-name label's text serves as the message format; on refusal the page stays
        // and focus returns to the name.
        if (Sfirstboot::CheckTenpoName(ui->EdtTenpo->text(), ui->LblInvalidName->text()))
            ShowPage(3);
        else
            ui->EdtTenpo->setFocus();
    } else if (sender == ui->Btn3Next) {
        ShowPage(4);
    } else if (sender == ui->Btn2Back) {
        ShowPage(1);
    } else if (sender == ui->Btn3Back) {
        ShowPage(2);
    } else if (sender == ui->Btn4Back) {
        ShowPage(3);
    }
}

void TSFirstBootForm::Btn1StopClick()
{
    close();
}

void TSFirstBootForm::EdtTenpoChange()
{
    // A name of only spaces still enables Next, but EdtDaiExit trims it to empty before
    // CheckTenpoName judges it.
    ui->Btn2Next->setEnabled(!ui->EdtTenpo->text().isEmpty());
}

void TSFirstBootForm::EdtDaiExit()
{
    // maxLength is the byte limit set on the field, so cutting and trimming yields the name as
    // stored. setText runs only on a change, so an unchanged text fires no textChanged.
    const QString cut =
        Fjutil::TrimSpaces(Fjutil::LeftBytes(ui->EdtTenpo->text(), ui->EdtTenpo->maxLength()));
    if (cut != ui->EdtTenpo->text())
        ui->EdtTenpo->setText(cut);
}

bool TSFirstBootForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->EdtTenpo && event->type() == QEvent::FocusOut)
        EdtDaiExit();
    // The event is passed on, so the field still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void TSFirstBootForm::RbtnGatudoFirstBaseClick()
{
    UpdateGatudoPreview();
}

void TSFirstBootForm::UpdateGatudoPreview()
{
    const QDate now = Clock::Today();
    const QDate next = now.addMonths(1);
    // Closing day is index + 1. The base is 0 for the first radio button and -1 for the second,
    // the same values Btn4NextClick stores.
    const int closingDay = ui->CmbShime->currentIndex() + 1;
    const int base = ui->RbtnGatudoFirstBase->isChecked() ? 0 : -1;
    const QString format = QStringLiteral("ggge'年' m'月分'");
    QLabel *month[] = {ui->LblGatudo1, ui->LblGatudo2};
    QLabel *period[] = {ui->LblKikan1, ui->LblKikan2};
    // The current month and the next; only their year and month are used.
    const QDate dates[] = {now, next};
    for (int i = 0; i < 2; ++i) {
        month[i]->setText(Era::FormatDateTime(format, dates[i]));
        QDate start, end;
        int days = 0;
        Fjutil::GetClosingPeriod(dates[i].year(), dates[i].month(), closingDay, base, start, end,
                                 days);
        period[i]->setText(Fjutil::FormatPeriodText(start, end));
    }
}

void TSFirstBootForm::Btn4NextClick()
{
    const QString name = ui->EdtTenpo->text();
    const int index = ui->CmbShime->currentIndex();
    // Closing day 29 uses LblShime1's text as it stands; any other day fills LblShime2's format
    // with the day number.
    const QString shime = index + 1 == 29 ? ui->LblShime1->text()
                                          : Sysutils::Format(ui->LblShime2->text(), {index + 1});
    // Any answer but yes writes nothing and returns focus to the closing-day choice.
    if (MKCommon->QueryMsg(Sysutils::Format(ui->LblFinalConfirm->text(), {name, shime}), 1) !=
        Seams::IdYes) {
        ui->CmbShime->setFocus();
        return;
    }
    try {
        // The deletion before the insert leaves exactly one month-base row, whether or not one
        // existed.
        TSqlStatements list;
        list << TSqlStatement("QM_UPD_SYSTEM", {index + 1, SysClosingDay});
        list << TSqlStatement("QM_DEL_SYSTEM", {SysMonthBase});
        list << TSqlStatement("QM_INS_SYSTEM", {SysMonthBase, QString::fromUtf8(MonthBaseTitle),
                                                ui->RbtnGatudoFirstBase->isChecked() ? 0 : -1});
        QString error;
        // A database failure is shown and returns before the name file is written, so the first
        // start stays unfinished and the wizard stays open.
        if (!Fjutil::ExecuteSQLListTrans(list, error)) {
            MKCommon->ErrorMsg(error);
            return;
        }
        // The name file is what RunFirstBoot takes as success. A failure to write it is thrown and
        // shown, and the form stays open although the rows are already committed.
        if (!Sfirstboot::WriteTenpoName(Paths::DatDir(), name, error))
            throw Exception(error);
        // Each label's text goes both into the live ini object's field, through the member
        // pointer, and under its key in the CAPTION section.
        const struct {
            QLabel *label;
            QString TIniFileControl::*field;
            const char *key;
        } captions[] = {{ui->LblEditDaiDefault, &TIniFileControl::DaiBunrui, "DAIBUNRUI"},
                        {ui->LblEditChuDefault, &TIniFileControl::ChuBunrui, "CHUBUNRUI"},
                        {ui->LblEditShoDefault, &TIniFileControl::ShoBunrui, "SHOBUNRUI"}};
        for (const auto &c : captions) {
            IniFileControl->*c.field = c.label->text();
            IniFileControl->WriteString(QStringLiteral("CAPTION"), QString::fromLatin1(c.key),
                                        c.label->text());
        }
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return;
    }
    // Cleared only after every write succeeded; NotCompleted reports this value after exec
    // returns.
    m_notCompleted = false;
    accept();
}

bool TSFirstBootForm::FormCloseQuery()
{
    // A completed form closes without asking; otherwise closing needs a yes to LblTerminate's
    // question.
    return !m_notCompleted || MKCommon->QueryMsg(ui->LblTerminate->text(), 2) == Seams::IdYes;
}

// The close box and Esc reach this too (a dialog closes through reject), so
// the stop question is asked in this one place.
void TSFirstBootForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

bool RunFirstBoot(QWidget *owner)
{
    const QString dat = Paths::DatDir();
    // An existing name file means the first start is done, and no wizard is made.
    if (QFileInfo::exists(Sfirstboot::TenpoFilePath(dat)))
        return true;
    try {
        TSFirstBootForm form(owner);
        // The result of exec is not used. Only the file's presence afterwards decides, so a stop,
        // a close or a caught exception returns false unless the file was written.
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    return QFileInfo::exists(Sfirstboot::TenpoFilePath(dat));
}
