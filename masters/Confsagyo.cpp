/*
 * Shows the work types in a list grid where they can be added, changed, deleted and reordered;
 * TConfListForm drives the grid and buttons and calls this form's overrides for each step.
 * ButtonStates keeps the built-in first row in place. The category word can be renamed: the new
 * word is written to the program ini first, then the texts kept by TDesignTexts are restored and
 * the captions are applied again here, in the palette and in the menus. The two holiday buttons
 * open the closed-days dialog, either for all work types or for the selected one.
 */
#include "masters/Confsagyo.h"
#include "ui_Confsagyo.h"

#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Progini.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confholiday.h"
#include "planning/Captionhooks.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

// Keeps the window title and, for each child widget whose text or hint contains '<', both of its
// texts. A widget that is neither a label nor a button is kept with an empty text, so Apply
// restores only its hint.
void TDesignTexts::Keep(QWidget *form)
{
    m_title = form->windowTitle();
    for (QWidget *w : form->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        if (text.contains(u'<') || w->toolTip().contains(u'<'))
            m_texts.insert(w, {text, w->toolTip()});
    }
}

void TDesignTexts::Apply(QWidget *form) const
{
    form->setWindowTitle(m_title);
    // Restoring the kept texts first means each caption pass starts again from the designed texts.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        auto *w = static_cast<QWidget *>(it.key());
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(it->first);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(it->first);
        w->setToolTip(it->second);
    }
    Mkcommc::ApplyCaptionsWithTitle(form);
}

namespace Confsagyo {

// The conditions on r keep row 1 in place: r > 1 and r >= 3 both leave it out, and r >= 3 also
// leaves out row 2, whose step up would pass row 1. With n = 4, r = 2 gives {true, false, true,
// true, true} and r = 4 gives {true, true, false, true, true}.
TConfListForm::TButtons ButtonStates(int n, int r)
{
    return {n < 30000, n >= 3 && r >= 3, n > 2 && r > 1 && r<n, n> 0, n > 0 && r > 1};
}

} // namespace Confsagyo

TconfsagyoForm::TconfsagyoForm(QWidget *owner)
    : TConfListForm(owner), ui(std::make_unique<Ui::TconfsagyoForm>())
{
    ui->setupUi(this);
    // The texts are kept right after setupUi and before Confform::SetUpForm, so the stored texts
    // are the ones as designed.
    m_designTexts.Keep(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this);
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->SpbHelp, "HELP"},
        {ui->btnAdd, "ADDNEW"},
        {ui->btnMod, "MODIFY"},
        {ui->btnDel, "DELETE"},
        {ui->btnExit, "CLOSE"},
        {ui->btnSortSave, "SAVE"},
        {ui->BtnChangeShoTitle, "MODIFY"},
        {ui->BtnHolidayBase, "HOLIDAY"},
        {ui->BtnHoliday, "HOLIDAY_SAGYO"},
    };
    for (const auto &[button, name] : glyphs)
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(name)));
    bindControls({ui->GridMain, ui->btnAdd, ui->btnMod, ui->btnDel, ui->btnSeqUp, ui->btnSeqDown,
                  ui->btnSortSave, ui->LblGridTitle, ui->LblNotSaved, ui->LblConfirmDelete},
                 QStringLiteral("38,140,65"));
    connect(ui->btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    connect(ui->BtnChangeShoTitle, &QToolButton::clicked, this,
            &TconfsagyoForm::BtnChangeShoTitleClick);
    connect(ui->BtnHolidayBase, &QPushButton::clicked, this,
            [this] { BtnHolidayClick(ui->BtnHolidayBase); });
    connect(ui->BtnHoliday, &QPushButton::clicked, this,
            [this] { BtnHolidayClick(ui->BtnHoliday); });
}

TconfsagyoForm::~TconfsagyoForm() = default;

void TconfsagyoForm::loadEntries()
{
    QString error;
    if (!Confcomm::LoadSagyoList(*m_rs, m_list, error))
        MKCommon->ErrorMsg(error);
}

