// The mail preview: a body wrapped and painted on a sheet.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

// 配信文書プレビュー: a mail body wrapped at a chosen number of half-width
// characters per line and painted on a sheet of a chosen number of lines.
// Nothing is stored; the two sizes are remembered while the program runs.

namespace Mailprev {
// Body lines cut into display lines of at most charsPerLine Shift-JIS bytes
// (1 for ASCII and half-width katakana, 2 otherwise). Only the ends of the
// given lines break a line; a character that would pass the width starts the
// next one, so a full-width character is never split.
QStringList WrapLines(const QStringList &lines, int charsPerLine);
} // namespace Mailprev

namespace Ui {
class TFrmMailPreview;
}
class QKeyEvent;
class TPreviewSheet;

class TFrmMailPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMailPreview(QWidget *owner);
    ~TFrmMailPreview() override;

    void SetCharsPerLine(int n);
    void SetLineCount(int n);
    // With take, the given lines become the kept source lines first.
    void WrapText(const QStringList &lines, bool take);
    void FormShow();

    int CharsPerLine() const { return m_charsPerLine; }
    int LineCount() const { return m_lineCount; }
    const QStringList &WrappedLines() const { return m_wrapped; }
    Ui::TFrmMailPreview *Form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TPreviewSheet;
    void BtnChangeClick();

    std::unique_ptr<Ui::TFrmMailPreview> ui;
    TPreviewSheet *m_sheet = nullptr;
    int m_charsPerLine = 70;
    int m_lineCount = 20;
    int m_charWidth = 8;
    int m_lineHeight = 12;
    QStringList m_source;
    QStringList m_wrapped;
};

void ShowMailPreview(QWidget *owner, const QStringList &lines);
