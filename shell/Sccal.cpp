/*
 * Shows one month as a seven-column grid of serial day numbers, lets the user set three weather
 * codes and a memo for each day, lists the staff planned for the chosen day, and prints a grab of
 * the window. LoadMonth reads the month into m_days as one TCalendarInfo per day, with its diary
 * rows. Edits change those entries through dayOrNew, and SaveDays writes every entry flagged
 * Modified, each as its own statement list built by Sccal::DayStatements. Saving runs before a
 * month change and in done, which keeps the window open on a failed save unless the user agrees to
 * close. Painting reads m_days and the picture lists filled in FormCreate, and m_printing turns
 * off the focus and selection colours while the window is grabbed.
 */
#include "shell/Sccal.h"
#include "ui_Sccal.h"

#include "distribution/Mailsend.h"
#include "foundation/Calinfo.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "foundation/Sharedstate.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/PrintSeam.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"
#include "shell/Runmodal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QStyledItemDelegate>

namespace {

// Height in pixels of the weekday heading row; the six week rows share whatever height of the
// viewport is left.
constexpr int HeadingHeight = 18;
// Side of the square at the top left of a day cell that holds the day of the month; the weather
// chips start just to its right.
constexpr int DayBoxSize = 18;
// The memo keeps what the day row has always held: 255 bytes of Shift-JIS.
constexpr int MemoMaxBytes = 255;

// Day zero of the serials stored in the month cells, so 31 December 1899 is 1 and 1 January 1900
// is 2.
const QDate SerialEpoch(1899, 12, 30);

// Turns a stored BGR integer into a QColor; the ColorSettings and ScreenColors values used in
// painting pass through here.
QColor colour(int bgr)
{
    return Fjutil::BgrToColor(bgr);
}

// A stored number that must be an integer; anything else stops the load.
int columnInt(const TRecordSet &rs, const QString &column)
{
    const QString text = rs.NVLValue(column);
    int value = 0;
    if (!Sysutils::TryStrToInt(text, value))
        throw Exception(QStringLiteral("'%1' は有効な整数ではありません。").arg(text));
    return value;
}

// The staff list draws each item itself; the delegate hands the painting to
// the window.
class StaffDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's QObject parent, so the delegate goes away with the window.
    StaffDelegate(TFrmCalendarDetail *form) : QStyledItemDelegate(form), m_form(form) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_form->LBStaffDrawItem(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every staff row is 18 pixels high whatever the font; only the width comes from the
        // default hint.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

private:
    TFrmCalendarDetail *m_form;
};

} // namespace

// ----- rules -----

namespace Sccal {

int SerialDay(const QDate &date)
{
    // Dates before the epoch give negative serials; for example, 2024-01-01 gives 45292.
    return int(SerialEpoch.daysTo(date));
}

QDate SerialToDate(int serial)
{
    return SerialEpoch.addDays(serial);
}

QStringList MonthCells(const QDate &date)
{
    // Six rows of seven are enough for any month: a 31-day month starting on Saturday begins at
    // index 6 and ends at index 36, in the sixth row.
    QStringList cells(42);
    const QDate first(date.year(), date.month(), 1);
    // Qt numbers Monday 1 to Sunday 7, so modulo 7 puts Sunday in column 0; a month starting on
    // Wednesday starts at index 3.
    int index = first.dayOfWeek() % 7; // Sunday first
    // Walks day by day until the month changes, so February fills 28 or 29 cells and the rest stay
    // empty.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1))
        cells[index++] = QString::number(SerialDay(d));
    return cells;
}

int StepWeather(int code, int step, int count)
{
    // With count 7, code 6 stepped by +1 gives 0 and code 0 stepped by -1 gives 6; any result at
    // or above count gives 0, and any below 0 gives count - 1.
    code += step;
    if (code >= count)
        return 0;
    if (code < 0)
        return count - 1;
    return code;
}

TSqlStatements DayStatements(const QString &day, const TCalendarInfo &info)
{
    TSqlStatements list;
    // Deleting before inserting makes the database match memory exactly, so a diary row emptied on
    // screen disappears from the table too.
    list << TSqlStatement("CAL_DEL_DET", {day}) << TSqlStatement("CAL_DEL_PAR", {day});
    list << TSqlStatement("CAL_INS_PAR",
                          {day, info.GetHoliday(), Dbunit::TextValue(info.GetComment()),
                           info.GetTenkiAsa(), info.GetTenkiHiru(), info.GetTenkiYoru()});
    // Row 0 stands under the hidden grid's heading and is never written.
    for (int w = 1; w < info.GetDetailCount(); ++w) {
        QString comment, stamp;
        info.GetDetail(w, comment, stamp);
        // An emptied diary row is skipped; because the delete already removed it, clearing a row's
        // text drops it for good.
        if (comment.isEmpty())
            continue;
        // The diary row index is stored as the sequence number that LoadMonth reads back as SEQ_NO
        // to place the row.
        list << TSqlStatement("CAL_INS_DET", {day, w, comment, Dbunit::TextValue(stamp)});
    }
    return list;
}

} // namespace Sccal

