/*
 * Staff master dialog. A list of staff members, filtered by the kana tab of their reading, sits
 * beside the history of the selected member's revisions, and four edit pages sit beside both. The
 * shared ConfigHitoBuffer holds the lists, and m_staff loads, deletes and saves through the
 * results that ShowResult turns into messages. CurHito is the revision shown: ShowHito writes it
 * into the controls and CollectHito reads them back onto a copy of it. A command sets EditMode,
 * then SetEditMode locks the lists and unlocks the panels, and CheckInput enables Save. The free
 * functions in Confhito hold the rules for times, wage bands and amounts.
 */
#include "masters/Confhito.h"
#include "foundation/Extgrids.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "foundation/Progini.h"
#include "masters/Confform.h"
#include "masters/Confgqtime.h"
#include "masters/Confnotice.h"
#include "masters/Confsettings.h"
#include "masters/Confshiftsub.h"
#include "masters/Confteatename.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/HiddenOwner.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"
#include "ui_Confhito.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabBar>

#include <exception>
#include <iterator>
#include <span>

namespace Confhito {

namespace {

// HHMM text a day earlier or later, as "%2.2d%2.2d".
QString shiftedDay(int hhmm, int byHours)
{
    // The hour part is shifted and the minutes are kept. For example, 2530 shifted by -24 gives 1
    // hour and "0130", and 0100 shifted by +24 gives "2500".
    const int hours = hhmm / 100 + byHours;
    return QStringLiteral("%1%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(hhmm % 100, 2, 10, QLatin1Char('0'));
}

// Tests the Unicode Hiragana block, the Katakana block and the half-width katakana range.
bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x309F) || (u >= 0x30A0 && u <= 0x30FF) ||
           (u >= 0xFF66 && u <= 0xFF9F);
}

} // namespace

// Checks that a day's start is not before the previous day's end once that end has run past
// midnight. An empty start, or an end that is unreadable or at most 2400, always passes. The test
// is a text comparison, which follows time order for four-digit texts. For example, a previous end
// of "2530" becomes "0130", and a start of "0200" passes while "0100" fails.
bool IsStartAfterPrevEnd(const QString &prevEnd, const QString &start)
{
    if (start.isEmpty())
        return true;
    bool ok = false;
    const int end = prevEnd.toInt(&ok);
    if (!ok || end <= 2400)
        return true;
    return shiftedDay(end, -24) <= start;
}

// Checks that an end is not past the next day's start moved one day later. An empty end or an
// unreadable next start passes. For example, a next start of "0100" becomes "2500", so an end of
// "2530" fails and an end of "2400" passes.
bool IsEndBeforeNextStart(const QString &end, const QString &nextStart)
{
    if (end.isEmpty())
        return true;
    bool ok = false;
    const int start = nextStart.toInt(&ok);
    if (!ok)
        return true;
    return end <= shiftedDay(start, 24);
}

// A spare band comes after a band that already ends at 2400, so the day has no time left for it.
// Band 1 is never spare. For example, with ends {"0900","2400","2400",...}, bands 3 to 6 are
// spare.
bool IsSpareBand(const std::array<QString, 6> &ends, int band)
{
    return band >= 2 && band <= 6 && ends[band - 2] == QLatin1String("2400");
}

// A band is empty when it has no length. Band 1 is empty when it ends at 0000, and any later band
// is empty when it ends where the one before it ends. Bands outside 1 to 6 are never empty.
bool IsEmptyBand(const std::array<QString, 6> &ends, int band)
{
    if (band == 1)
        return ends[0] == QLatin1String("0000");
    return band >= 2 && band <= 6 && ends[band - 1] == ends[band - 2];
}

// Groups the digits by the Japanese locale, for example 1234567 becomes "1,234,567". AmountOf
// reads this form back.
QString FormatAmount(int value)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(value);
}

// Separators and surrounding spaces are dropped before the number is read, so "1,234 " gives 1234.
// Text that cannot be read gives the fallback.
int AmountOf(const QString &text, int fallback)
{
    QString digits = text;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const int value = digits.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The reading is taken only when every committed character is kana. A commit with kanji or Latin
// letters in it adds nothing to the reading box. The kana are made full-width first and then
// turned into hiragana.
QString ReadingOfCommit(const QString &commit)
{
    if (commit.isEmpty())
        return QString();
    for (QChar c : commit)
        if (!isKana(c))
            return QString();
    return Fjutil::ToHiragana(Fjutil::ToFullWidthKana(commit));
}

// The reading box holds at most 30 bytes, the same limit that InitControlTables sets on it. A
// longer result is cut at that limit.
QString AppendReading(const QString &furigana, const QString &reading)
{
    return Fjutil::LeftBytes(furigana + reading, 30);
}

QString CommitKinmuCell(int col, const QString &typed, const QStringList &row,
                        const TMSystem &settings)
{
    // The weekly grid's time columns are those of the shift pattern's time
    // row, one column further right.
    return Confshiftsub::CommitTimeCell(col - 1, typed, row.mid(1), settings);
}

// The rule is the same as the one for a shift pattern's own time row.
bool IsKinmuRowValid(const TKinmuTime &time)
{
    return Confshiftsub::IsTimeRowValid(time);
}

// Maps a key on the weekly grid to the next column, passing over the "~" separator columns. For
// example, Return on column 2 gives 4, and Left on 5 gives 4. Return on 13 gives 14, which
// GridKeyMove takes as "past the last column" and wraps to the next row. A column outside 0 to 13
// is returned as it is.
int KinmuKeyTarget(int key, int col)
{
    static constexpr int next[14] = {0, 1, 4, 4, 5, 7, 7, 8, 10, 10, 11, 13, 13, 14};
    static constexpr int left[14] = {0, 1, 1, 2, 2, 4, 5, 5, 7, 8, 8, 10, 11, 11};
    if (col < 0 || col > 13)
        return col;
    return key == Qt::Key_Left ? left[col] : next[col];
}

// The same mapping for the wage grid, where the odd columns hold fixed labels. For example, Return
// on the end column 2 gives the weekday rate at 4, and on 8 gives 10, which wraps. Left on 4 gives
// 2.
int GQKeyTarget(int key, int col)
{
    static constexpr int next[10] = {0, 1, 4, 4, 6, 6, 8, 8, 10, 10};
    static constexpr int left[10] = {0, 1, 2, 2, 2, 4, 4, 6, 6, 8};
    if (col < 0 || col > 9)
        return col;
    return key == Qt::Key_Left ? left[col] : next[col];
}

// Runs the staff form's body while the shared buffer is open and the menu window is hidden. A
// std::exception from the body is shown as an error message and goes no further. Any other
// exception still passes through the guards.
void RunWithBuffer(QWidget *menu, const std::function<void()> &body)
{
    // Closing and showing again sit in guards, so that no path out of the
    // body leaves the buffer open or the menu window hidden.
    THiddenOwner hidden(menu);
    // This guard is declared after the hidden owner, so it is destroyed first. The buffer is
    // closed before the menu is shown again. It is built before Open, so Close also runs when Open
    // throws.
    struct Guard {
        ~Guard() { ConfigHitoBuffer->Close(); }
    } guard;
    ConfigHitoBuffer->Open();
    try {
        body();
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
}

} // namespace Confhito

// The committed text is read before the base class handles the event. It is then handed on only
// when it is not empty and a handler is set. This is how NameCommitted builds the reading from
// what is typed.
void TNameEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    QLineEdit::inputMethodEvent(event);
    if (!commit.isEmpty() && OnCommit)
        OnCommit(commit);
}

namespace {

// The column widths of the four grids, first column first; a grid has as many
// columns as its table has widths.
// The staff list: number, name, staff code, contract period, employment type,
// dispatching company.
constexpr int MainColWidths[] = {38, 150, 125, 140, 125, 125};
// The revision list: the date and the lock mark.
constexpr int RirekiColWidths[] = {115, 18};
// The weekly pattern: the weekday, the shift pattern, then the working time
// and the three rests, each a start, a "~" and an end.
constexpr int KinmuColWidths[] = {20, 60, 55, 16, 55, 55, 16, 55, 55, 16, 55, 55, 16, 55};
// The wage bands: the band, its start with "~", its end and a "...", then the
// weekday and the two holiday rates, each an amount and its "yen/hour".
constexpr int GQColWidths[] = {60, 70, 46, 21, 45, 33, 45, 33, 45, 33};

// The kana tabs over the staff list, by the row of the readings' first kana.
constexpr const char *KanaTabs[] = {"あ行", "か行", "さ行", "た行", "な行", "は行",
                                    "ま行", "や行", "ら行", "わ行", "英数", "全部"};
// The weekly pattern's title row and its weekday column, Sunday first.
constexpr const char *KinmuTitles[] = {"",         "勤務体系", "出社時刻", "～",       "退社時刻",
                                       "休憩開始", "(1)",      "休憩終了", "休憩開始", "(2)",
                                       "休憩終了", "休憩開始", "(3)",      "休憩終了"};
// Index 0 is the title row and indexes 1 to 7 are the grid rows, so row r is weekday r-1, Sunday
// first. The wraparound in IsStartAfterPrevEnd and IsEndBeforeNextStart relies on this order.
constexpr const char *KinmuDays[] = {"", "日", "月", "火", "水", "木", "金", "土"};
// The wage bands' title row, each rate's title running over its amount and
// its "yen/hour", and the band column.
constexpr const char *GQTitles[] = {"",   "",       "",    "",       "平日単",
                                    "価", "休日単", "価1", "休日単", "価2"};
// Row r is wage band r. The grid has seven rows: the title row and six bands.
constexpr const char *GQBands[] = {"",        "時間帯1", "時間帯2", "時間帯3",
                                   "時間帯4", "時間帯5", "時間帯6"};
// A grid gets as many columns as its width table has entries, and each title is set into one of
// those columns. These checks keep the two tables the same length.
static_assert(std::size(KinmuTitles) == std::size(KinmuColWidths));
static_assert(std::size(GQTitles) == std::size(GQColWidths));

// Turns the UTF-8 literal tables into a string list for SetRowTexts.
QStringList texts(std::span<const char *const> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Widths are set from column 0 onward, so the grid must already have at least this many columns.
void setColWidths(TStringGrid *grid, std::span<const int> widths)
{
    for (int c = 0; c < int(widths.size()); ++c)
        grid->SetColWidths(c, widths[c]);
}

// A list beside the edit area: one title row, whole rows chosen, drawn by the form.
void setUpList(TMoreStringGrid *grid, std::span<const int> widths, const QStringList &titles,
               const QFont &font)
{
    // The grid starts with one title row and one data row. The refresh methods then resize it
    // through Fjutil::SetGridDataRows.
    grid->setFont(font);
    grid->SetColCount(int(widths.size()));
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetRowCount(2);
    // Default drawing is off, so every cell, titles included, is painted by the form's draw
    // handler for this grid.
    grid->SetDefaultDrawing(false);
    grid->SetOptions(TStringGrid::RowSelect);
    setColWidths(grid, widths);
    grid->SetRowTexts(0, titles);
}

// A grid of the pattern and wage pages: a title row and two fixed columns,
// drawn by the form without grid lines. Its widths are set by the caller.
void setUpInputGrid(TMoreStringGrid *grid, std::span<const int> widths, size_t rows,
                    TStringGrid::ScrollBarsKind scrollBars, const QFont &font)
{
    // Unlike setUpList, this does not set the column widths; SetUpWeekGrids sets them after the
    // titles.
    grid->setFont(font);
    grid->SetColCount(int(widths.size()));
    grid->SetRowCount(int(rows));
    // Columns 0 and 1 stay fixed: the weekday or band name, and the shift mark or band start.
    grid->SetFixedCols(2);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultDrawing(false);
    grid->SetDoubleBuffered(true);
    grid->SetGridLineWidth(0);
    grid->SetScrollBars(scrollBars);
}

// The combo items of the buffer ("number=name") as names with their number
// as item data.
void fillNumberedCombo(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    for (const QString &item : items) {
        // Items without "=" keep their whole text and get no data. ComboNumber then returns its
        // fallback for them, and findData cannot find them by number.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        combo->addItem(eq < 0 ? item : item.mid(eq + 1),
                       eq < 0 ? QVariant() : QVariant(item.left(eq).toInt()));
    }
}

// When the number is not among the items, the index becomes -1, so nothing is selected, and the
// combo's default is applied instead. The result says whether the number was found.
bool selectNumber(QComboBox *combo, int number)
{
    const int index = combo->findData(number);
    combo->setCurrentIndex(index);
    if (index < 0)
        Fjutil::SetComboDefault(combo);
    return index >= 0;
}

// A date text that cannot be read, such as an empty field, shows today's date.
QDate dateOr(const QString &yyyymmdd)
{
    const QDate date = Fjutil::YYYYMMDDToDate(yyyymmdd);
    return date.isValid() ? date : Clock::Today();
}

// The inverse of dateOr: the editor's date as the eight-digit text stored in the record.
QString ymd(const QDateEdit *edit)
{
    return edit->date().toString(QStringLiteral("yyyyMMdd"));
}

// Reads a whole number and returns the fallback for empty or unreadable text.
int intOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

constexpr int KinmuCols[8] = {2, 4, 5, 7, 8, 10, 11, 13};

// These are the "~" columns between each start and end: work, then rests 1, 2 and 3. They never
// hold a time and cannot be selected while editing.
bool isKinmuSeparator(int col)
{
    return col == 3 || col == 6 || col == 9 || col == 12;
}

} // namespace

// FormCreate runs after setupUi because it rewires and replaces the widgets that setupUi builds.
TconfhitoForm::TconfhitoForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TconfhitoForm>())
{
    ui->setupUi(this);
    FormCreate();
}