bool TconfsagyoForm::editEntry(int index)
{
    // A negative index means a new entry: AddMode becomes 1 and the record starts cleared.
    TConfSagyoArg arg{this, m_rs.get(), &m_sql, {}, &m_list, index, index < 0 ? 1 : 0, m_groups};
    if (index < 0)
        Confcomm::ClearSagyo(arg.Sagyo);
    else
        arg.Sagyo = m_list[index];
    const Confcomm::TEditingListGuard guard(m_list);
    return ShowConfSagyoSub(arg);
}

bool TconfsagyoForm::deleteEntry(int index, QString &error)
{
    // The list entry is removed only after the database delete has succeeded, so a failure leaves
    // the grid and the list as they were.
    if (!Confcomm::DeleteSagyo(*m_rs, m_list, index, m_sql, error))
        return false;
    m_list.removeAt(index);
    return true;
}

void TconfsagyoForm::moveEntry(bool up)
{
    Fjutil::MoveGridRow(grid(), m_list, up);
}

bool TconfsagyoForm::saveOrder(QString &error)
{
    return Confcomm::SaveSagyoOrder(*m_rs, m_list, m_sql, error);
}

void TconfsagyoForm::drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area)
{
    const TMSagyo &g = m_list[index];
    switch (col) {
    case 0:
        grid->DrawRC(area, QString::number(index + 1));
        break;
    case 1:
        grid->DrawLC(area, g.SAGYO_NAME);
        break;
    case 2: {
        // The colour swatch, then the symbol beside it.
        const int side = qMax(area.height() - 8, 4);
        const QRect swatch(area.left(), area.top() + (area.height() - side) / 2, side, side);
        QPainter *p = grid->UsingCanvas();
        p->fillRect(swatch, Fjutil::BgrToColor(g.COLOR));
        const QPen pen = p->pen();
        p->setPen(Qt::gray);
        p->drawRect(swatch.adjusted(0, 0, -1, -1));
        p->setPen(pen);
        grid->DrawLC(area.adjusted(side + 4, 0, 0, 0), g.SAGYO_KIGO);
        break;
    }
    default:
        break;
    }
}

void TconfsagyoForm::applyCaptions()
{
    m_designTexts.Apply(this);
    ui->GridMain->SetRowTexts(0, CommaText::Split(ui->LblGridTitle->text()));
    ui->GridMain->InvalidateGrid();
}

void TconfsagyoForm::BtnChangeShoTitleClick()
{
    QString value = IniFileControl->ShoBunrui;
    // Asks until a non-empty word comes back; cancelling leaves everything unchanged.
    for (;;) {
        const std::optional<QString> answer =
            Seams::AskText(this, {ui->BtnChangeShoTitle->text(), ui->LblShoTitle2->text(), value});
        if (!answer)
            return;
        value = *answer;
        if (!value.isEmpty())
            break;
        MKCommon->InfoMsg(ui->LblShoTitle3->text());
    }
    // The word is cut to CategoryCaptionBytes bytes, and the user is told when this shortened it.
    const QString cut = Fjutil::LeftBytes(value, Confsagyo::CategoryCaptionBytes);
    if (cut != value)
        MKCommon->InfoMsg(ui->LblShoTitle4->text());
    // The word changes only once the program ini holds it.
    try {
        IniFileControl->WriteString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"), cut);
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return;
    }
    IniFileControl->ShoBunrui = cut;
    applyCaptions();
    Captionhooks::RefreshPaletteCaptions();
    Captionhooks::RefreshMenuCaptions();
}

void TconfsagyoForm::BtnHolidayClick(QObject *sender)
{
    int target = -1;
    const int row = ui->GridMain->Row();
    // Only the per-type button, with a data row selected, passes a work type. Grid row 2 gives
    // m_list[1].SAGYO_NO; in every other case -1 goes to the dialog.
    if (sender == ui->BtnHoliday && row >= 1 && row <= entryCount())
        target = m_list[row - 1].SAGYO_NO;
    ShowConfHoliday(this, target);
}

int ShowConfSagyo(QWidget *owner)
{
    TconfsagyoForm form(owner);
    return form.exec();
}
