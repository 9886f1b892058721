/*
 * Shows the settings list: a one-column grid of seven rows, each opening its setting screen
 * through the Openers table, with the selected row's title and explanation beside it. A click on a
 * row, a double click on a row and Enter all end in BtnOpenClick, which hides the list while
 * RunSettingScreen runs the screen and then refreshes the list. The labels' designed texts are
 * kept so that the captions can be applied again after the work-type screen renames the category.
 * The work-type row is drawn taller, with a red underline and a red note, and two paint boxes
 * underline the category name in the title and the explanation. ShowConfWizard runs the dialog in
 * its own event loop.
 */
#include "masters/Confwizard.h"
#include "ui_Confwizard.h"

#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Progini.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confkihon.h"
#include "masters/Confkoyomi.h"
#include "masters/Confkubun.h"
#include "masters/Confpassword.h"
#include "masters/Confsagyo.h"
#include "masters/Confshift.h"
#include "planning/Confyosan.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"

#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

using Opener = void (*)(QWidget *);

// The screen of each row of the list.
constexpr Opener Openers[Confwizard::SettingCount] = {
    ShowConfKihon,
    ShowConfYosan,
    ShowConfPassword,
    ShowConfKubun,
    ShowConfShift,
    ShowConfKoyomi,
    [](QWidget *owner) { ShowConfSagyo(owner); },
};

// Empty when IniFileControl is null, so the red underlines then have zero width.
QString categoryCaption()
{
    return IniFileControl ? IniFileControl->ShoBunrui : QString();
}

} // namespace

namespace Confwizard {

// A row out of range, such as -1 from Row() with nothing selected, is never available, which keeps
// BtnOpen disabled.
bool IsSettingAvailable(int row)
{
    return row >= 0 && row < SettingCount && Openers[row] != nullptr;
}

} // namespace Confwizard

// An exception from the screen passes to the caller; BtnOpenClick catches Exception and shows it.
void RunSettingScreen(QWidget *owner, int row)
{
    if (Confwizard::IsSettingAvailable(row))
        Openers[row](owner);
}

TconfwizardForm::TconfwizardForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TconfwizardForm>())
{
    ui->setupUi(this);
    // Only labels whose designed text contains '<' are saved, by object name, so that
    // applyCaptions can put them back before the captions are applied again.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text().contains(u'<'))
            m_designTexts.insert(label->objectName(), label->text());
    ui->PnlMessage->hide();
    TMoreStringGrid *grid = ui->MSMain;
    Confform::SetUpFixedGrid(grid, 1, Confwizard::SettingCount, 0, 160, 25);
    grid->setFont(font());
    connect(grid, &TStringGrid::OnDrawCell, this, [this](TStringGrid *sender, QPainter *painter, int col, int row,
                              const QRect &rect, TStringGrid::DrawState state) {
        MSMainDrawCell(sender, painter, col, row, rect, state);
    });
    connect(grid, &TStringGrid::OnClick, this, [this](TStringGrid *sender) { MSMainClick(sender); });
    connect(grid, &TStringGrid::OnDblClick, this, [this](TStringGrid *sender) { MSMainDblClick(sender); });
    // The double-click signal carries no position, so the press position is kept here for
    // MSMainDblClick.
    connect(grid, &TStringGrid::OnMouseDown, this, [this](TStringGrid *, QMouseEvent *event) {
        m_lastPress = event->position().toPoint();
    });
    // Enter on a row opens it, as a double click does.
    connect(grid, &TStringGrid::OnKeyDown, this,
            [this](TStringGrid *, int &key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    key = 0;
                    BtnOpenClick();
                }
            });
    // With the filter, the paint events of both boxes go to PBExplainPaint through eventFilter.
    ui->PBTitle->installEventFilter(this);
    ui->PBExplain->installEventFilter(this);
    connect(ui->BtnOpen, &QPushButton::clicked, this, &TconfwizardForm::BtnOpenClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &QDialog::close);
    // Runs last, after the grid is set up and its signals are connected.
    FormCreate();
}