TconfhitoForm::~TconfhitoForm()
{
    // A focused box reports its exit while the children are destroyed, after
    // this form is gone: its handlers must not run then.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Builds the controls, then connects them, and the order matters. ReplaceNameEdit must come before
// InitControlTables and the Connect methods, or the limits and handlers would land on the deleted
// name box. InitControlTables fills m_teateEdits, m_teateDay and m_shiftCombos, which the Connect
// methods read. No data is loaded here; FormShow does that on the first show.
void TconfhitoForm::FormCreate()
{
    ui->PnlMessage->hide();
    Confform::SetUpForm(this, true);
    // The label's tooltip holds a template with "%s", which is replaced by the branch type from
    // the ini settings. Without those settings the label keeps its design-time text.
    if (IniFileControl)
        ui->LblShoName->setText(
            ui->LblShoName->toolTip().replace(QStringLiteral("%s"), IniFileControl->ShoBunrui));
    // Centred in the available area, its origin included.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    SetUpGlyphs();
    SetUpLists();
    SetUpWeekGrids();
    ReplaceNameEdit();
    InitControlTables();
    // The mode is set before SetEditMode, whose panel choices read EditMode.
    EditMode = TEditMode::Browse;
    SetEditMode(false);
    // The -1 values force the first TabFuriChange, GridMainClick and GridRirekiClick to reload
    // instead of returning early.
    LastTabIndex = LastMainRow = LastRirekiRow = -1;
    // The four page colours are stored as colour names in the text of hidden labels.
    const QLabel *colors[] = {ui->LiveColor, ui->LiveColor2, ui->LiveColor3, ui->LiveColor4};
    for (int i = 0; i < 4; ++i)
        TabColors[i] = QColor(colors[i]->text());
    SetUpMarkers();

    ConnectLists();
    ConnectCommands();
    ConnectFieldExits();
    ConnectChangeHandlers();
    ConnectWeekGrids();
}

void TconfhitoForm::SetUpGlyphs()
{
    // Each button gets a named glyph from the resource bitmaps. The copy glyph is shared by three
    // buttons.
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->BtnStaffAdd, "STAFF_ADDNEW"},
        {ui->BtnStaffCopy, "COPY"},
        {ui->BtnExitMain, "CLOSE"},
        {ui->BtnSave, "SAVE"},
        {ui->BtnCancel, "BTN_CLOSEDETAIL"},
        {ui->BtnPrint, "STAFF_NOTICE"},
        {ui->BtnKeiyakuAdd, "STAFF_ADDKEIYAKU"},
        {ui->BtnRirekiAdd, "STAFF_ADDRIREKI"},
        {ui->BtnRirekiMod, "STAFF_MODRIREKI"},
        {ui->BtnRirekiDel, "STAFF_DELRIREKI"},
        {ui->BtnStaffDel, "DELETE"},
        {ui->BtnCopyFromSystem, "COPY"},
        {ui->BtnShowSystem, "COPY"}};
    for (const auto &[button, glyph] : glyphs)
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(glyph)));
}

void TconfhitoForm::SetUpLists()
{
    // Twelve tabs. Index 11 shows everyone, and RefreshHitoList also uses it when no tab has been
    // chosen yet.
    for (const char *tab : KanaTabs)
        ui->TabFuri->addTab(QString::fromUtf8(tab));
    ui->TabFuri->setShape(QTabBar::RoundedNorth);
    ui->TabFuri->setExpanding(false);
    // The change signal is blocked so that choosing the starting tab does not run TabFuriChange
    // before the buffer is loaded. FormShow calls it explicitly.
    ui->TabFuri->blockSignals(true);
    ui->TabFuri->setCurrentIndex(11);
    ui->TabFuri->blockSignals(false);

    // The staff list's titles stand on a hidden label of the form.
    setUpList(ui->GridMain, MainColWidths, CommaText::Split(ui->LblGridTitle->text()), font());
    // The history list has a title only on its date column; the lock mark column has an empty
    // title.
    setUpList(ui->GridRireki, RirekiColWidths, {ui->LblGridRirekiTitle->text(), QString()}, font());
    // The selection colour is kept as text in hidden labels. SetEditMode changes it to the locked
    // colour for a list that is not in use, and GetListCellColor reads it back.
    const QString selected = Fjutil::BgrToColor(ColorSettings.SelectedColor).name();
    ui->LblGridMainSelect->setText(selected);
    ui->LblGridRirekiSelect->setText(selected);
}

void TconfhitoForm::SetUpWeekGrids()
{
    TMoreStringGrid *kinmu = ui->GridKinmu;
    // Eight rows: the title row and the seven weekdays. Only horizontal scrolling is needed
    // because all the rows fit.
    setUpInputGrid(kinmu, KinmuColWidths, std::size(KinmuDays), TStringGrid::ScrollHorizontal,
                   font());
    kinmu->SetRowTexts(0, texts(KinmuTitles));
    for (int r = 0; r < int(std::size(KinmuDays)); ++r)
        kinmu->SetCells(0, r, QString::fromUtf8(KinmuDays[r]));
    // The title row is taller because the rest titles are drawn in two halves, the number above
    // and the "~" below.
    kinmu->SetRowHeights(0, 30);
    setColWidths(kinmu, KinmuColWidths);

    TMoreStringGrid *gq = ui->GridGQ;
    setUpInputGrid(gq, GQColWidths, std::size(GQBands), TStringGrid::ScrollNone, font());
    setColWidths(gq, GQColWidths);
    for (int r = 0; r < int(std::size(GQBands)); ++r)
        gq->SetCells(0, r, QString::fromUtf8(GQBands[r]));
    gq->SetRowTexts(0, texts(GQTitles));
    // The warning label uses the same warning colour that marks clashing times in the weekly grid.
    ui->LblKinmuWarning->setStyleSheet(
        QStringLiteral("color: %1;").arg(Fjutil::BgrToColor(ColorSettings.WarningColor).name()));
}

// The name box of the form is a plain line edit; the program's own box in
// its place also hears the input method's committed kana.
void TconfhitoForm::ReplaceNameEdit()
{
    // The new box takes over the old one's parent, position and object name. The pointer in ui is
    // swapped, so every later use of ui->edtName reaches the new box.
    auto *name = new TNameEdit(ui->edtName->parentWidget());
    name->setGeometry(ui->edtName->geometry());
    name->setObjectName(ui->edtName->objectName());
    delete ui->edtName;
    ui->edtName = name;
    // Commits in the name box feed the reading box through NameCommitted.
    name->OnCommit = [this](const QString &commit) { NameCommitted(commit); };
}

void TconfhitoForm::SetUpMarkers()
{
    // The page tabs are painted by eventFilter and PageDrawTab, so the tab bar's paint events are
    // filtered.
    ui->Page->tabBar()->installEventFilter(this);
    for (QWidget *marker :
         {ui->ShpShowOnNew1, ui->ShpShowOnNew2, ui->ShpShowOnNew3, ui->ShpShowOnKaitei}) {
        // The marker shapes let clicks pass through to the page control underneath. They stay
        // hidden until a new staff member, a new contract or a revision is started.
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        marker->hide();
    }
    // The markers lie over the page control, beside its tabs.
    ui->LblShowOnNew->raise();
    ui->LblShowOnKaitei->raise();
    ui->LblShowOnNew->hide();
    ui->LblShowOnKaitei->hide();
}

// The kana tabs, the staff list and the history: choosing, drawing, and a
// double click on either list to correct the selected revision.
void TconfhitoForm::ConnectLists()
{
    TMoreStringGrid *main = ui->GridMain;
    TMoreStringGrid *rireki = ui->GridRireki;
    // Clicks and tab changes go through the Last* indexes. A click on the row already shown does
    // nothing.
    connect(ui->TabFuri, &QTabBar::currentChanged, this, &TconfhitoForm::TabFuriChange);
    connect(main, &TStringGrid::OnClick, this, &TconfhitoForm::GridMainClick);
    connect(rireki, &TStringGrid::OnClick, this, &TconfhitoForm::GridRirekiClick);
    connect(rireki, &TStringGrid::OnSelectCell, this, &TconfhitoForm::GridRirekiSelectCell);
    connect(main, &TStringGrid::OnDrawCell, this, &TconfhitoForm::GridMainDrawCell);
    connect(rireki, &TStringGrid::OnDrawCell, this, &TconfhitoForm::GridRirekiDrawCell);
    for (TMoreStringGrid *list : {main, rireki}) {
        // The double-click signal carries no position, so each press stores its point on the list.
        // The double-click handler then reads it back to find the cell.
        connect(list, &TStringGrid::OnMouseDown, this, [list](TStringGrid *, QMouseEvent *e) {
            list->setProperty("lastPress", e->position().toPoint());
        });
        // Both lists go to the same handler. It maps the point to a cell of the list that was
        // clicked and starts a correction only when that command is allowed.
        connect(list, &TStringGrid::OnDblClick, this, [this, list](TStringGrid *s) {
            GridRirekiDblClick(s, list->property("lastPress").toPoint());
        });
    }
}

// The command buttons around the lists and the edit area.
void TconfhitoForm::ConnectCommands()
{
    connect(ui->BtnExitMain, &QPushButton::clicked, this, &TconfhitoForm::BtnExitMainClick);
    connect(ui->SpbHelp, &QToolButton::clicked, this, &TconfhitoForm::SpbHelpClick);
    // The add button passes itself as the sender. BtnStaffAddClick makes a copy only when the
    // sender is the copy button.
    connect(ui->BtnStaffAdd, &QPushButton::clicked, this,
            [this] { BtnStaffAddClick(ui->BtnStaffAdd); });
    const std::pair<QPushButton *, void (TconfhitoForm::*)()> commands[] = {
        {ui->BtnStaffCopy, &TconfhitoForm::BtnStaffCopyClick},
        {ui->BtnKeiyakuAdd, &TconfhitoForm::BtnKeiyakuAddClick},
        {ui->BtnRirekiAdd, &TconfhitoForm::BtnRirekiAddClick},
        {ui->BtnRirekiMod, &TconfhitoForm::BtnRirekiModClick},
        {ui->BtnRirekiDel, &TconfhitoForm::BtnRirekiDelClick},
        {ui->BtnPrint, &TconfhitoForm::BtnPrintClick},
        {ui->BtnStaffDel, &TconfhitoForm::BtnStaffDelClick},
        {ui->BtnCancel, &TconfhitoForm::BtnCancelClick},
        {ui->BtnCopyFromSystem, &TconfhitoForm::BtnCopyFromSystemClick},
        {ui->BtnShowSystem, &TconfhitoForm::BtnShowSystemClick},
        {ui->BtnConfTeateName, &TconfhitoForm::BtnConfTeateNameClick}};
    // Each button calls its handler with no arguments.
    for (const auto &[button, handler] : commands)
        connect(button, &QPushButton::clicked, this, handler);
    // Save is connected on its own because its handler returns bool and does not fit the table's
    // member type.
    connect(ui->BtnSave, &QPushButton::clicked, this, &TconfhitoForm::BtnSaveClick);
    connect(ui->Page, &QTabWidget::currentChanged, this, &TconfhitoForm::PageChange);
}

// Leaving a field tidies what was typed: texts trimmed, amounts and hours
// normalised; the payee and account fields follow the payment choices.
void TconfhitoForm::ConnectFieldExits()
{
    // Each of these boxes is trimmed and cut to its byte limit when it is left. The phone boxes
    // also keep only digits and hyphens.
    for (QLineEdit *edit :
         {ui->edtName, ui->edtFurigana, ui->edtKanriNo, ui->edtTelNo, ui->edtKeitai, ui->edtFaxNo,
          ui->edtEMail, ui->edtJusyo, ui->edtMensetsu, ui->EditComment, ui->EditYokinName,
          ui->EditYokinJusyo, ui->EditYokinTel, ui->EditBankName, ui->EditBankMise,
          ui->EditBankKoza, ui->EditYubinKigo, ui->EditYubinKigo1, ui->EditYubinBango})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { TrimOnExit(edit); });
    // The allowance boxes are reformatted as amounts when they are left. The box's tag property
    // selects the matching stored value, which is used when the typed text cannot be read.
    for (QLineEdit *edit : m_teateEdits)
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditTeateD1Exit(edit); });
    // These four boxes are checked when they are left: weekly hours become a plain number, and the
    // others become amounts with separators.
    for (QLineEdit *edit :
         {ui->edtWeekWorkHour, ui->EdtYukyuKin, ui->EditHolidayTeate1, ui->EditHolidayTeate2})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CheckEditOnExit(edit); });
    for (QRadioButton *radio : {ui->RbtnSikyuGenkin, ui->RbtnSikyuFurikomi})
        connect(radio, &QRadioButton::toggled, this, &TconfhitoForm::ColorPayeeFields);
    for (QRadioButton *radio : {ui->RbtnSikyuBank, ui->RbtnSikyuYubin})
        connect(radio, &QRadioButton::toggled, this, &TconfhitoForm::ColorAccountFields);
    // Entering a money field shows its amount without separators, selected.
    for (QLineEdit *edit :
         {ui->EditKotsuHi, ui->EditTeate1, ui->EditTeate2, ui->EditTeate3, ui->EditTeate4,
          ui->EditHolidayTeate1, ui->EditHolidayTeate2, ui->EdtYukyuKin})
        edit->installEventFilter(this);
}

