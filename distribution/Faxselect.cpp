/*
 * Shows the sheet's address book as a list with several rows selectable and returns the chosen
 * section names. LoadRecipients fills m_sections and the list in the same order, so list row i
 * stands for section m_sections[i], and BtnOKClick maps selected rows back through that. ListLine
 * lays out each line in fixed Shift-JIS byte columns, and TLineDelegate draws it in the configured
 * list colours. SelectFaxRecipients runs the dialog modally and exposes it through FrmFaxSelect
 * only while it exists.
 */
#include "distribution/Faxselect.h"
#include "ui_Faxselect.h"

#include "distribution/Faxconfigunit.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

#include <QPainter>
#include <QStyledItemDelegate>

TFrmFaxSelect *FrmFaxSelect = nullptr;

namespace {
constexpr int ItemHeight = 18;

// The lines in the list's colours, one text each, cut at the right edge.
class TLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        // Precedence: focused selection, then plain selection, then alternating rows, with row 0
        // in the even colour and row 1 in the odd one.
        const int back = selected && focused ? ColorSettings.FocusedColor
                         : selected          ? ColorSettings.SelectedColor
                         : index.row() % 2   ? ColorSettings.OddRowColor
                                             : ColorSettings.EvenRowColor;
        p->save();
        p->fillRect(option.rect, Fjutil::BgrToColor(back));
        p->setFont(option.font);
        p->setPen(Qt::black);
        // A 3-pixel left inset; text wider than the row is cut with an ellipsis instead of
        // wrapping.
        const QRect r = option.rect.adjusted(3, 0, 0, 0);
        p->drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row height is fixed at 18 pixels whatever the font gives; only the width comes from
        // the base class.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
    }
};

QString column(const QString &text)
{
    // The cut never splits a character, and the padding fills up to exactly 41 bytes. For example,
    // "ABC" (3 bytes) gets 38 blanks, and a text cut to 40 bytes because a double-byte character
    // would cross the limit gets one blank.
    const QString cut = Sjis::LeftBytes(text, Faxselect::ColumnBytes);
    return cut + QString(Faxselect::ColumnBytes - Sjis::ByteLength(cut), u' ');
}
} // namespace

QString Faxselect::ListLine(const QString &company, const QString &department,
                            const QString &person)
{
    return column(company) + column(department) + column(person);
}

TFrmFaxSelect::TFrmFaxSelect(QWidget *sheet, QStringList &result)
    : QDialog(sheet), ui(std::make_unique<Ui::TFrmFaxSelect>()), m_result(result)
{
    ui->setupUi(this);
    Mailcomm::SetUpDialog(this, false);
    ui->PnlDummy->hide();
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    // The fixed-pitch Gothic: one Shift-JIS byte is one half-width cell.
    QFont gothic;
    gothic.setFamilies(Report::FontFamilies(QStringLiteral("ＭＳ ゴシック")));
    gothic.setPixelSize(12);
    // Keeps a fixed-pitch fallback when none of the named families exists, since the columns only
    // line up in fixed pitch.
    gothic.setStyleHint(QFont::Monospace);
    ui->LBSelect->setFont(gothic);
    ui->LBSelect->setItemDelegate(new TLineDelegate(ui->LBSelect));
    ui->LblHeader->setFont(gothic);
    // The hidden label holds three comma-separated titles; value() gives empty titles when parts
    // are missing, and ListLine pads the header like the rows.
    const QStringList titles = ui->LblHead01->text().split(u',');
    ui->LblHeader->setText(Faxselect::ListLine(titles.value(0), titles.value(1), titles.value(2)));

    connect(ui->CBSelectAll, &QCheckBox::clicked, this, &TFrmFaxSelect::CBSelectAllClick);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFrmFaxSelect::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // SheetIni raises Exception when no sheet is open; it leaves the constructor and is caught in
    // SelectFaxRecipients.
    LoadRecipients();
}

TFrmFaxSelect::~TFrmFaxSelect() = default;

void TFrmFaxSelect::LoadRecipients()
{
    m_sections.clear();
    ui->LBSelect->clear();
    TCustomIniFile &ini = Faxconfigunit::SheetIni();
    for (const QString &name : Faxconfigunit::RecipientSections(ini)) {
        // Kept parallel to the list rows; BtnOKClick relies on the matching index.
        m_sections << name;
        ui->LBSelect->addItem(
            Faxselect::ListLine(ini.ReadString(name, QStringLiteral("TO"), QString()),
                                ini.ReadString(name, QStringLiteral("TOBUSHO"), QString()),
                                ini.ReadString(name, QStringLiteral("TOTANTO"), QString())));
    }
}

void TFrmFaxSelect::CBSelectAllClick()
{
    // Only follows the checkbox; selecting rows by hand does not change its state.
    if (ui->CBSelectAll->isChecked())
        ui->LBSelect->selectAll();
    else
        ui->LBSelect->clearSelection();
}

void TFrmFaxSelect::BtnOKClick()
{
    // Rows are collected in list order, which is the section order, not the order they were
    // clicked in.
    m_result.clear();
    for (int i = 0; i < ui->LBSelect->count(); ++i)
        if (ui->LBSelect->item(i)->isSelected())
            m_result << m_sections.value(i);
    // With nothing chosen the dialog stays open after the message.
    if (m_result.isEmpty()) {
        MKCommon->InfoMsg(ui->LblMsg01->text());
        return;
    }
    accept();
}

bool SelectFaxRecipients(QWidget *sheet, QStringList &result)
{
    result.clear();
    // The global points at the stack dialog only while it runs and is cleared again once the
    // dialog is gone.
    FrmFaxSelect = nullptr;
    try {
        TFrmFaxSelect form(sheet, result);
        FrmFaxSelect = &form;
        // Cancel leaves no result, so false is returned even if the result was filled earlier.
        if (form.exec() != QDialog::Accepted)
            result.clear();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
    FrmFaxSelect = nullptr;
    return !result.isEmpty();
}
