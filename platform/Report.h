// Prepared report pages and the report forms' bands, printed, previewed or saved as PDF.
#pragma once

#include <QBitArray>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPen>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;
class TQuickRep;
class TQRBand;
class TQRLabel;

// A prepared page: its drawing, kept to be drawn again onto a printer or a
// preview. Pens, brushes and fonts are shared between the drawing steps that
// use them, so a dense page holds little more than its texts. Copies share
// the drawing.
class TQRPage {
public:
    TQRPage();
    // Draws the page with the painter's current transformation (page units).
    void Play(QPainter &painter) const;
    qsizetype MemoryBytes() const; // about what the page takes in memory
    // The texts drawn on the page, in the order they were drawn.
    QStringList Texts() const;

    struct TData; // the recorded drawing

private:
    friend class TQRPageRecorder;
    std::shared_ptr<const TData> m_data;
};

// The report layer behind every printout. A report (TQuickRep) is a set of
// bands holding labels, memos, shapes and images, laid out in millimetres on
// its designed paper. Preparing it runs the band events and lays every page
// out as a TQRPage; a driver then draws each page scaled onto the printer.
//
// Prepared pages are in tenths of a point (1/720 inch): fonts are given in
// points, so their pixel sizes on the page are whole numbers and text is laid
// out unhinted at a size large enough to measure exactly.
namespace Report {

constexpr double UnitsPerInch = 720.0;
constexpr double UnitsPerMm = UnitsPerInch / 25.4;
// Canvas pixels of images and pen widths are screen pixels (96 per inch), as
// the forms were drawn on screen.
constexpr double PixelsPerInch = 96.0;
constexpr double UnitsPerPixel = UnitsPerInch / PixelsPerInch;

inline double MmToUnits(double mm)
{
    return mm * UnitsPerMm;
}

// Positions of the forms' layouts are pixels of the screen they were drawn
// on; the report layer places in millimetres.
inline double PxToMm(double px)
{
    return px * 25.4 / PixelsPerInch;
}
inline QRectF PxRect(double x, double y, double width, double height)
{
    return {PxToMm(x), PxToMm(y), PxToMm(width), PxToMm(height)};
}

// The report fonts: the Windows font names of the forms mapped, in one
// table, to the Japanese fonts installed here. The fixed-pitch Gothic
// ("ＭＳ ゴシック") keeps its fixed pitch (Noto Sans Mono CJK JP), so texts
// aligned by counted blanks stay aligned; the proportional Gothic fonts
// become Noto Sans CJK JP and the Mincho fonts Noto Serif CJK JP. A name the
// table does not know is kept as it is.
QStringList FontFamilies(const QString &family);
QFont Font(const QString &family, double points);
QFont GothicFont(double points);  // ＭＳ ゴシック, fixed pitch
QFont PGothicFont(double points); // ＭＳ Ｐゴシック, proportional
QFont MinchoFont(double points);  // ＭＳ 明朝

// The text as it prints: the yen sign of the Shift-JIS texts (0x5C) is "¥".
QString PrintedText(QString text);

// Draws one prepared page of pageSize (page units) over the whole target
// rectangle of the painter's device, stretched without regard to aspect ratio.
// Brush patterns scale with the page, as on screen.
void DrawPage(QPainter &painter, const TQRPage &page, const QSizeF &pageSize, const QRectF &target);

// A brush whose pattern pixels are screen pixels of the page, drawn with the
// page's scale rather than at the device's resolution.
QBrush PageBrush(QBrush brush);

// Mends the text map of a PDF file written by the printer: where the font
// draws several characters with one glyph, copying or searching the file
// gives the character that was printed (printed: the characters drawn, see
// TQuickRep::NoteText) or otherwise the one Japanese texts use (日 rather
// than ⽇, ～ rather than 〜, the ideographic space). Rewrites the file in
// place; false with an error text when it cannot be read or written.
[[nodiscard]] bool MendPdfText(const QString &path, const QString &printed, QString &error);

// A row of equal cells on a band: Count labels named NamePrefix + number
// (from FirstNumber) side by side from Left, each CellWidth wide and Height
// high (millimetres), Gap apart. The labels keep their cells (no autosize;
// a text too wide for its cell shrinks to fit) and take the alignment, font
// and frame given here.
struct TCellRow {
    QString NamePrefix;
    int Count = 0;
    int FirstNumber = 1;
    double Left = 0;
    double Top = 0;
    double CellWidth = 0;
    double Height = 0;
    double Gap = 0;
    Qt::Alignment Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    std::optional<QFont> Font;
    bool Framed = false;
};
QList<TQRLabel *> AddCellRow(TQRBand *band, const TCellRow &row);

} // namespace Report