// Every change of an input while editing checks the input again; the radios,
// dates, contract kind and weekday patterns first keep their neighbours
// consistent.
void TconfhitoForm::ConnectChangeHandlers()
{
    QRadioButton *radios[] = {
        ui->RbMale,          ui->RbFemale,        ui->RbtnWeekWorkHour1, ui->RbtnWeekWorkHour0,
        ui->RbtnTsukiBarai0, ui->RbtnTsukiBarai1, ui->RbtnSikyuGenkin,   ui->RbtnSikyuFurikomi,
        ui->RbtnSikyuBank,   ui->RbtnSikyuYubin};
    // Clicking a radio runs checks that can change other controls, such as the payee colours, the
    // allowance kinds or the weekly-hours box, before CheckInput.
    for (QRadioButton *radio : radios)
        connect(radio, &QRadioButton::clicked, this, [this, radio] { RdoBtnChangeOnClick(radio); });
    // For each of the eight allowances, both the daily and the monthly radio report their clicks.
    for (int i = 0; i < 8; ++i)
        for (QRadioButton *radio : {m_teateDay[i], m_teateMonth[i]})
            connect(radio, &QRadioButton::clicked, this,
                    [this, radio] { RdoBtnChangeOnClick(radio); });
    for (QAbstractButton *box : {static_cast<QAbstractButton *>(ui->CboxKenkoHoken),
                                 static_cast<QAbstractButton *>(ui->CboxKoseiNenkin),
                                 static_cast<QAbstractButton *>(ui->CboxKoyoHoken),
                                 static_cast<QAbstractButton *>(ui->CboxSyotokuZei),
                                 static_cast<QAbstractButton *>(ui->CboxJuminZei),
                                 static_cast<QAbstractButton *>(ui->RbtnKotsuHiKazei),
                                 static_cast<QAbstractButton *>(ui->RbtnKotsuHiHiKazei)})
        connect(box, &QAbstractButton::clicked, this, [this, box] { CallOnChangeValue(box); });
    // Every typed text, the editable department box's included; the other
    // combo boxes report their choice below.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (edit->parentWidget() && qobject_cast<QComboBox *>(edit->parentWidget()) &&
            edit->parentWidget() != ui->ComboSyozoku)
            continue;
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { CallOnChangeValue(edit); });
    }
    // The memo reports every change, programmatic ones included. CallOnChangeValue ignores them
    // while the form is in browse mode or is filling its controls.
    connect(ui->memBiko, &QPlainTextEdit::textChanged, this,
            [this] { CallOnChangeValue(ui->memBiko); });
    for (QComboBox *combo : {ui->cmbKubun, ui->ComboSagyo, ui->cmbHaishin, ui->ComboBankKind,
                             ui->CmbYukyuLenH, ui->CmbYukyuLenM, ui->ComboSyozoku})
        connect(combo, &QComboBox::activated, this, [this, combo] { CallOnChangeValue(combo); });
    // A weekday's pattern choice first copies that pattern's times into the weekly grid row.
    for (int d = 0; d < 7; ++d)
        connect(m_shiftCombos[d], &QComboBox::activated, this, [this, d] { SetShiftOnChange(d); });
    connect(ui->ComboKikanSadame, &QComboBox::activated, this,
            &TconfhitoForm::ComboKikanSadameChange);
    // The contract dates and the revision date keep each other in range through
    // DTpickKeiyakuSYMDChange before the input is checked.
    for (QDateEdit *date : {ui->DTpickKeiyakuSYMD, ui->DTpickKeiyakuEYMD, ui->DtpYMD})
        connect(date, &QDateEdit::dateChanged, this,
                [this, date] { DTpickKeiyakuSYMDChange(date); });
    for (QDateEdit *date : {ui->dtpSeinen, ui->dtpMensetsu})
        connect(date, &QDateEdit::dateChanged, this, [this, date] { CallOnChangeValue(date); });
}

// The weekly pattern and the wage bands: drawing, which cells edit, the
// edits themselves and the keys that move between the cells.
void TconfhitoForm::ConnectWeekGrids()
{
    TMoreStringGrid *kinmu = ui->GridKinmu;
    TMoreStringGrid *gq = ui->GridGQ;
    connect(kinmu, &TStringGrid::OnDrawCell, this, &TconfhitoForm::GridKinmuDrawCell);
    connect(gq, &TStringGrid::OnDrawCell, this, &TconfhitoForm::GridGQDrawCell);
    connect(kinmu, &TStringGrid::OnSelectCell, this, &TconfhitoForm::GridKinmuSelectCell);
    connect(kinmu, &TStringGrid::OnGetEditText, this, &TconfhitoForm::GridKinmuGetEditText);
    connect(kinmu, &TStringGrid::OnSetEditText, this, &TconfhitoForm::GridKinmuSetEditText);
    connect(kinmu, &TStringGrid::OnKeyDown, this, &TconfhitoForm::GridKinmuKeyDown);
    connect(gq, &TStringGrid::OnSelectCell, this, &TconfhitoForm::GridGQSelectCell);
    connect(gq, &TStringGrid::OnGetEditText, this, &TconfhitoForm::GridGQGetEditText);
    connect(gq, &TStringGrid::OnSetEditText, this, &TconfhitoForm::GridGQSetEditText);
    connect(gq, &TStringGrid::OnKeyDown, this, &TconfhitoForm::GridGQKeyDown);
    // The input method is off in the grids and back to kana when they are left.
    for (TMoreStringGrid *grid : {kinmu, gq}) {
        // Time and rate cells take only digits, so the input method is switched off on entering a
        // grid and back on when it is left.
        connect(grid, &TStringGrid::OnEnter, this,
                [](TStringGrid *s) { s->setAttribute(Qt::WA_InputMethodEnabled, false); });
        connect(grid, &TStringGrid::OnExit, this,
                [](TStringGrid *s) { s->setAttribute(Qt::WA_InputMethodEnabled, true); });
    }
}

void TconfhitoForm::InitControlTables()
{
    // Opens on the first page; FocusFirstField chooses the first field to focus from the current
    // page.
    ui->Page->setCurrentIndex(0);
    m_shiftCombos = {ui->cmbShiftSun, ui->cmbShiftMon, ui->cmbShiftTue, ui->cmbShiftWed,
                     ui->cmbShiftThu, ui->cmbShiftFri, ui->cmbShiftSat};
    for (int d = 0; d < 7; ++d) {
        // The weekday index is kept on each combo as its tag. The drop-down is widened so the full
        // pattern names can be read.
        m_shiftCombos[d]->setProperty("tag", d);
        m_shiftCombos[d]->view()->setMinimumWidth(200);
        // At first no weekday follows a pattern or uses typed times. ShowHito sets both flags from
        // the record.
        UseShift[d] = UseUserTime[d] = false;
    }
    m_teatePanels = {ui->PnlTeateName0, ui->PnlTeateName1, ui->PnlTeateName2, ui->PnlTeateName3,
                     ui->PnlTeateName4, ui->PnlTeateName5, ui->PnlTeateName6, ui->PnlTeateName7};
    m_teateLabels = {ui->LblTeateName0, ui->LblTeateName1, ui->LblTeateName2, ui->LblTeateName3,
                     ui->LblTeateName4, ui->LblTeateName5, ui->LblTeateName6, ui->LblTeateName7};
    m_teateEdits = {ui->EditKotsuHi, ui->EditTeate1, ui->EditTeate2, ui->EditTeate3,
                    ui->EditTeate4,  ui->EditTeate5, ui->EditTeate6, ui->EditTeate7};
    m_teateDay = {ui->RbKotsuD,    ui->RbtnTeate1D, ui->RbtnTeate2D, ui->RbtnTeate3D,
                  ui->RbtnTeate4D, ui->RbtnTeate5D, ui->RbtnTeate6D, ui->RbtnTeate7D};
    m_teateMonth = {ui->RbKotsuM,    ui->RbtnTeate1M, ui->RbtnTeate2M, ui->RbtnTeate3M,
                    ui->RbtnTeate4M, ui->RbtnTeate5M, ui->RbtnTeate6M, ui->RbtnTeate7M};
    // The tag is the allowance index, 0 to 7. EditTeateD1Exit uses it to find the stored value for
    // its box.
    for (int i = 0; i < 8; ++i) {
        m_teateEdits[i]->setProperty("tag", i);
        m_teateDay[i]->setProperty("tag", i);
        m_teateMonth[i]->setProperty("tag", i);
    }
    for (QLineEdit *edit : m_teateEdits)
        Fjutil::SetEditNumberOnly(edit);
    for (QLineEdit *edit :
         {ui->EditHolidayTeate1, ui->EditHolidayTeate2, ui->edtWeekWorkHour, ui->EdtYukyuKin})
        Fjutil::SetEditNumberOnly(edit);
    // Seven characters, so the largest amount is 9,999,999. The separators added on leaving do not
    // count against the limit, because setText ignores the length.
    for (QLineEdit *edit : m_teateEdits)
        edit->setMaxLength(7);
    for (QLineEdit *edit : {ui->EditHolidayTeate1, ui->EditHolidayTeate2, ui->EdtYukyuKin})
        edit->setMaxLength(7);
    ui->edtWeekWorkHour->setMaxLength(3);

    // The limits count bytes, not characters, so a box with wide characters holds fewer of them.
    const std::pair<QLineEdit *, int> limits[] = {
        {ui->edtName, 20},      {ui->edtFurigana, 30},   {ui->edtKanriNo, 20},
        {ui->edtTelNo, 15},     {ui->edtKeitai, 15},     {ui->edtFaxNo, 15},
        {ui->edtEMail, 50},     {ui->edtJusyo, 100},     {ui->edtMensetsu, 30},
        {ui->EditComment, 20},  {ui->EditYokinName, 30}, {ui->EditYokinJusyo, 100},
        {ui->EditYokinTel, 15}, {ui->EditBankName, 20},  {ui->EditBankMise, 20},
        {ui->EditBankKoza, 7},  {ui->EditYubinKigo, 5},  {ui->EditYubinBango, 8}};
    for (const auto &[edit, n] : limits)
        Confform::LimitBytes(edit, n);
    Confform::LimitBytes(ui->ComboSyozoku->lineEdit(), 20);
    // Codes, numbers and mail addresses are typed without the input method.
    for (QWidget *w : {static_cast<QWidget *>(ui->edtKanriNo), static_cast<QWidget *>(ui->edtTelNo),
                       static_cast<QWidget *>(ui->edtKeitai), static_cast<QWidget *>(ui->edtFaxNo),
                       static_cast<QWidget *>(ui->edtEMail)})
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// Handles two different things: focus entering a money box, and the tab bar's paint event. Any
// other event goes on to the base class.
bool TconfhitoForm::eventFilter(QObject *watched, QEvent *event)
{
    // A money box's separators are removed on focus, but the focus event still goes on to the base
    // class, so the box behaves normally.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit != ui->edtName)
            EditKotsuHiEnter(edit);
    QTabBar *tabs = ui->Page->tabBar();
    if (watched != tabs || event->type() != QEvent::Paint)
        return QDialog::eventFilter(watched, event);
    // Each page's tab in the page's own colour.
    QPainter painter(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        PageDrawTab(&painter, i, tabs->tabRect(i), i == tabs->currentIndex());
    // Returning true stops the tab bar's own painting, which would otherwise paint over the
    // coloured tabs.
    return true;
}

void TconfhitoForm::PageDrawTab(QPainter *painter, int index, const QRect &rect, bool active)
{
    // Inactive tabs start 2 pixels lower so the active tab stands above them. Their frame also
    // stops one pixel short at the bottom, while the active tab's frame joins the page.
    const QRect tab = active ? rect : rect.adjusted(0, 2, 0, 0);
    // The modulo keeps the colour index inside the four page colours if more tabs are added.
    painter->fillRect(tab, TabColors[index % 4]);
    painter->setPen(Qt::gray);
    painter->drawRect(tab.adjusted(0, 0, -1, active ? 0 : -1));
    painter->setPen(Qt::black);
    QFont font = painter->font();
    font.setBold(active);
    painter->setFont(font);
    painter->drawText(tab, Qt::AlignCenter, ui->Page->tabText(index));
}

void TconfhitoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog can be shown more than once, so m_shown makes the loading in FormShow run only on
    // the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Loads the data for the first show. A failed master load is reported but loading continues. The
// combos are filled from the buffer, an empty record is shown, and TabFuriChange then fills the
// staff list, selects its first row and reads that member's history.
void TconfhitoForm::FormShow()
{
    QString error;
    if (!ConfigHitoBuffer->LoadMasters(error))
        MKCommon->ErrorMsg(error);
    ShowResult(m_staff.LoadStaffList());
    fillNumberedCombo(ui->cmbKubun, ConfigHitoBuffer->KubunItems);
    fillNumberedCombo(ui->ComboSagyo, ConfigHitoBuffer->SagyoItems);
    for (QComboBox *combo : m_shiftCombos)
        fillNumberedCombo(combo, ConfigHitoBuffer->ShiftItems);
    ShowTeateNames();
    TConfigHitoBuffer::ClearHito(CurHito);
    ShowHito(CurHito);
    TabFuriChange();
}

// Exit is enabled only outside editing, so the dialog cannot be closed while a record is being
// edited.
bool TconfhitoForm::FormCloseQuery()
{
    return ui->BtnExitMain->isEnabled();
}

// Escape and the window's close button both come through reject(), so they are refused while
// editing.
void TconfhitoForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void TconfhitoForm::BtnExitMainClick()
{
    reject();
}

void TconfhitoForm::SpbHelpClick()
{
    setFocus();
    Mkcommc::PressHelpKey();
}

void TconfhitoForm::TabFuriChange()
{
    // Choosing the tab already shown does nothing. Otherwise both Last* rows are cleared so the
    // list and history reload from the first row.
    const int tab = ui->TabFuri->currentIndex();
    if (tab == LastTabIndex)
        return;
    LastTabIndex = tab;
    LastMainRow = -1;
    LastRirekiRow = -1;
    RefreshHitoList(1);
    GridMainClick();
}

void TconfhitoForm::RefreshHitoList(int row)
{
    // Before any tab has been chosen, LastTabIndex is -1 and the "everyone" tab, index 11, is used
    // instead.
    const int n = ConfigHitoBuffer->FilterPreviewList(LastTabIndex < 0 ? 11 : LastTabIndex);
    ShowCounts();
    TMoreStringGrid *grid = ui->GridMain;
    Fjutil::SetGridDataRows(grid, n);
    // Clamps the wanted row to the data rows. For example, a request for row 5 with three staff
    // members (RowCount 4) selects row 3, and 0 or a negative value selects row 1.
    row = row <= 0 ? 1 : qMin(row, grid->RowCount() - 1);
    grid->FocusCell(0, row);
    grid->InvalidateGrid();
}

void TconfhitoForm::GridMainClick()
{
    const int row = ui->GridMain->Row();
    if (row == LastMainRow)
        return;
    LastMainRow = row;
    LastRirekiRow = -1;
    RefreshRirekiList(1);
    GridRirekiClick();
}

void TconfhitoForm::RefreshRirekiList(int row)
{
    // With nobody in the filtered list, the history is emptied instead of being loaded for a row
    // that does not exist.
    const bool anyone = ConfigHitoBuffer->GetPreviewCount() > 0;
    if (!anyone)
        ConfigHitoBuffer->ClearRirekiList();
    else
        ShowResult(m_staff.LoadHistory(ui->GridMain->Row() - 1));
    TMoreStringGrid *grid = ui->GridRireki;
    const int count = ConfigHitoBuffer->GetRirekiCount();
    Fjutil::SetGridDataRows(grid, count);
    row = row <= 0 ? 1 : qMin(row, grid->RowCount() - 1);
    // When the first chosen row is a closing revision, which users may not select, the row below
    // it is chosen instead, within the grid.
    if (anyone && row - 1 < count && !ConfigHitoBuffer->GetRireki(row - 1)->VALID)
        row = qMin(row + 1, grid->RowCount() - 1);
    // Set directly: the refusal of closing rows is for the user's choice.
    grid->blockSignals(true);
    grid->FocusCell(0, row);
    grid->blockSignals(false);
    grid->InvalidateGrid();
}

void TconfhitoForm::GridRirekiClick()
{
    const int row = ui->GridRireki->Row();
    if (row == LastRirekiRow)
        return;
    LastRirekiRow = row;
    const bool anyone = ConfigHitoBuffer->GetPreviewCount() > 0;
    // Adding is allowed while the total staff count is below 30000. Copying, deleting, adding a
    // contract and printing also need someone to be listed.
    Rules.StaffAdd = ConfigHitoBuffer->GetAllPreviewCount() < 30000;
    Rules.StaffCopy = Rules.StaffAdd && anyone;
    Rules.StaffDel = Rules.KeiyakuAdd = Rules.Print = anyone;
    // With no one listed or no history, an empty record is shown. Otherwise the chosen revision is
    // copied into CurHito.
    if (!anyone || ConfigHitoBuffer->GetRirekiCount() == 0)
        TConfigHitoBuffer::ClearHito(CurHito);
    else
        CurHito = *ConfigHitoBuffer->GetRireki(row - 1);
    // Revisions can be added, corrected or deleted only on a valid revision. A closing revision
    // allows none of them.
    Rules.RirekiAdd = Rules.RirekiMod = Rules.RirekiDel =
        anyone && ConfigHitoBuffer->GetRirekiCount() > 0 && CurHito.VALID;
    ApplyCommandRules();
    ShowHito(CurHito);
}

// Refuses the rows of closing revisions. An empty history allows any row.
void TconfhitoForm::GridRirekiSelectCell(TStringGrid *, int, int row, TCanSelect &answer)
{
    if (ConfigHitoBuffer->GetRirekiCount() == 0)
        return;
    const TMHito *hito = ConfigHitoBuffer->GetRireki(row - 1);
    if (hito && !hito->VALID)
        answer.Refuse();
}

void TconfhitoForm::ShowCounts()
{
    // The tooltip holds the template. "%5d" is turned into a Qt placeholder and then filled with
    // the count, right-aligned in five characters.
    ui->LblDispNinzu->setText(ui->LblDispNinzu->toolTip()
                                  .replace(QStringLiteral("%5d"), QStringLiteral("%1"))
                                  .arg(ConfigHitoBuffer->GetPreviewCount(), 5));
    ui->LblFullNinzu->setText(ui->LblFullNinzu->toolTip()
                                  .replace(QStringLiteral("%5d"), QStringLiteral("%1"))
                                  .arg(ConfigHitoBuffer->GetAllPreviewCount(), 5));
}

// PanelD1 is enabled only while a record is being edited, so its state tells browse mode apart.
bool TconfhitoForm::IsBrowseMode() const
{
    return !ui->PanelD1->isEnabled();
}

QColor TconfhitoForm::Dead() const
{
    // The colour for locked, read-only displays is kept as a name in a hidden label.
    return QColor(ui->DeadColor->text());
}

QColor TconfhitoForm::GetListCellColor(int row, TStringGrid::DrawState state, bool rireki,
                                       bool locked) const
{
    // Checked in this order: title cells, then the selected or focused row, then a locked list,
    // then alternating rows. A locked list still shows its selected row.
    if (state & TStringGrid::StateFixed)
        return Fjutil::BgrToColor(ColorSettings.FixedColor);
    if (state & (TStringGrid::StateSelected | TStringGrid::StateFocused))
        return QColor((rireki ? ui->LblGridRirekiSelect : ui->LblGridMainSelect)->text());
    if (locked)
        return Fjutil::BgrToColor(ColorSettings.DisabledColor);
    return Fjutil::BgrToColor(row % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor);
}

void TconfhitoForm::GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    // The staff list counts as locked while PanelA1 is disabled, that is, while a record is being
    // edited.
    painter->fillRect(rect, GetListCellColor(row, state, false, !ui->PanelA1->isEnabled()));
    painter->setPen(Qt::black);
    const QRect text = rect.adjusted(3, 0, -3, 0);
    // Row 0 shows the titles. Data rows are drawn only while they have a preview entry, so rows
    // left over after a filter stay blank.
    if (row == 0) {
        grid->DrawLC(text, grid->Cells(col, 0));
    } else if (ConfigHitoBuffer->GetPreviewCount() > 0 &&
               row - 1 < ConfigHitoBuffer->GetPreviewCount()) {
        const TMHito *h = ConfigHitoBuffer->GetPreview(row - 1);
        switch (col) {
        case 0:
            // The number column shows the row's position in the filtered list, not a stored staff
            // number.
            grid->DrawRC(text, QString::number(row));
            break;
        case 1:
            grid->DrawLC(text, h->HITO_NAME);
            break;
        case 2:
            grid->DrawLC(text, h->KANRI_NO);
            break;
        case 3:
            grid->DrawLC(text, TConfigHitoBuffer::GetKeiyakuKikanText(*h));
            break;
        case 4:
            grid->DrawLC(text, ConfigHitoBuffer->GetKubunName(h->KUBUN_NO));
            break;
        case 5:
            grid->DrawLC(text, h->COMMENT);
            break;
        default:
            break;
        }
    }
    grid->LineRB(rect, 1, Qt::lightGray, Qt::SolidLine, Qt::SolidLine);
}

void TconfhitoForm::GridRirekiDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                       const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const bool locked = !ui->PanelB1->isEnabled();
    QColor back = GetListCellColor(row, state, true, locked);
    const QRect text = rect.adjusted(3, 0, -3, 0);
    // Row r shows history entry r-1. The title row and rows past the history have no record.
    const bool data = row > 0 && row - 1 < ConfigHitoBuffer->GetRirekiCount();
    const TMHito *h = data ? ConfigHitoBuffer->GetRireki(row - 1) : nullptr;
    QString mark;
    if (h && col == 1) {
        // A revision dated on its contract's start is the start of that contract. Any other valid
        // revision is a plain revision, and an invalid one closes the contract. Each kind gets its
        // mark from a label and, when the list is not locked, its own background.
        if (h->YYYYMMDD == h->KEIYAKU_SYMD) {
            mark = ui->LblStatusNyu->text();
            if (!locked)
                back = QColor(200, 255, 200);
        } else if (h->VALID) {
            mark = ui->LblStatusKai->text();
            if (!locked)
                back = QColor(255, 255, 200);
        } else {
            mark = ui->LblStatusTai->text();
            if (!locked)
                back = QColor(255, 200, 200);
        }
    }
    painter->fillRect(rect, back);
    painter->setPen(Qt::black);
    if (row == 0) {
        grid->DrawLC(text, grid->Cells(col, 0));
    } else if (h && EditMode != TEditMode::NewStaff) {
        if (col == 0)
            grid->DrawLC(text, QLocale::c().toString(dateOr(h->YYYYMMDD),
                                                     QStringLiteral("yyyy'年'M'月'd'日'")));
        else
            grid->DrawCC(text, mark);
    }
    grid->LineRB(rect, 1, Qt::lightGray, Qt::SolidLine, Qt::SolidLine);
}

