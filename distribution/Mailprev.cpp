/*
 * Previews the body lines as they would be laid out, wrapped at a chosen width counted in
 * Shift-JIS bytes, on a sheet sized to a chosen number of lines. m_source holds the unwrapped
 * lines and m_wrapped the result, which is redone when the width changes. TPreviewSheet paints
 * straight from the form's fields. The width and height come from the edits, the spin boxes or
 * Enter, and all of these pass through BtnChangeClick, which clamps them. ShowMailPreview carries
 * the last sizes over to the next preview.
 */
#include "distribution/Mailprev.h"
#include "ui_Mailprev.h"

#include "distribution/Mailcomm.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
// The sizes of the last preview, kept while the program runs.
int RememberedCharsPerLine = 70;
int RememberedLineCount = 20;

// A text that is no integer counts as the given value.
int intOf(const QString &text, int otherwise)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : otherwise;
}
} // namespace

namespace Mailprev {

// Each character adds its Shift-JIS byte length, and a line breaks before the character that would
// pass charsPerLine. For example, width 4 and "abあい" give 1+1+2 = 4 for "abあ", then "い" starts the
// next line. An empty source line stays one empty line.
QStringList WrapLines(const QStringList &lines, int charsPerLine)
{
    QStringList wrapped;
    for (const QString &line : lines) {
        QString current;
        int width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            // A surrogate pair is measured and kept as one character.
            const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size();
            const QString c = line.mid(i, pair ? 2 : 1);
            i += pair ? 1 : 0;
            const int w = Sjis::ByteLength(c);
            if (width + w > charsPerLine) {
                wrapped.append(current);
                current = c;
                width = w;
            } else {
                current += c;
                width += w;
            }
        }
        wrapped.append(current); // every body line ends with its line break
    }
    return wrapped;
}

} // namespace Mailprev

// The sheet: painted whole on each paint, large enough for the largest one.
class TPreviewSheet : public QWidget {
public:
    // Created without a parent; the scroll area takes it over in the constructor.
    explicit TPreviewSheet(TFrmMailPreview *form) : QWidget(nullptr), m_form(form)
    {
        setObjectName(QStringLiteral("PBMain"));
        // Every paint fills the whole widget, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        // The sheet spans from 15,15 to charsPerLine × charWidth + 25 across and lineCount ×
        // lineHeight + 25 down, with text starting at 20,20 inside it.
        const QRect sheet(QPoint(15, 15), QPoint(m_form->m_charsPerLine * m_form->m_charWidth + 25,
                                                 m_form->m_lineCount * m_form->m_lineHeight + 25));
        p.fillRect(rect(), palette().color(QPalette::Button));
        // The grey copy offset by 5 pixels shows as a shadow behind the white sheet.
        p.fillRect(sheet.translated(5, 5), Qt::gray);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        const QFontMetrics fm(font());
        for (int i = 0; i < m_form->m_wrapped.size(); ++i)
            p.drawText(20, 20 + i * m_form->m_lineHeight + fm.ascent(), m_form->m_wrapped.at(i));
    }

private:
    TFrmMailPreview *m_form;
};

TFrmMailPreview::TFrmMailPreview(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMailPreview>())
{
    ui->setupUi(this);
    Mailcomm::SetUpDialog(this, false);
    ui->LblDummy->hide();
    QFont font = Report::GothicFont(9);
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // The width of '0' stands for one byte of text, so the sheet and the wrap agree in a
    // fixed-pitch gothic font.
    m_charWidth = fm.horizontalAdvance(u'0');
    m_lineHeight = fm.height();
    m_sheet = new TPreviewSheet(this);
    m_sheet->setFont(font);
    // Sized for 100 by 100, the largest accepted values, so any setting fits inside the scroll
    // area.
    m_sheet->setFixedSize(100 * m_charWidth + 40, 100 * m_lineHeight + 40);
    ui->ScbMain->setWidget(m_sheet);
    ui->SpbClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->BtnChange->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PREVIEW")));
    for (QLineEdit *edit : {ui->EdtWidth, ui->EdtHeight}) {
        // The input method is off, and CheckEdit keeps the edits to digits.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this,
                [edit] { MKCommon->CheckEdit(edit, QStringLiteral("0123456789"), true); });
    }
    // A spin change writes its value into the edit and then applies it, so every route ends in
    // BtnChangeClick.
    connect(ui->UDWidth, &QSpinBox::valueChanged, this, [this](int v) {
        ui->EdtWidth->setText(QString::number(v));
        BtnChangeClick();
    });
    connect(ui->UDHeight, &QSpinBox::valueChanged, this, [this](int v) {
        ui->EdtHeight->setText(QString::number(v));
        BtnChangeClick();
    });
    connect(ui->BtnChange, &QToolButton::clicked, this, &TFrmMailPreview::BtnChangeClick);
    connect(ui->SpbClose, &QToolButton::clicked, this, &QDialog::reject);
}

