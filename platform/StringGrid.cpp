/*
 * Draws and edits a grid of texts on a scroll area, scrolling by whole cells. Texts and values
 * live in per-row vectors that grow on first write, while widths and heights are kept one per
 * column and row, and fixed columns and rows stay at the left and top. m_leftCol and m_topRow name
 * the first scrolling column and row; they change only in moveTopLeft, and the scroll bars mirror
 * them. paintEvent fills backgrounds in runs, has DrawCell and OnDrawCell draw each cell, then
 * lays the lines over them. A lazily made line edit is the in-place editor: keys reach handleKey
 * from it or from the grid, and edited text returns through SetEditText.
 */
#include "platform/StringGrid.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>

// The in-place editor: a frameless line edit over the current cell. Keys that
// move between cells go to the grid, as they would if the grid had the focus.
class TGridEditor : public QLineEdit {
public:
    // Has no frame, so it fits the cell rectangle exactly, and stays hidden until ShowEditor
    // places it over the edited cell.
    TGridEditor(TStringGrid *grid, QWidget *parent) : QLineEdit(parent), m_grid(grid)
    {
        setFrame(false);
        hide();
    }

protected:
    // Only the keys listed below are offered to the grid. If handleKey declines one, for instance
    // Tab without the Tabs option or Return without Editing, the line edit handles it itself.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        bool toGrid = false;
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            toGrid = true;
            break;
        case Qt::Key_Left:
        case Qt::Key_Home:
            // Only an editor that stays open while moving hands the caret's
            // way out of the text on to the grid.
            toGrid = (m_grid->Options() & TStringGrid::AlwaysShowEditor) && !hasSelectedText() &&
                     cursorPosition() == 0;
            break;
        // Right and End leave the text only from its end: with "abc" and the caret at 3, Right
        // moves to the next cell, while at 2 it only moves the caret.
        case Qt::Key_Right:
        case Qt::Key_End:
            toGrid = (m_grid->Options() & TStringGrid::AlwaysShowEditor) && !hasSelectedText() &&
                     cursorPosition() == text().size();
            break;
        default:
            break;
        }
        // Passing fromEditor as true keeps Shift from extending the selection and keeps a
        // printable key from starting a fresh edit.
        if (toGrid && m_grid->handleKey(key, event->modifiers(), event->text(), true)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TStringGrid *m_grid;
};

// The width and height vectors start with one entry per column and row. Every setter here keeps
// them at m_colCount and m_rowCount entries, because the geometry code indexes them without
// checks.
TStringGrid::TStringGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_options = GridOptions(FixedVertLine | FixedHorzLine | VertLine | HorzLine | RangeSelect);
    m_color = palette().color(QPalette::Base);
    m_fixedColor = palette().color(QPalette::Button);
    m_lineColor = QColor(0xC0, 0xC0, 0xC0);
    m_fixedLineColor = QColor(0x80, 0x80, 0x80);
    m_colWidths.assign(m_colCount, m_defaultColWidth);
    m_rowHeights.assign(m_rowCount, m_defaultRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Every pixel of the viewport is painted by the cells, the lines or the
    // fill beyond them; nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus changes in the whole application are watched, so the grid can tell when the focus
    // enters or leaves it, including its own line edit, which is a child of the viewport.
    connect(qApp, &QApplication::focusChanged, this, &TStringGrid::onFocusChanged);
    updateScrollBars();
}

