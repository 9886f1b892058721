/*
 * Shows one staff member's stored conditions for a day of the loaded month in a modal dialog; only
 * the remark can be edited. ShowStaffInfo sets the order: SetHito, then LoadSystem for the
 * allowance names, LoadHito to read the row into m_hito, ShowHito to fill the widgets, then exec.
 * FormCreate moves each widget's display format out of its tooltip or caption into a property, and
 * ShowHito reads it back from there. The remark is cut to 100 Shift-JIS bytes while it is typed
 * and trimmed on focus-out. The save and revert buttons are enabled by an edit and disabled again
 * by a fill or a successful save, and closing asks about an unsaved remark.
 */
#include "planning/Kdisphito.h"

#include "ui_Kdisphito.h"

#include "foundation/Confbuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Progini.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTextCursor>

#include <cmath>

namespace {

// Both hooks stay empty until Kdisphito::SetPaletteHooks sets them; PaletteHidden calls each one
// only when it is set.
std::function<void()> HidePaletteHook;
std::function<void()> RestorePaletteHook;

// The remark column holds at most this many Shift-JIS bytes.
constexpr int BikoBytes = 100;

// The labels whose format stands in their hint: the format is moved out of
// the hint at creation, so that the user never sees it as a tooltip.
const char *const FormatProperty = "kelmoraFormat";

// Returns the format FormCreate stored; a widget that was never given one yields an empty string.
QString formatOf(const QWidget *w)
{
    return w->property(FormatProperty).toString();
}

// Covers the two widget kinds that carry formats here, and leaves any other widget unchanged. The
// allowance values need it because the first of them is a line edit and the rest are labels.
void setText(QWidget *w, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
}

// A stored yyyymmdd date in the widget's format; a date that is not stored
// shows nothing rather than today.
QString dateText(const QWidget *w, const QString &yyyymmdd)
{
    const QDate date = Fjutil::YYYYMMDDToDate(yyyymmdd);
    return date.isValid() ? Era::FormatDateTime(formatOf(w), date) : QString();
}

// Hides the palette for the object's lifetime, so the restore runs on every way out of
// ShowStaffInfo, an exception included. Copying is deleted, so each hide is matched by exactly one
// restore.
class PaletteHidden {
public:
    PaletteHidden()
    {
        if (HidePaletteHook)
            HidePaletteHook();
    }
    ~PaletteHidden()
    {
        if (RestorePaletteHook)
            RestorePaletteHook();
    }
    PaletteHidden(const PaletteHidden &) = delete;
    PaletteHidden &operator=(const PaletteHidden &) = delete;
};

} // namespace

namespace Kdisphito {

std::array<TWageBand, 6> WageBands(const std::array<int, 6> &jikyuTime)
{
    // The first band that reaches the end of the day; the bands after it
    // start at 24:00 and are not in use.
    int closing = -1;
    // Only k 0 to 4 are checked, so band 6 never closes the day and its title always ends at
    // 24:00. Example: start times {0, 900, 1700, 2200, 2400, 2400} give closing 3, the fourth
    // band, because its end jikyuTime[4] is 2400.
    for (int k = 0; k <= 4 && closing < 0; ++k)
        if (jikyuTime[size_t(k + 1)] == 2400)
            closing = k;
    std::array<TWageBand, 6> bands;
    for (int k = 0; k <= 5; ++k) {
        TWageBand &band = bands[size_t(k)];
        // When no band reaches 24:00 (closing -1), all six show their rates. In the example, bands
        // 0 to 3 show rates, and bands 4 and 5 get only "時給5" and "時給6".
        band.ShowRates = closing < 0 || k <= closing;
        if (!band.ShowRates)
            band.Title = QStringLiteral("時給%1").arg(k + 1);
        else if (k == 5)
            band.Title = QStringLiteral("時給6 (%1～24:00)").arg(Fjutil::HHMMToText(jikyuTime[5]));
        else
            band.Title = QStringLiteral("時給%1 (%2～%3)")
                             .arg(k + 1)
                             .arg(Fjutil::HHMMToText(jikyuTime[size_t(k)]),
                                  Fjutil::HHMMToText(jikyuTime[size_t(k + 1)]));
    }
    return bands;
}

int WeekWorkMinutes(const std::array<TKinmuTime, 7> &userTime)
{
    int minutes = 0;
    for (const TKinmuTime &time : userTime) {
        TTimeText text;
        text.Assign(time);
        minutes += text.WorkMinutes;
    }
    return minutes;
}

// The palette's owner calls this; passing empty functions turns hiding off again.
void SetPaletteHooks(std::function<void()> hide, std::function<void()> restore)
{
    HidePaletteHook = std::move(hide);
    RestorePaletteHook = std::move(restore);
}

} // namespace Kdisphito

