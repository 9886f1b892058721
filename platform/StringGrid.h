// The string grid of the screens (TStringGrid): cells, selection, editing and its events.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QLineEdit;
class TGridEditor;
class QPainter;
class QKeyEvent;
class QMouseEvent;

// A block of cells, inclusive on all four sides.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    bool operator==(const TGridRect &) const = default;
};

// The answer to OnSelectCell. Every listener of a grid hears the question;
// any one of them may refuse the cell, and no later listener can take that
// refusal back.
class TCanSelect {
public:
    void Refuse() { m_refused = true; }
    bool Refused() const { return m_refused; }

private:
    bool m_refused = false;
};

// The string grid every list and plan screen stands on: a table of texts (and
// one value per cell for the screen's own use) with fixed heading rows and
// columns that stay in place while the rest scrolls by whole cells. Screens
// paint the cells themselves through OnDrawCell; only the visible cells are
// ever painted, so plan grids of a hundred columns and hundreds of rows stay
// quick. A line editor opens in place over the current cell when editing is
// allowed.
//
// Every event is a signal, so that several listeners (the screen, a
// cross-hair, linked scrolling, edit tracking) hang on one grid side by side:
// connect(grid, &TStringGrid::OnClick, this, &TFrmX::MSMainClick).
//
// Coordinates of the mouse functions and of CellRect are those of the
// viewport (the area inside the frame and the scroll bars).
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum DrawStateFlag { StateSelected = 0x1, StateFocused = 0x2, StateFixed = 0x4 };
    Q_DECLARE_FLAGS(DrawState, DrawStateFlag)

    enum GridOption {
        FixedVertLine = 0x1,
        FixedHorzLine = 0x2,
        VertLine = 0x4,
        HorzLine = 0x8,
        RangeSelect = 0x10,       // the mouse and shifted keys select a block
        DrawFocusSelected = 0x20, // the focused cell is drawn selected too
        Editing = 0x40,           // the in-place editor may open
        Tabs = 0x80,              // Tab and Shift+Tab move between cells
        RowSelect = 0x100,        // the selection always covers whole rows
        AlwaysShowEditor = 0x200  // the editor stays open while moving
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)

    enum ScrollBarsKind { ScrollNone, ScrollHorizontal, ScrollVertical, ScrollBoth };

    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    // ----- content -----
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    QVariant Objects(int col, int row) const;
    void SetObjects(int col, int row, const QVariant &value);
    QStringList RowTexts(int row) const;
    // The row takes the texts from column 0 on; the rest of the row is emptied
    // and texts beyond the last column are dropped.
    void SetRowTexts(int row, const QStringList &texts);

    // ----- shape -----
    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width); // resets every column to it
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height); // resets every row to it
    int ColWidths(int col) const;
    void SetColWidths(int col, int width); // 0 or less hides the column
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height); // 0 or less hides the row
    int GridLineWidth() const { return m_lineWidth; }
    void SetGridLineWidth(int width);
    GridOptions Options() const { return m_options; }
    void SetOptions(GridOptions options);
    ScrollBarsKind ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(ScrollBarsKind kind);

    // ----- colours of the grid's own painting -----
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &color);
    QColor GridLineColor() const { return m_lineColor; }
    void SetGridLineColor(const QColor &color);
    QColor FixedLineColor() const { return m_fixedLineColor; }
    void SetFixedLineColor(const QColor &color);

    // ----- current cell, selection and scrolling -----
    int Col() const { return m_curCol; }
    void SetCol(int col);
    int Row() const { return m_curRow; }
    void SetRow(int row);
    // Makes (col, row) current as a click would: asks OnSelectCell, moves
    // the selection and scrolls the cell into view, then fires OnClick.
    void FocusCell(int col, int row, bool moveAnchor = true);
    TGridRect Selection() const;
    void SetSelection(const TGridRect &rect);
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int VisibleColCount() const; // fully visible scrolling columns
    int VisibleRowCount() const;

    // ----- geometry -----
    // The cell's rectangle in viewport coordinates (grid line excluded); an
    // empty rectangle when the cell is scrolled out of view or hidden.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; col and row are -1 outside every cell.
    void MouseToCell(int x, int y, int &col, int &row) const;

    // ----- in-place editor -----
    bool EditorMode() const;
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    // The line editor (created on first use). Screens set its length limit
    // and validator when an edit starts.
    QLineEdit *InplaceEditor();
    QString EditText() const; // the open editor's text; empty when closed

    // ----- rows -----
    // Moves row fromIndex to toIndex with its texts, values and height; the
    // rows between shift by one. The current row follows the moved rows.
    void MoveRow(int fromIndex, int toIndex);

    // ----- repainting -----
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();

    // The painter of the paint in progress; null outside painting.
    QPainter *Canvas() const { return m_painter; }