TStringGrid::~TStringGrid()
{
    // The widget's own destruction moves the focus away; by then this grid is
    // no grid any more and must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// ----- content -----

QString TStringGrid::Cells(int col, int row) const
{
    // Reading outside the stored texts, whether at negative indices or at cells never written,
    // gives an empty string rather than an error.
    if (row < 0 || col < 0 || row >= int(m_cells.size()) || col >= int(m_cells[row].size()))
        return QString();
    return m_cells[row][col];
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    if (col < 0 || row < 0)
        throw Exception(QStringLiteral("グリッドの範囲外です。(%1, %2)").arg(col).arg(row));
    // Rows are created on first write, and a row's vector is only as long as needed, so the store
    // can also hold cells beyond m_colCount and m_rowCount.
    if (row >= int(m_cells.size()))
        m_cells.resize(row + 1);
    auto &line = m_cells[row];
    if (col >= int(line.size())) {
        // Writing an empty text past the end of a row stores nothing, so clearing cells never
        // grows the store.
        if (text.isEmpty())
            return;
        // A grown row gets at least m_colCount slots: with 5 columns, writing column 1 of a new
        // row makes 5 slots, so later writes in the row need no resize.
        line.resize(std::max<size_t>(col + 1, m_colCount));
    }
    if (line[col] == text)
        return;
    line[col] = text;
    // Cells outside the current shape are stored but not shown, so there is nothing to repaint for
    // them.
    if (col < m_colCount && row < m_rowCount)
        InvalidateCell(col, row);
}

QVariant TStringGrid::Objects(int col, int row) const
{
    if (row < 0 || col < 0 || row >= int(m_objects.size()) || col >= int(m_objects[row].size()))
        return QVariant();
    return m_objects[row][col];
}

void TStringGrid::SetObjects(int col, int row, const QVariant &value)
{
    if (col < 0 || row < 0)
        throw Exception(QStringLiteral("グリッドの範囲外です。(%1, %2)").arg(col).arg(row));
    if (row >= int(m_objects.size()))
        m_objects.resize(row + 1);
    auto &line = m_objects[row];
    // Unlike SetCells, this grows the row even for an empty value.
    if (col >= int(line.size()))
        line.resize(std::max<size_t>(col + 1, m_colCount));
    line[col] = value;
}

QStringList TStringGrid::RowTexts(int row) const
{
    QStringList texts;
    texts.reserve(m_colCount);
    // Always gives m_colCount entries, with empty ones where no text is stored.
    for (int c = 0; c < m_colCount; ++c)
        texts << Cells(c, row);
    return texts;
}

void TStringGrid::SetRowTexts(int row, const QStringList &texts)
{
    if (row < 0)
        throw Exception(QStringLiteral("グリッドの範囲外です。(0, %1)").arg(row));
    // Every stored text of the row is cleared first, including slots past m_colCount, so the row
    // ends up with exactly the given texts. Texts beyond m_colCount are dropped.
    if (row < int(m_cells.size())) {
        for (auto &text : m_cells[row])
            text.clear();
    }
    for (int c = 0; c < std::min<int>(texts.size(), m_colCount); ++c)
        SetCells(c, row, texts[c]);
    // The clears above bypass SetCells and its repaint, so the whole row is repainted here.
    InvalidateRow(row);
}

// ----- shape -----

void TStringGrid::SetColCount(int count)
{
    // At least one column always remains: a count of 0 or below becomes 1.
    count = std::max(1, count);
    if (count == m_colCount)
        return;
    // The editor closes before its column goes away, so its text is stored while the cell still
    // exists.
    if (m_editCol >= count)
        HideEditor();
    if (count < m_colCount) {
        // Columns taken away lose their texts; growing again gives empty ones.
        for (auto &line : m_cells)
            if (int(line.size()) > count)
                line.resize(count);
        for (auto &line : m_objects)
            if (int(line.size()) > count)
                line.resize(count);
    }
    m_colCount = count;
    m_colWidths.resize(count, m_defaultColWidth);
    // Fixed columns must stay fewer than the columns: shrinking to 3 columns with 3 fixed leaves 2
    // fixed.
    if (m_fixedCols >= count)
        m_fixedCols = count - 1;
    const int last = count - 1;
    // The current cell, the anchor and the left column are pulled back into the scrolling part of
    // the new shape.
    m_curCol = std::clamp(m_curCol, m_fixedCols, last);
    m_anchorCol = std::clamp(m_anchorCol, m_fixedCols, last);
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(m_fixedCols, last));
    updateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(1, count);
    if (count == m_rowCount)
        return;
    if (m_editRow >= count)
        HideEditor();
    // As with columns, rows taken away lose their texts and values, and growing again gives empty
    // rows.
    if (count < m_rowCount) {
        if (int(m_cells.size()) > count)
            m_cells.resize(count);
        if (int(m_objects.size()) > count)
            m_objects.resize(count);
    }
    m_rowCount = count;
    m_rowHeights.resize(count, m_defaultRowHeight);
    if (m_fixedRows >= count)
        m_fixedRows = count - 1;
    const int last = count - 1;
    m_curRow = std::clamp(m_curRow, m_fixedRows, last);
    m_anchorRow = std::clamp(m_anchorRow, m_fixedRows, last);
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(m_fixedRows, last));
    updateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetFixedCols(int count)
{
    // Zero is allowed, but at least one scrolling column must remain, so count must be below
    // m_colCount.
    if (count < 0 || count >= m_colCount)
        throw Exception(QStringLiteral("固定列の数は列の数より少なくしてください。"));
    if (count == m_fixedCols)
        return;
    // The editor closes because its cell may become fixed, and fixed cells are never edited.
    HideEditor();
    m_fixedCols = count;
    // Positions that now fall into the fixed part move to its first scrolling column.
    m_curCol = std::max(m_curCol, count);
    m_anchorCol = std::max(m_anchorCol, count);
    m_leftCol = std::max(m_leftCol, count);
    updateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetFixedRows(int count)
{
    // As for columns, at least one scrolling row must remain.
    if (count < 0 || count >= m_rowCount)
        throw Exception(QStringLiteral("固定行の数は行の数より少なくしてください。"));
    if (count == m_fixedRows)
        return;
    HideEditor();
    m_fixedRows = count;
    m_curRow = std::max(m_curRow, count);
    m_anchorRow = std::max(m_anchorRow, count);
    m_topRow = std::max(m_topRow, count);
    updateScrollBars();
    InvalidateGrid();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    // Overwrites every column's width, including widths set one by one with SetColWidths, so the
    // default has to be set before the exceptions.
    std::fill(m_colWidths.begin(), m_colWidths.end(), width);
    updateScrollBars();
    placeEditor();
    InvalidateGrid();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), height);
    updateScrollBars();
    placeEditor();
    InvalidateGrid();
}

int TStringGrid::ColWidths(int col) const
{
    // An out-of-range column reads as width 0, the same as a hidden column.
    return col >= 0 && col < m_colCount ? m_colWidths[col] : 0;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        throw Exception(QStringLiteral("グリッドの列番号が範囲外です。(%1)").arg(col));
    if (m_colWidths[col] == width)
        return;
    // A width of 0 or less hides the column: the geometry and painting code skip it and give it no
    // grid line.
    m_colWidths[col] = width;
    updateScrollBars();
    placeEditor();
    InvalidateGrid();
}

int TStringGrid::RowHeights(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rowHeights[row] : 0;
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        throw Exception(QStringLiteral("グリッドの行番号が範囲外です。(%1)").arg(row));
    if (m_rowHeights[row] == height)
        return;
    m_rowHeights[row] = height;
    updateScrollBars();
    placeEditor();
    InvalidateGrid();
}

void TStringGrid::SetGridLineWidth(int width)
{
    // Negative widths become 0, which means no lines and no space between cells.
    m_lineWidth = std::max(0, width);
    updateScrollBars();
    placeEditor();
    InvalidateGrid();
}

void TStringGrid::SetOptions(GridOptions options)
{
    // When Editing is turned off, an open editor closes first, so its text still reaches the cell.
    if (!(options & Editing))
        HideEditor();
    m_options = options;
    InvalidateGrid();
}

void TStringGrid::SetScrollBars(ScrollBarsKind kind)
{
    m_scrollBars = kind;
    // Only the bar policies change. The ranges stay as updateScrollBars set them, and a hidden bar
    // still follows m_leftCol and m_topRow.
    const bool h = kind == ScrollHorizontal || kind == ScrollBoth;
    const bool v = kind == ScrollVertical || kind == ScrollBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TStringGrid::SetDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    InvalidateGrid();
}

void TStringGrid::SetColor(const QColor &color)
{
    m_color = color;
    InvalidateGrid();
}

void TStringGrid::SetFixedColor(const QColor &color)
{
    m_fixedColor = color;
    InvalidateGrid();
}

void TStringGrid::SetGridLineColor(const QColor &color)
{
    m_lineColor = color;
    InvalidateGrid();
}

void TStringGrid::SetFixedLineColor(const QColor &color)
{
    m_fixedLineColor = color;
    InvalidateGrid();
}

// ----- current cell, selection and scrolling -----

void TStringGrid::checkIndex(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        throw Exception(QStringLiteral("グリッドの範囲外です。(%1, %2)").arg(col).arg(row));
}

void TStringGrid::SetCol(int col)
{
    // Asking for the column already current does nothing and sends no OnClick. Any other column
    // goes through FocusCell, which also moves the anchor and so drops a range selection.
    if (col != m_curCol)
        FocusCell(col, m_curRow, true);
}

