#include "foundation/Mkcomm.h"

// ===== section: message helper =====

// ===== end of section: message helper =====


// ===== section: grid helpers of the message helper =====
#include "foundation/Extgrids.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"

void Mkcomm::GridClear(TStringGrid *grid)
{
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, r, QString());
    grid->SetRowCount(grid->FixedRows() + 1);
    grid->FocusCell(grid->FixedCols(), grid->FixedRows());
}

void Mkcomm::SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths)
{
    grid->SetRowTexts(0, Extgrids::CommaTextItems(titles));
    const QStringList items = Extgrids::CommaTextItems(widths);
    for (int i = 0; i < items.size(); ++i) {
        bool ok = false;
        const int width = items[i].toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(items[i]));
        grid->SetColWidths(i, width);
    }
}

// ===== end of section: grid helpers of the message helper =====