// Shows the branch's names for the eight allowances. An allowance without a name is set to 0 in
// its box, so CollectHito stores 0 for it.
void TconfhitoForm::ShowTeateNames()
{
    for (int i = 0; i < 8; ++i) {
        const QString name = ConfigHitoBuffer->SystemSettings.TeateNames[i];
        m_teateLabels[i]->setText(name);
        // The panels of allowances 5-7 lie on the hidden message panel.
        if (i < 5)
            m_teatePanels[i]->setVisible(!name.isEmpty());
        if (name.isEmpty())
            m_teateEdits[i]->setText(QStringLiteral("0"));
    }
}

// Returns the item data of the current entry, or the fallback when nothing is selected or the
// entry has no number.
int TconfhitoForm::ComboNumber(const QComboBox *combo, int fallback) const
{
    const QVariant data = combo->currentData();
    bool ok = false;
    const int n = data.toInt(&ok);
    return data.isValid() && ok ? n : fallback;
}

// Selects a weekday's pattern by number and adds a kept entry for a stored number that is not a
// choice. The count comparison refills the combo only after such an entry was added, so one
// record's kept pattern does not carry over to the next.
void TconfhitoForm::SetWeekdayCombo(int day, int shiftNo)
{
    QComboBox *combo = m_shiftCombos[day];
    // Refilled only when a kept entry of the last record has to go.
    if (combo->count() != ConfigHitoBuffer->ShiftItems.size())
        fillNumberedCombo(combo, ConfigHitoBuffer->ShiftItems);
    if (combo->findData(shiftNo) < 0) {
        // A stored pattern that is no longer a choice (the built-in ones the
        // choices leave out, or one deleted since) is kept as it is.
        QString label = QString::number(shiftNo);
        for (const TMShift &s : ConfigHitoBuffer->ShiftList)
            if (s.SHIFT_NO == shiftNo) {
                label = s.SHIFT_KIGO + QStringLiteral("　") + s.SHIFT_NAME;
                break;
            }
        combo->addItem(label, shiftNo);
        // The kept entry is marked in UserRole+1.
        combo->setItemData(combo->count() - 1, QStringLiteral("kept"), Qt::UserRole + 1);
    }
    selectNumber(combo, shiftNo);
}

// The record is taken by value, so a caller may pass CurHito while handlers that change CurHito
// run during the update.
void TconfhitoForm::ShowHito(TMHito hito)
{
    // The controls take the record as it is: no change handler corrects a
    // date or a radio against a control not yet set.
    const QScopedValueRollback<bool> showing(m_showing, true);
    ui->DtpYMD->setDate(dateOr(hito.YYYYMMDD));
    // A contract ending on OpenContractEnd has no fixed end. The combo is set to index 0 and the
    // end picker is hidden, but it still gets the start date, so a later switch to a fixed end
    // starts from there.
    if (hito.KEIYAKU_EYMD == QLatin1String(OpenContractEnd)) {
        ui->ComboKikanSadame->setCurrentIndex(0);
        ui->DTpickKeiyakuSYMD->setDate(dateOr(hito.KEIYAKU_SYMD));
        ui->DTpickKeiyakuEYMD->setDate(dateOr(hito.KEIYAKU_SYMD));
        ui->DTpickKeiyakuEYMD->hide();
    } else {
        ui->ComboKikanSadame->setCurrentIndex(1);
        ui->DTpickKeiyakuSYMD->setDate(dateOr(hito.KEIYAKU_SYMD));
        ui->DTpickKeiyakuEYMD->setDate(dateOr(hito.KEIYAKU_EYMD));
        ui->DTpickKeiyakuEYMD->show();
    }
    ui->edtKanriNo->setText(hito.KANRI_NO);
    ui->RbMale->setChecked(hito.SEIBETSU == 1);
    ui->RbFemale->setChecked(hito.SEIBETSU != 1);
    ui->dtpSeinen->setDate(dateOr(hito.SEINEN_DATE));
    // The age is worked out from today and the birth date.
    ui->lblAge->setText(
        QString::number(Fjutil::GetAge(Clock::Today(), ui->dtpSeinen->date())));
    ui->edtTelNo->setText(hito.TEL_NO);
    ui->edtKeitai->setText(hito.KEITAI_NO);
    ui->edtFaxNo->setText(hito.FAX_NO);
    ui->edtEMail->setText(hito.MAIL_ADDR);
    // A stored index outside the combo's items leaves the combo's default applied by the next
    // call.
    ui->cmbHaishin->setCurrentIndex(hito.HAISHIN_NO);
    Fjutil::SetComboDefault(ui->cmbHaishin);
    ui->mskYubin->setText(hito.YUBIN);
    ui->edtJusyo->setText(hito.JUSYO);
    ui->dtpMensetsu->setDate(dateOr(hito.MEN_DATE));
    ui->edtMensetsu->setText(hito.MEN_TANTO);
    ui->memBiko->setPlainText(hito.BIKO);

    const TSikyuHoho &s = hito.SikyuHoho;
    ui->RbtnSikyuFurikomi->setChecked(s.Furikomi);
    ui->RbtnSikyuGenkin->setChecked(!s.Furikomi);
    ui->EditYokinName->setText(s.YokinName);
    ui->EditYokinJusyo->setText(s.YokinJusyo);
    ui->EditYokinTel->setText(s.YokinTel);
    ui->RbtnSikyuYubin->setChecked(s.Yubin);
    ui->RbtnSikyuBank->setChecked(!s.Yubin);
    ui->EditBankName->setText(s.BankName);
    ui->EditBankMise->setText(s.BankMise);
    ui->ComboBankKind->setCurrentIndex(s.BankKind);
    Fjutil::SetComboDefault(ui->ComboBankKind);
    ui->EditBankKoza->setText(s.BankKoza);
    ui->EditYubinKigo->setText(s.YubinKigo);
    ui->EditYubinBango->setText(s.YubinBango);
    ui->CboxKenkoHoken->setChecked(s.KenkoHoken);
    ui->CboxKoseiNenkin->setChecked(s.KoseiNenkin);
    ui->CboxKoyoHoken->setChecked(s.KoyoHoken);
    ui->CboxSyotokuZei->setChecked(s.SyotokuZei);
    ui->CboxJuminZei->setChecked(s.JuminZei);
    ui->RbtnKotsuHiKazei->setChecked(s.KotsuHiKazei);
    ui->RbtnKotsuHiHiKazei->setChecked(!s.KotsuHiKazei);
    ui->RbtnTsukiBarai0->setChecked(s.TsukiBarai == 0);
    ui->RbtnTsukiBarai1->setChecked(s.TsukiBarai != 0);

    ui->edtName->setText(hito.HITO_NAME);
    ui->edtFurigana->setText(hito.FURIGANA);
    selectNumber(ui->cmbKubun, hito.KUBUN_NO);
    // The department list is reloaded only when the buffer's list differs from the one stored on
    // the combo. Otherwise the items are not cleared again for every record.
    if (ui->ComboSyozoku->property("items").toStringList() != ConfigHitoBuffer->SyozokuList) {
        ui->ComboSyozoku->clear();
        ui->ComboSyozoku->addItems(ConfigHitoBuffer->SyozokuList);
        ui->ComboSyozoku->setProperty("items", ConfigHitoBuffer->SyozokuList);
    }
    // setCurrentText also shows a department that is not in the list, because the combo is
    // editable.
    ui->ComboSyozoku->setCurrentText(hito.SYOZOKU);
    selectNumber(ui->ComboSagyo, hito.MYSAGYO_NO);
    ui->EditComment->setText(hito.COMMENT);

    // Paid leave length is stored as hours with quarter hours. For example, 7.75 gives hours 7 and
    // quarter index (0.75 × 4) = 3. Both values are clamped to the combo ranges, 0 to 23 and 0 to
    // 3.
    const int hours = int(hito.YUKYU_LEN);
    ui->CmbYukyuLenH->setCurrentIndex(qBound(0, hours, 23));
    ui->CmbYukyuLenM->setCurrentIndex(qBound(0, int((hito.YUKYU_LEN - hours) * 4), 3));
    ui->EdtYukyuKin->setText(Confhito::FormatAmount(hito.YUKYU_KIN));
    // More than 168 hours, the hours of a whole week, means "no weekly limit" and hides the hours
    // box. RdoBtnChangeOnClick stores 999 for that case.
    ui->RbtnWeekWorkHour0->setChecked(hito.WEEKWORKHOUR > 168);
    ui->RbtnWeekWorkHour1->setChecked(hito.WEEKWORKHOUR <= 168);
    ui->PnlWeekWorkHour->setVisible(ui->RbtnWeekWorkHour1->isChecked());
    ui->edtWeekWorkHour->setText(QString::number(hito.WEEKWORKHOUR));

    ShowJikyuTime(hito.JikyuTime);
    // The wage grid has three rate columns, 4, 6 and 8, one for each rate kind t, over bands 1 to
    // 6.
    for (int r = 1; r <= 6; ++r)
        for (int t = 0; t < 3; ++t)
            ui->GridGQ->SetCells(4 + 2 * t, r, QString::number(hito.Jikyu[t][r - 1]));
    for (int i = 0; i < 8; ++i) {
        m_teateEdits[i]->setText(Confhito::FormatAmount(hito.TeateValue[i]));
        m_teateDay[i]->setChecked(hito.TeateIsDay[i]);
        m_teateMonth[i]->setChecked(!hito.TeateIsDay[i]);
    }
    ui->EditHolidayTeate1->setText(Confhito::FormatAmount(hito.HolidayTeate1));
    ui->EditHolidayTeate2->setText(Confhito::FormatAmount(hito.HolidayTeate2));

    // Shift number 1 means the times were typed for that day. The combo then shows no pattern and
    // the row gets the stored times. Any other number copies that pattern's times and locks the
    // row when the number is not 0.
    for (int d = 0; d < 7; ++d) {
        const int n = hito.ShiftNo[d];
        UseUserTime[d] = n == 1;
        if (n == 1) {
            SetWeekdayCombo(d, 0);
            SetKinmuRow(d + 1, hito.UserTime[d]);
            UseShift[d] = false;
        } else {
            SetWeekdayCombo(d, n);
            SetWeekdayFromShift(d);
        }
    }
    // The focus goes back to the first time cell so that a new record does not open on the
    // previous record's cell.
    ui->GridKinmu->FocusCell(2, 1);
    ui->GridGQ->FocusCell(2, 1);
    ui->GridKinmu->InvalidateGrid();
    ui->GridGQ->InvalidateGrid();
    ShowWeekSum();
    ColorPayeeFields();
}

