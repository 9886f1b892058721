/*
 * Runs the pay-slip screen. It lists staff for the business month, or for one chosen day, filtered
 * by kana tab, with each member's result state read from the database. Opening a row loads the
 * stored slip or calculates a new one into the inputs, where it can be edited, saved,
 * recalculated, committed or rolled back. Printing prints the open slip or a batch of stored
 * slips. The functions in namespace Sckyuyo pick a member's revision from the config cache by
 * date. The screen keeps its state in the m_keys and m_slip field sets and in m_version,
 * m_modified and m_recalculated, while m_updating silences the change handlers whenever code
 * writes to the inputs.
 */
#include "results/Sckyuyo.h"

#include "ui_Sckyuyo.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Redit.h"
#include "foundation/Resbitmap.h"
#include "planning/Scmonthdlg.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"
#include "results/Payyear.h"
#include "results/Prjissekim.h"
#include "results/Prkyuyobat.h"
#include "results/Scjisseki.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

namespace {

// Index of the last entry of TabTexts, the tab that lists everyone; FillStaffGrid skips the kana
// filter only for this index.
constexpr int AllTab = 11;
// Must match the entry counts of Headers and ColWidths, which FillStaffGrid indexes up to this
// count.
constexpr int ColCount = 7;

const char16_t *const TabTexts[] = {u"あ行", u"か行", u"さ行", u"た行", u"な行", u"は行",
                                    u"ま行", u"や行", u"ら行", u"わ行", u"英数", u"全部"};
// A header holding a comma is split there by MSStaffDrawCell into an upper and a lower half of the
// 36-pixel header row; a header without a comma is drawn centred over the whole cell.
const char16_t *const Headers[] = {
    u"№", u"管理番号", u"氏名", u"実,入力済状況", u"績,修正の有無", u"給,再計算", u"与,明細書状況"};
// Pixel widths, one per column, set again on each FillStaffGrid.
constexpr int ColWidths[] = {36, 140, 200, 120, 120, 120, 120};

// The inputs of amounts typed by the user and the two-digit pay date.
const char *const AmountInputs[] = {
    "SIKYUVALUE1",     "SIKYUVALUE2",      "SIKYUVALUE3",    "SIKYUVALUE4",     "SIKYUVALUE5",
    "KOJO_KENKOHOKEN", "KOJO_KOSEINENKIN", "KOJO_KOYOHOKEN", "KOJO_SYOTOKUZEI", "KOJO_JUMINZEI",
    "KOJOVALUE1",      "KOJOVALUE2",       "KOJOVALUE3",     "KOJOVALUE4",      "KOJOVALUE5"};
// Era year, month and day of the pay date; SIKYUBI_YExit also uses this list to tell the pay-date
// inputs apart from the amounts.
const char *const PayDateInputs[] = {"SIKYUBI_Y", "SIKYUBI_M", "SIKYUBI_D"};
// Seven digits cap a typed amount at 9999999, shown as 9,999,999 once the input loses focus.
constexpr int AmountDigits = 7;
constexpr int PayDateDigits = 2;

// Shown by checkPayDate when the year, month or day does not make a valid date.
const QString PayDateMessage = QStringLiteral("支給日を正しく入力してください。");
const QString StaleMessage =
    QStringLiteral("勤務実績が修正されています。給与計算を再実行してから確定してください。");
const QString CloseQuestion = QStringLiteral("変更の保存に失敗しました。保存せずに閉じますか？");

// Formats a date the way the result rows store it, so readStates can compare a row's date text
// with the target day directly.
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Color settings are held as integers and turned into QColor here; 0xFFFFFF gives white in either
// byte order, which is the plain input color used elsewhere.
QColor bgr(int value)
{
    return Fjutil::BgrToColor(value);
}

// A whole number of digits only (grouping commas dropped); nullopt otherwise.
std::optional<int> wholeNumber(const QString &text)
{
    QString t = text;
    t.remove(u',');
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

// No zero padding: the fifth of March gives "3/5".
QString monthDay(const QDate &date)
{
    return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
}

} // namespace

// ---------------------------------------------------------------------------
// Plain logic
// ---------------------------------------------------------------------------

namespace Sckyuyo {

// Returns the member's revision in effect on a date inside the cached period, or null outside it
// or for an invalid date. FindHito takes a 1-based day index, so PeriodStart is day 1 and the day
// after is day 2.
const THito *VersionOn(const TConfigBuffer &cache, int hitoNo, const QDate &date)
{
    if (!date.isValid() || date < cache.PeriodStart || date > cache.PeriodEnd)
        return nullptr;
    const THito *v = cache.FindHito(int(cache.PeriodStart.daysTo(date)) + 1, hitoNo);
    // Before the first revision the cache keeps a blank stand-in dated at it.
    return v && v->YYYYMMDD <= date ? v : nullptr;
}

// Chooses the revision a list row uses. The period is scanned day by day for the first valid
// revision whose monthly flag matches the rhythm shown. A monthly list uses that revision. A daily
// list uses it only to decide that the member belongs, then returns whatever revision is in effect
// on the target day, which can be null.
const THito *ListVersion(const TConfigBuffer &cache, int hitoNo, bool monthly, const QDate &target)
{
    const THito *found = nullptr;
    for (QDate d = cache.PeriodStart; d.isValid() && d <= cache.PeriodEnd && !found;
         d = d.addDays(1)) {
        const THito *v = VersionOn(cache, hitoNo, d);
        if (v && v->VALID && (v->TSUKIBARAI != 0) == monthly)
            found = v;
    }
    if (!found || monthly)
        return found;
    return VersionOn(cache, hitoNo, target);
}

// The returned closure holds the cache by reference, so the cache must outlive it. On a day
// without a revision it yields a staff entry with Valid false; when the kubun is not found,
// Koyokeitai stays empty.
Kyuyostore::TStaffOfDay StaffOfDay(const TConfigBuffer &cache, int hitoNo)
{
    return [&cache, hitoNo](const QDate &date) {
        Kyuyostore::TSlipStaff staff;
        const THito *v = VersionOn(cache, hitoNo, date);
        if (!v)
            return staff;
        staff.Valid = true;
        staff.Monthly = v->TSUKIBARAI != 0;
        staff.Furigana = v->FURIGANA;
        TMKubun kubun;
        if (cache.GetKubun(v->KUBUN_NO, kubun))
            staff.Koyokeitai = kubun.KUBUN_NAME;
        return staff;
    };
}

namespace {

// Collects one state per member from the rows of the statement. The first kept row of a member
// sets the flags and dates, and every kept row overwrites LastDate, so rows returned in date order
// leave the latest day there. A failed open returns false with the error text.
[[nodiscard]] bool readStates(const TConfigBuffer &cache, bool monthly, const QDate &target,
                const TSqlStatement &sql, std::map<int, TStaffState> &states, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(sql, error))
        return false;
    // The columns in the order both statements select them.
    enum { hitoCol, dateCol, flagCol, flagDateCol, jissekiCol, needCol };
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int hitoNo = rs.Value(hitoCol).toInt();
        const QString date = rs.Value(dateCol).toString();
        const THito *v = VersionOn(cache, hitoNo, Fjutil::YYYYMMDDToDate(date));
        // Only the rows of days paid in the rhythm shown belong to the slip.
        if (!v || (v->TSUKIBARAI != 0) != monthly || (!monthly && date != dayText(target)))
            continue;
        TStaffState &s = states[hitoNo];
        if (s.Jflag.isEmpty()) {
            s.Jflag = rs.Value(flagCol).toString();
            s.JflagDate = rs.Value(flagDateCol).toString();
            s.JissekiDate = rs.Value(jissekiCol).toString();
            s.NeedSaikeisan = rs.Value(needCol).toString();
        }
        s.LastDate = date;
    }
    return true;
}

} // namespace