void TStringGrid::SetRow(int row)
{
    if (row != m_curRow)
        FocusCell(m_curCol, row, true);
}

void TStringGrid::FocusCell(int col, int row, bool moveAnchor)
{
    // OnClick goes out whatever moveCurrent decided, even when a listener refused the cell.
    moveCurrent(col, row, moveAnchor, true);
    emit OnClick(this);
}

bool TStringGrid::SelectCell(int col, int row)
{
    // OnSelectCell listeners may refuse through answer. With no listener, or with none refusing,
    // the move is allowed.
    TCanSelect answer;
    emit OnSelectCell(this, col, row, answer);
    return !answer.Refused();
}

bool TStringGrid::moveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // A cell outside the grid throws before any listener is asked.
    checkIndex(col, row);
    if (!SelectCell(col, row))
        return false;
    // The old selection is taken before the fields change, so both the old area and the new one
    // are repainted.
    const TGridRect oldSel = Selection();
    m_curCol = col;
    m_curRow = row;
    // An editor kept open by AlwaysShowEditor stays only when it already sits on the target cell.
    // In every other case it closes and stores its text in its own cell.
    if (!(m_options & AlwaysShowEditor) || m_editCol != col || m_editRow != row)
        HideEditor();
    // Without RangeSelect the anchor always follows, so the selection is just the current cell.
    if (moveAnchor || !(m_options & RangeSelect)) {
        m_anchorCol = col;
        m_anchorRow = row;
    }
    if (show)
        clampInView(col, row);
    invalidateRect(oldSel);
    invalidateRect(Selection());
    // With AlwaysShowEditor and Editing the editor reopens on the new cell. ShowEditor returns at
    // once if it already sits there.
    if ((m_options & AlwaysShowEditor) && (m_options & Editing))
        ShowEditor();
    return true;
}

TGridRect TStringGrid::Selection() const
{
    // The rectangle spans the anchor and the current cell whichever way round they lie: anchor
    // (5,2) and current (3,4) give Left 3, Top 2, Right 5, Bottom 4.
    TGridRect r{std::min(m_anchorCol, m_curCol), std::min(m_anchorRow, m_curRow),
                std::max(m_anchorCol, m_curCol), std::max(m_anchorRow, m_curRow)};
    // RowSelect widens the rectangle to every scrolling column of those rows.
    if (m_options & RowSelect) {
        r.Left = m_fixedCols;
        r.Right = m_colCount - 1;
    }
    return r;
}

void TStringGrid::SetSelection(const TGridRect &rect)
{
    // Left and Top become the anchor, Right and Bottom the current cell. Unlike moveCurrent, this
    // asks no listener, does not scroll and leaves the editor as it is.
    checkIndex(rect.Left, rect.Top);
    checkIndex(rect.Right, rect.Bottom);
    const TGridRect oldSel = Selection();
    m_anchorCol = rect.Left;
    m_anchorRow = rect.Top;
    m_curCol = rect.Right;
    m_curRow = rect.Bottom;
    invalidateRect(oldSel);
    invalidateRect(Selection());
}

void TStringGrid::SetTopRow(int row)
{
    moveTopLeft(m_leftCol, row);
}

void TStringGrid::SetLeftCol(int col)
{
    moveTopLeft(col, m_topRow);
}

// Does nothing here. moveTopLeft calls it before m_leftCol and m_topRow change, and calls
// TopLeftChanged after they have changed.
void TStringGrid::TopLeftChanging() {}

void TStringGrid::TopLeftChanged()
{
    emit OnTopLeftChanged(this);
}

int TStringGrid::fixedWidth() const
{
    // Each shown fixed column counts together with the line after it: two fixed columns of 64 with
    // a line width of 1 give 130. Hidden columns count nothing.
    int w = 0;
    for (int c = 0; c < m_fixedCols; ++c)
        if (m_colWidths[c] > 0)
            w += m_colWidths[c] + m_lineWidth;
    return w;
}

int TStringGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        if (m_rowHeights[r] > 0)
            h += m_rowHeights[r] + m_lineWidth;
    return h;
}

// The highest left column that still fills the scrolling area to its end.
int TStringGrid::maxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidth();
    int acc = 0;
    int c = m_colCount - 1;
    // Adds up columns from the last one leftward until they overflow the scrolling width, and the
    // column after the one that overflowed is the answer. With 200 pixels available and 65 per
    // column including its line, three columns make 195 and four make 260, so the first of the
    // last three is the answer.
    for (; c >= m_fixedCols; --c) {
        if (m_colWidths[c] <= 0)
            continue;
        acc += m_colWidths[c] + m_lineWidth;
        if (acc > avail)
            break;
    }
    // When every column fits, c ends just before the scrolling part and the result is its first
    // column.
    return std::clamp(c + 1, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
}

int TStringGrid::maxTopRow() const
{
    // The same walk as in maxLeftCol, for rows and the viewport's height.
    const int avail = viewport()->height() - fixedHeight();
    int acc = 0;
    int r = m_rowCount - 1;
    for (; r >= m_fixedRows; --r) {
        if (m_rowHeights[r] <= 0)
            continue;
        acc += m_rowHeights[r] + m_lineWidth;
        if (acc > avail)
            break;
    }
    return std::clamp(r + 1, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
}

int TStringGrid::VisibleColCount() const
{
    const int avail = viewport()->width() - fixedWidth();
    int acc = 0;
    int n = 0;
    // Counts only the columns shown whole from m_leftCol on; the line after the last column may
    // fall outside. With 200 available and 65 per column, three fit (194 without their last line)
    // and a fourth does not (259).
    for (int c = m_leftCol; c < m_colCount; ++c) {
        if (m_colWidths[c] <= 0)
            continue;
        acc += m_colWidths[c] + m_lineWidth;
        if (acc - m_lineWidth > avail)
            break;
        ++n;
    }
    return n;
}

int TStringGrid::VisibleRowCount() const
{
    const int avail = viewport()->height() - fixedHeight();
    int acc = 0;
    int n = 0;
    // The same count as VisibleColCount, for rows from m_topRow.
    for (int r = m_topRow; r < m_rowCount; ++r) {
        if (m_rowHeights[r] <= 0)
            continue;
        acc += m_rowHeights[r] + m_lineWidth;
        if (acc - m_lineWidth > avail)
            break;
        ++n;
    }
    return n;
}

void TStringGrid::updateScrollBars()
{
    // While the grid is not shown its size is provisional; the top-left cell a
    // screen sets up then is kept and only limited once the grid shows.
    const bool laidOut = viewport()->isVisible();
    const int maxLeft = laidOut ? maxLeftCol() : std::max(m_leftCol, maxLeftCol());
    const int maxTop = laidOut ? maxTopRow() : std::max(m_topRow, maxTopRow());
    // m_syncingBars makes scrollContentsBy ignore the value changes these calls cause, so a new
    // range does not move the grid.
    m_syncingBars = true;
    // The bars count scrolling positions from zero: with 1 fixed column and a highest left column
    // of 7, the range is 0 to 6, and the value 0 means m_leftCol 1.
    horizontalScrollBar()->setRange(0, maxLeft - m_fixedCols);
    horizontalScrollBar()->setPageStep(std::max(1, VisibleColCount()));
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, maxTop - m_fixedRows);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setSingleStep(1);
    m_syncingBars = false;
    // When the view has grown and the left column or top row now lies past its limit, moveTopLeft
    // pulls it back. That call runs updateScrollBars again, which sets the bar values there, so
    // nothing is left to do here.
    if (laidOut && (m_leftCol > maxLeft || m_topRow > maxTop)) {
        moveTopLeft(std::min(m_leftCol, maxLeft), std::min(m_topRow, maxTop));
        return;
    }
    m_syncingBars = true;
    horizontalScrollBar()->setValue(m_leftCol - m_fixedCols);
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    m_syncingBars = false;
}