// ----- the window -----

TFrmCalendarDetail::TFrmCalendarDetail(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmCalendarDetail>()),
      m_marks(std::make_unique<TCalendarData>()), m_wander(std::make_unique<TEventWander>())
{
    // setupUi must come first, because every line below reaches its widgets through ui.
    ui->setupUi(this);
    // Replaces the dialog's default flags so the window also gets minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    TMoreStringGrid *grid = ui->MSMain;
    // One heading row over six week rows, matching the 42 cells that MonthCells returns.
    grid->SetColCount(7);
    grid->SetRowCount(7);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetGridLineWidth(0);
    grid->SetScrollBars(TStringGrid::ScrollNone);
    // With default drawing off, MSMainDrawCell paints every cell, the heading included.
    grid->SetDefaultDrawing(false);
    grid->FullCustomDrawing = true;
    grid->SetDoubleBuffered(true);
    grid->CrossDrawH = false;
    grid->CrossDrawV = false;
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *p, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                // The state flags arrive as a plain int that MSMainDrawCell tests against
                // StateFocused and StateSelected.
                MSMainDrawCell(sender, p, col, row, rect, int(state.toInt()));
            });
    connect(grid, &TStringGrid::OnSelectCell, this,
            [this](TStringGrid *, int col, int row, TCanSelect &answer) {
                MSMainSelectCell(col, row, answer);
            });
    connect(grid, &TStringGrid::OnClick, this, &TFrmCalendarDetail::MSMainClick);
    // The viewport's own resize comes after the grid has laid it out.
    grid->viewport()->installEventFilter(this);

    // The three weather boxes are painted and clicked through eventFilter; the opaque flag fits
    // PBMorningPaint, which fills the whole box first.
    for (QWidget *box : {ui->PBMorning, ui->PBDay, ui->PBNight}) {
        box->setAttribute(Qt::WA_OpaquePaintEvent);
        box->installEventFilter(this);
    }
    ui->LBStaff->setItemDelegate(new StaffDelegate(this));
    connect(ui->MemComment, &QPlainTextEdit::textChanged, this,
            &TFrmCalendarDetail::MemCommentChange);
    // All four navigation buttons share one handler, which tells them apart by the button pointer
    // captured here.
    for (QToolButton *b : {ui->SpbYearBack, ui->SpbMonthBack, ui->SpbMonthFore, ui->SpbYearFore})
        connect(b, &QToolButton::clicked, this, [this, b] { SpbYearBackClick(b); });
    connect(ui->SpbClose, &QToolButton::clicked, this, &TFrmCalendarDetail::SpbCloseClick);
    connect(ui->SpbHelp, &QToolButton::clicked, this, &TFrmCalendarDetail::SpbHelpClick);
    connect(ui->SpbPrintG, &QToolButton::clicked, this, &TFrmCalendarDetail::SpbPrintGClick);
    connect(ui->SpbSendMail, &QToolButton::clicked, this, &TFrmCalendarDetail::SpbSendMailClick);
    FormCreate();
}

TFrmCalendarDetail::~TFrmCalendarDetail()
{
    // Nothing is saved here; edits are written in done and before a month change.
    ClearDays();
}

const TCalendarInfo *TFrmCalendarDetail::DayInfo(const QString &day) const
{
    // Looks up without inserting, unlike dayOrNew, so painting or showing a day never creates an
    // entry.
    const auto it = m_days.find(day);
    return it == m_days.end() ? nullptr : it->second.get();
}