// Starts from CurHito, so fields that have no control, such as the staff number, keep their
// values. Readings that fail fall back to the record's own values.
void TconfhitoForm::CollectHito(TMHito &hito) const
{
    hito = CurHito;
    hito.YYYYMMDD = ymd(ui->DtpYMD);
    hito.KEIYAKU_SYMD = ymd(ui->DTpickKeiyakuSYMD);
    // Open-ended contracts are stored with the OpenContractEnd text instead of the hidden picker's
    // date.
    hito.KEIYAKU_EYMD = ui->ComboKikanSadame->currentIndex() != 0
                            ? ymd(ui->DTpickKeiyakuEYMD)
                            : QString::fromLatin1(OpenContractEnd);
    hito.KANRI_NO = ui->edtKanriNo->text();
    // Any choice other than male is stored as 2.
    hito.SEIBETSU = ui->RbMale->isChecked() ? 1 : 2;
    hito.SEINEN_DATE = ymd(ui->dtpSeinen);
    hito.TEL_NO = ui->edtTelNo->text();
    hito.KEITAI_NO = ui->edtKeitai->text();
    hito.FAX_NO = ui->edtFaxNo->text();
    hito.MAIL_ADDR = ui->edtEMail->text();
    hito.HAISHIN_NO = ui->cmbHaishin->currentIndex();
    // The hyphen is the mask's own; the number is stored without it.
    hito.YUBIN = ui->mskYubin->text().remove(QLatin1Char('-')).trimmed();
    hito.JUSYO = ui->edtJusyo->text();
    hito.MEN_DATE = ymd(ui->dtpMensetsu);
    hito.MEN_TANTO = ui->edtMensetsu->text();
    hito.BIKO = ui->memBiko->toPlainText();

    TSikyuHoho &s = hito.SikyuHoho;
    s.Furikomi = ui->RbtnSikyuFurikomi->isChecked();
    s.YokinName = ui->EditYokinName->text();
    s.YokinJusyo = ui->EditYokinJusyo->text();
    s.YokinTel = ui->EditYokinTel->text();
    s.Yubin = ui->RbtnSikyuYubin->isChecked();
    s.BankName = ui->EditBankName->text();
    s.BankMise = ui->EditBankMise->text();
    s.BankKind = ui->ComboBankKind->currentIndex();
    s.BankKoza = ui->EditBankKoza->text();
    s.YubinKigo = ui->EditYubinKigo->text();
    s.YubinBango = ui->EditYubinBango->text();
    s.KenkoHoken = ui->CboxKenkoHoken->isChecked();
    s.KoseiNenkin = ui->CboxKoseiNenkin->isChecked();
    s.KoyoHoken = ui->CboxKoyoHoken->isChecked();
    s.SyotokuZei = ui->CboxSyotokuZei->isChecked();
    s.JuminZei = ui->CboxJuminZei->isChecked();
    s.KotsuHiKazei = ui->RbtnKotsuHiKazei->isChecked();
    s.TsukiBarai = ui->RbtnTsukiBarai0->isChecked() ? 0 : 1;

    hito.HITO_NAME = ui->edtName->text();
    hito.FURIGANA = ui->edtFurigana->text();
    hito.KUBUN_NO = ComboNumber(ui->cmbKubun, hito.KUBUN_NO);
    hito.COMMENT = ui->EditComment->text();
    // The inverse of ShowHito: hours 7 and quarter index 3 give 7 + 3 × 0.25 = 7.75.
    hito.YUKYU_LEN = ui->CmbYukyuLenH->currentIndex() + ui->CmbYukyuLenM->currentIndex() * 0.25;
    hito.YUKYU_KIN = Confhito::AmountOf(ui->EdtYukyuKin->text(), hito.YUKYU_KIN);
    hito.WEEKWORKHOUR = intOr(ui->edtWeekWorkHour->text(), hito.WEEKWORKHOUR);
    // JikyuTime[r] is the end of band r, taken from row r. Band 6 always ends at 2400 and
    // JikyuTime[0] is not changed here. An end that cannot be read becomes 2400.
    for (int r = 1; r <= 5; ++r)
        hito.JikyuTime[r] = intOr(ui->GridGQ->Cells(2, r), 2400);
    for (int r = 1; r <= 6; ++r)
        for (int t = 0; t < 3; ++t)
            hito.Jikyu[t][r - 1] = intOr(ui->GridGQ->Cells(4 + 2 * t, r), hito.Jikyu[t][r - 1]);
    for (int i = 0; i < 8; ++i) {
        hito.TeateValue[i] = Confhito::AmountOf(m_teateEdits[i]->text(), hito.TeateValue[i]);
        hito.TeateIsDay[i] = m_teateDay[i]->isChecked();
    }
    hito.HolidayTeate1 = Confhito::AmountOf(ui->EditHolidayTeate1->text(), hito.HolidayTeate1);
    hito.HolidayTeate2 = Confhito::AmountOf(ui->EditHolidayTeate2->text(), hito.HolidayTeate2);
    // The typed times are stored for every day, even a day that follows a pattern. That day is
    // saved with its pattern number, or 0 when nothing is chosen.
    for (int d = 0; d < 7; ++d) {
        hito.ShiftNo[d] = UseUserTime[d] ? 1 : ComboNumber(m_shiftCombos[d], 0);
        hito.UserTime[d] = GetKinmuRow(d + 1);
    }
    hito.SYOZOKU = ui->ComboSyozoku->currentText();
    hito.MYSAGYO_NO = ComboNumber(ui->ComboSagyo, hito.MYSAGYO_NO);
}

void TconfhitoForm::SetWeekdayFromShift(int day)
{
    // Copies the chosen pattern's times into the day's row. A number with no pattern, 0 included,
    // leaves the row with an empty time.
    const int n = ComboNumber(m_shiftCombos[day], 0);
    TKinmuTime time;
    for (const TMShift &s : ConfigHitoBuffer->ShiftList)
        if (s.SHIFT_NO == n) {
            time = s.KinmuTime;
            break;
        }
    SetKinmuRow(day + 1, time);
    ui->GridKinmu->FocusCell(2, day + 1);
    UseUserTime[day] = false;
    // A chosen pattern locks the row's time cells (see GridKinmuSelectCell) and draws them in the
    // pattern colour.
    UseShift[day] = n != 0;
    ui->GridKinmu->InvalidateGrid();
    // An editor still open on this row would otherwise show the old time over the copied one.
    ui->GridKinmu->HideEditor();
}

void TconfhitoForm::ShowJikyuTime(const std::array<int, 6> &bounds)
{
    // Each end is padded to four digits and kept between 0000 and 2400. For example, 900 is shown
    // as "0900".
    for (int r = 1; r <= 5; ++r)
        ui->GridGQ->SetCells(
            2, r,
            Fjutil::NormalizeTimeInput(QStringLiteral("%1").arg(bounds[r], 4, 10, QLatin1Char('0')),
                                       QStringLiteral("0000"), QStringLiteral("2400")));
    // The last band always ends at 2400, whatever the stored array says.
    ui->GridGQ->SetCells(2, 6, QStringLiteral("2400"));
    ui->GridGQ->InvalidateGrid();
}

void TconfhitoForm::ShowWeekSum()
{
    int total = 0;
    for (int r = 1; r <= 7; ++r) {
        TTimeText t;
        // TTimeText works out the worked minutes of each day's row, and the seven days are added
        // up.
        t.Assign(GetKinmuRow(r));
        total += t.WorkMinutes;
    }
    ui->LblSumTime->setText(Mkcommc::MinutesToText(total));
}

void TconfhitoForm::NameCommitted(const QString &commit)
{
    const QString reading = Confhito::ReadingOfCommit(commit);
    if (!reading.isEmpty())
        ui->edtFurigana->setText(Confhito::AppendReading(ui->edtFurigana->text(), reading));
}

void TconfhitoForm::TrimOnExit(QWidget *sender)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(sender)) {
        memo->setPlainText(Fjutil::TrimSpacesAll(Fjutil::LeftBytes(memo->toPlainText(), 100)));
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    // The text is cut to the box's length limit in bytes, then trimmed. Phone, mobile and fax
    // numbers keep only digits and hyphens. The text is set only when it changed, so an unchanged
    // box keeps its cursor.
    QString text = Fjutil::TrimSpaces(Fjutil::LeftBytes(edit->text(), edit->maxLength()));
    if (edit == ui->edtTelNo || edit == ui->edtKeitai || edit == ui->edtFaxNo)
        text = Fjutil::DigitsAndHyphens(text);
    if (text != edit->text())
        edit->setText(text);
}

void TconfhitoForm::EditTeateD1Exit(QLineEdit *sender)
{
    // The tag is the allowance index set in InitControlTables. Unreadable text brings back that
    // allowance's stored value, and a negative amount becomes 0.
    const int i = sender->property("tag").toInt();
    const int value = qMax(0, Confhito::AmountOf(sender->text(), CurHito.TeateValue[i]));
    const QSignalBlocker block(sender);
    sender->setText(Confhito::FormatAmount(value));
}

void TconfhitoForm::CheckEditOnExit(QLineEdit *sender)
{
    // Signals are blocked while the box is reformatted.
    const QSignalBlocker block(sender);
    if (sender == ui->edtWeekWorkHour) {
        // When the record has "no limit" stored (more than 168), the fallback is 0, because 999
        // must not come back into the visible hours box.
        const int fallback = CurHito.WEEKWORKHOUR > 168 ? 0 : CurHito.WEEKWORKHOUR;
        sender->setText(QString::number(qMax(0, intOr(sender->text(), fallback))));
        return;
    }
    // Only the three amount boxes are reformatted. Any other sender returns without a change.
    int fallback = 0;
    if (sender == ui->EdtYukyuKin)
        fallback = CurHito.YUKYU_KIN;
    else if (sender == ui->EditHolidayTeate1)
        fallback = CurHito.HolidayTeate1;
    else if (sender == ui->EditHolidayTeate2)
        fallback = CurHito.HolidayTeate2;
    else
        return;
    sender->setText(Confhito::FormatAmount(qMax(0, Confhito::AmountOf(sender->text(), fallback))));
}