TKDispHitoForm::TKDispHitoForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TKDispHitoForm>()),
      m_rs(std::make_unique<TRecordSet>(Database))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TKDispHitoForm::reject);
    connect(ui->btnExec, &QPushButton::clicked, this, &TKDispHitoForm::btnExecClick);
    connect(ui->btnRollback, &QPushButton::clicked, this, &TKDispHitoForm::btnRollbackClick);
    // Runs on every change of the remark, including the changes setPlainText makes.
    connect(ui->memBiko, &QPlainTextEdit::textChanged, this, [this] {
        // ShowHito fills the memo too; without this guard, loading a record would enable the save
        // buttons.
        if (m_showing)
            return;
        // The memo takes no more than the column holds.
        const QString text = ui->memBiko->toPlainText();
        // Example: pasting text of 120 bytes keeps its first 100. The cursor goes back to where it
        // was, or to the new end when its old place lies past the cut.
        if (Sjis::ByteLength(text) > BikoBytes) {
            QTextCursor cursor = ui->memBiko->textCursor();
            const int pos = cursor.position();
            const QString cut = Fjutil::LeftBytes(text, BikoBytes);
            // Blocks textChanged while the cut text is set, so this handler does not run again
            // inside itself.
            const QSignalBlocker block(ui->memBiko);
            ui->memBiko->setPlainText(cut);
            cursor = ui->memBiko->textCursor();
            cursor.setPosition(qMin(pos, int(cut.size())));
            ui->memBiko->setTextCursor(cursor);
        }
        // Any real edit, even one that was cut back, marks the remark as changed.
        setButtons(true);
    });
    // The filter catches the memo's focus-out, which trims the remark.
    ui->memBiko->installEventFilter(this);
    FormCreate();
}

TKDispHitoForm::~TKDispHitoForm() = default;

void TKDispHitoForm::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->btnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->btnExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    // ShowHito pairs these by index with r.ShiftNo, so index 0 is the Sunday edit.
    m_shiftEdits = {ui->edtShiftSun, ui->edtShiftMon, ui->edtShiftTue, ui->edtShiftWed,
                    ui->edtShiftThu, ui->edtShiftFri, ui->edtShiftSat};
    m_bandLabels = {ui->LblJikyuTime1, ui->LblJikyuTime2, ui->LblJikyuTime3,
                    ui->LblJikyuTime4, ui->LblJikyuTime5, ui->LblJikyuTime6};
    // Rows are the wage types (0 weekday, 1 and 2 the holiday rates) and columns the six bands,
    // the same layout as r.Jikyu[t][k].
    m_rateEdits = {
        {{ui->edtJikyu1, ui->edtJikyu2, ui->edtJikyu3, ui->edtJikyu4, ui->edtJikyu5, ui->edtJikyu6},
         {ui->edtJikyuH11, ui->edtJikyuH12, ui->edtJikyuH13, ui->edtJikyuH14, ui->edtJikyuH15,
          ui->edtJikyuH16},
         {ui->edtJikyuH21, ui->edtJikyuH22, ui->edtJikyuH23, ui->edtJikyuH24, ui->edtJikyuH25,
          ui->edtJikyuH26}}};
    m_teateNames = {ui->LblKotsuHi, ui->LblTeateName1, ui->LblTeateName2, ui->LblTeateName3,
                    ui->LblTeateName4};
    m_teateValues = {ui->EditKotsuHi, ui->LblTeateValue1, ui->LblTeateValue2, ui->LblTeateValue3,
                     ui->LblTeateValue4};
    m_teatePanels = {ui->PnlTeate0, ui->PnlTeate1, ui->PnlTeate2, ui->PnlTeate3, ui->PnlTeate4};

    // These widgets carry their format in the tooltip from the form file; moving it into the
    // property also removes the tooltip.
    QList<QWidget *> formatted = {ui->LblInformation,   ui->LblKeiyakuKikan,  ui->LblKaiteibi,
                                  ui->edtSeinen,        ui->edtMenDate,       ui->lblAge,
                                  ui->LblHolidayTeate1, ui->LblHolidayTeate2, ui->EdtYukyuKin,
                                  ui->EdtYukyuLen};
    for (const auto &row : m_rateEdits)
        formatted.append(QList<QWidget *>(row.begin(), row.end()));
    formatted.append(QList<QWidget *>(m_teateValues.begin(), m_teateValues.end()));
    for (QWidget *w : formatted) {
        w->setProperty(FormatProperty, w->toolTip());
        w->setToolTip(QString());
    }
    // The name labels keep their format in the caption.
    ui->LblShoTitle->setProperty(FormatProperty, ui->LblShoTitle->text());
    // The name labels hold their format as their text, which ShowHito overwrites, so the format is
    // copied first.
    for (QLabel *name : m_teateNames)
        name->setProperty(FormatProperty, name->text());
    ui->Page->setCurrentIndex(0);
    setButtons(false);
}