void TFrmCalendarDetail::FormCreate()
{
    m_printing = false;
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    // ShowCalendarDetail calls SetDate after construction, which replaces this value before the
    // first show loads a month.
    m_date = Clock::Now();
    MKCommon->SetFormSizeMax(this);
    // Without RSB the picture lists stay empty: cells draw no chips and no mail mark, and weather
    // clicks cycle through seven codes.
    if (RSB) {
        // Four picture lists are requested for names 1 to 7; their sizes bound which codes are
        // drawn and how many codes a click cycles through.
        for (int n = 1; n <= 7; ++n) {
            RSB->Get(ILChipsMinMD, QStringLiteral("CALDMINDAY%1").arg(n));
            RSB->Get(ILChipsMinN, QStringLiteral("CALDMINNGH%1").arg(n));
            RSB->Get(ILChipsMaxMD, QStringLiteral("CALDMAXDAY%1").arg(n));
            RSB->Get(ILChipsMaxN, QStringLiteral("CALDMAXNGH%1").arg(n));
        }
        RSB->Get(ILOther, QStringLiteral("MAILSEND"));
    }
    ui->SpbClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    ui->SpbPrintG->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    ui->SpbSendMail->setIcon(Resbitmap::GlyphIcon(QStringLiteral("MAIL")));
    ui->SpbYearBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFTLEFT")));
    ui->SpbMonthBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbMonthFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->SpbYearFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHTRIGHT")));
    ui->ImgTitle->setPixmap(Resbitmap::GlyphIcon(QStringLiteral("VER03")).pixmap(QSize(196, 34)));
    // Polishing the two hidden labels settles their fonts and palette before painting borrows
    // them.
    ui->LblDummyMax->ensurePolished();
    ui->LblDummyMin->ensurePolished();
    // These first layouts use the viewport sizes of the moment; later resizes lay the month grid
    // out again through eventFilter.
    LayoutMonthGrid();
    LayoutDetailGrid();
}

void TFrmCalendarDetail::LayoutMonthGrid()
{
    TMoreStringGrid *grid = ui->MSMain;
    grid->setFont(ui->LblDummyMax->font());
    // The heading captions are the comma text of a hidden label, one for each weekday column.
    grid->SetRowTexts(0, Extgrids::CommaTextItems(ui->LblCaption01->text()));
    const int width = grid->viewport()->width();
    const int height = grid->viewport()->height();
    for (int c = 0; c < 7; ++c)
        grid->SetColWidths(c, width / 7);
    for (int r = 1; r < 7; ++r)
        grid->SetRowHeights(r, std::max(1, (height - HeadingHeight) / 6));
    grid->SetRowHeights(0, HeadingHeight);
}

void TFrmCalendarDetail::LayoutDetailGrid()
{
    TMoreStringGrid *grid = ui->MSComment;
    grid->SetColCount(1);
    grid->SetFixedCols(0);
    grid->SetRowCount(Sccal::DetailRows);
    grid->SetFixedRows(1);
    // Row 0 is a zero-height heading, so the diary rows shown are 1 to DetailRows - 1, the same
    // rows DayStatements writes.
    grid->SetRowHeights(0, 0);
    grid->SetColWidths(0, grid->viewport()->width());
}

void TFrmCalendarDetail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads: coming back from another window must not
    // reload the month over the edits not yet saved.
    if (!m_shown) {
        m_shown = true;
        Mkcommc::SetAppWindowParams(this);
        FormShow();
    }
}

void TFrmCalendarDetail::FormShow()
{
    // Loading comes before filling because the grid paints from m_days; FillMonthGrid then focuses
    // the cell of m_date.
    LoadMonth(m_date);
    FillMonthGrid(m_date);
    // When present, Koyomi is given the shown month; painting takes each day's number colour from
    // it.
    if (Koyomi)
        Koyomi->LoadMonth(quint16(m_date.date().year()), quint16(m_date.date().month()));
}

void TFrmCalendarDetail::ShowMonthTitle()
{
    // Era name, era year and month, followed by the text of a caption label.
    ui->LblGatudo->setText(Era::FormatDateTime(QStringLiteral("ggg' 'e'年 'm'月'"), m_date) +
                           ui->LblCaption03->text());
}

void TFrmCalendarDetail::FillMonthGrid(const QDateTime &date)
{
    ShowMonthTitle();
    const QStringList cells = Sccal::MonthCells(date.date());
    // Cell i goes to column i % 7 of row 1 + i / 7, leaving heading row 0 untouched; index 10
    // lands in column 3 of row 2.
    for (int i = 0; i < cells.size(); ++i)
        ui->MSMain->SetCells(i % 7, 1 + i / 7, cells[i]);
    ui->MSMain->InvalidateGrid();
    SelectDateCell();
}

