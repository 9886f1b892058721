/*
 * Shows the mail send screen: a grid of the staff found by a search, where the user ticks rows,
 * chooses a mail document, previews it and hands the ticked rows to the send wizard. RowCells
 * builds each grid row. The tick column holds Chosen or NotChosen, and only rows that pass
 * IsSendable can hold Chosen. The document button loads the body and document, enables preview and
 * send, and reruns the search filtered by the document's kind. Entries packs the ticked rows with
 * MakeEntry for the wizard. Mail settings live in MailInfo, loaded when the form is created and
 * edited through the settings button.
 */
#include "distribution/Mailsend.h"
#include "ui_Mailsend.h"

#include "distribution/Maildoc.h"
#include "distribution/Mailprev.h"
#include "distribution/Mailrun.h"
#include "distribution/Mailsett.h"
#include "distribution/Mailwizard.h"
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"
#include "platform/Waitcursor.h"

#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TFrmMail *FrmMail = nullptr;

namespace Mailsend {

namespace {
// These values mark the tick column; SetAllSelected also compares the sent cell with NotChosen.
const QString Chosen = QStringLiteral("1");
const QString NotChosen = QStringLiteral("0");
// One width per grid column, handed with the header list to SetGridWidth; the second column is
// given width 0.
const QString Widths =
    QStringLiteral("65,0,120,190,190,100,310,30,70,130,100,100,70,610,70,190,610");
// The item of the header list that names each column's content.
constexpr int TitleItem[Columns] = {0, 1, 2, 3, 4, 5, 12, 6, 7, 9, 10, 11, 13, 14, 15, 16, 17};
} // namespace

// A row can be sent to when its address is not blank, the trimmed kind cell does not start with 0,
// and the address check accepts the address.
bool IsSendable(const QString &kindCell, const QString &address)
{
    return !Mkcommc::IsBlankText(address) && !kindCell.trimmed().startsWith(u'0') &&
           MKCommon->MailAddressCheck(address);
}

// The staff cell is number, comma, name. Example: 12,N gives N, while a cell with no comma, ,N or
// 12, gives an empty name.
QString StaffName(const QString &staffCell)
{
    const qsizetype comma = staffCell.indexOf(u',');
    if (comma <= 0 || comma == staffCell.size() - 1)
        return {};
    return staffCell.mid(comma + 1);
}

// The cell order must follow Widths and TitleItem: two NotChosen cells first, then the data
// columns. SEIBETSU 0 and 1 map to their own labels and any other value to a third; both dates
// pass through YYYYMMDDSep.
QStringList RowCells(const TRecordSet &rs)
{
    const auto v = [&rs](const char *column) { return rs.NVLValue(QLatin1String(column)); };
    const QString sex = v("SEIBETSU");
    return {NotChosen,
            NotChosen,
            v("KANRI_NO"),
            v("HITO_NO") + u',' + v("HITO_NAME"),
            v("FURIGANA"),
            v("HAISHIN_NO") + v("HAISHIN"),
            v("MAIL_ADDR"),
            sex == u"0"   ? QStringLiteral("他")
            : sex == u"1" ? QStringLiteral("男")
                          : QStringLiteral("女"),
            MKCommon->YYYYMMDDSep(v("SEINEN_DATE")),
            v("TEL_NO"),
            v("KEITAI_NO"),
            v("FAX_NO"),
            v("YUBIN"),
            v("JUSYO"),
            MKCommon->YYYYMMDDSep(v("MEN_DATE")),
            v("MEN_TANTO"),
            v("BIKO")};
}

// Each column takes the header-list item TitleItem names; an item past the end of the list gives
// an empty title.
QStringList HeaderTitles(const QString &commaList)
{
    const QStringList items = Extgrids::CommaTextItems(commaList);
    QStringList titles;
    for (int item : TitleItem)
        titles.append(item < items.size() ? items.at(item) : QString());
    return titles;
}

} // namespace Mailsend

using namespace Mailsend;