void TKDispHitoForm::SetHito(int hitoNo, int day)
{
    m_hitoNo = hitoNo;
    m_day = day;
}

void TKDispHitoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->pnlTitle->setFocus();
}

void TKDispHitoForm::LoadSystem()
{
    // Without the settings the allowance rows stay hidden; the view still
    // shows everything else.
    QString error;
    // On failure m_system keeps empty allowance names, so ShowHito hides every allowance panel.
    if (!Confcomm::ReadSystem(*m_rs, m_system, error))
        qCWarning(kelmora).noquote() << error;
}

bool TKDispHitoForm::LoadHito(QString &error)
{
    // Without ConfigBuffer the member counts as not registered, and the error shows an empty date.
    const THito *version = ConfigBuffer ? ConfigBuffer->FindHito(m_day, m_hitoNo) : nullptr;
    if (!version) {
        error = QStringLiteral("スタッフ番号 %1 のスタッフは、%2 に登録されていません。")
                    .arg(m_hitoNo)
                    .arg(ConfigBuffer ? ConfigBuffer->DayToDate(m_day).toString(u"yyyy/M/d")
                                      : QString());
        return false;
    }
    TWaitCursor wait;
    // The start date of the version valid on the day is the revision key of the staff row, as
    // yyyyMMdd.
    const QString revision = version->YYYYMMDD.toString(u"yyyyMMdd");
    if (!m_rs->Open(TSqlStatement("QK_SEL_HITO", {m_hitoNo, revision}), error))
        return false;
    // Closes the record set on every return from here on, the failed reads included.
    const auto close = qScopeGuard([this] { m_rs->Close(); });
    if (!m_rs->NotXOF()) {
        error = QStringLiteral("スタッフ番号 %1 の %2 適用の雇用条件が見つかりません。")
                    .arg(m_hitoNo)
                    .arg(TConfigHitoBuffer::GetDateText(revision));
        return false;
    }
    TMHito hito;
    // Reads into a local record, so m_hito is replaced only after a complete read.
    try {
        ConfigHitoBuffer->ReadHito(*m_rs, hito);
    } catch (const Exception &e) {
        error = QStringLiteral("スタッフ番号 %1 の情報を読み込めません。\n%2")
                    .arg(m_hitoNo)
                    .arg(e.Message());
        return false;
    }
    // Notes left by the read are logged, not shown; the load still succeeds.
    const QString notes = ConfigHitoBuffer->TakeReadNotes();
    if (!notes.isEmpty())
        qCWarning(kelmora).noquote() << notes;
    m_hito = hito;
    return true;
}

