/*
 * Provides the base of the notice's printed pages: an A4 report with one title band. Subclasses
 * lay out their page by calling Section, Text, Field and Footnote, which add labels and shapes to
 * the band and move m_top down. Prepare makes a page through a factory, hands it the ini and the
 * blank flag, and prepares it. The band's BeforePrint then fills each field label from section
 * "NOTICE" according to its Tag.
 */
#include "notice/Noticepage.h"

#include "notice/Noticecomm.h"
#include "notice/Noticefields.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Report.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;
using Noticefields::FieldKind;

namespace {

// Each label is 1 mm shorter than a line, so a label is 4.2 mm tall.
constexpr double kLineMm = 5.2;   // one printed line
constexpr double kHeadingMm = 26; // the frame's first column
constexpr double kPageWidthMm = 190;

const QString kFootnote1 =
    u"※本通知書の交付は、労働基準法第15条に基づく労働条件の明示及び短時間労働者の雇用管理の改善等に関する法律第6条に"_s;
const QString kFootnote2 = u"　基づく文書の交付を兼ねるものである。"_s;

// The width a fixed text takes at the page's 9 points.
double textWidthMm(const QString &text)
{
    // The metrics are built once; an advance in page units divided by UnitsPerMm gives
    // millimetres.
    static const QFontMetricsF metrics = [] {
        QFont font = Report::MinchoFont(9);
        font.setPixelSize(90); // 9 points in page units
        return QFontMetricsF(font);
    }();
    return metrics.horizontalAdvance(text) / Report::UnitsPerMm;
}

} // namespace

TNoticePrintForm::TNoticePrintForm() : QRMain(std::make_unique<TQuickRep>(nullptr, u"QRMain"_s))
{
    QRMain->PaperSize = QPageSize::A4;
    QRMain->Orientation = QPageLayout::Portrait;
    QRMain->TopMargin = QRMain->BottomMargin = QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->Font = Report::MinchoFont(9);
    QRTitle = new TQRBand(QRMain.get(), u"QRTitle"_s, TQRBandType::Title, 278);
    QRTitle->Transparent = false;
    QRTitle->Color = Qt::white;
    QRTitle->BeforePrint = [this](TQRBand &, bool &) { QRTitleBeforePrint(); };
}

TNoticePrintForm::~TNoticePrintForm() = default;

bool TNoticePrintForm::Prepare(QWidget *editor, const std::function<TNoticePrintForm *()> &make,
                               TMemIniFile *ini, bool blank)
{
    try {
        TNoticePrintForm *page = make();
        page->FIni = ini;
        page->FBlank = blank;
        // Preparing runs QRTitleBeforePrint, so its exception for a missing ini is caught here and
        // shown owned by editor.
        page->QRMain->Prepare();
        return true;
    } catch (const Exception &e) {
        TMsgBox::ErrorMsg(editor, e.Message());
    } catch (const std::exception &e) {
        TMsgBox::ErrorMsg(editor, QString::fromUtf8(e.what()));
    }
    return false;
}

TQRLabel *TNoticePrintForm::Label(const QString &name) const
{
    return QRTitle->findChild<TQRLabel *>(name, Qt::FindDirectChildrenOnly);
}

void TNoticePrintForm::QRTitleBeforePrint()
{
    // Blank mode reads no ini, so only a print with content needs one.
    if (!FIni && !FBlank)
        throw Exception(u"労働条件通知書の内容がありません。"_s);
    const QString section = u"NOTICE"_s;
    for (TQRPrintable *printable : QRTitle->Printables()) {
        auto *label = dynamic_cast<TQRLabel *>(printable);
        // Fixed texts made by Text keep Tag 0 and are skipped.
        if (!label || label->Tag == 0)
            continue;
        const QString &name = label->objectName();
        switch (label->Tag) {
        case 1:
            label->Caption = FBlank ? QString() : FIni->ReadString(section, name, QString());
            break;
        case 2:
            label->Caption = !FBlank && FIni->ReadBool(section, name, false) ? u"■"_s : u"□"_s;
            break;
        case 3:
            label->Caption = FBlank ? u"□"_s : FIni->ReadString(section, name, u"□"_s);
            break;
        default:
            break;
        }
    }
}

TQRLabel *TNoticePrintForm::Text(double left, double top, const QString &caption,
                                 const QString &name)
{
    // Each fixed text is 0.5 mm wider than its measured text, so it is not clipped.
    return new TQRLabel(QRTitle, name, QRectF(left, top, textWidthMm(caption) + 0.5, kLineMm - 1),
                        caption);
}