void TStringGrid::moveTopLeft(int leftCol, int topRow)
{
    const bool laidOut = viewport()->isVisible();
    // Before the grid shows, any scrolling position up to the last column or row is accepted,
    // because maxLeftCol depends on a viewport size that is not yet final.
    const int lastCol = std::max(m_fixedCols, laidOut ? maxLeftCol() : m_colCount - 1);
    const int lastRow = std::max(m_fixedRows, laidOut ? maxTopRow() : m_rowCount - 1);
    leftCol = std::clamp(leftCol, m_fixedCols, lastCol);
    topRow = std::clamp(topRow, m_fixedRows, lastRow);
    // No change means no signals and no repaint.
    if (leftCol == m_leftCol && topRow == m_topRow)
        return;
    TopLeftChanging();
    const int oldLeft = m_leftCol;
    const int oldTop = m_topRow;
    m_leftCol = leftCol;
    m_topRow = topRow;
    // The bars are updated first, then the editor follows its cell, then the pixels move.
    // TopLeftChanged comes last, so listeners see the final state.
    updateScrollBars();
    placeEditor();
    scrollPixels(oldLeft, oldTop);
    TopLeftChanged();
}

// The pixels between two rows (or columns) of the scrolling part: what
// the cells move by when the first of them scrolls to the place of the other.
static int span(const std::vector<int> &sizes, int from, int to, int lineWidth)
{
    int pixels = 0;
    // Hidden entries add nothing. With heights of 20 and a line width of 1, going from 3 to 5
    // gives 42, and from 5 to 3 gives -42.
    for (int i = std::min(from, to); i < std::max(from, to); ++i)
        if (sizes[i] > 0)
            pixels += sizes[i] + lineWidth;
    return from < to ? pixels : -pixels;
}

// Scrolling by a row or a column moves the painted cells that stay in view and
// repaints only the strip that comes in, so that stepping through a large plan
// costs a row of cells, not the window. The fixed rows stay in place while the
// rows scroll, the fixed columns while the columns scroll.
void TStringGrid::scrollPixels(int oldLeft, int oldTop)
{
    QWidget *area = viewport();
    // A move in both directions at once, or a hidden viewport, repaints everything.
    if (!area->isVisible() || (oldLeft != m_leftCol && oldTop != m_topRow)) {
        area->update();
        return;
    }
    if (oldTop != m_topRow) {
        const int top = fixedHeight();
        const int dy = span(m_rowHeights, oldTop, m_topRow, m_lineWidth);
        // A jump as large as the scrolling area leaves nothing worth keeping, so everything is
        // repainted.
        if (std::abs(dy) >= area->height() - top)
            area->update();
        else
            area->scroll(0, -dy, QRect(0, top, area->width(), area->height() - top));
    } else {
        const int left = fixedWidth();
        const int dx = span(m_colWidths, oldLeft, m_leftCol, m_lineWidth);
        if (std::abs(dx) >= area->width() - left)
            area->update();
        else
            area->scroll(-dx, 0, QRect(left, 0, area->width() - left, area->height()));
    }
}

void TStringGrid::clampInView(int col, int row)
{
    int left = m_leftCol;
    int top = m_topRow;
    // Fixed columns are always in view, so asking for one never scrolls.
    if (col >= m_fixedCols) {
        if (col < left) {
            left = col;
        } else {
            // Scroll right until the column shows whole (or stands first).
            const int avail = viewport()->width() - fixedWidth();
            int acc = 0;
            // Walks left from the target column, adding widths. Where they first overflow, the
            // next column is the leftmost that still shows the target whole. If the target alone
            // is too wide, the min makes it stand first, and the max keeps the view from moving
            // left when the target already shows.
            for (int c = col; c >= m_fixedCols; --c) {
                if (m_colWidths[c] > 0)
                    acc += m_colWidths[c] + m_lineWidth;
                if (acc - m_lineWidth > avail) {
                    left = std::max(left, std::min(c + 1, col));
                    break;
                }
            }
        }
    }
    if (row >= m_fixedRows) {
        if (row < top) {
            top = row;
        } else {
            const int avail = viewport()->height() - fixedHeight();
            int acc = 0;
            for (int r = row; r >= m_fixedRows; --r) {
                if (m_rowHeights[r] > 0)
                    acc += m_rowHeights[r] + m_lineWidth;
                if (acc - m_lineWidth > avail) {
                    top = std::max(top, std::min(r + 1, row));
                    break;
                }
            }
        }
    }
    moveTopLeft(left, top);
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes how many cells fit, so the scroll limits and the editor's place are worked
    // out again.
    updateScrollBars();
    placeEditor();
}

void TStringGrid::scrollContentsBy(int, int)
{
    // The pixel deltas are ignored. The grid scrolls by cells, reading the bar values, and
    // moveTopLeft moves the pixels itself.
    if (m_syncingBars)
        return;
    moveTopLeft(m_fixedCols + horizontalScrollBar()->value(),
                m_fixedRows + verticalScrollBar()->value());
}

// ----- geometry -----