namespace {

void paintBack(QWidget *w, const QColor &color)
{
    // A style sheet is costly to apply; the same one is not applied again.
    const QString sheet = QStringLiteral("background-color: %1;").arg(color.name());
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

} // namespace

void TconfhitoForm::ColorPayeeFields()
{
    // Cash payment greys out the payee fields in every mode. Otherwise they look read-only in
    // browse mode and white while editing.
    const QColor locked = Fjutil::BgrToColor(ColorSettings.DisabledColor);
    const QColor c = ui->RbtnSikyuGenkin->isChecked() ? locked
                     : IsBrowseMode()                 ? Dead()
                                                      : QColor(Qt::white);
    for (QWidget *w : {ui->EditYokinName, ui->EditYokinJusyo, ui->EditYokinTel})
        paintBack(w, c);
    ColorAccountFields();
}

void TconfhitoForm::ColorAccountFields()
{
    // Both account groups are locked for cash payment and look read-only in browse mode. While
    // editing, only the group of the chosen transfer kind, bank or post, is white.
    const QColor locked = Fjutil::BgrToColor(ColorSettings.DisabledColor);
    QColor bank = locked, post = locked;
    if (!ui->RbtnSikyuGenkin->isChecked()) {
        if (IsBrowseMode()) {
            bank = post = Dead();
        } else if (ui->RbtnSikyuBank->isChecked()) {
            bank = Qt::white;
        } else {
            post = Qt::white;
        }
    }
    for (QWidget *w :
         {static_cast<QWidget *>(ui->EditBankName), static_cast<QWidget *>(ui->EditBankMise),
          static_cast<QWidget *>(ui->ComboBankKind), static_cast<QWidget *>(ui->EditBankKoza)})
        paintBack(w, bank);
    for (QWidget *w : {ui->EditYubinKigo, ui->EditYubinKigo1, ui->EditYubinBango})
        paintBack(w, post);
}

// The time columns are: 2 start and 4 end, then each rest i has its start at 5+3i and its end at
// 7+3i. The "~" columns 3, 6, 9 and 12 hold no text but are repainted.
void TconfhitoForm::SetKinmuRow(int row, const TKinmuTime &time)
{
    TMoreStringGrid *g = ui->GridKinmu;
    g->SetCells(2, row, time.Start);
    g->SetCells(4, row, time.End);
    for (int i = 0; i < 3; ++i) {
        g->SetCells(5 + 3 * i, row, time.RestStart[i]);
        g->SetCells(7 + 3 * i, row, time.RestEnd[i]);
    }
    for (int col : {3, 6, 9, 12})
        g->InvalidateCell(col, row);
}

// The inverse of SetKinmuRow.
TKinmuTime TconfhitoForm::GetKinmuRow(int row) const
{
    const TMoreStringGrid *g = ui->GridKinmu;
    TKinmuTime t;
    t.Start = g->Cells(2, row);
    t.End = g->Cells(4, row);
    for (int i = 0; i < 3; ++i) {
        t.RestStart[i] = g->Cells(5 + 3 * i, row);
        t.RestEnd[i] = g->Cells(7 + 3 * i, row);
    }
    return t;
}

bool TconfhitoForm::IsStartAfterPrevEnd(int row) const
{
    // The week wraps around, so Sunday's row 1 is checked against Saturday's row 7.
    const int prev = row == 1 ? 7 : row - 1;
    return Confhito::IsStartAfterPrevEnd(ui->GridKinmu->Cells(4, prev),
                                         ui->GridKinmu->Cells(2, row));
}

bool TconfhitoForm::IsEndBeforeNextStart(int row) const
{
    // Saturday's row 7 is checked against Sunday's row 1.
    const int next = row == 7 ? 1 : row + 1;
    return Confhito::IsEndBeforeNextStart(ui->GridKinmu->Cells(4, row),
                                          ui->GridKinmu->Cells(2, next));
}

void TconfhitoForm::GridKinmuDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                      const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const bool browse = IsBrowseMode();
    const QColor fixed = Fjutil::BgrToColor(ColorSettings.FixedColor);
    const QColor warning = Fjutil::BgrToColor(ColorSettings.WarningColor);
    painter->setPen(Qt::black);
    const QString text = grid->Cells(col, row);
    // The title row: in browse mode it takes the read-only colour, the work columns 2 to 4 take
    // the work colour, and the rest columns take the rest colour.
    if (row == 0) {
        QColor back = fixed;
        if (browse)
            back = Dead();
        else if (col >= 2 && col <= 4)
            back = QColor(ui->LblKinmuColor->text());
        else if (col >= 5)
            back = QColor(ui->LblKyukeiColor->text());
        painter->fillRect(rect, back);
        const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        const QRect lower(rect.left(), upper.bottom() + 1, rect.width(),
                          rect.height() - upper.height());
        // The work titles fill the cell. A rest's "~" column shows its number above the "~", and
        // the start and end titles sit in the lower half under it.
        if (col <= 4) {
            grid->DrawCC(rect, text);
        } else if (isKinmuSeparator(col)) {
            grid->DrawCC(upper, text);
            grid->DrawCC(lower, ui->LblKara->text());
        } else {
            grid->DrawCC(lower, text);
        }
        if (col >= 2)
            grid->LineH(rect, -3, 1, Qt::black);
        // The vertical line is drawn only after the fixed columns and at the end of each start–end
        // group, so each group reads as one block.
        const bool right = col <= 1 || col == 4 || col == 7 || col == 10 || col == 13;
        grid->LineRB(rect, 1, Qt::black, right ? Qt::SolidLine : Qt::NoPen, Qt::SolidLine);
        grid->Blt();
        return;
    }
    if (col == 0) {
        painter->fillRect(rect, browse ? Dead() : fixed);
        painter->setPen(Mkcommc::GetWeekdayColor(row));
        grid->DrawCC(rect, text);
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
        grid->Blt();
        return;
    }
    const int day = row - 1;
    if (col == 1) {
        // The pattern column shows the mark and colour of the day's pattern. A day with typed
        // times is looked up as number 1.
        const int n = UseUserTime[day] ? 1 : ComboNumber(m_shiftCombos[day], 0);
        const TMShift *pattern = nullptr;
        for (const TMShift &s : ConfigHitoBuffer->ShiftList)
            if (s.SHIFT_NO == n) {
                pattern = &s;
                break;
            }
        // A number without a pattern leaves the cell empty.
        painter->fillRect(rect, browse || !pattern ? Dead() : Fjutil::BgrToColor(pattern->COLOR));
        if (pattern)
            grid->DrawCC(rect, pattern->SHIFT_KIGO);
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
        grid->LineV(rect, -3, 1, Qt::black);
        grid->Blt();
        return;
    }
    // A start that comes before the previous day's end, or an end past the next day's start, is
    // drawn in the warning colour. Empty cells are never warned.
    const bool warned = !text.isEmpty() && ((col == 2 && !IsStartAfterPrevEnd(row)) ||
                                            (col == 4 && !IsEndBeforeNextStart(row)));
    const bool focused = state & TStringGrid::StateFocused;
    const bool selected = state & TStringGrid::StateSelected;
    // Stored times are HHMM numbers turned into display text. Empty cells stay blank.
    const QString shown = isKinmuSeparator(col) ? ui->LblKara->text()
                          : text.isEmpty()      ? QString()
                                                : Fjutil::HHMMToDisp(text.toInt(), true);
    if (browse) {
        painter->fillRect(rect, warned ? warning : Dead());
        grid->DrawCC(rect, shown);
    } else {
        // Rows that follow a pattern take the odd-row colour, and typed rows take the even-row
        // colour.
        const QColor normal = UseShift[day] ? Fjutil::BgrToColor(ColorSettings.OddRowColor)
                                            : Fjutil::BgrToColor(ColorSettings.EvenRowColor);
        // In editing mode the colour is chosen in this order: focus, then selection, then warning,
        // then the row colour.
        const QColor back = focused    ? Fjutil::BgrToColor(ColorSettings.FocusedColor)
                            : selected ? Fjutil::BgrToColor(ColorSettings.SelectedColor)
                            : warned   ? warning
                                       : normal;
        painter->fillRect(rect, back);
        // Only typed rows get the framed, input-like cells. Pattern rows are plain text because
        // they cannot be edited.
        if (UseShift[day] || isKinmuSeparator(col))
            grid->DrawCC(rect, shown);
        else
            DrawFramedCell(painter, GetFramedCellRect(rect), shown, true, warned, selected);
    }
    const bool right = col == 4 || col == 7 || col == 10 || col == 13;
    grid->LineRB(rect, 1, Qt::black, right ? Qt::SolidLine : Qt::NoPen, Qt::SolidLine);
    grid->Blt();
}

// Column 2 of rows 1 to 6, in band order, is the shape the Confhito band rules and
// Confsettings::CommitBandEnd expect.
std::array<QString, 6> TconfhitoForm::BandEnds() const
{
    std::array<QString, 6> ends;
    for (int r = 1; r <= 6; ++r)
        ends[r - 1] = ui->GridGQ->Cells(2, r);
    return ends;
}

void TconfhitoForm::GridGQDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                   const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const bool browse = IsBrowseMode();
    const QColor fixed = Fjutil::BgrToColor(ColorSettings.FixedColor);
    const QColor input = Fjutil::BgrToColor(ColorSettings.InputColor);
    const QColor spareColor = Fjutil::BgrToColor(ColorSettings.DisabledColor);
    const bool focused = state & TStringGrid::StateFocused;
    const bool selected = state & TStringGrid::StateSelected;
    const std::array<QString, 6> ends = BandEnds();
    // A spare band is drawn with no start and no input frames, so it is clear that no time is left
    // for it.
    const bool spare = row >= 1 && Confhito::IsSpareBand(ends, row);
    painter->setPen(Qt::black);
    const QString text = grid->Cells(col, row);
    auto pick = [&](const QColor &plain) {
        return browse     ? Dead()
               : focused  ? Fjutil::BgrToColor(ColorSettings.FocusedColor)
               : selected ? Fjutil::BgrToColor(ColorSettings.SelectedColor)
                          : plain;
    };
    // Title row titles are aligned in pairs: odd columns to the left and even columns to the
    // right. A rate's title split over its two columns then reads as one word across the join.
    if (row == 0 || col == 0) {
        painter->fillRect(rect, browse ? Dead() : fixed);
        if (row == 0 && col > 0 && col % 2 == 1)
            grid->DrawLC(rect, text);
        else if (row == 0 && col > 0)
            grid->DrawRC(rect, text);
        else
            grid->DrawCC(rect, text);
    } else if (col == 1) {
        if (spare) {
            painter->fillRect(rect, browse ? Dead() : spareColor);
        } else {
            painter->fillRect(rect, browse ? Dead() : input);
            // A band starts where the one before it ends, and band 1 starts at 0. For example,
            // with ends {"0900","1800",...}, band 2 shows 9:00 followed by "～".
            const int start = row == 1 ? 0 : ends[row - 2].toInt();
            grid->DrawRC(rect.adjusted(0, 0, -2, 0),
                         Fjutil::HHMMToDisp(start, false) + QStringLiteral(" ～ "));
        }
    } else if (spare) {
        // In a spare band only the even columns show focus or selection. The label columns keep
        // the disabled colour.
        painter->fillRect(rect, browse ? Dead() : (col % 2 == 0 ? pick(spareColor) : spareColor));
    } else if (col % 2 == 1) {
        painter->fillRect(rect, browse ? Dead() : input);
        // Column 3 shows the dots between a band's start and end. Columns 5, 7 and 9 show the unit
        // of the rate to their left.
        grid->DrawCC(rect, col == 3 ? QStringLiteral("･･･") : QStringLiteral("円/時"));
    } else {
        QString shown;
        if (col == 2)
            shown = Fjutil::HHMMToDisp(text.toInt(), false);
        else
            shown = QStringLiteral("%1").arg(Confhito::FormatAmount(intOr(text, 0)), 5);
        painter->fillRect(rect, pick(input));
        // Band 6's end is fixed at 2400 and is drawn without an input frame.
        if (browse || (col == 2 && row == 6))
            grid->DrawCC(rect, shown);
        else
            DrawFramedCell(painter, GetFramedCellRect(rect), shown, col == 2, false, selected);
    }
    grid->LineRB(rect, 1, Qt::black, Qt::NoPen, Qt::SolidLine);
    grid->Blt();
}

// ----- edit modes and commands -----

void TconfhitoForm::ApplyCommandRules()
{
    // No list command is enabled while a record is edited. Print also needs a saved staff member
    // (HITO_NO 0 or more).
    const bool browse = EditMode == TEditMode::Browse;
    ui->BtnStaffAdd->setEnabled(browse && Rules.StaffAdd);
    ui->BtnStaffCopy->setEnabled(browse && Rules.StaffCopy);
    ui->BtnStaffDel->setEnabled(browse && Rules.StaffDel);
    ui->BtnKeiyakuAdd->setEnabled(browse && Rules.KeiyakuAdd);
    ui->BtnRirekiAdd->setEnabled(browse && Rules.RirekiAdd);
    ui->BtnRirekiMod->setEnabled(browse && Rules.RirekiMod);
    ui->BtnRirekiDel->setEnabled(browse && Rules.RirekiDel);
    ui->BtnPrint->setEnabled(browse && Rules.Print && CurHito.HITO_NO >= 0);
}

// Switches the form between browsing the lists and editing a record. EditMode must already be set,
// because the panel choices and the list colours depend on it.
void TconfhitoForm::SetEditMode(bool editing)
{
    ui->PanelA1->setEnabled(!editing);
    ui->PanelB1->setEnabled(!editing);
    LockEditPanels(!editing);
    const QString selected = Fjutil::BgrToColor(ColorSettings.SelectedColor).name();
    const QString locked = Fjutil::BgrToColor(ColorSettings.DisabledColor).name();
    // A marker stays visible only while editing and only when it was already shown. The add and
    // revision commands show their markers before calling this, and leaving editing hides them
    // all.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->LblShowOnNew, ui->ShpShowOnNew1,
                                                       ui->ShpShowOnNew2, ui->ShpShowOnNew3,
                                                       ui->LblShowOnKaitei, ui->ShpShowOnKaitei})
        w->setVisible(editing && w->isVisibleTo(this));
    if (!editing) {
        ui->LblGridMainSelect->setText(selected);
        ui->LblGridRirekiSelect->setText(selected);
        for (QWidget *w : {ui->LblCautionByName, ui->LblCautionByKinmu, ui->LblCautionByTeate})
            w->hide();
    } else {
        // The list that is not in use shows its selection in the locked colour: both lists for a
        // new staff member, the staff list only for a new contract or revision, and neither for a
        // correction.
        const bool newOne = EditMode == TEditMode::NewStaff;
        ui->LblGridMainSelect->setText(newOne ? locked : selected);
        ui->LblGridRirekiSelect->setText(EditMode == TEditMode::Correction ? selected : locked);
        switch (EditMode) {
        case TEditMode::Correction:
            ui->PnlB2_1->setEnabled(false);
            // A correction cannot change the contract. Its revision date can be changed only when
            // the service does not report that date as locked.
            ui->PnlB2_2->setEnabled(!THitoService::IsDateLocked(CurHito));
            break;
        case TEditMode::NewStaff:
        case TEditMode::NewContract:
            ui->PnlB2_2->setEnabled(false);
            break;
        case TEditMode::Revision:
            ui->PnlB2_1_2->setEnabled(false);
            // A revision cannot change the contract start. Its end can be changed only for an open
            // contract, whose end picker is hidden.
            ui->PnlB2_1_1->setEnabled(!ui->DTpickKeiyakuEYMD->isVisibleTo(this));
            break;
        default:
            break;
        }
    }
    ApplyCommandRules();
    ui->BtnExitMain->setEnabled(!editing);
    // Save starts disabled. CheckInput enables it once the input passes.
    ui->BtnSave->setEnabled(false);
    ui->BtnCancel->setEnabled(editing);
    ui->GridMain->update();
    ui->GridRireki->update();
}