void TFrmCalendarDetail::SelectDateCell()
{
    // The cell is found by its serial text; if no cell holds m_date's day, focus stays where it
    // was.
    const QString serial = QString::number(Sccal::SerialDay(m_date.date()));
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (ui->MSMain->Cells(col, row) == serial) {
                ui->MSMain->FocusCell(col, row);
                return;
            }
}

QString TFrmCalendarDetail::currentDay() const
{
    const QString text = ui->MSMain->Cells(ui->MSMain->Col(), ui->MSMain->Row());
    // Row 0 holds weekday captions, not serials, so it is rejected even though its text is not
    // empty.
    if (text.isEmpty() || ui->MSMain->Row() < 1)
        return {};
    return Sccal::SerialToDate(text.toInt()).toString(QStringLiteral("yyyyMMdd"));
}

void TFrmCalendarDetail::ClearDays()
{
    m_days.clear();
}

void TFrmCalendarDetail::LoadMonth(const QDateTime &date)
{
    m_marks->Load(date.toString(QStringLiteral("yyyyMMdd")));
    // Entries are dropped without saving; SpbYearBackClick saves before calling this, and FormShow
    // runs before any edit.
    ClearDays();
    TCalendarInfo *info = nullptr;
    try {
        TRecordSet rs(Database);
        // The yyyyMM prefix is joined to the SQL text named LIKE_WORD to form the month parameter.
        const QString month =
            date.toString(QStringLiteral("yyyyMM")) + Dbunit::SqlText(QStringLiteral("LIKE_WORD"));
        QString error;
        if (!rs.Open(TSqlStatement("CAL_SEL_ALL", {month}), error)) {
            MKCommon->ErrorMsg(error);
            return;
        }
        QString previous;
        for (; rs.NotXOF(); rs.MoveNext()) {
            const QString day = rs.NVLValue(QStringLiteral("YYYYMMDD"));
            // A new entry starts whenever the day differs from the previous row, so each day's
            // rows must arrive together; a day that comes again later replaces its earlier entry
            // in m_days.
            if (!info || day != previous) {
                // Cleared only once the entry is complete, after all its setters ran, so a freshly
                // loaded day counts as unedited and SaveDays skips it.
                if (info)
                    info->Modified = false;
                auto made = std::make_unique<TCalendarInfo>();
                info = made.get();
                previous = day;
                info->SetDate(day);
                info->SetHoliday(columnInt(rs, QStringLiteral("HOLIDAY")));
                info->SetComment(rs.NVLValue(QStringLiteral("COMMENT")));
                info->SetTenkiAsa(columnInt(rs, QStringLiteral("TENKI_ASA")));
                info->SetTenkiHiru(columnInt(rs, QStringLiteral("TENKI_HIRU")));
                info->SetTenkiYoru(columnInt(rs, QStringLiteral("TENKI_YORU")));
                info->InitDetails(Sccal::DetailRows);
                // The map takes ownership; info stays usable as a raw pointer until the next
                // ClearDays.
                m_days[day] = std::move(made);
            }
            // An empty SEQ_NO marks a row that carries day data only, with no diary row to store.
            if (rs.NVLValue(QStringLiteral("SEQ_NO")).isEmpty())
                continue;
            const int seq = columnInt(rs, QStringLiteral("SEQ_NO"));
            // Sequence numbers outside 0 to DetailRows - 1 are dropped silently; with 17 rows,
            // SEQ_NO 17 is ignored.
            if (seq >= 0 && seq < Sccal::DetailRows)
                info->SetDetail(seq, rs.NVLValue(QStringLiteral("DCOMMENT")),
                                rs.NVLValue(QStringLiteral("YMDHNS")));
        }
        if (info)
            info->Modified = false;
    } catch (const Exception &e) {
        // A day read only in part must not be written back as if it were whole.
        if (info)
            info->Modified = false;
        MKCommon->ErrorMsg(e.Message());
    }
}

bool TFrmCalendarDetail::SaveDays()
{
    // Each day runs as its own list. A failure stops at that day and returns false, leaving the
    // days written before it saved and the later ones unwritten.
    TWaitCursor wait;
    for (const auto &[day, info] : m_days) {
        if (!info->Modified)
            continue;
        QString error;
        TSqlStatements list;
        try {
            // An Exception while building the statements is reported and stops the save, just like
            // a failed execution.
            list = Sccal::DayStatements(day, *info);
        } catch (const Exception &e) {
            MKCommon->ErrorMsg(e.Message());
            return false;
        }
        if (!Fjutil::ExecuteSQLListTrans(list, error)) {
            MKCommon->ErrorMsg(error);
            return false;
        }
    }
    return true;
}