// The map is cleared first, so a failure leaves it empty. A monthly list reads the whole cached
// period and a daily list reads only the target day. A negative hitoNo reads every member, and any
// other value reads that member alone.
bool ReadStaffStates(const TConfigBuffer &cache, bool monthly, const QDate &target,
                     std::map<int, TStaffState> &states, QString &error, int hitoNo)
{
    states.clear();
    const QString first = dayText(monthly ? cache.PeriodStart : target);
    const QString last = dayText(monthly ? cache.PeriodEnd : target);
    return readStates(cache, monthly, target,
                      hitoNo < 0 ? TSqlStatement("KYU_SEL_STATES", {first, last})
                                 : TSqlStatement("KYU_SEL_HITO_STATES", {hitoNo, first, last}),
                      states, error);
}

// Turns the raw cells of a row into display text. The cells are in the order FillStaffGrid stores
// them: member number, flag, blank, last result day, day the results were changed, recalculation
// flag and state day. Columns 4 and 6 hold day numbers, where 0 means none. A missing cell reads
// as empty.
QString StateText(int col, const QStringList &cells, bool monthly)
{
    const auto cell = [&](int c) { return c < cells.size() ? cells.at(c) : QString(); };
    switch (col) {
    case 3: {
        const QDate date = Fjutil::YYYYMMDDToDate(cell(3));
        // A last day of the fifth of March gives "3/5 まで入力済" in the monthly list and "3/5 入力済" in
        // the daily one.
        if (cell(3).isEmpty() || !date.isValid())
            return QString();
        return monthDay(date) +
               (monthly ? QStringLiteral(" まで入力済") : QStringLiteral(" 入力済"));
    }
    case 4: {
        const int day = cell(4).toInt();
        return day != 0 ? monthDay(Clock::FromDayNumber(day)) + QStringLiteral(" に修正")
                        : QString();
    }
    case 5:
        return cell(5).toInt() != 0 ? QStringLiteral("必要あり") : QString();
    case 6: {
        const int day = cell(6).toInt();
        const int jflag = cell(1).toInt();
        if (day == 0)
            return QString();
        // The committed bit is tested before the calculated bit, so a slip carrying both shows as
        // committed.
        if (jflag & JissekiFlag::Committed)
            return monthDay(Clock::FromDayNumber(day)) + QStringLiteral(" に確定済");
        if (jflag & JissekiFlag::Calculated)
            return monthDay(Clock::FromDayNumber(day)) + QStringLiteral(" に計算済");
        return QString();
    }
    default:
        return QString();
    }
}

// Uses the same range as ReadStaffStates: the whole cached period when monthly, the single target
// day when daily. The business year and month are always the cache's.
Kyuyostore::TSlipPeriod SlipPeriod(const TConfigBuffer &cache, bool monthly, const QDate &target)
{
    Kyuyostore::TSlipPeriod p;
    p.Monthly = monthly;
    p.First = monthly ? cache.PeriodStart : target;
    p.Last = monthly ? cache.PeriodEnd : target;
    p.BusinessYear = cache.Year;
    p.BusinessMonth = cache.Month;
    return p;
}

} // namespace Sckyuyo

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

TFrmKyuyo::TFrmKyuyo(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::TFrmKyuyo>())
{
    ui->setupUi(this);
    // The busy state is passed to the results screen through its global, and nothing happens while
    // that global is null.
    m_setBusy = [](bool busy) {
        if (FrmJisseki)
            FrmJisseki->SetBusy(busy);
    };
    for (const char16_t *text : TabTexts)
        ui->TabFuri->addTab(QString::fromUtf16(text));
    ui->TabFuri->setExpanding(false);
    ui->TabFuri->setDrawBase(false);
    ui->TabFuri->setUsesScrollButtons(false);
    ui->TabFuri->setCurrentIndex(AllTab);
    m_dayButtons = {ui->SbDate00, ui->SbDate01, ui->SbDate02, ui->SbDate03,
                    ui->SbDate04, ui->SbDate05, ui->SbDate06};
    // The tag is the weekday index, 0 for Monday through 6 for Sunday; SbDate00Click reads it into
    // m_day, and ShowDateButtons compares it with m_day.
    for (int i = 0; i < 7; ++i) {
        m_dayButtons[i]->setProperty("tag", i);
        connect(m_dayButtons[i], &QAbstractButton::clicked, this,
                [this, i] { SbDate00Click(m_dayButtons[i]); });
    }
    // Each radio button reacts only when it turns on, so switching between them calls RBMonthClick
    // once and not twice.
    connect(ui->RBMonth, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBMonthClick();
    });
    connect(ui->RBDay, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBMonthClick();
    });
    connect(ui->TabFuri, &QTabBar::currentChanged, this, [this](int tab) { TabFuriChange(tab); });
    connect(ui->MSStaff, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                MSStaffDrawCell(sender, painter, col, row, rect, int(state));
            });
    connect(ui->MSStaff, &TStringGrid::OnDblClick, this,
            [this](TStringGrid *) { SpbSelectClick(); });
    // Every handler is wrapped so that an Exception, such as one from TextToDate, ends as an error
    // message instead of escaping the slot.
    const std::pair<QAbstractButton *, void (TFrmKyuyo::*)()> buttons[] = {
        {ui->SpbSelect, &TFrmKyuyo::SpbSelectClick},
        {ui->SbDatePrev, &TFrmKyuyo::SbDatePrevClick},
        {ui->SbDateNext, &TFrmKyuyo::SbDateNextClick},
        {ui->SpbDaySelect, &TFrmKyuyo::SpbDaySelectClick},
        {ui->SpbPrint, &TFrmKyuyo::SpbPrintClick},
        {ui->SpbCancel, &TFrmKyuyo::SpbCancelClick},
        {ui->SpbSave, &TFrmKyuyo::SpbSaveClick},
        {ui->SpbRecalc, &TFrmKyuyo::SpbRecalcClick},
        {ui->SpbCommit, &TFrmKyuyo::SpbCommitClick},
        {ui->SpbRollback, &TFrmKyuyo::SpbRollbackClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, [this, h = handler] {
            try {
                (this->*h)();
            } catch (const Exception &e) {
                if (MKCommon)
                    MKCommon->ErrorMsg(e.Message());
            }
        });
    // Numeric and name inputs are wired before FormCreate builds the field sets that their change
    // handlers look up.
    connectInputs();
    FormCreate();
}

TFrmKyuyo::~TFrmKyuyo()
{
    FormDestroy();
}

void TFrmKyuyo::FormDestroy()
{
    // The results area reaches the tab through the global; it must not
    // outlive the form.
    if (FrmKyuyo == this)
        FrmKyuyo = nullptr;
}