// A frame around a band or a printable. Width in screen pixels; 0 draws none.
struct TQRFrame {
    bool DrawTop = false;
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    double Width = 1;
    QColor Color = Qt::black;
    Qt::PenStyle Style = Qt::SolidLine;

    void SetAll(bool on) { DrawTop = DrawBottom = DrawLeft = DrawRight = on; }
    bool Any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

// Something printable on a band. Geometry is in millimetres from the band's
// top left corner. The report's forms find printables by their object name.
class TQRPrintable : public QObject {
public:
    TQRPrintable(TQRBand *band, const QString &name, const QRectF &geometryMm);

    TQRBand *Band() const;
    TQuickRep *Report() const;

    QRectF Geometry;     // millimetres, relative to the band
    bool Enabled = true; // false: not printed
    int Tag = 0;
    QFont Font; // point size; defaults to the report's font
    QColor FontColor = Qt::black;
    QColor Color = Qt::white; // background, used unless Transparent
    bool Transparent = true;
    TQRFrame Frame;

    // Paints the printable into rect (page units). Called while the report is
    // prepared. The painter's pen, brush and font are as the printable before
    // left them: set those it uses, and restore any clip or transform it sets.
    virtual void Print(QPainter &painter, const QRectF &rect) = 0;

protected:
    QFont pageFont() const; // Font at its size in page units
    void paintBackground(QPainter &painter, const QRectF &rect) const;
    void paintFrame(QPainter &painter, const QRectF &rect) const;

private:
    mutable bool m_pageFontMade = false;
    mutable QFont m_pageFontOf; // the Font that m_pageFont was made of
    mutable QFont m_pageFont;
};

// One line of text (or a wrapped paragraph with WordWrap).
class TQRLabel : public TQRPrintable {
public:
    TQRLabel(TQRBand *band, const QString &name, const QRectF &geometryMm,
             const QString &caption = {});

    QString Caption;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    // The width follows the text, growing away from the aligned edge, and the
    // height is one line. Off, the label keeps its geometry: a single line too
    // wide for it prints in a smaller font, never cut; wrapped text is
    // clipped to the geometry.
    bool AutoSize = true;
    bool WordWrap = false;
    // Called just before the label prints; may change the text printed.
    std::function<void(TQRLabel &label, QString &text)> OnPrint;

    void Print(QPainter &painter, const QRectF &rect) override;
    // The rectangle the label takes for text, in page units (autosize applied).
    QRectF PrintRect(const QRectF &rect, const QString &text) const;
};

// Lines of text in a box. Only whole lines print: a line (or a wrapped part
// of one) that would reach past the bottom of the box is left out with all
// after it.
class TQRMemo : public TQRPrintable {
public:
    TQRMemo(TQRBand *band, const QString &name, const QRectF &geometryMm);

    QStringList Lines;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = false;

    void Print(QPainter &painter, const QRectF &rect) override;
};

// A rectangle, circle or rule. Pen widths are screen pixels.
class TQRShape : public TQRPrintable {
public:
    enum class TShapeType { Rectangle, Circle, HorLine, VertLine, TopAndBottom, RightAndLeft };