std::vector<TStringGrid::Line> TStringGrid::visibleCols() const
{
    std::vector<Line> cols;
    // Lists the fixed columns and then the columns from m_leftCol, each with its x. Each column
    // takes its width plus m_lineWidth; the last one may be only partly in view, and a column
    // starting at or past the width is left out.
    const int limit = viewport()->width();
    int x = 0;
    for (int c = 0; c < m_fixedCols && x < limit; ++c) {
        if (m_colWidths[c] <= 0)
            continue;
        cols.push_back({c, x, m_colWidths[c]});
        x += m_colWidths[c] + m_lineWidth;
    }
    for (int c = m_leftCol; c < m_colCount && x < limit; ++c) {
        if (m_colWidths[c] <= 0)
            continue;
        cols.push_back({c, x, m_colWidths[c]});
        x += m_colWidths[c] + m_lineWidth;
    }
    return cols;
}

std::vector<TStringGrid::Line> TStringGrid::visibleRows() const
{
    std::vector<Line> rows;
    // The same listing as visibleCols, for rows from m_topRow and the viewport's height.
    const int limit = viewport()->height();
    int y = 0;
    for (int r = 0; r < m_fixedRows && y < limit; ++r) {
        if (m_rowHeights[r] <= 0)
            continue;
        rows.push_back({r, y, m_rowHeights[r]});
        y += m_rowHeights[r] + m_lineWidth;
    }
    for (int r = m_topRow; r < m_rowCount && y < limit; ++r) {
        if (m_rowHeights[r] <= 0)
            continue;
        rows.push_back({r, y, m_rowHeights[r]});
        y += m_rowHeights[r] + m_lineWidth;
    }
    return rows;
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return QRect();
    // Hidden cells and cells scrolled off to the left or top have no rectangle; an empty QRect
    // means the cell is not on screen.
    if (m_colWidths[col] <= 0 || m_rowHeights[row] <= 0)
        return QRect();
    if ((col >= m_fixedCols && col < m_leftCol) || (row >= m_fixedRows && row < m_topRow))
        return QRect();
    int x = 0;
    // x adds up the shown columns before col within col's own part: from 0 for a fixed column, and
    // from the first scrolling column otherwise, skipping the columns scrolled off.
    for (int c = col < m_fixedCols ? 0 : m_fixedCols; c < col; ++c) {
        if (c >= m_fixedCols && c < m_leftCol)
            continue;
        if (m_colWidths[c] > 0)
            x += m_colWidths[c] + m_lineWidth;
    }
    int y = 0;
    for (int r = row < m_fixedRows ? 0 : m_fixedRows; r < row; ++r) {
        if (r >= m_fixedRows && r < m_topRow)
            continue;
        if (m_rowHeights[r] > 0)
            y += m_rowHeights[r] + m_lineWidth;
    }
    // The scrolling part starts after all the fixed columns.
    if (col >= m_fixedCols)
        x += fixedWidth();
    if (row >= m_fixedRows)
        y += fixedHeight();
    // A cell that starts past the right or bottom edge is off screen. One that starts inside gets
    // its full size, even though the edge cuts it.
    if (x >= viewport()->width() || y >= viewport()->height())
        return QRect();
    return QRect(x, y, m_colWidths[col], m_rowHeights[row]);
}

void TStringGrid::MouseToCell(int x, int y, int &col, int &row) const
{
    // A point outside every shown cell gives -1, including points beyond the last column or row.
    col = -1;
    row = -1;
    // A grid line belongs to the cell before it.
    for (const Line &c : visibleCols()) {
        if (x >= c.pos && x < c.pos + c.size + m_lineWidth) {
            col = c.index;
            break;
        }
    }
    for (const Line &r : visibleRows()) {
        if (y >= r.pos && y < r.pos + r.size + m_lineWidth) {
            row = r.index;
            break;
        }
    }
}

// ----- repainting -----

void TStringGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        viewport()->update(r);
}

void TStringGrid::InvalidateRow(int row)
{
    // Repaints the row across the whole viewport, fixed columns included, and does nothing when
    // the row is not shown.
    for (const Line &r : visibleRows())
        if (r.index == row)
            viewport()->update(0, r.pos, viewport()->width(), r.size);
}

void TStringGrid::InvalidateCol(int col)
{
    for (const Line &c : visibleCols())
        if (c.index == col)
            viewport()->update(c.pos, 0, c.size, viewport()->height());
}

void TStringGrid::InvalidateGrid()
{
    viewport()->update();
}

void TStringGrid::invalidateRect(const TGridRect &rect)
{
    // QRect's |= keeps the bounding rectangle, so one update covers the whole range, lines between
    // the cells included. Cells of the range that are not on screen add nothing.
    QRect area;
    for (const Line &c : visibleCols()) {
        if (c.index < rect.Left || c.index > rect.Right)
            continue;
        for (const Line &r : visibleRows()) {
            if (r.index >= rect.Top && r.index <= rect.Bottom)
                area |= QRect(c.pos, r.pos, c.size, r.size);
        }
    }
    if (!area.isEmpty())
        viewport()->update(area);
}