void TconfhitoForm::LockEditPanels(bool locked)
{
    for (QWidget *w : {ui->PnlB2_1, ui->PnlB2_1_1, ui->PnlB2_1_2, ui->PnlB2_2, ui->PanelD1,
                       ui->PanelD2T, ui->PanelD3, ui->PanelD4, ui->PanelD4_1})
        w->setEnabled(!locked);
    const QLabel *live[] = {ui->LiveColor, ui->LiveColor2, ui->LiveColor3, ui->LiveColor4};
    // PanelD2 is coloured but not enabled here.
    QFrame *pages[] = {ui->PanelD1, ui->PanelD2, ui->PanelD3, ui->PanelD4};
    for (int i = 0; i < 4; ++i) {
        const QColor c = locked ? Dead() : QColor(live[i]->text());
        // The style sheet names the frame by object name, so the background does not spread to the
        // frames and boxes inside it.
        pages[i]->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; }")
                                    .arg(pages[i]->objectName(), c.name()));
    }
    ColorEditControls(!locked);
}

void TconfhitoForm::ColorEditControls(bool editing)
{
    for (QWidget *w :
         {static_cast<QWidget *>(ui->cmbKubun), static_cast<QWidget *>(ui->ComboSagyo)})
        w->setEnabled(editing);
    for (QComboBox *combo : m_shiftCombos)
        combo->setEnabled(editing);
    ui->BtnCopyFromSystem->setEnabled(editing);
    ui->BtnShowSystem->setEnabled(editing);
    ui->BtnConfTeateName->setEnabled(editing);
    ui->GridKinmu->update();
    ui->GridGQ->update();
    ColorPayeeFields();
}

bool TconfhitoForm::IsTeateValid() const
{
    // While the first radio of the monthly payment choice is checked, none of the first five
    // allowances may be paid monthly. The same choice also sets them to daily in
    // RdoBtnChangeOnClick.
    if (!ui->RbtnTsukiBarai0->isChecked())
        return true;
    for (int i = 0; i < 5; ++i)
        if (m_teateMonth[i]->isChecked())
            return false;
    return true;
}

void TconfhitoForm::CheckInput()
{
    // A name and its reading are both required.
    const bool name = !ui->edtName->text().isEmpty() && !ui->edtFurigana->text().isEmpty();
    ui->LblCautionByName->setVisible(!name);
    bool times = true;
    // The days are checked in order and the check stops at the first failing row. A day that
    // follows a pattern needs only the links to its neighbours, not a valid row of its own.
    for (int r = 1; r <= 7 && times; ++r)
        times = IsStartAfterPrevEnd(r) && IsEndBeforeNextStart(r) &&
                (UseShift[r - 1] || Confhito::IsKinmuRowValid(GetKinmuRow(r)));
    ui->LblCautionByKinmu->setVisible(!times);
    const bool teate = IsTeateValid();
    ui->LblCautionByTeate->setVisible(!teate);
    // Save needs an editing mode and all three checks to pass. Each failed check shows its own
    // caution label.
    ui->BtnSave->setEnabled(EditMode != TEditMode::Browse && name && times && teate);
}

void TconfhitoForm::RdoBtnChangeOnClick(QObject *sender)
{
    // Radios that change during browsing or while ShowHito fills the form are not handled. Only
    // the user's own clicks while editing are.
    if (IsBrowseMode() || m_showing)
        return;
    if (sender == ui->RbtnSikyuGenkin || sender == ui->RbtnSikyuFurikomi) {
        ColorPayeeFields();
    } else if (sender == ui->RbtnSikyuBank || sender == ui->RbtnSikyuYubin) {
        ColorAccountFields();
    } else if (sender == ui->RbtnTsukiBarai0 && ui->RbtnTsukiBarai0->isChecked()) {
        // Choosing the first monthly payment option turns the first five allowances to daily,
        // which is the rule IsTeateValid checks.
        for (int i = 0; i < 5; ++i)
            m_teateDay[i]->setChecked(true);
    } else if (sender == ui->RbtnWeekWorkHour0 || sender == ui->RbtnWeekWorkHour1) {
        const bool none = ui->RbtnWeekWorkHour0->isChecked();
        ui->PnlWeekWorkHour->setVisible(!none);
        // "No limit" stores 999 in the hidden box, above the 168 that ShowHito reads as "no
        // limit". Choosing a limit starts from 0.
        ui->edtWeekWorkHour->setText(none ? QStringLiteral("999") : QStringLiteral("0"));
    }
    CheckInput();
}

void TconfhitoForm::CallOnChangeValue(QObject *sender)
{
    if (IsBrowseMode() || m_showing)
        return;
    // Clearing the name also clears the reading built from it.
    if (sender == ui->edtName && ui->edtName->text().isEmpty())
        ui->edtFurigana->clear();
    if (sender == ui->dtpSeinen)
        ui->lblAge->setText(
            QString::number(Fjutil::GetAge(Clock::Today(), ui->dtpSeinen->date())));
    CheckInput();
}

// Keeps the three dates in order: contract start ≤ revision date ≤ fixed end. A setDate call here
// raises dateChanged again for that picker, and the second run finds the date in range. For
// example, moving the revision date before a start of 4/1 sets it back to 4/1.
void TconfhitoForm::DTpickKeiyakuSYMDChange(QObject *sender)
{
    if (IsBrowseMode() || m_showing)
        return;
    QDateEdit *start = ui->DTpickKeiyakuSYMD;
    QDateEdit *end = ui->DTpickKeiyakuEYMD;
    QDateEdit *rev = ui->DtpYMD;
    const bool fixedEnd = end->isVisibleTo(this);
    if (sender == start) {
        if (fixedEnd && start->date() > end->date())
            start->setDate(end->date());
        // For a new staff member or a new contract, the first revision is dated on the contract
        // start.
        if (EditMode == TEditMode::NewStaff || EditMode == TEditMode::NewContract)
            rev->setDate(start->date());
    } else if (sender == end) {
        // The end may not be set before the revision date.
        if (end->date() < rev->date())
            end->setDate(rev->date());
    } else if (sender == rev) {
        if (fixedEnd && rev->date() > end->date())
            rev->setDate(end->date());
        if (rev->date() < start->date())
            rev->setDate(start->date());
    }
    CallOnChangeValue(sender);
}

void TconfhitoForm::SetShiftOnChange(int day)
{
    if (IsBrowseMode() || m_showing)
        return;
    SetWeekdayFromShift(day);
    CallOnChangeValue(m_shiftCombos[day]);
    ShowWeekSum();
}

void TconfhitoForm::ComboKikanSadameChange()
{
    if (IsBrowseMode() || m_showing)
        return;
    // Index 0 is the open-ended contract, which needs no end. A fixed end that would come before
    // the start is raised to the start.
    if (ui->ComboKikanSadame->currentIndex() == 0) {
        ui->DTpickKeiyakuEYMD->hide();
    } else {
        if (ui->DTpickKeiyakuEYMD->date() < ui->DTpickKeiyakuSYMD->date())
            ui->DTpickKeiyakuEYMD->setDate(ui->DTpickKeiyakuSYMD->date());
        ui->DTpickKeiyakuEYMD->show();
    }
    CallOnChangeValue(ui->ComboKikanSadame);
}

void TconfhitoForm::BtnCopyFromSystemClick()
{
    // Copies the branch's band ends from the system settings. The rates are kept, except in bands
    // that end up empty.
    ShowJikyuTime(ConfigHitoBuffer->SystemSettings.WageBandBounds);
    ZeroEmptyBandRates();
    CallOnChangeValue(ui->BtnCopyFromSystem);
}

void TconfhitoForm::BtnConfTeateNameClick()
{
    // The allowance names are reloaded only when the name dialog reports a change. The wait cursor
    // is shown only while reloading.
    if (!ShowConfTeateName(this))
        return;
    QString error;
    {
        TWaitCursor wait;
        if (!ConfigHitoBuffer->ReloadSystem(error))
            MKCommon->ErrorMsg(error);
    }
    ShowTeateNames();
}

void TconfhitoForm::BtnShowSystemClick()
{
    // The branch's band settings are reloaded when the band dialog reports a save, so a later copy
    // from the system uses them.
    if (!ShowConfGqTime(this))
        return;
    QString error;
    TWaitCursor wait;
    if (!ConfigHitoBuffer->ReloadSystem(error))
        MKCommon->ErrorMsg(error);
}

void TconfhitoForm::BtnStaffAddClick(QObject *sender)
{
    EditMode = TEditMode::NewStaff;
    // The copy button starts the new member from the shown record; the add button starts from an
    // empty one.
    CurHito = THitoService::NewStaff(CurHito, sender == ui->BtnStaffCopy);
    ShowHito(CurHito);
    ShowNewMarkers();
    SetEditMode(true);
    // CheckInput runs after SetEditMode, because SetEditMode disables Save.
    CheckInput();
    ui->Page->setCurrentIndex(0);
    FocusFirstField(false);
}

void TconfhitoForm::BtnStaffCopyClick()
{
    // The confirmation label holds placeholders for the name, the contract period and the revision
    // date. Its "\n" marks are turned into line breaks.
    const QString question =
        ui->LblCopyQuestion->text()
            .arg(CurHito.HITO_NAME, TConfigHitoBuffer::GetKeiyakuKikanText(CurHito),
                 TConfigHitoBuffer::GetDateText(CurHito.YYYYMMDD))
            .replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    if (MKCommon->QueryMsg(question, 1) == Seams::IdYes)
        BtnStaffAddClick(ui->BtnStaffCopy);
}

void TconfhitoForm::BtnKeiyakuAddClick()
{
    EditMode = TEditMode::NewContract;
    CurHito = THitoService::NewContract(CurHito);
    // The new-contract markers are shown before SetEditMode, because SetEditMode keeps only
    // markers that are already visible.
    ShowNewMarkers();
    ShowHito(CurHito);
    SetEditMode(true);
    ui->Page->setCurrentIndex(0);
    FocusFirstField(false);
}

void TconfhitoForm::ShowNewMarkers()
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->LblShowOnNew, ui->ShpShowOnNew1,
                                                       ui->ShpShowOnNew2, ui->ShpShowOnNew3})
        w->show();
}

void TconfhitoForm::BtnRirekiAddClick()
{
    EditMode = TEditMode::Revision;
    // The revision markers are shown before SetEditMode so that they stay visible.
    ui->LblShowOnKaitei->show();
    ui->ShpShowOnKaitei->show();
    CurHito = THitoService::Revision(CurHito);
    SetEditMode(true);
    ui->Page->setCurrentIndex(0);
    FocusFirstField(false);
}

void TconfhitoForm::BtnRirekiModClick()
{
    EditMode = TEditMode::Correction;
    CurHito = THitoService::Correction(CurHito);
    SetEditMode(true);
    FocusFirstField(false);
}

void TconfhitoForm::BtnCancelClick()
{
    // Discards the edit by reloading the selected revision. Clearing LastRirekiRow makes
    // GridRirekiClick read the revision again instead of returning early.
    EditMode = TEditMode::Browse;
    // Open grid editors are closed before the panels are locked.
    ui->GridKinmu->HideEditor();
    ui->GridGQ->HideEditor();
    SetEditMode(false);
    LastRirekiRow = -1;
    GridRirekiClick();
}

void TconfhitoForm::GridRirekiDblClick(TStringGrid *sender, const QPoint &at)
{
    int col = -1, row = -1;
    sender->MouseToCell(at.x(), at.y(), col, row);
    // Double clicks on the title row or outside the cells do nothing. The correction starts only
    // when its button is enabled, that is, in browse mode on a valid revision.
    if (col < 0 || row <= 0)
        return;
    if (ui->BtnRirekiMod->isEnabled())
        BtnRirekiModClick();
}

// Turns a service result into messages. True means go on, and false means stop because of a
// failure, a refusal or a "No" answer.
bool TconfhitoForm::ShowResult(const THitoService::TResult &result)
{
    using TOutcome = THitoService::TOutcome;
    switch (result.Outcome) {
    case TOutcome::Failed:
        MKCommon->ErrorMsg(result.Text);
        return false;
    case TOutcome::Refused:
        if (!result.Text.isEmpty())
            MKCommon->InfoMsg(result.Text);
        return false;
    case TOutcome::Asks:
        // An empty question counts as Yes.
        return result.Text.isEmpty() || MKCommon->QueryMsg(result.Text, 1) == Seams::IdYes;
    case TOutcome::Ready:
        return true;
    case TOutcome::Done:
        if (!result.Text.isEmpty())
            MKCommon->InfoMsg(result.Text);
        return true;
    }
    return false;
}

void TconfhitoForm::BtnStaffDelClick()
{
    // Deleting is done in two steps. A refused or declined build drops the prepared batch. A
    // failed run returns without touching the list.
    if (!ShowResult(m_staff.BuildDeleteStaff(CurHito))) {
        m_staff.DropBatch();
        return;
    }
    const int row = ui->GridMain->Row();
    if (!ShowResult(m_staff.RunDeleteStaff(row - 1)))
        return;
    LastMainRow = LastRirekiRow = -1;
    // After a delete the row above is selected, and RefreshHitoList keeps it at row 1 or below the
    // last row.
    RefreshHitoList(row - 1);
    GridMainClick();
}