TCalendarInfo *TFrmCalendarDetail::dayOrNew(const QString &day)
{
    // For an unknown day, operator[] inserts an empty pointer, which is filled with a fresh entry
    // sized to DetailRows. A click or a memo on a day with no stored row therefore still has an
    // entry to hold it.
    auto &slot = m_days[day];
    if (!slot) {
        slot = std::make_unique<TCalendarInfo>();
        slot->SetDate(day);
        slot->InitDetails(Sccal::DetailRows);
    }
    return slot.get();
}

// ----- the month grid -----

void TFrmCalendarDetail::MSMainDrawCell(TStringGrid *, QPainter *p, int col, int row,
                                        const QRect &rect, int state)
{
    TMoreStringGrid *grid = ui->MSMain;
    const QColor black(Qt::black);
    // Heading row: a rounded tab on white, coloured by focus, then Sunday, then Saturday, then the
    // plain weekday colour, in that order.
    if (row == 0) {
        p->fillRect(rect, Qt::white);
        int head = ColorSettings.WeekdayHeadColor;
        // The selected weekday is marked on screen only, never on paper.
        if (!m_printing && col == grid->Col())
            head = ColorSettings.FocusedColor;
        else if (col == 0)
            head = ColorSettings.SundayHeadColor;
        else if (col == 6)
            head = ColorSettings.SaturdayHeadColor;
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(colour(head));
        p->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 4, 4);
        p->setRenderHint(QPainter::Antialiasing, false);
        // Columns 0 to 6, Sunday to Saturday, are passed as 1 to 7.
        p->setPen(Mkcommc::GetWeekdayColor(col + 1));
        p->setBrush(Qt::NoBrush);
        grid->DrawCC(rect, grid->Cells(col, row));
        grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::NoPen);
        grid->Blt();
        return;
    }

    const QString text = grid->Cells(col, row);
    if (text.isEmpty()) {
        // An empty cell lies before the first or after the last day of the month.
        p->fillRect(rect, colour(ScreenColors[4]));
    } else {
        int back = ColorSettings.InputColor;
        // Focus wins over selection; while printing, both are ignored so the page shows the plain
        // input colour.
        if (!m_printing && (state & TStringGrid::StateFocused))
            back = ColorSettings.FocusedColor;
        else if (!m_printing && (state & TStringGrid::StateSelected))
            back = ColorSettings.SelectedColor;
        p->fillRect(rect, colour(back));

        const QDate date = Sccal::SerialToDate(text.toInt());
        const QString day = date.toString(QStringLiteral("yyyyMMdd"));
        const QRect box(rect.left(), rect.top(), DayBoxSize, DayBoxSize);
        // Today's day box is filled and drawn in white.
        if (date == Clock::Today()) {
            p->fillRect(box, colour(ScreenColors[20]));
            p->setPen(Qt::white);
        } else {
            // Other days take their colour from Koyomi for the yyyymmdd day, or BGR 0 when there
            // is no Koyomi.
            p->setPen(colour(Koyomi ? Koyomi->GetColor(day) : 0));
        }
        p->setFont(ui->LblDummyMax->font());
        grid->DrawCC(box, QString::number(date.day()));
        grid->LineRB(box, 1, black, Qt::SolidLine, Qt::SolidLine);

        // The mail mark is drawn at x 81 only when the mark list holds a picture.
        if (m_marks->IsMailSent(day) && !ILOther.isEmpty())
            p->drawPixmap(rect.left() + 81, rect.top() + 1, ILOther[0]);
        if (const TCalendarInfo *info = DayInfo(day)) {
            // Code 0 is weather not set, which shows as on a day without a row.
            const auto chip = [p, &rect](const QList<QPixmap> &list, int code, int x) {
                if (code > 0 && code < list.size())
                    p->drawPixmap(rect.left() + x, rect.top() + 1, list[code]);
            };
            chip(ILChipsMinMD, info->GetTenkiAsa(), 20);
            chip(ILChipsMinMD, info->GetTenkiHiru(), 38);
            chip(ILChipsMinN, info->GetTenkiYoru(), 56);
            p->setFont(ui->LblDummyMin->font());
            p->setPen(ui->LblDummyMin->palette().color(QPalette::WindowText));
            // The memo is drawn below the day box, from 20 pixels down to the cell's bottom right.
            grid->DrawLTE(QRect(QPoint(rect.left() + 2, rect.top() + 20), rect.bottomRight()),
                          info->GetComment());
        }
    }
    grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::SolidLine);
    // LineRB draws only the right and bottom edges, so the Sunday column adds the left edge of the
    // grid.
    if (col == 0)
        grid->LineV(rect, 0, 1, black);
    grid->Blt();
}