signals:
    // Each event carries the grid as its first argument, so that one handler
    // can serve several grids. Listeners run in the order they connected.
    void OnDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                    TStringGrid::DrawState state);
    // Asked before a cell becomes current; a listener may refuse it.
    void OnSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void OnTopLeftChanged(TStringGrid *sender);
    // The current cell was set (by the user or in code) or a drag selection ended.
    void OnClick(TStringGrid *sender);
    void OnDblClick(TStringGrid *sender);
    void OnMouseDown(TStringGrid *sender, QMouseEvent *event);
    void OnMouseUp(TStringGrid *sender, QMouseEvent *event);
    void OnMouseMove(TStringGrid *sender, QMouseEvent *event);
    // Before the grid handles a key; a listener that sets key to 0 keeps the
    // grid (and the listeners after it, which see the 0) from it. Keys pressed
    // in the open editor that move between cells (Enter, Esc, Tab, up, down,
    // page up and down) arrive here too.
    void OnKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    // The focus came into the grid (or its editor) from outside, or left it.
    void OnEnter(TStringGrid *sender);
    void OnExit(TStringGrid *sender);
    // The text the editor opens with; the cell's text unless a listener
    // changes it (each listener sees the text as the one before left it).
    void OnGetEditText(TStringGrid *sender, int col, int row, QString &text);
    // The editor's text, on every change and once more when the editor closes,
    // so that a listener can tell the end of an edit by the same text arriving
    // twice in a row. The cell has taken the text already.
    void OnSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void OnRowMoved(TStringGrid *sender, int fromIndex, int toIndex);

protected:
    // Whether any listener paints cells: a grid without one paints its
    // default cells alone.
    bool HasDrawCellListener() const;

    // Paints one cell: the default background and text when DefaultDrawing is
    // set, then OnDrawCell. The painter is clipped to the cell.
    virtual void DrawCell(int col, int row, const QRect &rect, DrawState state);
    virtual bool SelectCell(int col, int row);
    // The cells are about to scroll: what lies over them and must not move
    // with them is taken away now. Nothing here.
    virtual void TopLeftChanging();
    virtual void TopLeftChanged();
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString &text);
    // The colour a cell is filled with before it paints (the grid's own
    // colours with DefaultDrawing), or an invalid colour where the cell
    // paints its background itself. Runs of one colour are filled at once.
    virtual QColor CellBackground(int col, int row, DrawState state) const;
    // Paints over the finished cells and grid lines, with the painter of the
    // paint in progress; nothing here.
    virtual void PaintOverCells(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TGridEditor;

    struct Line {
        int index;
        int pos;  // left or top in the viewport
        int size; // width or height, without the grid line
    };

    std::vector<Line> visibleCols() const;
    std::vector<Line> visibleRows() const;
    int fixedWidth() const;
    int fixedHeight() const;
    int maxLeftCol() const;
    int maxTopRow() const;
    void updateScrollBars();
    void moveTopLeft(int leftCol, int topRow);
    void scrollPixels(int oldLeft, int oldTop);
    bool moveCurrent(int col, int row, bool moveAnchor, bool show);
    void clampInView(int col, int row);
    void invalidateRect(const TGridRect &rect);
    bool defaultHighlighted(DrawState state) const;
    void paintDefaultCell(QPainter &p, int col, int row, const QRect &rect, DrawState state);
    void paintLines(QPainter &p, const std::vector<Line> &cols, const std::vector<Line> &rows);
    void placeEditor();
    void updateEditText();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool fromEditor);
    void onFocusChanged(QWidget *old, QWidget *now);
    void checkIndex(int col, int row) const;

    // By row, then column. Texts set beyond the counts are kept until the
    // counts shrink below them.
    std::vector<std::vector<QString>> m_cells;
    std::vector<std::vector<QVariant>> m_objects;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_lineWidth = 1;
    GridOptions m_options;
    ScrollBarsKind m_scrollBars = ScrollBoth;
    bool m_defaultDrawing = true;
    QColor m_color;
    QColor m_fixedColor;
    QColor m_lineColor;
    QColor m_fixedLineColor;

    int m_curCol = 1;
    int m_curRow = 1;
    int m_anchorCol = 1;
    int m_anchorRow = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    bool m_selecting = false;
    bool m_syncingBars = false;
    bool m_focusInside = false;

    TGridEditor *m_editor = nullptr;
    int m_editCol = -1;
    int m_editRow = -1;
    QString m_editStartText;

    QPainter *m_painter = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::DrawState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::GridOptions)