    TQRShape(TQRBand *band, const QString &name, const QRectF &geometryMm,
             TShapeType shape = TShapeType::Rectangle);

    TShapeType Shape;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white};

    void Print(QPainter &painter, const QRectF &rect) override;
};

// A picture stretched over its geometry: a bitmap, a drawing on its canvas, or
// both (the canvas over the bitmap). The canvas is vector drawing in screen
// pixels of CanvasSize(), so that lines stay sharp on the printer. Pen widths
// are canvas pixels as well: a frame line of w pixels prints w/96 inch wide
// at any printer resolution, and a pen of width 0 draws the finest line the
// printer can.
class TQRImage : public TQRPrintable {
public:
    TQRImage(TQRBand *band, const QString &name, const QRectF &geometryMm);

    QImage Picture;

    // The canvas size in pixels: the geometry at 96 pixels per inch.
    QSize CanvasSize() const;
    // Start drawing with a QPainter on it; beginning a painter clears it.
    QPicture &Canvas() { return m_canvas; }
    void ClearCanvas() { m_canvas = QPicture(); }

    void Print(QPainter &painter, const QRectF &rect) override;

private:
    QPicture m_canvas;
};

enum class TQRBandType {
    Title,        // once, on the first page (under its page header)
    PageHeader,   // top of every page (of the first one with FirstPageHeader)
    ColumnHeader, // under the page header on every page
    Detail,       // once per record the report's OnNeedData delivers
    SubDetail,    // rows of its own OnNeedData after each print of its master
    Summary,      // once, after the last detail
    PageFooter    // bottom of every page (of the last one with LastPageFooter)
};

// A band of the report. Its printables are its children, printed in the
// order they were made.
class TQRBand : public QObject {
public:
    TQRBand(TQuickRep *report, const QString &name, TQRBandType type, double heightMm);

    TQuickRep *Report() const;
    QList<TQRPrintable *> Printables() const;

    TQRBandType BandType;
    double Height; // millimetres
    bool Enabled = true;
    TQRFrame Frame;
    QColor Color = Qt::white;
    bool Transparent = true;

    // Before the band prints; setting print to false suppresses it (it then
    // takes no room). Afterwards, with whether it printed.
    std::function<void(TQRBand &band, bool &print)> BeforePrint;
    std::function<void(TQRBand &band, bool printed)> AfterPrint;

    // Sub-detail bands only: the band they follow, their own row source, and
    // whether the master is printed again above rows that run onto a new page.
    TQRBand *Master = nullptr;
    std::function<void(TQRBand &band, bool &moreData)> OnNeedData;
    bool ReprintMasterOnNewPage = false;
};

// The report: its paper, margins, bands, and the prepared pages.
class TQuickRep : public QObject {
public:
    explicit TQuickRep(QObject *parent = nullptr, const QString &name = QStringLiteral("QRMain"));
    ~TQuickRep() override;

    // Paper and margins (millimetres).
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double TopMargin = 10;
    double BottomMargin = 10;
    double LeftMargin = 10;
    double RightMargin = 10;
    QFont Font = Report::GothicFont(9); // printables made later start with it
    QString ReportTitle;                // the print job's name
    bool FirstPageHeader = true;        // page header on the first page
    bool LastPageFooter = true;         // page footer on the last page

    struct TPrinterSettings {
        int PrinterIndex = -1; // position in the printer list; -1 the default
    } PrinterSettings;

    // More detail records? Without a handler the detail band prints once.
    std::function<void(bool &moreData)> OnNeedData;

    TQRBand *Band(TQRBandType type) const; // the first band of the type, or null

    // Paper size in millimetres and in page units, orientation applied.
    QSizeF PaperSizeMm() const;
    QSizeF PageSizeUnits() const;