// ----- painting -----

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // m_painter lets DrawCell, which takes no painter, reach this paint's painter. The Reset guard
    // clears it on every way out, so no pointer to the finished painter remains.
    m_painter = &p;
    struct Reset {
        QPainter *&painter;
        ~Reset() { painter = nullptr; }
    } reset{m_painter};

    const QRegion &region = event->region();
    const QRect dirty = region.boundingRect();
    const std::vector<Line> cols = visibleCols();
    const std::vector<Line> rows = visibleRows();
    // right and bottom mark where the cells and their last lines end. The rest of the viewport
    // gets the grid colour, because the opaque viewport is never erased.
    const int right = cols.empty() ? 0 : cols.back().pos + cols.back().size + m_lineWidth;
    const int bottom = rows.empty() ? 0 : rows.back().pos + rows.back().size + m_lineWidth;
    if (right < viewport()->width())
        p.fillRect(QRect(right, 0, viewport()->width() - right, viewport()->height()), m_color);
    if (bottom < viewport()->height())
        p.fillRect(QRect(0, bottom, right, viewport()->height() - bottom), m_color);

    const TGridRect selection = Selection();
    auto stateOf = [&](int col, int row) {
        DrawState state;
        // Fixed cells get only StateFixed and are never shown focused or selected.
        if (col < m_fixedCols || row < m_fixedRows) {
            state |= StateFixed;
        } else {
            // The focus mark shows only while the focus is in the grid or its editor.
            if (m_focusInside && col == m_curCol && row == m_curRow)
                state |= StateFocused;
            if (selection.Contains(col, row))
                state |= StateSelected;
        }
        return state;
    };
    for (const Line &r : rows) {
        // Rows outside the dirty bounding box are skipped entirely.
        if (r.pos + r.size <= dirty.top() || r.pos > dirty.bottom())
            continue;
        // The backgrounds the grid knows are filled first, a run of cells of
        // one colour at a time; the grid lines between them come later.
        QRect run;
        QColor runColor;
        for (const Line &c : cols) {
            const QColor color = CellBackground(c.index, r.index, stateOf(c.index, r.index));
            // Neighbouring cells of one valid colour merge into a single fill: five plain cells, a
            // selected one and four plain ones give three fills. An invalid colour starts a run
            // that is never filled, which leaves that cell's background to DrawCell.
            if (color.isValid() && color == runColor) {
                run.setRight(c.pos + c.size - 1);
                continue;
            }
            if (runColor.isValid())
                p.fillRect(run, runColor);
            run = QRect(c.pos, r.pos, c.size, r.size);
            runColor = color;
        }
        if (runColor.isValid())
            p.fillRect(run, runColor);

        for (const Line &c : cols) {
            // Cells outside the dirty box across are skipped, and the exact region test below also
            // skips cells of the box that are not dirty, such as those beside the strip a scroll
            // uncovers.
            if (c.pos + c.size <= dirty.left() || c.pos > dirty.right())
                continue;
            const QRect rect(c.pos, r.pos, c.size, r.size);
            if (!region.intersects(rect))
                continue;
            // Each cell is drawn clipped to its rectangle, and save and restore keep the pen and
            // the clip from carrying over to the next cell.
            p.save();
            p.setClipRect(rect);
            DrawCell(c.index, r.index, rect, stateOf(c.index, r.index));
            p.restore();
        }
    }
    // The lines come after the cells, so no cell drawing covers them, and PaintOverCells comes
    // last, over everything.
    paintLines(p, cols, rows);
    PaintOverCells(p);
}

// Does nothing here. paintEvent calls it last, with its painter.
void TStringGrid::PaintOverCells(QPainter &) {}

void TStringGrid::paintLines(QPainter &p, const std::vector<Line> &cols,
                             const std::vector<Line> &rows)
{
    const int lw = m_lineWidth;
    // A line width of 0, or no shown cells, means no lines.
    if (lw <= 0 || cols.empty() || rows.empty())
        return;
    const int right = cols.back().pos + cols.back().size + lw;
    const int bottom = rows.back().pos + rows.back().size + lw;
    const int fixedRight = fixedWidth();
    const int fixedBottom = fixedHeight();
    // Gathered first and filled with one brush per colour, not a fill per line.
    // The space of a line that the options leave out is still there between
    // the cells and takes the grid's colour: the viewport paints opaque, so a
    // pixel nobody paints keeps what stood there before a scroll or a change.
    QVarLengthArray<QRect, 256> fixedLines;
    QVarLengthArray<QRect, 256> lines;
    QVarLengthArray<QRect, 256> spaces;
    // A line whose option is off goes to spaces, so its strip is painted in the grid colour
    // instead.
    auto add = [&](QVarLengthArray<QRect, 256> &drawn, GridOption option, const QRect &r) {
        (m_options & option ? drawn : spaces).append(r);
    };
    for (const Line &c : cols) {
        const int x = c.pos + c.size;
        // A fixed column's line runs the full height. A scrolling column's line takes the fixed
        // colour beside the fixed rows and the normal colour below them; rows are handled the same
        // way across.
        if (c.index < m_fixedCols) {
            add(fixedLines, FixedVertLine, QRect(x, 0, lw, bottom));
            continue;
        }
        if (fixedBottom > 0)
            add(fixedLines, FixedVertLine, QRect(x, 0, lw, fixedBottom));
        add(lines, VertLine, QRect(x, fixedBottom, lw, bottom - fixedBottom));
    }
    for (const Line &r : rows) {
        const int y = r.pos + r.size;
        if (r.index < m_fixedRows) {
            add(fixedLines, FixedHorzLine, QRect(0, y, right, lw));
            continue;
        }
        if (fixedRight > 0)
            add(fixedLines, FixedHorzLine, QRect(0, y, fixedRight, lw));
        add(lines, HorzLine, QRect(fixedRight, y, right - fixedRight, lw));
    }
    p.save();
    p.setPen(Qt::NoPen);
    // The spaces first, so that a line drawn across one stays whole.
    p.setBrush(m_color);
    p.drawRects(spaces.constData(), int(spaces.size()));
    p.setBrush(m_fixedLineColor);
    p.drawRects(fixedLines.constData(), int(fixedLines.size()));
    p.setBrush(m_lineColor);
    p.drawRects(lines.constData(), int(lines.size()));
    p.restore();
}

bool TStringGrid::HasDrawCellListener() const
{
    // The signal's meta method is looked up once. The answer reflects the connections at the
    // moment of the call.
    static const QMetaMethod drawCell = QMetaMethod::fromSignal(&TStringGrid::OnDrawCell);
    return isSignalConnected(drawCell);
}

void TStringGrid::DrawCell(int col, int row, const QRect &rect, DrawState state)
{
    // With default drawing on, the grid's text and focus mark come first and OnDrawCell paints on
    // top; with it off, the listener draws the whole cell. Outside paintEvent, m_painter is null
    // and only the signal goes out, carrying it.
    if (m_defaultDrawing && m_painter)
        paintDefaultCell(*m_painter, col, row, rect, state);
    emit OnDrawCell(this, m_painter, col, row, rect, state);
}

bool TStringGrid::defaultHighlighted(DrawState state) const
{
    // The focused cell of a selection is highlighted only with DrawFocusSelected. Otherwise it
    // keeps the plain background and gets the dotted focus frame.
    return (state & StateSelected) && (!(state & StateFocused) || (m_options & DrawFocusSelected));
}

QColor TStringGrid::CellBackground(int, int, DrawState state) const
{
    // An invalid colour means the grid paints no background for the cell, so with default drawing
    // off every cell is left to OnDrawCell.
    if (!m_defaultDrawing)
        return QColor();
    if (state & StateFixed)
        return m_fixedColor;
    return defaultHighlighted(state) ? palette().color(QPalette::Highlight) : m_color;
}

