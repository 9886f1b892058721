/*
 * Provides a fixed-size, application-modal progress window, centred on the owner's screen or on
 * the primary screen when there is no owner. SetProgress moves the bar and the counter and
 * repaints at once. The m_finished flag, set only by Finish, guards both reject and closeEvent, so
 * the window refuses to close until the library calls Finish.
 */
#include "packing/PackingDialog.h"
#include "ui_PackingDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

PackingDialog::PackingDialog(QWidget *owner, const QString &title)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::PackingDialogForm>())
{
    ui->setupUi(this);
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(size());
    setWindowTitle(title);
    ui->LblTitle->setText(title);
    setWindowModality(Qt::ApplicationModal);
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

PackingDialog::~PackingDialog() = default;

void PackingDialog::SetProgress(int position, int maximum)
{
    // setRange(0, 0) would turn the bar into a busy indicator, so a maximum of 0 or less shows as
    // an empty bar on the range 0 to 1, while the counter still shows the raw numbers.
    if (maximum > 0) {
        ui->PBInfo->setRange(0, maximum);
        ui->PBInfo->setValue(position);
    } else {
        ui->PBInfo->setRange(0, 1);
        ui->PBInfo->setValue(0);
    }
    ui->LblCount->setText(QStringLiteral("%1/%2").arg(position).arg(maximum));
    // repaint draws at once rather than at the next pass of the event loop.
    repaint();
}

void PackingDialog::Finish()
{
    m_finished = true;
    close();
}

void PackingDialog::reject()
{
    // Escape reaches reject; it is swallowed until Finish has run.
    if (m_finished)
        QDialog::reject();
}

void PackingDialog::closeEvent(QCloseEvent *event)
{
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