    // Lays out every page; band events run here. Raises what they raise.
    // With NeedPageTotal a counting pass runs first (band and data events,
    // nothing drawn), so that PageTotal() is known on the first page;
    // OnStartPass runs before every pass and resets the report's data.
    void Prepare();
    // Prepares the same way but keeps no page: each goes to sink as soon as
    // it is laid out, and PageCount() stays 0.
    using PageSink = std::function<void(const TQRPage &page)>;
    void Prepare(const PageSink &sink);
    bool NeedPageTotal = false;
    std::function<void()> OnStartPass;
    // The number of pages of the report: while preparing with
    // NeedPageTotal, the count of the counting pass; else 0 until prepared.
    int PageTotal() const;
    int PageCount() const;
    const TQRPage &Page(int number) const; // 1 .. PageCount()
    void FreePages();

    // While preparing: the number of the page being laid out, and a break to
    // a new page (the page header prints at once).
    int PageNumber() const;
    void NewPage();

    // Prepares the report and prints it as one job (TPrintJob) on the
    // printer: the report's paper and orientation, the printer's page range
    // and copies. Raises Exception when the printer cannot be started or fails.
    void Print(QPrinter &printer);
    // Prints the prepared pages as one job, the same way.
    void PrintPrepared(QPrinter &printer) const;

    // Characters drawn on the pages, for the text map of a PDF: every text
    // of a prepared page is noted, canvas texts included.
    void NoteText(const QString &text);
    QString PrintedChars() const;

    // A preview window on the prepared pages; the setup may adjust it before
    // it shows. Prepares first when nothing is prepared.
    void Preview(QWidget *parent, const std::function<void(QPrintPreviewDialog &)> &setup = {});

private:
    class TLayout;
    void prepare(const PageSink *sink);
    QList<TQRPage> m_pages;
    TLayout *m_layout = nullptr; // only while preparing
    int m_pageTotal = 0;
    QBitArray m_printed; // by UTF-16 unit
};

// One print job on a printer or PDF file for the prepared pages of any
// number of reports, in the order they are added. The job begins with the
// first page it prints and ends once. It prints the page range the printer
// was given (pages counted over the whole job) and makes the copies itself,
// collated or not as the printer says, with the device's own copy count at 1
// so that no printer multiplies them again. Every page is printed on its
// report's paper and orientation. A PDF file gets its text map mended when
// the job ends. Failures raise Exception; the job is then ended already.
class TPrintJob {
public:
    explicit TPrintJob(QPrinter &printer, const QString &title = {});
    ~TPrintJob(); // ends a job still running, without raising
    TPrintJob(const TPrintJob &) = delete;
    TPrintJob &operator=(const TPrintJob &) = delete;

    // The prepared pages of report.
    void Add(const TQuickRep &report);
    // Prepares report and prints each page as it is laid out, keeping none
    // in the report (only those a collated copy needs again stay in the job).
    void Print(TQuickRep &report);
    // Prints what remains (the further collated copies) and ends the job.
    // Raises Exception when nothing was in the page range or the printer failed.
    void End();

    int PagesTaken() const { return m_taken; }    // pages added, before range and copies
    int PagesPrinted() const { return m_sheets; } // sheets printed so far

private:
    struct TJobPage {
        TQRPage Picture;
        QSizeF Units;
        QPageSize::PageSizeId Paper;
        QPageLayout::Orientation Orientation;
    };
    void checkOpen() const;
    void notePrinted(const TQuickRep &report);
    void takePage(const TQuickRep &report, const TQRPage &picture);
    void printPage(const TJobPage &page);
    void endQuietly();

    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_copies = 1;
    bool m_collate = true;
    QPageRanges m_range;    // empty: all pages
    QList<TJobPage> m_kept; // pages of the range kept for further collated copies
    QBitArray m_printed;    // characters of the reports added
    int m_taken = 0;
    int m_sheets = 0;
    bool m_ended = false;
};
