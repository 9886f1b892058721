/*
 * Keeps the mail templates and sets up the dialogs that use them. Templates are rows holding a
 * name, a number, a body and a subject, read, written and deleted through named SQL statements;
 * writes run as one transaction. The template grid has a checkbox column and a name column:
 * FillTemplateGrid loads the list into it and returns the numbers, where numbers[i] belongs to
 * grid row i + 1, and DrawTemplateCell paints it, taking a cell text of "1" in column 0 as
 * checked.
 */
#include "distribution/Mailcomm.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Formhelp.h"

#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "platform/Sjis.h"

#include <QDialog>
#include <QLineEdit>

namespace Mailcomm {

// Each of the five option numbers is added twice in a row, so the list holds ten values in the
// order shown.
QVariantList SearchValues(const TMailOption &option)
{
    QVariantList values;
    for (int number : {option.SEIBETSU, option.KUBUN_NO, option.HAISHIN_NO, option.SAGYO_NO,
                       option.SKILL})
        values << number << number;
    return values;
}

bool LoadTemplateList(TTemplateList &list, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("MIL_SEL_TEMPLATE"), error))
        return false;
    // Rows go into a local list first, so a failed Open leaves the caller's list as it was.
    TTemplateList read;
    for (; rs.NotXOF(); rs.MoveNext()) {
        read.names.append(rs.Value(QStringLiteral("HINA_NAME")).toString());
        read.numbers.append(rs.Value(QStringLiteral("HINA_NO")).toString());
    }
    list = read;
    return true;
}

bool LoadTemplate(const QString &number, QString &body, QString &subject, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("MIL_SEL_HINA", {number.toLongLong()}), error))
        return false;
    // A number that matches no row counts as a failure, and body and subject are left unchanged.
    if (!rs.NotXOF()) {
        error = QStringLiteral("雛型が見つかりません。(%1)").arg(number);
        return false;
    }
    body = rs.Value(QStringLiteral("HINAGATA")).toString();
    subject = rs.Value(QStringLiteral("SUBJECT")).toString();
    return true;
}

// Every line ends with CR LF, the last one too; an empty list gives an empty text.
QString BodyText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

namespace {

// The first row's HINA_NO of a number statement; empty when it has none.
[[nodiscard]] bool firstNumber(const char *key, QString &number, QString &error)
{
    // Returns false only when the statement fails; no row is not an error.
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement(key), error))
        return false;
    number = rs.NotXOF() ? rs.Value(QStringLiteral("HINA_NO")).toString() : QString();
    return true;
}

} // namespace

// Without overwriteNumber the number comes from MIL_SEL_HINANO and updates that row; only when
// that gives none does MIL_SEL_HINANO2 supply one for an insert. number is set only on success.
bool StoreTemplate(const QString &name, const QStringList &bodyLines, const QString &subject,
                   const QString &overwriteNumber, QString &number, QString &error)
{
    QString chosen = overwriteNumber;
    bool insert = false;
    if (chosen.isEmpty()) {
        if (!firstNumber("MIL_SEL_HINANO", chosen, error))
            return false;
        if (chosen.isEmpty()) {
            if (!firstNumber("MIL_SEL_HINANO2", chosen, error))
                return false;
            if (chosen.isEmpty()) {
                error = QStringLiteral("雛型の番号を決められません。");
                return false;
            }
            insert = true;
        }
    }
    // Empty texts are stored as '' (not NULL): a NULL name marks a free row.
    const QString body = BodyText(bodyLines);
    TSqlStatements list;
    if (insert)
        list << TSqlStatement("MIL_INS_HINAGATA", {chosen.toLongLong(), name, body, subject});
    else
        list << TSqlStatement("MIL_UPD_HINAGATA", {name, body, subject, chosen.toLongLong()});
    if (!Fjutil::ExecuteSQLListTrans(list, error))
        return false;
    number = chosen;
    return true;
}

bool DeleteTemplate(const QString &number, QString &error)
{
    TSqlStatements list{TSqlStatement("MIL_DEL_HINAGATA", {number.toLongLong()})};
    return Fjutil::ExecuteSQLListTrans(list, error);
}

void SetUpDialog(QDialog *form, bool fixedSize)
{
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
    // The current size is frozen, so the form should already have its final size when this is
    // called.
    if (fixedSize)
        form->setFixedSize(form->size());
    Mkcommc::ApplyCaptionsWithTitle(form);
}

void LimitBytes(QLineEdit *edit, int n)
{
    // textEdited fires on user edits but not on setText, so the truncation does not retrigger the
    // handler. Length is counted in Shift-JIS bytes.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, n](const QString &text) {
        if (Sjis::ByteLength(text) > n)
            edit->setText(Sjis::LeftBytes(text, n));
    });
}

void SetUpTemplateGrid(TMoreStringGrid *grid, const QFont &font, const QString &titles,
                       int boxWidth)
{
    grid->SetColCount(2);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(18);
    grid->SetRowHeights(0, 24);
    grid->SetGridLineWidth(0);
    grid->SetDoubleBuffered(true);
    grid->FullCustomDrawing = true;
    grid->AssignFont(font);
    const QStringList t = titles.split(u',');
    // Titles are comma-separated; any past the second are ignored.
    for (int c = 0; c < 2 && c < t.size(); ++c)
        grid->SetCells(c, 0, t.at(c));
    grid->SetColWidths(0, boxWidth);
    grid->SetColWidths(1, 190);
}

bool FillTemplateGrid(TMoreStringGrid *grid, QStringList &numbers, QString &error)
{
    TTemplateList list;
    const bool ok = LoadTemplateList(list, error);
    // numbers is assigned even on failure; the list is then empty and the grid gets no data rows.
    numbers = list.numbers;
    Fjutil::SetGridDataRows(grid, int(list.names.size()));
    for (int i = 0; i < list.names.size(); ++i) {
        // "0" marks an unchecked box; DrawTemplateCell reads "1" as checked.
        grid->SetCells(0, i + 1, QStringLiteral("0"));
        grid->SetCells(1, i + 1, list.names.at(i));
    }
    grid->viewport()->update();
    return ok;
}

void DrawTemplateCell(TMoreStringGrid *g, int col, int row, const QRect &rect, int state,
                      bool boxesActive)
{
    const auto st = TStringGrid::DrawState(state);
    // Row 0 is the header, highlighted under the current column; column 1 holds names, column 0
    // the checkboxes.
    if (row == 0) {
        g->FillBack(rect, Fjutil::BgrToColor(col == g->Col() ? ColorSettings.FocusedColor
                                                             : ColorSettings.FixedColor));
        g->DrawCC(rect, g->Cells(col, row));
    } else if (col == 1) {
        g->FillBack(rect, Fjutil::GetGridCellColor(col, row, st, false, ColorSettings));
        g->DrawLC(rect.adjusted(2, 0, 0, 0), g->Cells(col, row));
    } else {
        g->FillBack(rect, Fjutil::BgrToColor(row == g->Row() ? ColorSettings.FocusedColor
                                             : row % 2       ? ColorSettings.OddRowColor
                                                             : ColorSettings.EvenRowColor));
        // A box is enabled only when boxes are active and its row's name is not blank; a disabled
        // box is always drawn unchecked.
        const bool active = boxesActive && !g->Cells(1, row).trimmed().isEmpty();
        g->CheckBox(rect, active && g->Cells(0, row) == QStringLiteral("1"), active);
    }
    g->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
    g->Blt();
}

} // namespace Mailcomm