// The background is in place already (CellBackground); the text and the
// focus mark go on it.
void TStringGrid::paintDefaultCell(QPainter &p, int col, int row, const QRect &rect,
                                   DrawState state)
{
    const bool highlighted = defaultHighlighted(state);
    QColor fore = palette().color(QPalette::Text);
    if (state & StateFixed)
        fore = palette().color(QPalette::ButtonText);
    else if (highlighted)
        fore = palette().color(QPalette::HighlightedText);
    p.setPen(fore);
    // The text is inset by 2 pixels, kept to one line and cut at the cell by the clip that
    // paintEvent set.
    p.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               Cells(col, row));
    // The dotted frame marks focus only where no highlight does already. It lies one pixel in from
    // the right and bottom, so it stays inside the cell.
    if ((state & StateFocused) && !highlighted) {
        QPen pen(fore, 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// ----- mouse -----

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Any left press takes the focus, even one on a fixed cell or outside the cells.
        setFocus(Qt::MouseFocusReason);
        int col = -1, row = -1;
        const QPoint pos = event->position().toPoint();
        MouseToCell(pos.x(), pos.y(), col, row);
        // Only scrolling cells react. Presses on fixed cells or beyond the last cell only reach
        // OnMouseDown.
        if (col >= m_fixedCols && row >= m_fixedRows) {
            // With Editing, a press on the current cell opens the editor, and a press elsewhere
            // moves there without starting a drag selection.
            if (m_options & Editing) {
                if (col == m_curCol && row == m_curRow)
                    ShowEditor();
                else
                    moveCurrent(col, row, true, true);
                emit OnClick(this);
            } else {
                m_selecting = true;
                // Shift extends the range from the anchor only with RangeSelect.
                const bool extend =
                    (event->modifiers() & Qt::ShiftModifier) && (m_options & RangeSelect);
                moveCurrent(col, row, !extend, true);
            }
        }
    }
    emit OnMouseDown(this, event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging with the left button after a press in non-editing mode moves the current cell and
    // scrolls to follow it. With RangeSelect the anchor stays, so the selection grows.
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        int col = -1, row = -1;
        const QPoint pos = event->position().toPoint();
        MouseToCell(pos.x(), pos.y(), col, row);
        if (col >= m_fixedCols && row >= m_fixedRows && (col != m_curCol || row != m_curRow))
            moveCurrent(col, row, false, true);
    }
    emit OnMouseMove(this, event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // For a drag selection, OnClick comes once, on release.
    if (m_selecting && event->button() == Qt::LeftButton) {
        m_selecting = false;
        emit OnClick(this);
    }
    emit OnMouseUp(this, event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click goes to OnDblClick only when something listens. Otherwise it acts as a second
    // press, so with Editing a double click on a cell opens the editor.
    if (event->button() == Qt::LeftButton &&
        isSignalConnected(QMetaMethod::fromSignal(&TStringGrid::OnDblClick)))
        emit OnDblClick(this);
    else
        mousePressEvent(event);
}

// ----- keys -----

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key(), event->modifiers(), event->text(), false))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

bool TStringGrid::focusNextPrevChild(bool next)
{
    // Tab moves between cells when the grid takes it.
    if (m_options & Tabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TStringGrid::handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text,
                            bool fromEditor)
{
    int k = key;
    // OnKeyDown listeners may change the key or set it to 0. Zero swallows the key: nothing else
    // happens, and the key counts as handled.
    emit OnKeyDown(this, k, modifiers);
    if (k == 0)
        return true;

    const bool ctrl = modifiers & Qt::ControlModifier;
    // Keys coming from the editor never extend the selection.
    const bool extend = (modifiers & Qt::ShiftModifier) && (m_options & RangeSelect) && !fromEditor;
    int col = m_curCol;
    int row = m_curRow;
    // Page keys move by the number of rows shown whole, at least one.
    const int page = std::max(1, VisibleRowCount());
    switch (k) {
    case Qt::Key_Up:
        row = std::max(m_fixedRows, row - 1);
        break;
    case Qt::Key_Down:
        row = std::min(m_rowCount - 1, row + 1);
        break;
    case Qt::Key_Left:
        col = std::max(m_fixedCols, col - 1);
        break;
    case Qt::Key_Right:
        col = std::min(m_colCount - 1, col + 1);
        break;
    case Qt::Key_PageUp:
        row = std::max(m_fixedRows, row - page);
        break;
    case Qt::Key_PageDown:
        row = std::min(m_rowCount - 1, row + page);
        break;
    // Home goes to the first scrolling column and Ctrl+Home also to the first scrolling row. End
    // and Ctrl+End go to the last ones in the same way.
    case Qt::Key_Home:
        if (ctrl)
            row = m_fixedRows;
        col = m_fixedCols;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = m_rowCount - 1;
        col = m_colCount - 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(m_options & Tabs))
            return false;
        // Tab past the last column wraps to the first scrolling column of the next row, and in the
        // last cell it stays put. Shift+Tab or Backtab goes back the same way.
        if (k == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier)) {
            if (col < m_colCount - 1)
                ++col;
            else if (row < m_rowCount - 1) {
                col = m_fixedCols;
                ++row;
            }
        } else {
            if (col > m_fixedCols)
                --col;
            else if (row > m_fixedRows) {
                col = m_colCount - 1;
                --row;
            }
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(m_options & Editing))
            return false;
        // Return toggles the editor: it opens on the current cell, or closes and stores its text.
        SetEditorMode(!EditorMode());
        return true;
    case Qt::Key_F2:
        if (!(m_options & Editing))
            return false;
        // F2 opens the editor with its text unselected, so typing adds to the text rather than
        // replacing it.
        ShowEditor();
        if (m_editor)
            m_editor->deselect();
        return true;
    case Qt::Key_Escape:
        if (!EditorMode())
            return false;
        // Esc takes the edit back: the cell gets its text from before the edit.
        if (m_editor->text() != m_editStartText) {
            m_editor->setText(m_editStartText);
            SetEditText(m_editCol, m_editRow, m_editStartText);
        }
        HideEditor();
        return true;
    default:
        // A printable key without Ctrl or Alt, pressed on the grid itself, starts an edit whose
        // text is that key alone, replacing the cell's text.
        if ((m_options & Editing) && !fromEditor && !EditorMode() && !text.isEmpty() &&
            text.at(0).isPrint() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
            ShowEditor();
            if (EditorMode()) {
                m_editor->setText(text);
                SetEditText(m_editCol, m_editRow, text);
            }
            return true;
        }
        return false;
    }
    // A move made by a key also emits OnClick, as a click would; a key that leaves the cell in
    // place does not.
    if (col != m_curCol || row != m_curRow) {
        moveCurrent(col, row, !extend, true);
        emit OnClick(this);
    }
    return true;
}

