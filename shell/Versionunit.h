// The version dialog with its animated title.
#pragma once

// The version dialog.

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <memory>

namespace Ui {
class TFrmVersion;
}

// The version dialog: the title picture dissolves into the base picture in a
// square spiral of 8 x 8 tiles, then the title, version and notice fade in.
class TFrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVersion(QWidget *owner = nullptr);
    ~TFrmVersion() override;

    void FormCreate();
    void FormShow();
    void TimWaitTimer();
    void TimLogoTimer();
    // The picture PBLogo shows at this moment.
    QImage Composition() const;

    int ImageNumber() const { return m_image; }
    int GreyLevel() const { return m_grey; }
    bool TextPhase() const { return m_textPhase; }

    // The first mask in which the pixel (row, column) of a tile is black.
    static int MaskStep(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmVersion> ui;
    QImage m_app, m_base, m_title;
    QTimer TimWait, TimLogo;
    int m_image = 1;
    int m_grey = 255;
    bool m_textPhase = false;
};

void ShowVersionDialog(QWidget *owner);