// Grid events are routed to the screen's own handlers; the draw state is passed on as a plain int.
TFrmMail::TFrmMail(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmMail>())
{
    ui->setupUi(this);
    ui->PnlMsg->hide();
    TMoreStringGrid *g = ui->SGMain;
    connect(g, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *, int col, int row, const QRect &r,
                   TStringGrid::DrawState st) { SGMainDrawCell(col, row, r, int(st)); });
    connect(g, &TStringGrid::OnMouseDown, this, [this](TStringGrid *, QMouseEvent *event) {
        SGMainMouseDown(int(event->position().x()), int(event->position().y()));
    });
    connect(g, &TStringGrid::OnDblClick, this, [this](TStringGrid *) { SGMainDblClick(); });
    connect(g, &TStringGrid::OnKeyDown, this,
            [this](TStringGrid *, int &key, Qt::KeyboardModifiers) { SGMainKeyDown(key); });

    connect(ui->SpbClose, &QToolButton::clicked, this, &QDialog::close);
    // An error escaping a button is shown; the screen stays open.
    for (auto [button, handler] : {std::pair{ui->SpbDocument, &TFrmMail::SpbDocumentClick},
                                   {ui->SpbPreview, &TFrmMail::SpbPreviewClick},
                                   {ui->SpbSendMail, &TFrmMail::SpbSendMailClick},
                                   {ui->SpbMailSetting, &TFrmMail::SpbMailSettingClick}})
        connect(button, &QToolButton::clicked, this, [this, handler = handler] {
            try {
                (this->*handler)();
            } catch (const Exception &e) {
                MKCommon->ErrorMsg(e.Message());
            }
        });
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    // FormCreate runs after every connection is made, so grid setup already goes through the
    // handlers above.
    FormCreate();
}

TFrmMail::~TFrmMail()
{
    FreeMailDocumentForm();
}

void TFrmMail::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    MKCommon->SetFormSizeMax(this);
    // With m_searchPending set, the first document choice reruns the search even when its key
    // matches.
    m_allSelected = false;
    m_searchPending = true;
    m_pressedCol = m_pressedRow = -1;
    for (auto [button, glyph] : {std::pair{ui->SpbClose, "CLOSE"},
                                 {ui->SpbDocument, "DOCUMENT"},
                                 {ui->SpbPreview, "SEARCH"},
                                 {ui->SpbSendMail, "MAIL"},
                                 {ui->SpbMailSetting, "SETTING"},
                                 {ui->SpbHelp, "HELP"}})
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(glyph)));
    ui->ImgTitle->setPixmap(Resbitmap::GlyphIcon(QStringLiteral("VER03")).pixmap(QSize(196, 34)));
    m_option = TMailOption();
    m_document = TMailDocument();
    m_bodyLines.clear();
    QString error;
    // A failed load is shown, but the screen still opens with whatever MailInfo holds.
    if (!TMailInfo::Load(MailInfo, error))
        MKCommon->ErrorMsg(error);

    TMoreStringGrid *g = ui->SGMain;
    g->SetColCount(Columns);
    // Two rows keep one body row under the fixed header before any search has filled the grid.
    g->SetRowCount(2);
    // The first four columns stay in place while scrolling, and SGMainDrawCell paints them in the
    // fixed-column style.
    g->SetFixedCols(4);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(18);
    g->SetGridLineWidth(0);
    g->SetDoubleBuffered(true);
    g->FullCustomDrawing = true;
    g->SetOptions(g->Options() & ~TStringGrid::Editing);
    g->AssignFont(ui->LblDummy->font());
    MKCommon->SetGridWidth(g, ui->LblGrid03->text(), Widths);
    g->SetRowTexts(0, HeaderTitles(ui->LblGrid03->text()));
    g->SetRowHeights(0, 24);
}

void TFrmMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown makes the search run on the first show only, not each time the dialog is shown
    // again.
    if (!m_shown) {
        m_shown = true;
        Mkcommc::SetAppWindowParams(this);
        FormShow();
    }
}

void TFrmMail::FormShow()
{
    SearchStaff();
}