TQRLabel *TNoticePrintForm::Field(const QString &name, double left, double top, double widthMm)
{
    const Noticefields::NoticeField *field = Noticefields::Find(name);
    Q_ASSERT(field && field->PrintPage != 0);
    auto *label = new TQRLabel(QRTitle, name, QRectF(left, top, widthMm, kLineMm - 1));
    label->AutoSize = false;
    // Check boxes and radio buttons get Tag 2. Labels starting with the four prefixes get Tag 3.
    // All other fields get Tag 1.
    if (field->Kind == FieldKind::Check || field->Kind == FieldKind::Radio)
        label->Tag = 2;
    else if (field->Kind == FieldKind::Label &&
             (name.startsWith(u"LblSys2Kikan1") || name.startsWith(u"LblSys2Kikan2") ||
              name.startsWith(u"LblAHoken") || name.startsWith(u"LblAKoyo")))
        label->Tag = 3;
    else
        label->Tag = 1;
    // Amounts stand right-aligned before their 円, names and texts from the
    // left, times, days and boxes centred in their gaps.
    static const QRegularExpression amount(u"^LblSys8(H|K|T\\d+V|TK)"_s);
    static const QRegularExpression allowanceName(u"^LblSys8T\\d$"_s);
    // The amount pattern matches LblSys8H, LblSys8K, LblSys8T followed by digits and V, and
    // LblSys8TK. LblSys8T followed by a single digit is left unaligned here and keeps the label's
    // default alignment.
    if (amount.match(name).hasMatch())
        label->Alignment = Qt::AlignRight | Qt::AlignTop;
    else if (label->Tag != 1 || field->Numeric ||
             (name.startsWith(u"LblSys") && !allowanceName.match(name).hasMatch()))
        label->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    return label;
}

double TNoticePrintForm::place(const Line &line, double left, double top)
{
    double x = left;
    for (const Piece &piece : line) {
        // A fixed text moves x on by the width of its own label.
        if (piece.field.isEmpty()) {
            x += Text(x, top, piece.text)->Geometry.width();
            continue;
        }
        double width = piece.widthMm;
        // Without a given width, each byte is 1.6 mm, with at least 4 mm: 10 bytes give 16 mm, and
        // 2 bytes give 4 mm rather than 3.2. A 0.3 mm gap follows each field.
        if (width <= 0) {
            const Noticefields::NoticeField *field = Noticefields::Find(piece.field);
            width = field && field->Bytes > 0 ? qMax(4.0, field->Bytes * 1.6) : 4.0;
        }
        Field(piece.field, x, top, width);
        x += width + 0.3;
    }
    return x;
}

void TNoticePrintForm::Section(const QString &heading, const QList<Line> &lines)
{
    // Three lines give a height of 3 × 5.2 + 2 = 17.6 mm. With a heading, the lines start 28 mm
    // in, 2 mm past the heading column.
    const double height = lines.size() * kLineMm + 2;
    const double left = heading.isEmpty() ? 0 : kHeadingMm + 2;
    for (qsizetype i = 0; i < lines.size(); ++i)
        place(lines[i], left, m_top + 1 + i * kLineMm);
    if (!heading.isEmpty()) {
        // The frame spans the page's 190 mm, with a 0.3 mm line after the 26 mm heading column and
        // the heading split into memo lines at each newline.
        auto *frame = new TQRShape(QRTitle, {}, QRectF(0, m_top, kPageWidthMm, height));
        frame->Brush = Qt::NoBrush;
        new TQRShape(QRTitle, {}, QRectF(kHeadingMm, m_top, 0.3, height),
                     TQRShape::TShapeType::VertLine);
        auto *caption = new TQRMemo(QRTitle, {}, QRectF(1, m_top + 1, kHeadingMm - 2, height - 2));
        caption->Lines = heading.split(u'\n');
    }
    // The next Section starts directly below this one.
    m_top += height;
}

void TNoticePrintForm::Footnote(double top, const QString &name1, const QString &name2)
{
    // A smaller type keeps the long first line within the page.
    for (TQRLabel *line : {Text(0, top, kFootnote1, name1), Text(0, top + 4, kFootnote2, name2)})
        line->Font = Report::MinchoFont(8);
}

TNoticePrintForm::Line TNoticePrintForm::Articles(const QString &prefix, int count)
{
    // With count 3, the line reads 第, field 1, 条～第, field 2, 条、第, field 3, 条: odd i joins with ～,
    // even i with 、, and the last closes with 条. Each field is 6 mm wide.
    Line line{T(u"○詳細は、就業規則第"_s)};
    for (int i = 1; i <= count; ++i) {
        line << F(prefix + QString::number(i), 6);
        line << T(i == count ? u"条"_s : i % 2 ? u"条～第"_s : u"条、第"_s);
    }
    return line;
}

TNoticePrintForm::Line TNoticePrintForm::YesNo(const QString &lead, const QString &pair,
                                               const QString &open, const QString &edit,
                                               double widthMm, const QString &close)
{
    // The pieces run as the lead, the yes button pair1, the open text, the edit box, the close
    // text, the no button pair0, then 無.
    return {T(lead),  F(pair + u'1'), T(open),   F(edit, widthMm),
            T(close), F(pair + u'0'), T(u"無"_s)};
}