void TFrmKyuyo::connectInputs()
{
    // Numeric inputs are marked by disabling the input method, which is the mark isNumeric reads
    // later. Their change handler writes integers into the slip. An input missing from the form is
    // skipped.
    const auto numeric = [this](const char *name, int digits) {
        QLineEdit *edit = input(QLatin1StringView(name));
        if (!edit)
            return;
        // A limit by validator, not by length: the program shows 1,234,567.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { SIKYUVALUE1Change(edit); });
        m_inputs << edit;
    };
    for (const char *name : PayDateInputs)
        numeric(name, PayDateDigits);
    for (const char *name : AmountInputs)
        numeric(name, AmountDigits);
    // The five pairs of item-name inputs take free text through the input method; their change
    // handler stores the text as typed.
    for (int i = 1; i <= 5; ++i)
        for (const char *prefix : {"SIKYUNAME", "KOJONAME"}) {
            QLineEdit *edit = input(QLatin1StringView(prefix) + QString::number(i));
            edit->setAttribute(Qt::WA_InputMethodEnabled, true);
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { SIKYUNAME1Change(edit); });
            m_inputs << edit;
        }
    // Every registered input goes through eventFilter for focus colouring, comma handling and
    // Enter.
    for (QLineEdit *edit : std::as_const(m_inputs))
        edit->installEventFilter(this);
}

void TFrmKyuyo::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    // Clears the modified and recalculated flags and selects week 0, day 0 until BuildDateTable
    // places the calendar.
    m_updating = m_modified = m_recalculated = false;
    m_week = m_day = 0;
    TMoreStringGrid *grid = ui->MSStaff;
    grid->setFont(ui->LblDummy->font());
    grid->SetColCount(ColCount);
    // One header row and one body row to begin with; FillStaffGrid clears the grid and adds a row
    // for each member listed.
    grid->SetRowCount(2);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(18);
    grid->SetOptions(TStringGrid::RowSelect);
    grid->SetScrollBars(TStringGrid::ScrollBoth);
    // Cells are drawn only by MSStaffDrawCell through the OnDrawCell connection made in the
    // constructor.
    grid->SetDefaultDrawing(false);
    grid->FullCustomDrawing = true;
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->SpbSave, "SAVE"},
        {ui->SpbCancel, "BTN_CLOSEDETAIL"},
        {ui->SbDatePrev, "LEFT"},
        {ui->SbDateNext, "RIGHT"},
        {ui->SpbRecalc, "BTN_CALCRECALC"},
        {ui->SpbSelect, "BTN_CALCSELECT"},
        {ui->SpbCommit, "BTN_CALCCOMMIT"},
        {ui->SpbRollback, "BTN_CALCROLLBK"}};
    for (const auto &[button, glyph] : glyphs)
        button->setIcon(Resbitmap::GlyphIcon(QLatin1StringView(glyph)));
    BuildFieldSets();
}

// Field names match the object names of the screen's widgets, which is how ValuesToScreen and
// ScreenToValues find each field's label or input.
void TFrmKyuyo::BuildFieldSets()
{
    Kyuyoclass::BuildResultKeySet(m_keys);
    Kyuyoclass::BuildSlipSet(m_slip);
}

// Starts with the slip panels disabled and cleared. RBMonthClick fills the list, then the calendar
// is built and a day button is pressed, which refills the list again in daily mode.
void TFrmKyuyo::FormShow()
{
    showPayEra(ConfigBuffer ? ConfigBuffer->PayDate : QDate());
    EnableControls(ui->PnlMainTop, false);
    EnableControls(ui->ScbMain, false);
    EnableControls(ui->PnlDummy, false);
    RBMonthClick();
    BuildDateTable();
    ShowDateButtons();
}

void TFrmKyuyo::setBusy(bool busy)
{
    if (m_setBusy)
        m_setBusy(busy);
}

bool TFrmKyuyo::Monthly() const
{
    return ui->RBMonth->isChecked();
}

// Whether a slip is open is read from the close button's enabled state, so no separate flag is
// kept.
bool TFrmKyuyo::SlipOpen() const
{
    return ui->SpbCancel->isEnabled();
}

QLineEdit *TFrmKyuyo::input(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

bool TFrmKyuyo::isNumeric(const QLineEdit *edit) const
{
    return !edit->testAttribute(Qt::WA_InputMethodEnabled);
}

void TFrmKyuyo::setInputColor(QLineEdit *edit, int color)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, bgr(color));
    edit->setPalette(pal);
}

// ----- panels ---------------------------------------------------------------

void TFrmKyuyo::EnableControls(QWidget *panel, bool enable)
{
    m_updating = true;
    QWidget *owner = panel;
    if (auto *scroll = qobject_cast<QScrollArea *>(panel))
        owner = scroll->widget();
    const QList<QWidget *> children = owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        // Children with a non-zero tag property are the ones holding slip values; they are cleared
        // when the panel is disabled.
        const bool tagged = w->property("tag").toInt() != 0;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            setInputColor(edit, enable ? 0xFFFFFF : ColorSettings.DisabledColor);
            edit->setEnabled(enable);
            if (!enable && tagged)
                edit->clear();
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setEnabled(enable);
            if (!enable && tagged)
                label->clear();
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<TStringGrid *>(w) ||
                   qobject_cast<QTabBar *>(w)) {
            w->setEnabled(enable);
        }
    }
    // A tab bar has no children of these kinds, so it is switched on or off itself.
    if (qobject_cast<QTabBar *>(panel))
        panel->setEnabled(enable);
    m_updating = false;
}

// ----- the list -------------------------------------------------------------

void TFrmKyuyo::RBMonthClick()
{
    // The day panel is shown and enabled only for the daily list. The open button is enabled
    // first, and FillStaffGrid then settles it from the rows it lists.
    const bool daily = ui->RBDay->isChecked();
    ui->PnlDummy->setEnabled(daily);
    EnableControls(ui->PnlDummy, daily);
    ui->PnlDummy->setVisible(daily);
    ui->SpbSelect->setEnabled(true);
    FillStaffGrid();
}

void TFrmKyuyo::TabFuriChange(int)
{
    FillStaffGrid();
}

// Returns an invalid date with no cache, and also for a daily list whose calendar cell is empty.
QDate TFrmKyuyo::GetTargetDate() const
{
    if (!ConfigBuffer)
        return QDate();
    if (Monthly())
        return ConfigBuffer->PeriodStart;
    return m_dates[size_t(m_week * 7 + m_day)];
}