// The grid is cleared and refilled from row 1, growing one row at a time. A failed open or an
// exception leaves it cleared, with the error shown. All ticks and the select-all state are
// cleared afterwards.
void TFrmMail::SearchStaff()
{
    TMoreStringGrid *g = ui->SGMain;
    g->BeginUpdate();
    TWaitCursor wait;
    MKCommon->GridClear(g);
    try {
        const QString like = Dbunit::SqlText(QStringLiteral("LIKE_WORD"));
        const QString today = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
        TRecordSet rs(Database);
        QString error;
        if (!rs.Open(TSqlStatement("MIL_SEL_HITO2",
                                   QVariantList{today, like, like} + Mailcomm::SearchValues(m_option)),
                     error)) {
            MKCommon->ErrorMsg(error);
        } else {
            int row = 1;
            for (; rs.NotXOF(); rs.MoveNext(), ++row) {
                if (row >= g->RowCount())
                    g->SetRowCount(row + 1);
                g->SetRowTexts(row, RowCells(rs));
            }
        }
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    SetAllSelected(false);
    g->EndUpdate();
}

// ----- ticks -----

bool TFrmMail::RowSendable(int row) const
{
    // The header row and rows past the end are never sendable, so every tick helper can be called
    // with any row.
    const TMoreStringGrid *g = ui->SGMain;
    return row >= 1 && row < g->RowCount() &&
           IsSendable(g->Cells(KindCol, row), g->Cells(AddressCol, row));
}

// A row that cannot be sent is forced back to NotChosen instead of toggled, which also clears a
// stale tick.
void TFrmMail::ToggleRow(int row)
{
    TMoreStringGrid *g = ui->SGMain;
    if (!RowSendable(row))
        g->SetCells(ChosenCol, row, NotChosen);
    else
        g->SetCells(ChosenCol, row, g->Cells(ChosenCol, row) == NotChosen ? Chosen : NotChosen);
}

void TFrmMail::SelectRow(int row)
{
    ui->SGMain->SetCells(ChosenCol, row, RowSendable(row) ? Chosen : NotChosen);
}

void TFrmMail::DeselectRow(int row)
{
    ui->SGMain->SetCells(ChosenCol, row, NotChosen);
}

void TFrmMail::SetAllSelected(bool on)
{
    TMoreStringGrid *g = ui->SGMain;
    g->BeginUpdate();
    m_allSelected = on;
    // Selecting all skips rows whose sent cell is not NotChosen, and SelectRow leaves unsendable
    // rows unticked.
    for (int row = 1; row < g->RowCount(); ++row) {
        if (!on)
            DeselectRow(row);
        else if (g->Cells(SentCol, row) == NotChosen)
            SelectRow(row);
    }
    g->EndUpdate();
}

QStringList TFrmMail::Entries() const
{
    const TMoreStringGrid *g = ui->SGMain;
    QStringList entries;
    for (int row = 1; row < g->RowCount(); ++row) {
        if (g->Cells(ChosenCol, row) != Chosen)
            continue;
        const QString staff = g->Cells(StaffCol, row);
        const qsizetype comma = staff.indexOf(u',');
        // The staff cell is cut at its first comma into the number and the name that MakeEntry
        // joins with the address.
        entries.append(
            Mailrun::MakeEntry(g->Cells(AddressCol, row), staff.left(comma), staff.mid(comma + 1)));
    }
    return entries;
}

// ----- the grid -----

void TFrmMail::SGMainMouseDown(int x, int y)
{
    TMoreStringGrid *g = ui->SGMain;
    int col = -1, row = -1;
    g->MouseToCell(x, y, col, row);
    m_pressedCol = col;
    m_pressedRow = row;
    // The header tick cell flips select-all. A body tick cell toggles and then forgets the press,
    // so the double click that follows does not toggle it back. Columns 1 to 3 move the current
    // row.
    if (row == 0 && col == ChosenCol) {
        SetAllSelected(!m_allSelected);
    } else if (row >= 1 && col == ChosenCol) {
        ToggleRow(row);
        m_pressedCol = m_pressedRow = -1;
    } else if (row >= 1 && col >= 1 && col <= 3) {
        g->SetRow(row);
    }
    g->viewport()->update();
}

void TFrmMail::SGMainDblClick()
{
    // A double click on any other cell of a body row toggles that row's tick.
    if (m_pressedRow >= 1 && m_pressedRow < ui->SGMain->RowCount()) {
        ToggleRow(m_pressedRow);
        ui->SGMain->viewport()->update();
    }
}

void TFrmMail::SGMainKeyDown(int &key)
{
    const int row = ui->SGMain->Row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ToggleRow(row);
    else if (key == Qt::Key_Insert)
        SelectRow(row);
    else if (key == Qt::Key_Delete)
        DeselectRow(row);
    else
        return;
    // Setting key to 0 tells the grid the key was used, so it does not act on it again.
    key = 0;
    ui->SGMain->viewport()->update();
}

QColor TFrmMail::rowColor(int row) const
{
    // Unsendable rows take the disabled colour; the others alternate between the odd and even row
    // colours.
    if (!RowSendable(row))
        return Fjutil::BgrToColor(ColorSettings.DisabledColor);
    return Fjutil::BgrToColor(row % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor);
}

void TFrmMail::SGMainDrawCell(int col, int row, const QRect &rect, int state)
{
    TMoreStringGrid *g = ui->SGMain;
    const auto st = TStringGrid::DrawState(state);
    const QString text = g->Cells(col, row);
    const QRect inset = rect.adjusted(2, 0, 0, 0);
    // Dark text on every background, the focused cell's too.
    if (QPainter *p = g->UsingCanvas())
        p->setPen(Qt::black);
    // Four cases: the header tick cell as a button, other header cells, fixed body cells, and
    // scrolling body cells.
    if (row == 0 && col == ChosenCol) {
        g->FillBack(rect, Fjutil::BgrToColor(ColorSettings.FixedColor));
        g->ButtonEx(rect, m_allSelected,
                    m_allSelected ? ui->LblGrid01->text() : ui->LblGrid02->text(), Qt::black);
    } else if (row == 0) {
        g->FillBack(rect, Fjutil::BgrToColor(col == g->Col() ? ColorSettings.FocusedColor
                                                             : ColorSettings.FixedColor));
        g->DrawCC(rect, text);
    } else if (col < g->FixedCols()) {
        g->FillBack(rect, row == g->Row() ? Fjutil::BgrToColor(ColorSettings.FocusedColor)
                                          : rowColor(row));
        if (col == ChosenCol) {
            const bool sendable = RowSendable(row);
            // A 13-pixel box is centred in the cell. An unsendable row's box is drawn disabled and
            // never ticked, whatever the cell holds.
            QRect box(0, 0, 13, 13);
            box.moveCenter(rect.center());
            g->CheckBox(box, sendable && text == Chosen, sendable);
        } else {
            g->DrawLC(inset, col == StaffCol ? StaffName(text) : text);
        }
    } else {
        QColor back = rowColor(row);
        if (st & TStringGrid::StateFocused)
            back = Fjutil::BgrToColor(ColorSettings.FocusedColor);
        else if (st & TStringGrid::StateSelected)
            back = Fjutil::BgrToColor(ColorSettings.SelectedColor);
        g->FillBack(rect, back);
        // The kind cell's first character, the one IsSendable tests, is left out of the text
        // shown.
        g->DrawLC(inset, col == KindCol ? text.mid(1) : text);
    }
    g->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
    g->Blt();
}

// ----- the buttons -----

void TFrmMail::SpbDocumentClick()
{
    // A cancelled choice clears the subject, disables preview and send, and sets m_searchPending.
    // A new key shows the caption and subject, and searches only if a search is pending. The same
    // key reruns the search filtered by the document's kind.
    const QString before = m_document.YMDHNS;
    if (!ShowMailDocument(this, m_bodyLines, m_document)) {
        ui->LblInfo->clear();
        ui->EdtSubject->clear();
        ui->SpbPreview->setEnabled(false);
        ui->SpbSendMail->setEnabled(false);
        m_searchPending = true;
        return;
    }
    ui->SpbPreview->setEnabled(true);
    ui->SpbSendMail->setEnabled(true);
    const bool changed = m_document.YMDHNS != before;
    if (changed) {
        ui->LblInfo->setText(ui->LblCaption03->text());
        ui->EdtSubject->setText(m_document.SUBJECT);
    }
    if (!changed || m_searchPending) {
        m_option.SAGYO_NO = 0;
        m_option.HAISHIN_NO = m_document.SYURUI;
        SearchStaff();
    }
    m_searchPending = false;
}

void TFrmMail::SpbPreviewClick()
{
    QStringList copy;
    // The name comes from the current row. A staff cell without a proper comma gives an empty
    // name, which replaces the placeholder.
    const QString name = StaffName(ui->SGMain->Cells(StaffCol, ui->SGMain->Row()));
    for (const QString &line : m_bodyLines)
        copy.append(Mkutil2::SREP(line, QStringLiteral("<NAME>"), name));
    ShowMailPreview(this, copy);
}

void TFrmMail::SpbSendMailClick()
{
    // These checks run before the wizard opens, so it never starts without settings or ticked
    // rows.
    if (MailInfo.SMTPServer.trimmed().isEmpty() || MailInfo.OwnAddress.trimmed().isEmpty()) {
        MKCommon->InfoMsg(ui->LblCaption01->text());
        return;
    }
    const QStringList entries = Entries();
    if (entries.isEmpty()) {
        MKCommon->InfoMsg(ui->LblCaption02->text());
        return;
    }
    // The document form is released and the finished caption shown only when the wizard reports
    // success.
    if (ShowMailWizard(this, m_bodyLines, entries, m_document)) {
        FreeMailDocumentForm();
        ui->LblInfo->setText(ui->LblCaption04->text());
    }
}

void TFrmMail::SpbMailSettingClick()
{
    ShowMailSett(this, MailInfo);
}

// ----- opener -----

void ShowMail(QWidget *owner)
{
    // The calendar window runs its own modal loop: it steps aside without
    // ending it, so that it takes the user back when this screen closes.
    THiddenOwner hidden(owner);
    try {
        TFrmMail form(owner);
        // FrmMail points at the form only while it runs and is reset afterwards, even when an
        // exception ends the form.
        FrmMail = &form;
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    FrmMail = nullptr;
}