void TKDispHitoForm::ShowHito()
{
    // The flag is set for the whole fill and reset by the guard even if a call throws, so the
    // remark handler ignores the changes made here.
    m_showing = true;
    const auto done = qScopeGuard([this] { m_showing = false; });
    const TMHito &r = m_hito;
    const auto format = [](const QWidget *w, const QVariantList &values) {
        return Sysutils::Format(formatOf(w), values);
    };

    ui->LblInformation->setText(
        Era::FormatDateTime(formatOf(ui->LblInformation), ConfigBuffer->DayToDate(m_day)));
    // An end date equal to OpenContractEnd marks a contract without a fixed term.
    const QString kind = r.KEIYAKU_EYMD == QLatin1String(OpenContractEnd)
                             ? QStringLiteral("期間の定めなし")
                             : QStringLiteral("期間の定めあり");
    ui->LblKeiyakuKikan->setText(
        format(ui->LblKeiyakuKikan, {kind, TConfigHitoBuffer::GetKeiyakuKikanText(r)}));
    ui->LblKaiteibi->setText(dateText(ui->LblKaiteibi, r.YYYYMMDD));

    ui->edtName->setText(r.HITO_NAME);
    ui->edtFurigana->setText(r.FURIGANA);
    // Any value other than 1 shows the second label.
    ui->edtSeibetsu->setText(r.SEIBETSU == 1 ? ui->LblSeibetsu1->text() : ui->LblSeibetsu2->text());
    ui->edtSeinen->setText(dateText(ui->edtSeinen, r.SEINEN_DATE));
    // The age as of today, whatever day the view shows.
    const QDate birth = Fjutil::YYYYMMDDToDate(r.SEINEN_DATE);
    ui->lblAge->setText(birth.isValid()
                            ? format(ui->lblAge, {Fjutil::GetAge(Clock::Today(), birth)})
                            : QString());
    ui->edtYubin->setText(r.YUBIN);
    ui->edtJusyo->setText(r.JUSYO);
    ui->edtTelNo->setText(r.TEL_NO);
    ui->edtKeitai->setText(r.KEITAI_NO);
    ui->edtFaxNo->setText(r.FAX_NO);
    ui->edtEMail->setText(r.MAIL_ADDR);
    // Any nonzero number shows the first label, and zero shows the other.
    ui->edtHaishin->setText(r.HAISHIN_NO != 0 ? ui->LblHaishin1->text() : ui->LblHaishin0->text());
    ui->edtMenDate->setText(dateText(ui->edtMenDate, r.MEN_DATE));
    ui->edtMensetsu->setText(r.MEN_TANTO);
    ui->memBiko->setPlainText(r.BIKO);
    ui->edtKanriNo->setText(r.KANRI_NO);
    ui->LblSyozoku->setText(r.SYOZOKU);
    ui->LblComment->setText(r.COMMENT);

    ui->LblShoTitle->setText(
        format(ui->LblShoTitle, {IniFileControl ? IniFileControl->ShoBunrui : QString()}));
    TMSagyo sagyo;
    ui->LblShoValue->setText(ConfigBuffer->GetSagyo(r.MYSAGYO_NO, sagyo) ? sagyo.SAGYO_NAME
                                                                         : QString());
    TMKubun kubun;
    ui->edtKubun->setText(ConfigBuffer->GetKubun(r.KUBUN_NO, kubun) ? kubun.KUBUN_NAME : QString());

    // 168 is the number of hours in a week; a larger value shows "無し" instead of hours.
    ui->edtWeekWorkHour->setText(r.WEEKWORKHOUR <= 168
                                     ? QStringLiteral("%1時間/週").arg(r.WEEKWORKHOUR)
                                     : QStringLiteral("無し"));
    ui->LblSumTime->setText(Mkcommc::MinutesToText(Kdisphito::WeekWorkMinutes(r.UserTime)));
    for (size_t d = 0; d < 7; ++d) {
        // Pattern 0 is a weekday without a pattern, not the palette's clearing entry.
        TMShift shift;
        const bool known = r.ShiftNo[d] != 0 && ConfigBuffer->GetShift(r.ShiftNo[d], shift);
        m_shiftEdits[d]->setText(known ? shift.SHIFT_NAME : QString());
    }

    const std::array<Kdisphito::TWageBand, 6> bands = Kdisphito::WageBands(r.JikyuTime);
    for (size_t k = 0; k < 6; ++k) {
        m_bandLabels[k]->setText(bands[k].Title);
        for (size_t t = 0; t < 3; ++t) {
            QLineEdit *rate = m_rateEdits[t][k];
            rate->setText(bands[k].ShowRates ? format(rate, {r.Jikyu[t][k]}) : QString());
        }
    }

    for (size_t i = 0; i < 5; ++i) {
        const QString name = m_system.TeateNames[i];
        m_teateNames[i]->setText(format(m_teateNames[i], {name}));
        // Each value is formatted with its amount and a unit caption: LblDay when the allowance is
        // paid per day, LblMonth otherwise.
        setText(
            m_teateValues[i],
            format(m_teateValues[i],
                   {r.TeateValue[i], r.TeateIsDay[i] ? ui->LblDay->text() : ui->LblMonth->text()}));
        // An allowance with no name in the settings is hidden together with its panel.
        m_teatePanels[i]->setVisible(!name.isEmpty());
    }
    ui->LblHolidayTeate1->setText(format(ui->LblHolidayTeate1, {r.HolidayTeate1}));
    ui->LblHolidayTeate2->setText(format(ui->LblHolidayTeate2, {r.HolidayTeate2}));
    // YUKYU_LEN is in hours: 7.75 gives 465 minutes, and any fraction of a minute is dropped. Here
    // the widget's format is appended as a suffix, not used as a format.
    ui->EdtYukyuLen->setText(Mkcommc::MinutesToText(int(std::trunc(r.YUKYU_LEN * 60))) +
                             formatOf(ui->EdtYukyuLen));
    ui->EdtYukyuKin->setText(format(ui->EdtYukyuKin, {r.YUKYU_KIN}));
    // A fill leaves nothing unsaved, so both buttons start disabled; revert clears the changed
    // state this way.
    setButtons(false);
}