void TFrmKyuyo::FillStaffGrid()
{
    TMoreStringGrid *grid = ui->MSStaff;
    // The member number in column 0 of the current row is remembered so that the same member is
    // selected again after the refill.
    const QString remembered = grid->Row() >= 1 ? grid->Cells(0, grid->Row()) : QString();
    for (int c = 0; c < ColCount; ++c) {
        grid->SetColWidths(c, ColWidths[c]);
        grid->SetCells(c, 0, QString::fromUtf16(Headers[c]));
    }
    grid->SetRowHeights(0, 36);
    grid->BeginUpdate();
    grid->GridClear();
    m_listed = 0;
    QString stateError;
    bool statesRead = true;
    if (ConfigBuffer) {
        const bool monthly = Monthly();
        const QDate target = GetTargetDate();
        std::map<int, Sckyuyo::TStaffState> states;
        if (!Sckyuyo::ReadStaffStates(*ConfigBuffer, monthly, target, states, stateError)) {
            // The rows stay without states and cannot be opened; the user is
            // told once the grid is drawn again.
            qCWarning(kelmora) << stateError;
            statesRead = false;
            states.clear();
        }
        const int tab = ui->TabFuri->currentIndex();
        // The cells keep raw values: the member number, flag, last day, change day, recalculation
        // flag and state day. CellText turns these into display text at draw time, and column 0 is
        // shown as the row number.
        for (const int hitoNo : std::as_const(ConfigBuffer->HitoList)) {
            const THito *v = Sckyuyo::ListVersion(*ConfigBuffer, hitoNo, monthly, target);
            if (!v)
                continue;
            if (tab != AllTab && !Fjutil::IsKanaRow(tab, v->FURIGANA))
                continue;
            grid->IncRow();
            const int row = grid->RowCount() - 1;
            ++m_listed;
            const auto found = states.find(hitoNo);
            const Sckyuyo::TStaffState s =
                found != states.end() ? found->second : Sckyuyo::TStaffState{};
            grid->SetRowTexts(row, {QString::number(hitoNo), s.Jflag, QString(), s.LastDate,
                                    s.JissekiDate, s.NeedSaikeisan, s.JflagDate});
        }
    }
    for (int r = 1; r < grid->RowCount(); ++r)
        if (!remembered.isEmpty() && grid->Cells(0, r) == remembered) {
            grid->FocusCell(0, r);
            break;
        }
    // A month without staff has nothing to open.
    ui->SpbSelect->setEnabled(m_listed > 0 && !SlipOpen());
    grid->EndUpdate();
    grid->viewport()->update();
    if (!statesRead)
        MKCommon->ErrorMsg(stateError);
}

// Rereads only one member's state after a save. A read failure is logged, leaves that row's state
// cells empty and is reported after the row is redrawn. Members not in the list are ignored.
void TFrmKyuyo::refreshGridRow(int hitoNo)
{
    TMoreStringGrid *grid = ui->MSStaff;
    for (int r = 1; r <= m_listed && r < grid->RowCount(); ++r) {
        if (grid->Cells(0, r).toInt() != hitoNo)
            continue;
        std::map<int, Sckyuyo::TStaffState> states;
        QString error;
        Sckyuyo::TStaffState s;
        const bool read = Sckyuyo::ReadStaffStates(*ConfigBuffer, Monthly(), GetTargetDate(),
                                                   states, error, hitoNo);
        if (read) {
            const auto found = states.find(hitoNo);
            if (found != states.end())
                s = found->second;
        } else {
            qCWarning(kelmora) << error;
        }
        grid->SetRowTexts(r, {QString::number(hitoNo), s.Jflag, QString(), s.LastDate,
                              s.JissekiDate, s.NeedSaikeisan, s.JflagDate});
        grid->InvalidateRow(r);
        if (!read)
            MKCommon->ErrorMsg(error);
        return;
    }
}

// Returns empty text for the header, for rows past m_listed and when there is no cache. Column 0
// shows the row number while the cell itself holds the member number. Columns 1 and 2 come from
// the member's revision, and the rest come from StateText.
QString TFrmKyuyo::CellText(int col, int row) const
{
    const TMoreStringGrid *grid = ui->MSStaff;
    if (row < 1 || row > m_listed || !ConfigBuffer)
        return QString();
    if (col == 0)
        return QString::number(row);
    if (col <= 2) {
        const THito *v = Sckyuyo::ListVersion(*ConfigBuffer, grid->Cells(0, row).toInt(), Monthly(),
                                              GetTargetDate());
        if (!v)
            return QString();
        return col == 1 ? v->KANRI_NO : v->HITO_NAME;
    }
    return Sckyuyo::StateText(col, grid->RowTexts(row), Monthly());
}

void TFrmKyuyo::MSStaffDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                const QRect &rect, int)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const QColor black(Qt::black);
    if (row == 0) {
        painter->fillRect(rect, bgr(ColorSettings.FixedColor));
        painter->setPen(black);
        const QStringList parts = grid->Cells(col, 0).split(u',');
        if (parts.size() < 2) {
            grid->DrawCC(rect, parts.value(0));
            grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::SolidLine);
            return;
        }
        // With the 36-pixel header row, each half is 18 pixels high.
        const int half = rect.height() / 2;
        const QRect top(rect.left(), rect.top(), rect.width(), half);
        const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        // The first parts of columns 3-4 and 5-6 read as one word over both.
        if (col % 2)
            grid->DrawRC(top.adjusted(0, 0, -1, 0), parts.at(0));
        else
            grid->DrawLC(top.adjusted(1, 0, 0, 0), parts.at(0));
        grid->DrawCC(bottom, parts.at(1));
        grid->LineH(rect, half, 1, black);
        if (col % 2)
            grid->LineRBHH(rect, 1, black, Qt::SolidLine, Qt::SolidLine);
        else
            grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::SolidLine);
        return;
    }
    QColor back;
    // The background is chosen in this order: grey for a disabled grid, the focus color for the
    // current row, then alternating colors. Rows past m_listed never get the focus color.
    if (!grid->isEnabled())
        back = bgr(ColorSettings.DisabledColor);
    else if (row == grid->Row() && row <= m_listed)
        back = bgr(ColorSettings.FocusedColor);
    else
        back = bgr(row % 2 ? ColorSettings.OddRowColor : ColorSettings.InputColor);
    painter->fillRect(rect, back);
    painter->setPen(black);
    const QRect area = rect.adjusted(4, 0, -4, 0);
    if (col == 0)
        grid->DrawRC(area, CellText(col, row));
    else
        grid->DrawLC(area, CellText(col, row));
    grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::SolidLine);
    grid->Blt();
}

// ----- the day buttons ------------------------------------------------------

void TFrmKyuyo::BuildDateTable()
{
    m_week = m_day = 0;
    m_dates.fill(QDate());
    if (!ConfigBuffer || !ConfigBuffer->PeriodStart.isValid())
        return;
    const QDate today = Clock::Today();
    int position = ConfigBuffer->PeriodStart.dayOfWeek(); // Monday 1 ... Sunday 7
    for (QDate d = ConfigBuffer->PeriodStart; d <= ConfigBuffer->PeriodEnd && position <= 49;
         d = d.addDays(1), ++position) {
        m_dates[size_t(position - 1)] = d;
        // Only the day of the month is compared, so if two days of the period share today's day
        // number the later one is selected. With no match, week 0 and day 0 stay selected.
        if (d.day() == today.day()) {
            m_week = (position - 1) / 7;
            m_day = d.dayOfWeek() - 1;
        }
    }
}

// Hides the buttons of empty cells and labels the rest with the day and weekday, coloured by the
// cache's day color.
void TFrmKyuyo::ShowDateButtons()
{
    QAbstractButton *pressed = nullptr;
    QAbstractButton *firstShown = nullptr;
    QAbstractButton *lastShown = nullptr;
    for (int i = 0; i < 7; ++i) {
        QAbstractButton *button = m_dayButtons[i];
        const QDate date = m_dates[size_t(m_week * 7 + i)];
        button->setVisible(date.isValid());
        if (!date.isValid())
            continue;
        button->setText(Era::FormatDateTime(QStringLiteral("d'日('aaa')'"), date));
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText,
                     bgr(ConfigBuffer->GetDayColor(ConfigBuffer->DateToDay(date))));
        button->setPalette(pal);
        if (!firstShown)
            firstShown = button;
        lastShown = button;
        if (i == m_day)
            pressed = button;
    }
    // When the button for m_day is hidden in a partial week, the nearest shown end is pressed. A
    // Sunday (6) asked for in a last week ending on Thursday gets the last button, and a Monday
    // asked for in a first week starting on Wednesday gets the first.
    if (!pressed && firstShown) {
        const int lastTag = lastShown->property("tag").toInt();
        pressed = lastTag < m_day ? lastShown : firstShown;
    }
    if (pressed) {
        pressed->setChecked(true);
        SbDate00Click(pressed);
    }
    ui->SbDatePrev->setVisible(m_week > 0);
    // Week 0 always offers the next button; later weeks offer it only while the following week's
    // Monday cell holds a date.
    ui->SbDateNext->setVisible(m_week == 0 ||
                               (m_week < 6 && m_dates[size_t((m_week + 1) * 7)].isValid()));
}