TconfwizardForm::~TconfwizardForm() = default;

void TconfwizardForm::FormCreate()
{
    Confform::SetUpForm(this);
    // Must come before fillRows, because fillRows reads the row names from LblGridItem0 after the
    // captions are applied.
    applyCaptions();
    ui->BtnOpen->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OPENFORM")));
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    fillRows();
    // Selecting row 0 first lets showExplanation read a valid Row().
    ui->MSMain->FocusCell(0, 0);
    showExplanation();
}

void TconfwizardForm::applyCaptions()
{
    // Each label gets its designed text back before ApplyCaptionsWithTitle, so the captions are
    // always applied to the designed text and never to the result of an earlier pass.
    for (auto it = m_designTexts.cbegin(); it != m_designTexts.cend(); ++it)
        if (QLabel *label = findChild<QLabel *>(it.key()))
            label->setText(it.value());
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnOpen->setText(ui->LblSetteiCaption->text());
}

void TconfwizardForm::fillRows()
{
    TMoreStringGrid *grid = ui->MSMain;
    // The row names come from one comma-separated caption. value() gives an empty name for a
    // missing item: with five items, rows 5 and 6 stay blank.
    const QStringList items = CommaText::Split(ui->LblGridItem0->text());
    grid->SetRowCount(Confwizard::SettingCount);
    for (int row = 0; row < Confwizard::SettingCount; ++row) {
        grid->SetCells(0, row, items.value(row));
        // Every height is reset first; the work-type row is then doubled to hold its text and the
        // red note drawn in MSMainDrawCell.
        grid->SetRowHeights(row, grid->DefaultRowHeight());
    }
    grid->SetRowHeights(Confwizard::SagyoRow, 2 * grid->DefaultRowHeight());
    grid->InvalidateGrid();
}

void TconfwizardForm::showExplanation()
{
    // Indexed by row, in the same order as Openers.
    const QLabel *explanations[Confwizard::SettingCount] = {
        ui->LblExpKihonKihon, ui->LblExpKihonYosan,   ui->LblExpKihonPword,  ui->LblExpKihonKubun,
        ui->LblExpKihonShift, ui->LblExpKihonHoliday, ui->LblExpTorokuSagyo,
    };
    const int row = ui->MSMain->Row();
    ui->LblTitle->setText(ui->MSMain->Cells(0, row));
    // Row() may be outside the list, and then the explanation is cleared.
    ui->LblExplain->setText(row >= 0 && row < Confwizard::SettingCount ? explanations[row]->text()
                                                                       : QString());
    const bool sagyo = row == Confwizard::SagyoRow;
    // The paint boxes are shown only for the work-type row. The update calls repaint them so the
    // underline follows the new text.
    ui->PBTitle->setVisible(sagyo);
    ui->PBExplain->setVisible(sagyo);
    ui->PBTitle->update();
    ui->PBExplain->update();
    ui->BtnOpen->setEnabled(Confwizard::IsSettingAvailable(row));
}

void TconfwizardForm::MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    painter->fillRect(rect, Confform::PickCellColor(state));

    // A screen that is not part of the program is shown greyed, as the menu
    // shows its unusable items.
    const QColor textColor = Confwizard::IsSettingAvailable(row)
                                 ? QColor(Qt::black)
                                 : palette().color(QPalette::Disabled, QPalette::WindowText);
    const QString text = grid->Cells(col, row);
    // The text area is inset 3 pixels at the top and left and 4 at the right and bottom.
    const QRect area = rect.adjusted(3, 3, -4, -4);
    painter->setPen(textColor);
    if (row != Confwizard::SagyoRow) {
        grid->DrawLC(area, text);
    } else {
        // The work-type row loses 4 more pixels at the top and bottom. Its text is drawn with
        // DrawLT, a 2-pixel red line as wide as the category caption runs from the text's left
        // edge, and the red note is drawn with DrawCB.
        const QRect inner = area.adjusted(0, 4, 0, -4);
        grid->DrawLT(inner, text);
        const QFontMetrics metrics(painter->font());
        const QString caption = categoryCaption();
        const int y = inner.top() + metrics.horizontalAdvance(QStringLiteral("Wg")) + 1;
        painter->setPen(QPen(Qt::red, 2));
        painter->drawLine(inner.left(), y, inner.left() + metrics.horizontalAdvance(caption), y);
        painter->setPen(Qt::red);
        grid->DrawCB(inner, QStringLiteral("※タイトル変更可"));
    }
    // The pen goes back to black for the next cell.
    painter->setPen(Qt::black);
}