// ----- in-place editor -----

QLineEdit *TStringGrid::InplaceEditor()
{
    // Made on first use as a child of the viewport, so it scrolls and clips with the cells.
    // textEdited fires for typing but not for setText, so each keystroke reaches the cell at once,
    // while texts set in code are delivered explicitly.
    if (!m_editor) {
        m_editor = new TGridEditor(this, viewport());
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_editCol >= 0)
                SetEditText(m_editCol, m_editRow, text);
        });
    }
    return m_editor;
}

bool TStringGrid::EditorMode() const
{
    // m_editCol is -1 whenever no edit is open.
    return m_editCol >= 0;
}

void TStringGrid::SetEditorMode(bool on)
{
    if (on)
        ShowEditor();
    else
        HideEditor();
}

QString TStringGrid::EditText() const
{
    return EditorMode() ? m_editor->text() : QString();
}

QString TStringGrid::GetEditText(int col, int row)
{
    QString text = Cells(col, row);
    // Listeners may replace the text the editor starts with; the cell itself is not changed here.
    emit OnGetEditText(this, col, row, text);
    return text;
}

void TStringGrid::SetEditText(int col, int row, const QString &text)
{
    // The cell is written first, and listeners hear of it afterwards.
    SetCells(col, row, text);
    emit OnSetEditText(this, col, row, text);
}

void TStringGrid::ShowEditor()
{
    // Nothing opens without Editing, or on a fixed cell.
    if (!(m_options & Editing) || m_curCol < m_fixedCols || m_curRow < m_fixedRows)
        return;
    // An editor open on another cell closes first, storing its text in that cell.
    if (EditorMode()) {
        if (m_editCol == m_curCol && m_editRow == m_curRow)
            return;
        HideEditor();
    }
    InplaceEditor();
    const int col = m_curCol;
    const int row = m_curRow;
    const QString text = GetEditText(col, row);
    m_editStartText = text;
    m_editCol = col;
    m_editRow = row;
    m_editor->setFont(font());
    m_editor->setText(text);
    // All the text is selected, so typing replaces it; F2 removes the selection afterwards.
    m_editor->selectAll();
    // placeEditor shows the editor only when its cell is on screen.
    placeEditor();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::HideEditor()
{
    if (!EditorMode())
        return;
    const int col = m_editCol;
    const int row = m_editRow;
    // The editor counts as closed while its text is delivered the last time.
    m_editCol = -1;
    m_editRow = -1;
    // Focus goes back to the grid before the editor hides, so it stays in the grid instead of
    // moving on to another widget.
    const bool hadFocus = m_editor->hasFocus();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    // The final SetEditText always comes, even for an unchanged text, and EditorMode is already
    // false when it does.
    SetEditText(col, row, m_editor->text());
    InvalidateCell(col, row);
}

void TStringGrid::placeEditor()
{
    if (!EditorMode())
        return;
    const QRect r = CellRect(m_editCol, m_editRow);
    // A cell scrolled out of view hides the editor but keeps the edit open. Scrolling back shows
    // the editor again with its text.
    if (r.isEmpty()) {
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(r);
    m_editor->show();
}

void TStringGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    // Moving to another window (the floating palette, another program)
    // neither enters nor leaves the grid: it keeps its place in its window.
    if (!now || now->window() != window())
        return;
    // Focus on the editor counts as inside, since the editor is a child of the viewport.
    const bool inside = now == this || isAncestorOf(now);
    if (inside == m_focusInside)
        return;
    m_focusInside = inside;
    // Only the current cell changes its look with the focus.
    InvalidateCell(m_curCol, m_curRow);
    if (inside) {
        emit OnEnter(this);
    } else {
        // Leaving the grid closes the editor and stores its text, unless AlwaysShowEditor keeps it
        // open.
        if (!(m_options & AlwaysShowEditor))
            HideEditor();
        emit OnExit(this);
    }
}

// ----- rows -----

void TStringGrid::MoveRow(int fromIndex, int toIndex)
{
    // Both indices must be rows of the grid. Column 0 always exists, so only the row is really
    // checked.
    checkIndex(0, fromIndex);
    checkIndex(0, toIndex);
    if (fromIndex == toIndex)
        return;
    // The editor closes first, so its text lands in its row before the rows move.
    HideEditor();
    RowMoved(fromIndex, toIndex);
    // Positions follow the rows: moving row 2 to 5 makes 2 into 5, and rows 3 to 5 shift up to 2
    // to 4.
    auto adjust = [&](int &pos) {
        if (pos == fromIndex)
            pos = toIndex;
        else if (fromIndex < toIndex && pos > fromIndex && pos <= toIndex)
            --pos;
        else if (fromIndex > toIndex && pos >= toIndex && pos < fromIndex)
            ++pos;
    };
    adjust(m_curRow);
    adjust(m_anchorRow);
    // A move across the fixed boundary could carry the current or anchor row into the fixed part,
    // so it is pulled back to the first scrolling row.
    m_curRow = std::max(m_curRow, m_fixedRows);
    m_anchorRow = std::max(m_anchorRow, m_fixedRows);
    updateScrollBars();
    InvalidateGrid();
}

void TStringGrid::RowMoved(int fromIndex, int toIndex)
{
    // The stores are filled up to the larger index, so the rotation has elements to move even for
    // rows never written.
    const int needed = std::max(fromIndex, toIndex) + 1;
    if (int(m_cells.size()) < needed)
        m_cells.resize(needed);
    if (int(m_objects.size()) < needed)
        m_objects.resize(needed);
    auto rotate = [&](auto &v) {
        // The rotation takes the moved row out and shifts the rows between by one: [a,b,c,d] moved
        // from 0 to 2 gives [b,c,a,d].
        if (fromIndex < toIndex)
            std::rotate(v.begin() + fromIndex, v.begin() + fromIndex + 1, v.begin() + toIndex + 1);
        else
            std::rotate(v.begin() + toIndex, v.begin() + fromIndex, v.begin() + fromIndex + 1);
    };
    rotate(m_cells);
    rotate(m_objects);
    // Row heights move with their rows; column widths stay as they are.
    rotate(m_rowHeights);
    emit OnRowMoved(this, fromIndex, toIndex);
}
