/*
 * Small helpers for the screens' grids and combo boxes: a default combo selection, digit-only
 * edits, painting name=value combo items, converting stored BGR colours, sizing and re-selecting
 * grid rows, spotting a repeated cell-edit delivery, and finding a grid's in-place editor.
 */
#include "foundation/Gridutil.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

void Fjutil::SetComboDefault(QComboBox *combo)
{
    if (combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void Fjutil::SetEditNumberOnly(QLineEdit *edit)
{
    // The validator is parented to the edit and is deleted with it; the pattern also accepts an
    // empty text.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

void Fjutil::DrawValueItem(QComboBox *combo, QPainter *painter, int index, const QRect &rect,
                           QStyle::State state)
{
    const QString item = combo->itemText(index);
    const qsizetype eq = item.indexOf(u'=');
    // Only the first "=" splits, so "a=b=c" shows "b=c".
    const QString value = eq < 0 ? item : item.mid(eq + 1);
    const QPalette &pal = combo->palette();
    QColor back = pal.color(QPalette::Base);
    QColor fore = pal.color(QPalette::Text);
    if (state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        back = pal.color(QPalette::Highlight);
        fore = pal.color(QPalette::HighlightedText);
    } else if (!combo->isEnabled()) {
        back = pal.color(QPalette::Button);
        fore = pal.color(QPalette::ButtonText);
    }
    painter->save();
    painter->fillRect(rect, back);
    painter->setPen(fore);
    const QFontMetrics fm(painter->font());
    // The font's line box is centred and the text drawn on its baseline: a 20-pixel rect with a
    // 14-pixel font starts it 3 pixels down.
    const int top = rect.top() + (rect.height() - fm.height()) / 2;
    painter->drawText(QPoint(rect.left() + 2, top + fm.ascent()), value);
    painter->restore();
}

QColor Fjutil::BgrToColor(int bgr)
{
    // 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void Fjutil::SetGridDataRows(TStringGrid *grid, int n)
{
    // n = 3 gives 4 rows; n = 0 still gives 2, one empty data row under the heading.
    grid->SetRowCount(n > 0 ? n + 1 : 2);
}

void Fjutil::SelectMovedGridRow(TStringGrid *grid, int row)
{
    grid->SetRow(row);
    grid->InvalidateGrid();
}

void Fjutil::BeginCellEdit(TCellEditTexts &texts, const QString &cell)
{
    texts.InitialText = cell;
    texts.LastText = QStringLiteral("\x01\x02\x03\x04\x05\x06\x07\x08\x09");
}

bool Fjutil::SameAsLastEdit(TCellEditTexts &texts, const QString &value)
{
    if (value == texts.LastText)
        return true;
    texts.LastText = value;
    return false;
}

namespace Mkutil2 {

QLineEdit *GetGridEditor(QWidget *grid)
{
    if (!grid)
        return nullptr;
    QList<QWidget *> parents{grid};
    // The editor may sit on a scroll area's viewport, so its direct children are searched after
    // the grid's; children() does not recurse.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(grid))
        parents.append(area->viewport());
    for (QWidget *parent : parents) {
        for (QObject *child : parent->children())
            if (auto *edit = qobject_cast<QLineEdit *>(child))
                return edit;
    }
    return nullptr;
}

} // namespace Mkutil2
