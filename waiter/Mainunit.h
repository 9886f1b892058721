// The busy window: a frameless bar of ten dots shown while the program works.
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <memory>

class QImage;
class QSocketNotifier;
class QTimer;
namespace Ui {
class TFrmMainForm;
}

// The busy window: a shaped, frameless, always-on-top bar whose ten dots
// light up one per second while the main program works. It closes only when
// the main program says so; every other attempt to close it is refused.
class TFrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The main program's closing request: allows closing and closes the
    // window once control is back in the event loop.
    void CloseByMessage();

    // The shape of a picture: every pixel whose colour differs from that of
    // the bottom-left pixel, so the key colour also cuts holes inside.
    static QRegion BuildRegion(const QImage &picture);

    int Step() const { return FStep; }
    int DotCount() const { return FDotCount; }

signals:
    void Shown();
    void Closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TimMainTimer();
    void PaintDot(QWidget *box);

    std::unique_ptr<Ui::TFrmMainForm> ui;
    QTimer *TimMain;
    QList<QPixmap> ILBits;
    QList<QWidget *> m_dots;
    bool FCanClose = false;
    int FStep = 0;
    int FDotCount = 0;
};

// Reads the main program's commands from standard input: the line "2048" or
// the end of the input (the main program closed it, or ended however it
// ended) asks the busy window to close.
class TCommandReader : public QObject {
    Q_OBJECT
public:
    explicit TCommandReader(QObject *parent = nullptr);

signals:
    void CloseRequested();

private:
    void readInput();

    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    bool m_done = false;
};