void TKDispHitoForm::setButtons(bool enabled)
{
    ui->btnExec->setEnabled(enabled);
    ui->btnRollback->setEnabled(enabled);
}

void TKDispHitoForm::memBikoExit()
{
    const QString text = ui->memBiko->toPlainText();
    const QString cut = Fjutil::TrimSpacesAll(Fjutil::LeftBytes(text, BikoBytes));
    // When the cut and trim change nothing, the buttons keep their state.
    if (cut == text)
        return;
    // Cutting the text is no change of its own: the buttons stay as they are.
    const bool changed = ui->btnExec->isEnabled();
    ui->memBiko->setPlainText(cut);
    setButtons(changed);
}

bool TKDispHitoForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed here, so the memo still handles its own focus-out.
    if (watched == ui->memBiko && event->type() == QEvent::FocusOut)
        memBikoExit();
    return QDialog::eventFilter(watched, event);
}

bool TKDispHitoForm::SaveBiko(QString &error)
{
    // Uses the same cut and trim as focus-out, so a remark saved without leaving the memo is
    // stored the same way.
    const QString biko =
        Fjutil::TrimSpacesAll(Fjutil::LeftBytes(ui->memBiko->toPlainText(), BikoBytes));
    TSqlStatements list;
    // The row is chosen by the staff number alone, inside one transaction.
    list.append(TSqlStatement("QK_UPD_HITO_BIKO", {Dbunit::TextOrNull(biko), m_hitoNo}));
    if (!Fjutil::ExecuteSQLListTrans(list, error))
        return false;
    // The record follows what is stored, so that 元に戻す returns to it.
    m_hito.BIKO = biko;
    return true;
}

void TKDispHitoForm::btnExecClick()
{
    // Disabling first means a successful save leaves the remark counted as saved.
    setButtons(false);
    QString error;
    if (!SaveBiko(error)) {
        // The typed remark stays, and the view still asks before it closes.
        setButtons(true);
        MKCommon->ErrorMsg(error);
    }
}

void TKDispHitoForm::btnRollbackClick()
{
    setButtons(false);
    // ShowHito refills every widget from m_hito, which after a save holds the saved remark.
    ShowHito();
}

bool TKDispHitoForm::FormCloseQuery()
{
    // Taking focus off the memo fires its focus-out trim. The direct call covers a memo that did
    // not have the focus; a second call does nothing once the text is already cut.
    ui->pnlTitle->setFocus();
    memBikoExit();
    if (!ui->btnExec->isEnabled())
        return true;
    // Yes saves and closes only if the save succeeded; No closes without saving; any other answer
    // keeps the view open.
    switch (MKCommon->QueryMsgEx(ui->LblNotSaved->text(), 1)) {
    case Seams::IdYes:
        btnExecClick();
        // A failed save keeps the view open with the typed remark.
        return !ui->btnExec->isEnabled();
    case Seams::IdNo:
        return true;
    default:
        return false;
    }
}

// Esc and btnCancel end here, and QDialog sends the window's close box through reject as well.
void TKDispHitoForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void ShowStaffInfo(QWidget *owner, int hitoNo, int day)
{
    // A member who is not valid on the day opens nothing and shows no message.
    if (!ConfigBuffer || !ConfigBuffer->IsHitoValid(day, hitoNo))
        return;
    // Declared outside the try, so the palette comes back after the form is destroyed, including
    // after an error.
    const PaletteHidden hidden;
    try {
        TKDispHitoForm form(owner);
        form.SetHito(hitoNo, day);
        form.LoadSystem();
        QString error;
        if (!form.LoadHito(error)) {
            MKCommon->ErrorMsg(error);
            return;
        }
        form.ShowHito();
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
}
