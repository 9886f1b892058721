/*
 * Shows a modal dialog with today's and tomorrow's calendar memos and planned staff lists. The
 * constructor builds the UI, gives both lists a PlanDelegate that sends painting back to
 * LboxKyoDrawItem, and calls FormCreate to fill the headings and placeholder memos. The first
 * showEvent calls LoadPlans once, and its two queries overwrite the placeholders. ShowTodoForm and
 * BtnMemoClick go through file-level hooks.
 */
#include "planning/Sctodo.h"

#include "ui_Sctodo.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Sysutils.h"

#include <QDateTime>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Both hooks stay empty until set. While empty, BtnMemoClick does nothing and ShowTodoForm runs
// the dialog itself.
std::function<void(QWidget *)> CalendarTodayHook;
std::function<void(QWidget *)> TodoFormHook;

// Reads an int colour with red in the low byte and blue in the third: 0x123456 gives red 0x56,
// green 0x34, blue 0x12.
QColor bgr(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Both lists draw their items through the window.
class PlanDelegate : public QStyledItemDelegate {
public:
    PlanDelegate(TFrmsctodo *form, QListWidget *list)
        : QStyledItemDelegate(list), m_form(form), m_list(list)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_form->LboxKyoDrawItem(m_list, painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the base width but fixes every row at 18 pixels.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

private:
    TFrmsctodo *m_form;
    QListWidget *m_list;
};

// Eight digits, year then month then day, matching the YYYYMMDD column that LoadPlans compares
// against.
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

TFrmsctodo::TFrmsctodo(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmsctodo>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    ui->LboxKyo->setItemDelegate(new PlanDelegate(this, ui->LboxKyo));
    ui->LboxAsu->setItemDelegate(new PlanDelegate(this, ui->LboxAsu));
    connect(ui->BtnMemo, &QPushButton::clicked, this, [this] { BtnMemoClick(); });
    connect(ui->BtnClose, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

TFrmsctodo::~TFrmsctodo() = default;

void TFrmsctodo::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    ui->BtnMemo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("NIKKI")));
    // The design captions are the date formats of the two headings.
    const QDateTime now = Clock::Now();
    // The label's own design text is used as the date format pattern, so this works only once,
    // before the text is replaced.
    ui->LblToday->setText(Era::FormatDateTime(ui->LblToday->text(), now));
    ui->LblTommorow->setText(Era::FormatDateTime(ui->LblTommorow->text(), now.addDays(1)));
    // Both memos start with the empty-plan text. LoadPlans overwrites a memo only when that day
    // has a non-empty comment.
    ui->MemKyo->setPlainText(ui->LblYoteiEmpty->text());
    ui->MemAsu->setPlainText(ui->LblYoteiEmpty->text());
}

void TFrmsctodo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_loaded limits the database reads to the first show. Later shows keep what was loaded.
    if (!m_loaded) {
        m_loaded = true;
        LoadPlans();
    }
}

void TFrmsctodo::LoadPlans()
{
    const QDate today = Clock::Today();
    const QString kyo = dayText(today);
    const QString asu = dayText(today.addDays(1));
    QString error;
    try {
        {
            // The inner scope closes this record set before the plan query opens another.
            // Returning on error leaves the placeholders and skips the plan query.
            TRecordSet rs(Database);
            if (!rs.Open(TSqlStatement("TODO_SEL_CAL", {kyo, asu}), error)) {
                MKCommon->ErrorMsg(error);
                return;
            }
            for (; rs.NotXOF(); rs.MoveNext()) {
                const QString comment = rs.NVLValue(QStringLiteral("COMMENT"));
                // Skipping empty comments keeps the placeholder text instead of blanking the memo.
                if (comment.isEmpty())
                    continue;
                const QString day = rs.NVLValue(QStringLiteral("YYYYMMDD"));
                if (day == kyo)
                    ui->MemKyo->setPlainText(comment);
                else if (day == asu)
                    ui->MemAsu->setPlainText(comment);
            }
        }
        TRecordSet rs(Database);
        if (!rs.Open(TSqlStatement("TODO_SEL_YOTEI", {kyo, asu}), error)) {
            MKCommon->ErrorMsg(error);
            return;
        }
        for (; rs.NotXOF(); rs.MoveNext()) {
            const QStringList lines = CommaText::Split(rs.NVLValue(QStringLiteral("YOTEI")));
            // LblNinzuBase's text is the template, filled with the number of comma-separated
            // entries in the row.
            const QString count = Sysutils::Format(ui->LblNinzuBase->text(), {int(lines.size())});
            const QString day = rs.NVLValue(QStringLiteral("YYYYMMDD"));
            if (day == kyo) {
                ui->LblKyoNinzu->setText(count);
                // The list is cleared first, so a second row for the same day replaces the earlier
                // entries instead of adding to them.
                ui->LboxKyo->clear();
                ui->LboxKyo->addItems(lines);
            } else if (day == asu) {
                ui->LblAsuNinzu->setText(count);
                ui->LboxAsu->clear();
                ui->LboxAsu->addItems(lines);
            }
        }
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}

void TFrmsctodo::LboxKyoDrawItem(QListWidget *list, QPainter *painter,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    // Rows alternate colours by parity. Only an item that is both selected and focused gets
    // FocusedColor; selected without focus keeps its stripe.
    int back = index.row() % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor;
    if (selected && focused)
        back = ColorSettings.FocusedColor;
    QString text;
    // Each comma-separated part gets two leading spaces, so "a,b" is drawn as "  a  b".
    for (const QString &part : CommaText::Split(index.data().toString()))
        text += QStringLiteral("  ") + part;
    painter->save();
    painter->fillRect(option.rect, bgr(back));
    painter->setFont(list->font());
    painter->setPen(Qt::black);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void TFrmsctodo::BtnMemoClick()
{
    if (CalendarTodayHook)
        CalendarTodayHook(this);
}

void ShowTodoForm(QWidget *owner)
{
    // A set hook replaces the whole dialog, and no window is created.
    if (TodoFormHook) {
        TodoFormHook(owner);
        return;
    }
    try {
        // The form lives on the stack, so it is freed when exec returns or an Exception escapes;
        // only Exception is caught and reported.
        TFrmsctodo form(owner);
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
}

namespace Sctodo {

void SetCalendarTodayHook(std::function<void(QWidget *)> hook)
{
    CalendarTodayHook = std::move(hook);
}

void SetTodoFormHook(std::function<void(QWidget *)> hook)
{
    TodoFormHook = std::move(hook);
}

} // namespace Sctodo