void TFrmCalendarDetail::MSMainSelectCell(int col, int row, TCanSelect &answer)
{
    // Refusing empty cells keeps the focus on days of the month.
    if (ui->MSMain->Cells(col, row).isEmpty())
        answer.Refuse();
}

void TFrmCalendarDetail::MSMainClick()
{
    const QString day = currentDay();
    if (day.isEmpty())
        return;
    const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
    // Only the date changes; the time of day in m_date is kept.
    m_date = QDateTime(date, m_date.time());
    // The guard makes MemCommentChange return early, so showing a day's memo neither creates an
    // entry nor writes the memo back.
    m_wander->guard = ui->MSMain;
    const TCalendarInfo *info = DayInfo(day);
    ui->MemComment->setPlainText(info ? info->GetComment() : QString());
    m_wander->guard = nullptr;
    // The staff list is read from the database on each click, not from m_days.
    LoadStaffOnDuty(day);
    // The boxes repaint from the newly current day.
    for (QWidget *box : {ui->PBMorning, ui->PBDay, ui->PBNight})
        box->update();
}

// ----- weather and memo -----

void TFrmCalendarDetail::PBMorningPaint(QWidget *box)
{
    QPainter p(box);
    p.fillRect(box->rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(box->rect().adjusted(0, 0, -1, -1));
    const TCalendarInfo *info = DayInfo(currentDay());
    if (!info)
        return;
    // The night box draws from its own large picture list, and the morning and daytime boxes share
    // the other.
    const bool night = box == ui->PBNight;
    const int code = box == ui->PBMorning ? info->GetTenkiAsa()
                     : box == ui->PBDay   ? info->GetTenkiHiru()
                                          : info->GetTenkiYoru();
    const QList<QPixmap> &list = night ? ILChipsMaxN : ILChipsMaxMD;
    // Code 0 is weather not set: blank, as on a day without a row.
    if (code > 0 && code < list.size())
        p.drawPixmap(1, 1, list[code]);
}

void TFrmCalendarDetail::PBMorningMouseDown(QWidget *box, Qt::MouseButton button)
{
    const QString day = currentDay();
    if (day.isEmpty())
        return;
    // Right click steps back; any other button steps forward.
    const int step = button == Qt::RightButton ? -1 : 1;
    const bool night = box == ui->PBNight;
    // Seven weather codes even when the pictures could not be read.
    const int pictures = int((night ? ILChipsMaxN : ILChipsMaxMD).size());
    const int count = pictures > 0 ? pictures : 7;
    // The first weather click on a day with no data creates its entry.
    TCalendarInfo *info = dayOrNew(day);
    if (box == ui->PBMorning)
        info->SetTenkiAsa(Sccal::StepWeather(info->GetTenkiAsa(), step, count));
    else if (box == ui->PBDay)
        info->SetTenkiHiru(Sccal::StepWeather(info->GetTenkiHiru(), step, count));
    else
        info->SetTenkiYoru(Sccal::StepWeather(info->GetTenkiYoru(), step, count));
    box->update();
    // Only the current cell is repainted, since its small chips are the only other place the code
    // shows.
    ui->MSMain->InvalidateCell(ui->MSMain->Col(), ui->MSMain->Row());
}

void TFrmCalendarDetail::MemCommentChange()
{
    // Set while this window itself puts text into the editor, so that text is not taken as typing.
    if (m_wander->guard)
        return;
    const QString day = currentDay();
    if (day.isEmpty())
        return;
    QString text = ui->MemComment->toPlainText();
    // The length is counted in Shift-JIS bytes, where full-width characters take two; longer text
    // is cut and put back into the editor.
    if (Sjis::ByteLength(text) > MemoMaxBytes) {
        text = MKCommon->CutString(text, MemoMaxBytes);
        // Putting the cut text back fires textChanged again; the guard stops that second call from
        // doing anything.
        m_wander->guard = ui->MemComment;
        ui->MemComment->setPlainText(text);
        // The cursor goes to the end so typing continues after the cut text.
        ui->MemComment->moveCursor(QTextCursor::End);
        m_wander->guard = nullptr;
    }
    dayOrNew(day)->SetComment(text);
    ui->MSMain->InvalidateCell(ui->MSMain->Col(), ui->MSMain->Row());
}

// ----- buttons -----

void TFrmCalendarDetail::SpbYearBackClick(QObject *sender)
{
    // Focus moves to the grid before saving; QPointer tracks whether the previously focused widget
    // still exists so it can get focus back.
    QPointer<QWidget> active = QApplication::focusWidget();
    ui->MSMain->setFocus();
    // A failed save keeps the month and its unsaved edits on screen.
    if (!SaveDays())
        return;
    int months = 0;
    if (sender == ui->SpbYearBack)
        months = -12;
    else if (sender == ui->SpbMonthBack)
        months = -1;
    else if (sender == ui->SpbMonthFore)
        months = 1;
    else if (sender == ui->SpbYearFore)
        months = 12;
    // Qt keeps the day where the target month has it, else takes its last day.
    m_date = m_date.addMonths(months);
    // Reloading replaces m_days, which the save above has just written.
    LoadMonth(m_date);
    FillMonthGrid(m_date);
    if (active)
        active->setFocus();
    if (Koyomi)
        Koyomi->LoadMonth(quint16(m_date.date().year()), quint16(m_date.date().month()));
}

void TFrmCalendarDetail::SpbHelpClick()
{
    QPointer<QWidget> active = QApplication::focusWidget();
    ui->MSMain->setFocus();
    // The help key is pressed with the grid focused, and focus then returns.
    Mkcommc::PressHelpKey();
    if (active)
        active->setFocus();
}

void TFrmCalendarDetail::SpbCloseClick()
{
    // QDialog::close rejects the dialog, which goes through done, where the edits are saved.
    ui->MSMain->setFocus();
    close();
}

bool TFrmCalendarDetail::FormClose()
{
    if (SaveDays())
        return true;
    // The edits that could not be written would be lost: the user decides.
    return MKCommon->QueryMsg(ui->LblMsg01->text(), 2) == Seams::IdYes;
}

void TFrmCalendarDetail::done(int result)
{
    // Every way of finishing the dialog passes here; a false FormClose keeps the window open.
    if (!FormClose())
        return;
    QDialog::done(result);
}

void TFrmCalendarDetail::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the calendar; only its button and the close box do.
    if (event->key() == Qt::Key_Escape) {
        // The key is accepted, so QDialog never rejects on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmCalendarDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->MSMain->viewport()) {
        // A viewport resize lays the grid out again and still passes on to the default filter.
        if (event->type() == QEvent::Resize)
            LayoutMonthGrid();
        return QDialog::eventFilter(watched, event);
    }
    auto *box = qobject_cast<QWidget *>(watched);
    if (box == ui->PBMorning || box == ui->PBDay || box == ui->PBNight) {
        // Paint and mouse press on the weather boxes are handled fully here and never reach the
        // boxes themselves.
        if (event->type() == QEvent::Paint) {
            PBMorningPaint(box);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            PBMorningMouseDown(box, static_cast<QMouseEvent *>(event)->button());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ----- staff on duty -----

void TFrmCalendarDetail::LoadStaffOnDuty(const QString &day)
{
    // The list is cleared first, so an error leaves it empty and the count shows zero.
    ui->LBStaff->clear();
    TRecordSet rs(Database);
    QString error;
    // A day the plan never saved has no row; the list then stays empty.
    try {
        if (!rs.Open(TSqlStatement("CAL_SEL_YOTEI", {day}), error))
            MKCommon->ErrorMsg(error);
        else if (rs.NotXOF())
            ui->LBStaff->addItems(CommaText::Split(rs.NVLValue(QStringLiteral("YOTEI"))));
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    ui->LblNinzu->setText(
        Sysutils::Format(QStringLiteral(" 出勤者(%d 名)"), {ui->LBStaff->count()}));
}

void TFrmCalendarDetail::LBStaffDrawItem(QPainter *p, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    // Alternating row colours, overridden by focus, then by selection.
    int back = index.row() % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor;
    if (selected && focused)
        back = ColorSettings.FocusedColor;
    else if (selected)
        back = ColorSettings.SelectedColor;
    p->save();
    p->fillRect(rect, colour(back));
    p->setFont(ui->LBStaff->font());
    p->setPen(Qt::black);
    const QFontMetrics fm(p->font());
    // Each item is comma text again, split into the fields of its three columns.
    const QStringList fields = CommaText::Split(index.data().toString());
    // The column edges come from sample texts measured in the list font: the first column fits a
    // time range, the second one wide letter, and the third takes the rest.
    const int e1 = rect.left() + fm.horizontalAdvance(QStringLiteral("00:00～　"));
    const int e2 = e1 + fm.horizontalAdvance(QStringLiteral("　Ａ")) - 2;
    const QRect boxes[3] = {
        QRect(QPoint(rect.left() + 2, rect.top()), QPoint(e1, rect.bottom())),
        QRect(QPoint(e1 + 2, rect.top()), QPoint(e2, rect.bottom())),
        QRect(QPoint(e2 + 2, rect.top()), QPoint(rect.right() - 2, rect.bottom()))};
    // Fields beyond the third are not drawn, missing fields leave a box blank, and each text is
    // elided to fit its box.
    for (int i = 0; i < 3 && i < fields.size(); ++i)
        p->drawText(boxes[i], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fm.elidedText(fields[i], Qt::ElideRight, boxes[i].width()));
    p->restore();
}

// ----- printing -----

QList<QWidget *> TFrmCalendarDetail::hiddenWhilePrinting() const
{
    return {ui->SpbClose,     ui->SpbHelp,      ui->SpbPrintG,   ui->SpbSendMail, ui->SpbYearBack,
            ui->SpbMonthBack, ui->SpbMonthFore, ui->SpbYearFore, ui->ImgTitle,    ui->Bevel1,
            ui->Bevel2,       ui->Bevel3,       ui->Bevel4,      ui->PnlBottom,   ui->PnlLeft};
}

void TFrmCalendarDetail::SpbPrintGClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // A cancelled dialog prints nothing and changes nothing.
    if (!PrintSeam::ExecPrintDialog(this, printer))
        return;

    // Set before the grab so that painting uses the plain colours, with no focus or selection
    // marks.
    m_printing = true;
    ui->LblDateTime->setText(
        Era::FormatDateTime(ui->LblFormat01->text(), Clock::Now()));
    ui->LblDateTime->show();
    const QList<QWidget *> hidden = hiddenWhilePrinting();
    for (QWidget *w : hidden)
        w->hide();
    // The layout is activated now so the grid has its final size before LayoutMonthGrid and the
    // grab.
    layout()->activate();
    LayoutMonthGrid();
    try {
        const QPixmap image = grab();
        printer.setDocName(ui->LblCaption04->text());
        QPainter painter;
        if (!painter.begin(&printer))
            throw Exception(QStringLiteral("印刷を開始できませんでした。"));
        // The whole window on the page, as large as it fits without distortion.
        const QRect page(0, 0, painter.device()->width(), painter.device()->height());
        QSize size = image.size();
        // The grab keeps its aspect ratio: an 800 x 600 grab on a 4000 x 2000 page becomes about
        // 2667 x 2000, centred horizontally and at the top.
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(
            QRect(QPoint(page.left() + (page.width() - size.width()) / 2, page.top()), size),
            image);
        if (!painter.end())
            throw Exception(QStringLiteral("印刷を完了できませんでした。"));
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    // Restoring comes after the try, so a printing error still brings the window back as it was.
    m_printing = false;
    ui->LblDateTime->hide();
    for (QWidget *w : hidden)
        w->show();
    layout()->activate();
    LayoutMonthGrid();
}

// ----- mail -----

void TFrmCalendarDetail::SpbSendMailClick()
{
    ShowMail(this);
    // A run marks today as a mail day.
    m_marks->Load(m_date.toString(QStringLiteral("yyyyMMdd")));
    ui->MSMain->InvalidateGrid();
}

// ----- opener -----

void ShowCalendarDetail(QWidget *caller, const QDateTime &date)
{
    // Koyomi's month is kept and restored around the window, because the window loads into Koyomi
    // each month it shows.
    if (Koyomi)
        Koyomi->KeepMonth();
    Calendar::RunModal(caller, [caller, &date] {
        TFrmCalendarDetail form(caller);
        // SetDate must come before exec, because the first show loads the month of m_date.
        form.SetDate(date);
        form.exec();
    });
    if (Koyomi)
        Koyomi->RestoreMonth();
}