void TFrmKyuyo::SbDatePrevClick()
{
    if (m_week <= 0)
        return;
    --m_week;
    // Going back selects Sunday of the earlier week, and going forward selects Monday;
    // ShowDateButtons moves that choice to a shown day if needed.
    m_day = 6;
    ShowDateButtons();
}

void TFrmKyuyo::SbDateNextClick()
{
    if (m_week >= 6)
        return;
    ++m_week;
    m_day = 0;
    ShowDateButtons();
}

// Marks the pressed button as the only checked one and shows it in bold. Only the daily list
// depends on the day, so only it is refilled.
void TFrmKyuyo::SbDate00Click(QAbstractButton *button)
{
    m_day = button->property("tag").toInt();
    for (QAbstractButton *b : std::as_const(m_dayButtons)) {
        QFont f = b->font();
        f.setBold(b == button);
        b->setFont(f);
        b->setChecked(b == button);
    }
    if (!Monthly())
        FillStaffGrid();
}

// Once the dialog is accepted, the calendar, the list and the era label are all rebuilt from the
// cache, and any message the cache has pending is then shown.
void TFrmKyuyo::SpbDaySelectClick()
{
    if (!ConfigBuffer)
        return;
    QDateTime date(ConfigBuffer->PeriodStart, QTime());
    if (!ShowMonthDialog(this, date, false))
        return;
    BuildDateTable();
    ShowDateButtons();
    FillStaffGrid();
    showPayEra(ConfigBuffer->PayDate);
    ConfigBuffer->ShowPendingMessage();
}

// ----- values and screen ----------------------------------------------------

QDate TFrmKyuyo::TextToDate(const QString &text)
{
    const QDate date =
        text.size() == 8 ? QDate::fromString(text, QStringLiteral("yyyyMMdd")) : QDate();
    if (!date.isValid())
        throw Exception(QStringLiteral("'%1' は正しい日付ではありません。").arg(text));
    return date;
}

// Works on a copy, so the text passed in is left as it was; the match ignores case.
QString TFrmKyuyo::ReplaceText(const QString &text, const QString &oldText, const QString &newText)
{
    QString out = text;
    return out.replace(oldText, newText, Qt::CaseInsensitive);
}

// m_eraBase is the Gregorian year minus the era year. If Era::Year gives 12 for a date in 2030,
// the base is 2018, and an era year of 12 typed into SIKYUBI_Y reads back as 2030.
void TFrmKyuyo::showPayEra(const QDate &payDate)
{
    if (!payDate.isValid())
        return;
    m_eraBase = payDate.year() - Era::Year(payDate);
    ui->LblSikyubi->setText(QStringLiteral("支給日　") + Era::Name(payDate));
}

// Builds the date from the three pay-date inputs, using the current era base. An empty or zero
// year gives an invalid date, and so does a month or day the QDate constructor rejects.
QDate TFrmKyuyo::shownPayDate() const
{
    const auto number = [this](const char *name) {
        return wholeNumber(input(QLatin1StringView(name))->text()).value_or(0);
    };
    const int year = number("SIKYUBI_Y");
    if (year < 1)
        return QDate();
    return QDate(m_eraBase + year, number("SIKYUBI_M"), number("SIKYUBI_D"));
}

// With labelsOnly set, only labels are rewritten, such as totals after a keystroke, so the text
// being typed is left alone. A full pass first picks the era from the stored pay date, falling
// back to the last day of the stored year and then to today, so that the year is shown in the
// right era.
void TFrmKyuyo::ValuesToScreen(bool labelsOnly)
{
    if (!labelsOnly) {
        const auto stored = [this](const char *name) {
            return m_slip.Find(QLatin1StringView(name))->AsInt();
        };
        QDate pay = Payyear::PayDate(stored("SIKYUBI_Y"), stored("SIKYUBI_M"), stored("SIKYUBI_D"));
        if (!pay.isValid())
            pay = stored("SIKYUBI_Y") > 0
                      ? QDate(Payyear::GregorianYear(stored("SIKYUBI_Y")), 12, 31)
                      : Clock::Today();
        showPayEra(pay);
    }
    for (int i = 0; i < m_keys.Count(); ++i) {
        const TNamedField *f = m_keys.Item(i);
        QWidget *w = findChild<QWidget *>(f->Name);
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(f->AsString());
        else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !labelsOnly)
            edit->setText(f->AsString());
    }
    for (int i = 0; i < m_slip.Count(); ++i) {
        const TNamedField *f = m_slip.Item(i);
        QWidget *w = findChild<QWidget *>(f->Name);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (labelsOnly)
                continue;
            if (f->Name == u"SIKYUBI_Y") {
                // The stored count of years is shown as the year of the era.
                const int year = Payyear::GregorianYear(f->AsInt()) - m_eraBase;
                edit->setText(f->AsInt() != 0 ? QString::number(year) : QString());
            } else if (f->Type == TNamedField::Text) {
                if (!f->AsString().isEmpty())
                    edit->setText(f->AsString());
            } else if (f->Type == TNamedField::Decimal) {
                edit->setText(f->AsString());
            } else {
                edit->setText(f->DisplayText());
            }
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setText(f->Type == TNamedField::Integer ? f->DisplayText() : f->AsString());
        }
    }
}