// The notice of working conditions of the shown revision; what the user types
// there is kept with the staff member.
void TconfhitoForm::BtnPrintClick()
{
    // A staff member that has not been saved has nothing to print.
    if (CurHito.HITO_NO < 0)
        return;
    (void)Confnotice::OpenNotice(this, CurHito, ConfigHitoBuffer->SystemSettings,
                                 ConfigHitoBuffer->ShiftList);
}

void TconfhitoForm::BtnRirekiDelClick()
{
    if (!ShowResult(m_staff.BuildDeleteRevision(CurHito))) {
        m_staff.DropBatch();
        return;
    }
    if (!ShowResult(m_staff.RunDeleteRevision()))
        return;
    // A whole contract may have gone: the history is read again.
    const int row = ui->GridRireki->Row();
    LastRirekiRow = -1;
    RefreshRirekiList(row - 1);
    GridRirekiClick();
}

bool TconfhitoForm::BtnSaveClick()
{
    // Open grid editors are closed first so their last typed values are in the cells before the
    // record is collected.
    ui->GridKinmu->HideEditor();
    ui->GridGQ->HideEditor();
    const QDate start = ui->DTpickKeiyakuSYMD->date();
    const QDate end = ui->DTpickKeiyakuEYMD->date();
    const QDate rev = ui->DtpYMD->date();
    const bool fixedEnd = ui->DTpickKeiyakuEYMD->isVisibleTo(this);
    // A fixed contract may not start and end on the same day.
    if (fixedEnd && start == end) {
        MKCommon->InfoMsg(ui->LblSameDates->text());
        ui->DTpickKeiyakuEYMD->setFocus();
        return false;
    }
    // The revision date must lie inside the contract: from the start and before a fixed end. For
    // example, with a contract from 4/1 to 9/30, a revision dated 9/30 is refused.
    if ((fixedEnd && (rev < start || end <= rev)) || (!fixedEnd && rev < start)) {
        MKCommon->InfoMsg(ui->LblOutOfContract->text());
        ui->DtpYMD->setFocus();
        return false;
    }
    TMHito rec;
    CollectHito(rec);
    // The confirmation label for the mode gets the name, the contract kind and the period, and for
    // revisions and corrections also the revision date.
    const QString kind = ui->ComboKikanSadame->currentText();
    const QString period = TConfigHitoBuffer::GetKeiyakuKikanText(rec);
    QString question;
    switch (EditMode) {
    case TEditMode::NewStaff:
        question = ui->LblSaveNew->text().arg(rec.HITO_NAME, kind, period);
        break;
    case TEditMode::Revision:
    case TEditMode::Correction:
        question = ui->LblSaveRireki->text().arg(rec.HITO_NAME, kind, period,
                                                 rev.toString(QStringLiteral("yyyy/MM/dd")));
        break;
    case TEditMode::NewContract:
        question = ui->LblSaveKeiyaku->text().arg(rec.HITO_NAME, kind, period);
        break;
    default:
        return false;
    }
    question.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    if (MKCommon->QueryMsg(question, 1) != Seams::IdYes)
        return false;
    if (!ShowResult(m_staff.BuildSave(EditMode, rec))) {
        m_staff.DropBatch();
        return false;
    }
    if (!ShowResult(m_staff.RunSave(EditMode, rec)))
        return false;
    if (EditMode == TEditMode::NewStaff) {
        // When the new member shows up in the current tab, the filtered count changes. The old row
        // count, clamped by RefreshHitoList, then selects the last row. Otherwise the row already
        // selected stays.
        const int before = ConfigHitoBuffer->GetPreviewCount();
        const int rows = ui->GridMain->RowCount();
        if (ConfigHitoBuffer->FilterPreviewList(ui->TabFuri->currentIndex()) != before) {
            LastMainRow = LastRirekiRow = -1;
            RefreshHitoList(rows);
            GridMainClick();
        } else {
            RefreshHitoList(ui->GridMain->Row());
        }
        BtnCancelClick();
        return true;
    }
    // A correction keeps its history row. A new contract or revision reloads the history and
    // selects the entry with the saved date, or row 1 when none matches.
    if (EditMode == TEditMode::Correction) {
        LastRirekiRow = -1;
        RefreshRirekiList(ui->GridRireki->Row());
    } else {
        LastMainRow = LastRirekiRow = -1;
        RefreshRirekiList(1);
        int found = 1;
        for (int i = 0; i < ConfigHitoBuffer->GetRirekiCount(); ++i)
            if (ConfigHitoBuffer->GetRireki(i)->YYYYMMDD == rec.YYYYMMDD) {
                found = i + 1;
                break;
            }
        ui->GridRireki->FocusCell(0, found);
        // LastMainRow is set to the current row so that a later click on the same staff row does
        // not reload the history just selected.
        LastMainRow = ui->GridMain->Row();
    }
    // Leaving the mode reads the selected revision back from the history.
    BtnCancelClick();
    return true;
}

// Focuses the first field that can be edited. Unless pageOnly, the contract fields come first, in
// the order the mode enables them. Otherwise, or when none is enabled, the first field of the
// current page gets focus.
void TconfhitoForm::FocusFirstField(bool pageOnly)
{
    if (IsBrowseMode())
        return;
    if (!pageOnly) {
        if (ui->PnlB2_1->isEnabled() && ui->PnlB2_1_1->isEnabled()) {
            ui->ComboKikanSadame->setFocus();
            return;
        }
        if (ui->PnlB2_1->isEnabled() && ui->PnlB2_1_2->isEnabled()) {
            ui->DTpickKeiyakuSYMD->setFocus();
            return;
        }
        if (ui->PnlB2_2->isEnabled()) {
            ui->DtpYMD->setFocus();
            return;
        }
    }
    switch (ui->Page->currentIndex()) {
    case 0:
        ui->edtName->setFocus();
        break;
    case 1:
        (ui->RbtnWeekWorkHour1->isChecked() ? ui->RbtnWeekWorkHour1 : ui->RbtnWeekWorkHour0)
            ->setFocus();
        break;
    case 2:
        (ui->RbtnTsukiBarai0->isChecked() ? ui->RbtnTsukiBarai0 : ui->RbtnTsukiBarai1)->setFocus();
        break;
    default:
        ui->CboxKenkoHoken->setFocus();
        break;
    }
}

void TconfhitoForm::PageChange()
{
    // A page change only moves focus within the new page; it does not move it back to the contract
    // fields.
    FocusFirstField(true);
}

void TconfhitoForm::EditKotsuHiEnter(QLineEdit *sender)
{
    {
        // The separators are removed without emitting change signals, so entering a field does not
        // count as an edit.
        const QSignalBlocker block(sender);
        sender->setText(sender->text().remove(QLatin1Char(',')));
    }
    sender->selectAll();
}

// ----- grid input -----

void TconfhitoForm::GridKinmuSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer)
{
    // Called before a cell is chosen. It refuses the separator columns while editing and turns
    // in-place editing on only for time cells in rows that do not follow a pattern. In browse
    // mode, cells can still be selected but not edited.
    bool editable = false;
    if (!IsBrowseMode()) {
        if (isKinmuSeparator(col))
            answer.Refuse();
        editable = !isKinmuSeparator(col) && row >= 1 && !UseShift[row - 1];
    }
    TStringGrid::GridOptions options = sender->Options();
    options.setFlag(TStringGrid::Editing, editable);
    sender->SetOptions(options);
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TconfhitoForm::GridKinmuGetEditText(TStringGrid *sender, int, int, QString &text)
{
    // Starts the edit through the pattern module's time-edit routine, which records the text in
    // m_edit. The set-edit handler later compares its value with m_edit.InitialText.
    Confshiftsub::BeginTimeEdit(m_edit, sender, text);
}

void TconfhitoForm::GridKinmuSetEditText(TStringGrid *sender, int col, int row, const QString &text)
{
    // Goes on only when Fjutil::SameAsLastEdit accepts the text for m_edit.
    if (!Fjutil::SameAsLastEdit(m_edit, text))
        return;
    // The typed time is checked and normalised by the pattern rules, using the row's texts and the
    // system settings.
    const QString value = Confhito::CommitKinmuCell(col, text, sender->RowTexts(row),
                                                    ConfigHitoBuffer->SystemSettings);
    sender->SetCells(col, row, value);
    // A value the same as the text at edit start changes nothing else.
    if (value == m_edit.InitialText)
        return;
    TTimeText t;
    t.Assign(GetKinmuRow(row));
    // A day with any worked time counts as typed, and the pattern column redraws to show it. A day
    // with no worked time does not.
    UseUserTime[row - 1] = t.WorkMinutes > 0;
    sender->InvalidateCell(1, row);
    ShowWeekSum();
    // A start takes part in the previous day's end warning, and an end takes part in the next
    // day's start warning. The other column of the pair is redrawn.
    if (col == 2)
        sender->InvalidateCol(4);
    else if (col == 4)
        sender->InvalidateCol(2);
    CallOnChangeValue(sender);
}

// Moves between input cells with Return and the arrow keys, using a column table. Setting key to 0
// stops the grid from handling the key again.
void TconfhitoForm::GridKeyMove(TStringGrid *sender, int &key, int (*target)(int, int))
{
    const int col = sender->Col();
    const int row = sender->Row();
    const int lastCol = sender->ColCount() - 1;
    const int lastRow = sender->RowCount() - 1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return moves only out of an open editor, and not from the last cell.
        if (!sender->EditorMode() || (col == lastCol && row == lastRow))
            return;
        int toCol = target(Qt::Key_Return, col);
        int toRow = row;
        // Past the last column, the move wraps to the first input column of the next row. For
        // example, Return on the weekly grid's column 13 gives 14, which goes to column 2 of the
        // next row. From the last row it stops on the last cell.
        if (toCol > lastCol) {
            toCol = sender->FixedCols();
            ++toRow;
        }
        if (toRow > lastRow) {
            toRow = lastRow;
            toCol = lastCol;
        }
        sender->HideEditor();
        sender->FocusCell(toCol, toRow);
        key = 0;
        break;
    }
    case Qt::Key_Left: {
        const int toCol = target(Qt::Key_Left, col);
        // The arrows move only while no editor is open, so they still move the cursor inside an
        // editor. Left never moves into the fixed columns.
        if (!sender->EditorMode() && toCol >= sender->FixedCols() && toCol != col) {
            sender->FocusCell(toCol, row);
            key = 0;
        }
        break;
    }
    case Qt::Key_Right: {
        const int toCol = target(Qt::Key_Right, col);
        if (!sender->EditorMode() && toCol <= lastCol && toCol != col) {
            sender->FocusCell(toCol, row);
            key = 0;
        }
        break;
    }
    default:
        break;
    }
}

void TconfhitoForm::GridKinmuKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers)
{
    GridKeyMove(sender, key, &Confhito::KinmuKeyTarget);
}

void TconfhitoForm::GridGQSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer)
{
    // The label columns can never be selected. Editing needs editing mode and an input column in a
    // band row.
    if (col % 2 == 1)
        answer.Refuse();
    const std::array<QString, 6> ends = BandEnds();
    bool editable = !IsBrowseMode() && col % 2 == 0 && row >= 1;
    // A band end can be edited in bands 1 to 5 when the band is not spare. Band 6 always ends at
    // 2400. A rate can be edited only in a band with some length.
    if (editable && col == 2)
        editable = row < 6 && !Confhito::IsSpareBand(ends, row);
    else if (editable)
        editable = !Confhito::IsEmptyBand(ends, row);
    TStringGrid::GridOptions options = sender->Options();
    options.setFlag(TStringGrid::Editing, editable);
    sender->SetOptions(options);
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TconfhitoForm::GridGQGetEditText(TStringGrid *sender, int col, int row, QString &text)
{
    GridKinmuGetEditText(sender, col, row, text);
}

void TconfhitoForm::GridGQSetEditText(TStringGrid *sender, int col, int row, const QString &text)
{
    if (!Fjutil::SameAsLastEdit(m_edit, text))
        return;
    if (col == 2) {
        std::array<QString, 6> ends = BandEnds();
        // The band module checks the new end and can move the other ends with it. A refusal puts
        // back the text from the start of the edit.
        if (!Confsettings::CommitBandEnd(row, text, ends, ConfigHitoBuffer->SystemSettings)) {
            sender->SetCells(col, row, m_edit.InitialText);
            return;
        }
        // All six ends are written back, because a change to one end can move the others.
        for (int r = 1; r <= 6; ++r)
            sender->SetCells(2, r, ends[r - 1]);
        if (ends[row - 1] != m_edit.InitialText) {
            CallOnChangeValue(sender);
            // Bands that a new end leaves empty get zero rates.
            ZeroEmptyBandRates();
        }
        return;
    }
    bool ok = false;
    const int rate = text.toInt(&ok);
    // A rate must be a whole number of 0 or more. Anything else brings back the text from the
    // start of the edit.
    const QString value = ok && rate >= 0 ? QString::number(rate) : m_edit.InitialText;
    sender->SetCells(col, row, value);
    if (value != m_edit.InitialText)
        CallOnChangeValue(sender);
}

void TconfhitoForm::GridGQKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers)
{
    GridKeyMove(sender, key, &Confhito::GQKeyTarget);
}

void TconfhitoForm::ZeroEmptyBandRates()
{
    // An empty band gets 0 in all three rate columns. Those cells cannot be edited, so the zeros
    // stay.
    const std::array<QString, 6> ends = BandEnds();
    for (int r = 1; r <= 6; ++r)
        if (Confhito::IsEmptyBand(ends, r))
            for (int col : {4, 6, 8})
                ui->GridGQ->SetCells(col, r, QStringLiteral("0"));
    ui->GridGQ->InvalidateGrid();
}

void ShowConfHito(QWidget *menu)
{
    // The form is modal and lives only while the buffer is open; the buffer closes when exec
    // returns.
    Confhito::RunWithBuffer(menu, [menu] {
        TconfhitoForm form(menu);
        form.exec();
    });
}
