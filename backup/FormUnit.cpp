/*
 * Runs one backup, export or restore of a folder, chosen by FDirection, once the dialog has been
 * shown and its timer has fired. The work runs through Container::RunAside, so the dialog keeps
 * painting, and each progress step comes back through stepTo. Closing is refused until
 * SetFinished(true), which follows the run whether it succeeded or failed. runGuarded turns an
 * exception into the failure line and an error box, and FSucceeded records the outcome.
 */
#include "backup/FormUnit.h"
#include "ui_FormUnit.h"

#include "backup/Container.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/FitText.h"
#include "platform/Seams.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <exception>

TFrmInfo::TFrmInfo(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TFrmInfoForm>()), Tim(new QTimer(this))
{
    ui->setupUi(this);
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(312, 133);
    setModal(true);
    // Centred on the screen rather than over the owner, as the dialog has
    // always opened.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The first tick, about a second after the dialog is shown, starts the work; TimTimer stops
    // the timer, so the work never starts twice.
    Tim->setInterval(1000);
    connect(Tim, &QTimer::timeout, this, &TFrmInfo::TimTimer);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TFrmInfo::BtnCloseClick);

    // This disables Close and sets FCanClose false; closeEvent and reject both check FCanClose, so
    // neither the title bar nor Escape can end the dialog mid-run.
    SetFinished(false);
    SetMessage(QStringLiteral("処理を実行しています。\r\n終了までしばらくお待ちください..."));
}

TFrmInfo::~TFrmInfo() = default;

void TFrmInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The timer is started here rather than in the constructor, so the work cannot begin before
    // the dialog is on screen.
    Tim->start();
}