// Reverses ValuesToScreen: commas are removed from integer fields, and the shown era year goes
// back to the stored year through m_eraBase. A year that is not a number is stored as 0.
void TFrmKyuyo::ScreenToValues()
{
    for (int i = 0; i < m_keys.Count(); ++i) {
        TNamedField *f = m_keys.Item(i);
        QWidget *w = findChild<QWidget *>(f->Name);
        if (auto *label = qobject_cast<QLabel *>(w))
            f->SetText(label->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            f->SetText(edit->text());
    }
    for (int i = 0; i < m_slip.Count(); ++i) {
        TNamedField *f = m_slip.Item(i);
        QWidget *w = findChild<QWidget *>(f->Name);
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            text = edit->text();
        else
            continue;
        if (f->Type == TNamedField::Integer)
            text.remove(u',');
        if (f->Name == u"SIKYUBI_Y") {
            const std::optional<int> year = wholeNumber(text);
            f->SetInt(year ? Payyear::StoredYear(QDate(m_eraBase + *year, 1, 1)) : 0);
            continue;
        }
        f->SetText(text);
    }
}

// ----- inputs ---------------------------------------------------------------

bool TFrmKyuyo::eventFilter(QObject *watched, QEvent *event)
{
    // Only registered inputs are handled. Enter moves the focus on and is consumed, so the input
    // never receives it.
    if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && m_inputs.contains(edit)) {
        if (event->type() == QEvent::FocusIn) {
            SIKYUBI_YEnter(edit);
        } else if (event->type() == QEvent::FocusOut) {
            SIKYUBI_YExit(edit);
        } else if (event->type() == QEvent::KeyPress) {
            // Enter moves on to the next field, as the shop types a slip.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Records the input being edited, colours it and removes commas from numbers, all under m_updating
// so that no change handler fires. The text is then selected so typing replaces it.
void TFrmKyuyo::SIKYUBI_YEnter(QLineEdit *edit)
{
    m_editing = edit;
    setInputColor(edit, ColorSettings.SelectedColor);
    if (isNumeric(edit)) {
        m_updating = true;
        edit->setText(ReplaceText(edit->text(), QStringLiteral(","), QString()));
        m_updating = false;
    }
    edit->selectAll();
}

void TFrmKyuyo::SIKYUBI_YExit(QLineEdit *edit)
{
    if (m_editing != edit)
        return; // already cleaned up when the edit was ended
    m_editing = nullptr;
    if (!edit->isEnabled())
        return;
    setInputColor(edit, 0xFFFFFF);
    if (!isNumeric(edit) || edit->text().isEmpty())
        return;
    // Text that is not a number, or a zero, counts as non-positive and empties the input.
    const int n = wholeNumber(edit->text()).value_or(-1);
    if (n <= 0) {
        edit->clear(); // not guarded: the field becomes 0
        return;
    }
    if (std::find(std::begin(PayDateInputs), std::end(PayDateInputs), edit->objectName()) !=
        std::end(PayDateInputs)) {
        // The pay date shows plain digits; a date of another era shows that era.
        const QDate pay = shownPayDate();
        // When the typed year, read with the current base, falls in another era, the label
        // switches to that era and the year is written again relative to the new base, keeping the
        // same Gregorian year.
        if (pay.isValid() && pay.year() - Era::Year(pay) != m_eraBase) {
            const int gregorian = pay.year();
            showPayEra(pay);
            m_updating = true;
            input(QStringLiteral("SIKYUBI_Y"))->setText(QString::number(gregorian - m_eraBase));
            m_updating = false;
        }
        return;
    }
    m_updating = true;
    // Grouped in the Japanese locale, so 1234567 shows as "1,234,567"; m_updating keeps this
    // reformatting from being stored again.
    edit->setText(QLocale(QLocale::Japanese).toString(n));
    m_updating = false;
}

// Each keystroke in a numeric input updates its slip field, where text that is not a number counts
// as 0, then recomputes the totals and refreshes the labels. Inputs without a slip field of the
// same name are ignored.
void TFrmKyuyo::SIKYUVALUE1Change(QLineEdit *edit)
{
    if (m_updating)
        return;
    TNamedField *f = m_slip.Find(edit->objectName());
    if (!f)
        return;
    const int n = wholeNumber(edit->text()).value_or(0);
    if (f->Name == u"SIKYUBI_Y")
        f->SetInt(n > 0 ? Payyear::StoredYear(QDate(m_eraBase + n, 1, 1)) : 0);
    else
        f->SetInt(n);
    CalcTotals();
    ValuesToScreen(true);
    m_modified = true;
}

void TFrmKyuyo::SIKYUNAME1Change(QLineEdit *edit)
{
    if (m_updating)
        return;
    if (TNamedField *f = m_slip.Find(edit->objectName()))
        f->SetText(edit->text());
    m_modified = true;
}

// Runs the pending exit formatting before values are read, then moves the focus off the inputs so
// that no later exit repeats it.
void TFrmKyuyo::endEdit()
{
    if (m_editing)
        SIKYUBI_YExit(m_editing);
    ui->PnlMainTop->setFocus(Qt::OtherFocusReason);
}

// ----- calculation and storage ----------------------------------------------

bool TFrmKyuyo::CalculateSlip(const QString &key, int hitoNo)
{
    QString error;
    const Kyuyocalc::TSlipResult result =
        Kyuyocalc::CalculateSlip(*ConfigBuffer, m_keys, m_slip, key, hitoNo, m_keepPayDate, error);
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    if (!result.Calculated || !result.Version)
        return false;
    m_version = result.Version;
    m_lastCalculation = result;
    // Results of days before the member's first revision count for no slip
    // either; they are named with the days without a version.
    TRecordSet rs(Database);
    const Kyuyostore::TSlipPeriod p = period();
    if (rs.Open(TSqlStatement("KYU_SEL_HITO_STATES", {hitoNo, dayText(p.First), dayText(p.Last)}),
                error))
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QDate day = Fjutil::YYYYMMDDToDate(rs.NVLValue(QStringLiteral("YYYYMMDD")));
            if (!Sckyuyo::VersionOn(*ConfigBuffer, hitoNo, day) &&
                !m_lastCalculation.DaysWithoutVersion.contains(day))
                m_lastCalculation.DaysWithoutVersion << day;
        }
    std::sort(m_lastCalculation.DaysWithoutVersion.begin(),
              m_lastCalculation.DaysWithoutVersion.end());
    return true;
}

// Shows one message listing the days left out of the pay, one line for each kind, and shows
// nothing when both lists are empty.
void TFrmKyuyo::showLeftOutDays(const Kyuyocalc::TSlipResult &result)
{
    const auto dates = [](const QList<QDate> &list) {
        QStringList out;
        for (const QDate &d : list)
            out << monthDay(d);
        return out.join(QStringLiteral("、"));
    };
    QStringList lines;
    if (!result.DaysWithoutVersion.isEmpty())
        lines << QStringLiteral("スタッフの登録がない日：") + dates(result.DaysWithoutVersion);
    if (!result.WorkedDaysWithoutTime.isEmpty())
        lines << QStringLiteral("出勤で時刻のない日：") + dates(result.WorkedDaysWithoutTime);
    if (!lines.isEmpty())
        MKCommon->InfoMsg(QStringLiteral("次の日の勤務時間は給与計算に含まれていません。\n") +
                          lines.join(u'\n'));
}

// Days without a revision add nothing to the sums.
void TFrmKyuyo::AddDay(const Kyuyocalc::TResultDay &day, int hitoNo,
                       Kyuyocalc::TSlipSums &sums) const
{
    if (const THito *v = Sckyuyo::VersionOn(*ConfigBuffer, hitoNo, day.Date))
        Kyuyocalc::AddDay(day, *v, sums);
}

// Does nothing until a revision is known; the rounding uses the cache's pay threshold.
void TFrmKyuyo::CalcTotals()
{
    if (m_version && ConfigBuffer)
        Kyuyocalc::CalcTotals(m_slip, *m_version, ConfigBuffer->PayRoundThreshold);
}

int TFrmKyuyo::TextToDay(const QString &yyyymmdd) const
{
    return Kyuyocalc::TextToDay(*ConfigBuffer, yyyymmdd);
}

Kyuyostore::TSlipPeriod TFrmKyuyo::period() const
{
    return Sckyuyo::SlipPeriod(*ConfigBuffer, Monthly(), GetTargetDate());
}

// A six-character key (yyyyMM) means the monthly slip, and an eight-character one is a day. Only a
// Stored result opens the slip. A failure shows its error, and any other result returns false
// quietly.
bool TFrmKyuyo::LoadSavedSlip(const QString &key, int hitoNo)
{
    const bool monthly = key.size() == 6;
    const QDate target = monthly ? ConfigBuffer->PeriodStart : Fjutil::YYYYMMDDToDate(key);
    const THito *v = Sckyuyo::ListVersion(*ConfigBuffer, hitoNo, monthly, target);
    if (!v)
        return false;
    QString error;
    const Kyuyostore::TLoadResult r = Kyuyostore::LoadSavedSlip(
        m_keys, m_slip, hitoNo, Sckyuyo::SlipPeriod(*ConfigBuffer, monthly, target),
        Sckyuyo::StaffOfDay(*ConfigBuffer, hitoNo), error);
    if (r == Kyuyostore::TLoadResult::Failed)
        MKCommon->ErrorMsg(error);
    if (r != Kyuyostore::TLoadResult::Stored)
        return false;
    m_version = *v;
    return true;
}

// m_recalculated is passed along so the store can tell a freshly calculated slip from one that was
// only edited.
bool TFrmKyuyo::SaveSlip()
{
    QString error;
    const int hitoNo = currentHitoNo();
    if (!Kyuyostore::SaveSlip(m_keys, m_slip, period(), m_recalculated,
                              Sckyuyo::StaffOfDay(*ConfigBuffer, hitoNo), error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    return true;
}

bool TFrmKyuyo::SetCommitState(int hitoNo, int newJflag)
{
    QString error;
    bool ok;
    {
        TWaitCursor wait;
        ok = Kyuyostore::SetCommitState(hitoNo, newJflag, m_slip, period(),
                                        Sckyuyo::StaffOfDay(*ConfigBuffer, hitoNo), error);
    }
    if (!ok)
        MKCommon->ErrorMsg(error);
    return ok;
}

// Checks the year, then the month range, then the full date, and focuses the first wrong input
// when it is enabled. Month 2 with day 30 passes the first two checks, fails the date, and focuses
// SIKYUBI_D.
bool TFrmKyuyo::checkPayDate()
{
    const auto number = [this](const char *name) {
        return wholeNumber(input(QLatin1StringView(name))->text()).value_or(0);
    };
    const int year = number("SIKYUBI_Y");
    const int month = number("SIKYUBI_M");
    QLineEdit *wrong = nullptr;
    if (year < 1)
        wrong = input(QStringLiteral("SIKYUBI_Y"));
    else if (month < 1 || month > 12)
        wrong = input(QStringLiteral("SIKYUBI_M"));
    else if (!shownPayDate().isValid())
        wrong = input(QStringLiteral("SIKYUBI_D"));
    if (!wrong)
        return true;
    MKCommon->ErrorMsg(PayDateMessage);
    if (wrong->isEnabled())
        wrong->setFocus(Qt::OtherFocusReason);
    return false;
}

// The order matters: edits are finished, the pay date is checked, the screen is copied into the
// fields, and then the slip is saved. m_modified is cleared only when the save succeeds.
bool TFrmKyuyo::saveOpenSlip()
{
    endEdit();
    if (!checkPayDate())
        return false;
    ScreenToValues();
    if (!SaveSlip())
        return false;
    m_modified = false;
    return true;
}

int TFrmKyuyo::currentHitoNo() const
{
    // The member of the open slip, as its key set holds it.
    return m_keys.Find(QStringLiteral("HITO_NO"))->AsInt();
}

// Read from the grid's current row, not from the slip's key set.
int TFrmKyuyo::currentJflag() const
{
    return ui->MSStaff->Cells(1, ui->MSStaff->Row()).toInt();
}

// ----- the slip -------------------------------------------------------------

void TFrmKyuyo::disableDeductions()
{
    if (!m_version)
        return;
    const std::pair<bool, const char *> flags[] = {{m_version->KenkoHoken, "KOJO_KENKOHOKEN"},
                                                   {m_version->KoseiNenkin, "KOJO_KOSEINENKIN"},
                                                   {m_version->KoyoHoken, "KOJO_KOYOHOKEN"},
                                                   {m_version->SyotokuZei, "KOJO_SYOTOKUZEI"},
                                                   {m_version->JuminZei, "KOJO_JUMINZEI"}};
    for (const auto &[on, name] : flags) {
        if (on)
            continue;
        QLineEdit *edit = input(QLatin1StringView(name));
        edit->setEnabled(false);
        setInputColor(edit, ColorSettings.DisabledColor);
    }
}

void TFrmKyuyo::SpbSelectClick()
{
    TMoreStringGrid *grid = ui->MSStaff;
    const int row = grid->Row();
    // A row opens only if it has a last result day and a numeric flag; a member without a state
    // row has an empty flag and is skipped.
    if (row < 1 || row > m_listed || grid->Cells(3, row).isEmpty())
        return;
    bool isNumber = false;
    const int jflag = grid->Cells(1, row).toInt(&isNumber);
    if (!isNumber)
        return;
    m_keys.ClearValues();
    m_slip.ClearValues();
    const int hitoNo = grid->Cells(0, row).toInt();
    const QDate target = GetTargetDate();
    const QString key =
        target.toString(Monthly() ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
    // A calculated slip is loaded as stored. Otherwise a new calculation is marked as modified and
    // recalculated, so that closing or saving writes it.
    if (jflag & JissekiFlag::Calculated) {
        if (!LoadSavedSlip(key, hitoNo))
            return;
    } else {
        if (!CalculateSlip(key, hitoNo))
            return;
        m_modified = true;
        m_recalculated = true;
        showLeftOutDays(m_lastCalculation);
    }
    EnableControls(ui->PnlMainTop, true);
    EnableControls(ui->ScbMain, true);
    m_updating = true;
    ValuesToScreen(false);
    m_updating = false;
    // While the slip is open, the list, the tabs and the day controls are disabled, so that the
    // open slip and the selected row cannot drift apart.
    for (QWidget *panel :
         {static_cast<QWidget *>(ui->PnlTop), static_cast<QWidget *>(ui->PnlDummy),
          static_cast<QWidget *>(ui->PnlLeft), static_cast<QWidget *>(ui->PnlLeftTop),
          static_cast<QWidget *>(ui->PnlGridBack), static_cast<QWidget *>(ui->TabFuri)})
        EnableControls(panel, false);
    ui->SpbPrint->setEnabled(true);
    setBusy(true);
    // A committed slip opens read-only, offering only rollback and printing.
    const bool committed = jflag & JissekiFlag::Committed;
    ui->ScbMain->setEnabled(!committed);
    ui->SpbCommit->setEnabled(!committed);
    ui->SpbRecalc->setEnabled(!committed);
    ui->SpbRollback->setEnabled(committed);
    disableDeductions();
    if (ui->ScbMain->isEnabled())
        input(QStringLiteral("SIKYUBI_Y"))->setFocus(Qt::OtherFocusReason);
    grid->viewport()->update();
}

void TFrmKyuyo::SpbCancelClick()
{
    endEdit();
    // A failed save asks whether to close anyway, and the slip stays open unless the answer is
    // yes.
    if (m_modified && !saveOpenSlip()) {
        if (MKCommon->QueryMsg(CloseQuestion, 1) != Seams::IdYes)
            return;
    }
    ui->ScbMain->setEnabled(false);
    for (QWidget *panel :
         {static_cast<QWidget *>(ui->PnlTop), static_cast<QWidget *>(ui->PnlLeft),
          static_cast<QWidget *>(ui->PnlLeftTop), static_cast<QWidget *>(ui->TabFuri),
          static_cast<QWidget *>(ui->PnlGridBack)})
        EnableControls(panel, true);
    EnableControls(ui->PnlDummy, !Monthly());
    m_editing = nullptr;
    EnableControls(ui->PnlMainTop, false);
    EnableControls(ui->ScbMain, false);
    // The scroll area itself is switched on again while its inputs stay disabled, the same state
    // FormShow leaves.
    ui->ScbMain->setEnabled(true);
    showPayEra(ConfigBuffer->PayDate);
    setBusy(false);
    m_modified = m_recalculated = false;
    m_version.reset();
    FillStaffGrid();
}

void TFrmKyuyo::SpbSaveClick()
{
    endEdit();
    if (!m_modified)
        return;
    if (!saveOpenSlip())
        return;
    // The row shows what is stored now, the slip staying open.
    refreshGridRow(currentHitoNo());
}

// CalculateSlip needs cleared field sets, so the current values and revision are copied into
// freshly built sets first and put back if the calculation fails. For a daily slip, m_keepPayDate
// carries the typed pay date through the calculation only.
void TFrmKyuyo::SpbRecalcClick()
{
    const int hitoNo = currentHitoNo();
    const QDate target = GetTargetDate();
    const QString key =
        target.toString(Monthly() ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
    // A recalculation that fails leaves the slip as it was.
    TKyuyoClass keys, slip;
    Kyuyoclass::BuildResultKeySet(keys);
    Kyuyoclass::BuildSlipSet(slip);
    for (int i = 0; i < m_keys.Count(); ++i)
        keys.Item(i)->Value = m_keys.Item(i)->Value;
    for (int i = 0; i < m_slip.Count(); ++i)
        slip.Item(i)->Value = m_slip.Item(i)->Value;
    const std::optional<THito> version = m_version;
    const int jflag = m_keys.Find(QStringLiteral("JFLAG"))->AsInt();
    // A daily slip calculated again keeps the pay date typed.
    m_keepPayDate = Monthly() ? QDate() : shownPayDate();
    m_keys.ClearValues();
    m_slip.ClearValues();
    const bool calculated = CalculateSlip(key, hitoNo);
    m_keepPayDate = QDate();
    if (!calculated) {
        for (int i = 0; i < m_keys.Count(); ++i)
            m_keys.Item(i)->Value = keys.Item(i)->Value;
        for (int i = 0; i < m_slip.Count(); ++i)
            m_slip.Item(i)->Value = slip.Item(i)->Value;
        m_version = version;
        return;
    }
    // The stored state bits stay with the slip.
    m_keys.SetInt(QStringLiteral("JFLAG"), jflag);
    m_editing = nullptr;
    ValuesToScreen(false);
    m_recalculated = true;
    m_modified = true;
    input(QStringLiteral("SIKYUBI_Y"))->setFocus(Qt::OtherFocusReason);
}

// Pending edits are saved first. Each result day in the period is then checked for a needed
// recalculation, with a monthly slip checking only its monthly days, before the pay date and then
// the commit state.
void TFrmKyuyo::SpbCommitClick()
{
    endEdit();
    if (m_modified && !saveOpenSlip())
        return;
    const int hitoNo = currentHitoNo();
    // A slip made before the results last changed is not committed.
    const Kyuyostore::TSlipPeriod p = period();
    TRecordSet rs(Database);
    QString error;
    if (!rs.Open(TSqlStatement("KYU_SEL_HITO_STATES", {hitoNo, dayText(p.First), dayText(p.Last)}),
                 error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    const auto staffOf = Sckyuyo::StaffOfDay(*ConfigBuffer, hitoNo);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QDate day = Fjutil::YYYYMMDDToDate(rs.NVLValue(QStringLiteral("YYYYMMDD")));
        const Kyuyostore::TSlipStaff staff = staffOf(day);
        if (p.Monthly && !(staff.Valid && staff.Monthly))
            continue;
        if (rs.NVLAsInt(QStringLiteral("NEED_SAIKEISAN"), 0) != 0) {
            MKCommon->ErrorMsg(StaleMessage);
            return;
        }
    }
    if (!checkPayDate())
        return;
    ScreenToValues();
    // The new flag keeps every bit from the grid's flag and adds calculated and committed.
    if (!SetCommitState(hitoNo, currentJflag() | JissekiFlag::Calculated | JissekiFlag::Committed))
        return;
    m_keys.SetInt(QStringLiteral("JFLAG"), m_keys.Find(QStringLiteral("JFLAG"))->AsInt() |
                                               JissekiFlag::Calculated | JissekiFlag::Committed);
    ValuesToScreen(true);
    ui->ScbMain->setEnabled(false);
    ui->SpbRecalc->setEnabled(false);
    ui->SpbCommit->setEnabled(false);
    ui->SpbRollback->setEnabled(true);
    FillStaffGrid();
}

void TFrmKyuyo::SpbRollbackClick()
{
    const int hitoNo = currentHitoNo();
    // The flag becomes calculated alone, dropping every other bit, and the slip turns editable
    // again.
    if (!SetCommitState(hitoNo, JissekiFlag::Calculated))
        return;
    m_keys.SetInt(QStringLiteral("JFLAG"), JissekiFlag::Calculated);
    ValuesToScreen(true);
    ui->ScbMain->setEnabled(true);
    ui->SpbRecalc->setEnabled(true);
    ui->SpbCommit->setEnabled(true);
    ui->SpbRollback->setEnabled(false);
    disableDeductions();
    FillStaffGrid();
}

// Members whose raw flag in the grid is above 0 have a stored slip.
QStringList TFrmKyuyo::storedSlipStaff() const
{
    QStringList hitoNos;
    const TMoreStringGrid *grid = ui->MSStaff;
    for (int r = 1; r <= m_listed && r < grid->RowCount(); ++r)
        if (grid->Cells(1, r).toInt() > 0)
            hitoNos << grid->Cells(0, r);
    return hitoNos;
}

void TFrmKyuyo::SpbPrintClick()
{
    if (!ConfigBuffer)
        return;
    // An open slip is saved first when it is modified, and the list is refreshed before only that
    // slip is printed.
    if (SlipOpen()) {
        endEdit();
        if (m_modified) {
            if (!saveOpenSlip())
                return;
            FillStaffGrid();
        }
        PrintOpenSlip(this, m_slip, period());
        return;
    }
    const QStringList hitoNos = storedSlipStaff();
    if (hitoNos.isEmpty())
        return;
    Prkyuyobat::TSlipSource source;
    source.Period = period();
    const TConfigBuffer *cache = ConfigBuffer;
    const Kyuyostore::TSlipPeriod p = source.Period;
    // Captures the cache pointer and the period by value, and loads each member's slip with a new
    // key set of its own, so the batch does not touch the screen's m_keys.
    source.LoadSavedSlip = [cache, p](const QString &hitoNo, TKyuyoClass &slip, QString &error) {
        TKyuyoClass keys;
        Kyuyoclass::BuildResultKeySet(keys);
        return Kyuyostore::LoadSavedSlip(keys, slip, hitoNo.toInt(), p,
                                         Sckyuyo::StaffOfDay(*cache, hitoNo.toInt()), error);
    };
    ShowPaySlipBatchPrint(this, hitoNos, source);
}