TFrmMailPreview::~TFrmMailPreview() = default;

// A new width rewraps the text; a new line count only repaints, since wrapping does not depend on
// it.
void TFrmMailPreview::SetCharsPerLine(int n)
{
    m_charsPerLine = n;
    WrapText(m_source, false);
}

void TFrmMailPreview::SetLineCount(int n)
{
    m_lineCount = n;
    m_sheet->update();
}

void TFrmMailPreview::WrapText(const QStringList &lines, bool take)
{
    if (take)
        m_source = lines;
    m_wrapped = Mailprev::WrapLines(m_source, m_charsPerLine);
    m_sheet->update();
}

void TFrmMailPreview::FormShow()
{
    ui->EdtWidth->setText(QString::number(m_charsPerLine));
    ui->EdtHeight->setText(QString::number(m_lineCount));
    // The blockers stop setValue from firing valueChanged, which would call BtnChangeClick.
    const QSignalBlocker a(ui->UDWidth), b(ui->UDHeight);
    ui->UDWidth->setValue(m_charsPerLine);
    ui->UDHeight->setValue(m_lineCount);
}

// Text that is not an integer, or is 0 or less, becomes 2, and anything over 100 becomes 100. For
// example, "abc" gives -1 and then "2", "150" gives "100", and "1" is kept.
void TFrmMailPreview::BtnChangeClick()
{
    for (QLineEdit *edit : {ui->EdtWidth, ui->EdtHeight}) {
        const int v = intOf(edit->text(), -1);
        if (v <= 0)
            edit->setText(QStringLiteral("2"));
        else if (v > 100)
            edit->setText(QStringLiteral("100"));
    }
    SetCharsPerLine(ui->EdtWidth->text().toInt());
    SetLineCount(ui->EdtHeight->text().toInt());
    WrapText(m_source, false);
    // Blocked for the same reason as in FormShow: valueChanged would call back into this method.
    const QSignalBlocker a(ui->UDWidth), b(ui->UDHeight);
    ui->UDWidth->setValue(m_charsPerLine);
    ui->UDHeight->setValue(m_lineCount);
}

bool TFrmMailPreview::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Registers the edit that just gained focus with MKCommon's input check.
    if (edit && event->type() == QEvent::FocusIn)
        MKCommon->SetCheckEdit(edit);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter raises a width below 2 to 2, which the button alone would leave at 1.
            if (intOf(ui->EdtWidth->text(), 0) < 2)
                ui->EdtWidth->setText(QStringLiteral("2"));
            BtnChangeClick();
            edit->selectAll();
            // Consuming the key keeps QDialog from treating Enter as a press of its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowMailPreview(QWidget *owner, const QStringList &lines)
{
    try {
        TFrmMailPreview form(owner);
        // The sizes are set before the text is taken, so the first wrap already uses the
        // remembered width.
        form.SetCharsPerLine(RememberedCharsPerLine);
        form.SetLineCount(RememberedLineCount);
        form.WrapText(lines, true);
        form.FormShow();
        form.exec();
        // Kept after any close, so the next preview opens at the same size; an exception leaves
        // the remembered sizes unchanged.
        RememberedCharsPerLine = form.CharsPerLine();
        RememberedLineCount = form.LineCount();
    } catch (const Exception &e) {
        MKCommon->StopMsg(e.Message());
    }
}