void TFrmInfo::closeEvent(QCloseEvent *event)
{
    if (!FCanClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmInfo::reject()
{
    // Escape arrives here rather than in closeEvent, so it needs the same check.
    if (FCanClose)
        QDialog::reject();
}

void TFrmInfo::TimTimer()
{
    // The work runs once, however long it takes.
    Tim->stop();
    // Any nonzero direction restores; zero packs.
    if (FDirection != 0)
        RunUnpack();
    else
        RunPack();
}

void TFrmInfo::BtnCloseClick()
{
    close();
}

void TFrmInfo::SetFinished(bool finished)
{
    ui->BtnClose->setEnabled(finished);
    if (finished)
        ui->BtnClose->setFocus();
    FCanClose = finished;
}

void TFrmInfo::SetMessage(const QString &text)
{
    ui->LblInfo->setText(text);
    // The text is fitted after it is set, since the label's size is fixed.
    FitText::Fit(ui->LblInfo);
    repaint();
}

void TFrmInfo::SetProgressPosition(int value)
{
    m_position = value;
    UpdateCountLabel();
}

void TFrmInfo::SetProgressMin(int value)
{
    m_minimum = value;
    UpdateCountLabel();
}

void TFrmInfo::SetProgressMax(int value)
{
    m_maximum = value;
    UpdateCountLabel();
}

void TFrmInfo::UpdateCountLabel()
{
    // An empty range would turn the bar into a busy indicator; a run of no
    // files shows as a full bar instead.
    if (m_maximum > m_minimum) {
        ui->PBInfo->setRange(m_minimum, m_maximum);
        ui->PBInfo->setValue(std::clamp(m_position, m_minimum, m_maximum));
    } else {
        // For example, a run of no files has minimum 0 and maximum 0, and position 0 reaches the
        // else branch. The range becomes 0 to 1 and the value 1, so the bar shows full.
        ui->PBInfo->setRange(0, 1);
        ui->PBInfo->setValue(m_position >= m_maximum ? 1 : 0);
    }
    // The count label is left unchanged while either value is negative.
    if (m_position >= 0 && m_maximum >= 0) {
        ui->LblCount->setText(QStringLiteral("%1/%2").arg(m_position).arg(m_maximum));
        FitText::Fit(ui->LblCount);
    }
    repaint();
}

void TFrmInfo::StampStart()
{
    ui->LblStart->setText(QStringLiteral("開始時刻 ") + Clock::Now().toString(
                                                            QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    FitText::Fit(ui->LblStart);
    repaint();
}

void TFrmInfo::StampEnd()
{
    ui->LblEnd->setText(QStringLiteral("終了時刻 ") + Clock::Now().toString(
                                                          QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    FitText::Fit(ui->LblEnd);
    repaint();
}

void TFrmInfo::ShowError(const QString &text)
{
    Seams::ShowMessage(this, {Seams::MessageKind::Error, windowTitle(), text, Seams::IdOk});
}

void TFrmInfo::ListFiles(QStringList &names) const
{
    // Export mode (FExportMode 1) leaves out the .qel archives, and the target is left out when it
    // lies in the source folder.
    names = Container::ListFiles(FSourcePath, FExportMode == 1, FTargetPath);
}

void TFrmInfo::stepTo(int position, int maximum)
{
    // Position 0 starts a run. Unpack reports it itself, while Pack does not, so RunPack calls
    // stepTo(0, n) directly. The range is then set to 0..n, and later steps 1..n move only the
    // position.
    if (position == 0) {
        SetProgressPosition(0);
        SetProgressMin(0);
        SetProgressMax(maximum);
    } else {
        SetProgressPosition(position);
    }
}

void TFrmInfo::RunPack()
{
    const QString failedLine = FExportMode == 1
                                   ? QStringLiteral("データのエクスポートでエラーが発生しました。")
                                   : QStringLiteral("データのバックアップでエラーが発生しました。");
    StampStart();
    FSucceeded = false;
    runGuarded(failedLine, [this] {
        QStringList names;
        ListFiles(names);
        // With 3 files, the bar shows 0/3 before the first file is packed.
        stepTo(0, int(names.size()));
        // A folder without files writes nothing, so an existing file of the
        // target's name is left as it was.
        // The work runs aside while the dialog goes on painting itself;
        // closing stays refused meanwhile.
        if (!names.isEmpty())
            Container::RunAside(
                [&](const Container::Progress &progress) {
                    Container::Pack(FSourcePath, names, FTargetPath, progress);
                },
                [this](int position, int maximum) { stepTo(position, maximum); });
        // On success the bar is set to its maximum. A run of no files reaches here with maximum 0,
        // which shows as 0/0 and a full bar.
        SetProgressPosition(GetProgressMax());
        SetMessage(FExportMode == 1 ? QStringLiteral("データのエクスポートが終了しました。")
                                    : QStringLiteral("データのバックアップが終了しました。"));
        FSucceeded = true;
    });
    // This runs after a failure too, since runGuarded catches the exception, so the dialog can
    // always be closed once the run ends.
    SetFinished(true);
    StampEnd();
}

void TFrmInfo::RunUnpack()
{
    StampStart();
    FSucceeded = false;
    runGuarded(QStringLiteral("バックアップデータの復元でエラーが発生しました。"), [this] {
        Container::RunAside(
            [&](const Container::Progress &progress) {
                Container::Unpack(FSourcePath, FTargetPath, progress);
            },
            [this](int position, int maximum) { stepTo(position, maximum); });
        SetProgressPosition(GetProgressMax());
        SetMessage(QStringLiteral("バックアップデータの復元が終了しました。"));
        FSucceeded = true;
    });
    SetFinished(true);
    StampEnd();
}

// An error stops the run where it is: the message line tells which work
// failed and the box shows the error's own text.
void TFrmInfo::runGuarded(const QString &failedLine, const std::function<void()> &work)
{
    QString error;
    try {
        work();
        // Returning here skips the failure line and the error box.
        return;
    } catch (const Exception &e) {
        error = e.Message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // The failure line is set before the box opens, so it is already shown behind the box.
    SetMessage(failedLine);
    ShowError(error);
}