bool TconfwizardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && (watched == ui->PBTitle || watched == ui->PBExplain)) {
        PBExplainPaint(static_cast<QWidget *>(watched));
        // Returning true means the boxes' own painting does not run after this one.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TconfwizardForm::PBExplainPaint(QWidget *box)
{
    QPainter p(box);
    const bool title = box == ui->PBTitle;
    const QLabel *label = title ? ui->LblTitle : ui->LblExplain;
    // The box is filled with the button colour, and the label's text is wrapped into it.
    p.fillRect(box->rect(), palette().color(QPalette::Button));
    p.setFont(label->font());
    p.setPen(palette().color(QPalette::WindowText));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QString text = label->text();
    p.drawText(box->rect(), flags, text);

    const QFontMetrics metrics(label->font());
    const int width = metrics.horizontalAdvance(categoryCaption());
    int x = 0;
    int y = 0;
    // In the title, the line goes 2 pixels below the whole wrapped text. In the explanation, it
    // goes under the text that follows the first double quote: for a text A, newline, B "X", upTo
    // is A, newline, B ", and x adds the width of its last line, B ", to the left edge.
    if (title) {
        const QRect used = metrics.boundingRect(box->rect(), flags, text);
        x = used.left();
        y = used.bottom() + 2;
    } else {
        // The category name follows the first double quote of the text.
        const int quote = text.indexOf(u'"');
        if (quote < 0)
            return;
        const QString upTo = text.left(quote + 1);
        const QRect used = metrics.boundingRect(box->rect(), flags, upTo);
        x = used.left() + metrics.horizontalAdvance(upTo.mid(upTo.lastIndexOf(u'\n') + 1));
        y = used.bottom() + 2;
    }
    p.setPen(QPen(Qt::red, 3));
    // The underline is 3 pixels wide, red, and as long as the category caption.
    p.drawLine(x, y, x + width, y);
}

void TconfwizardForm::MSMainClick(TStringGrid *)
{
    showExplanation();
}

void TconfwizardForm::MSMainDblClick(TStringGrid *sender)
{
    // Only a double click on a row opens it, never one beside the rows.
    int col = -1, row = -1;
    // The cell is found from the last press; a row below 0 means the press was beside the rows.
    sender->MouseToCell(m_lastPress.x(), m_lastPress.y(), col, row);
    if (row < 0)
        return;
    BtnOpenClick();
}

void TconfwizardForm::BtnOpenClick()
{
    // Enter and a double click also pass through here, so an unavailable row never opens.
    if (!ui->BtnOpen->isEnabled())
        return;
    const int row = ui->MSMain->Row();
    {
        // The list stays hidden only within this scope, so it shows again before it is refreshed.
        THiddenOwner hidden(this);
        try {
            RunSettingScreen(this, row);
        } catch (const Exception &e) {
            MKCommon->ErrorMsg(e.Message());
        }
    }
    // The work-type screen may have renamed the category caption.
    if (row == Confwizard::SagyoRow) {
        // Captions are applied before fillRows, because the row names are read from a label the
        // captions set.
        applyCaptions();
        fillRows();
    }
    showExplanation();
}

void ShowConfWizard(QWidget *caller)
{
    THiddenOwner hidden(caller);
    // Its own loop rather than exec(): the list hides while a setting
    // screen is open, and hiding would end exec().
    TconfwizardForm form(caller);
    // show() does not make the dialog modal, so modality is set here.
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends when the dialog finishes, for example when BtnClose closes it.
    QObject::connect(&form, &QDialog::finished, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
}
