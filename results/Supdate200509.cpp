/*
 * Runs the 2005 database updates and shows their failures. The first update runs only when its
 * history row is missing. It then opens a modal window whose first paint starts a timer. runOnce
 * applies the update, and ShowProgress draws each step. A failure undoes the update and offers a
 * retry. finish waits a pause, then sets m_mayClose and accepts, so close and Escape are refused
 * until then. The second update is applied directly from a caller's record set and statement list.
 */
#include "results/Supdate200509.h"

#include "foundation/Dbunit.h"
#include "foundation/Mkcomm.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Seams.h"
#include "results/Dbupdate200509.h"

#include "ui_Supdate200509.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// One pause shared by both timers of every window, 1000 ms unless SetPauseMs changes it.
int &pauseMs()
{
    static int ms = 1000;
    return ms;
}

} // namespace

namespace Supdate200509 {

void SetPauseMs(int ms)
{
    pauseMs() = ms;
}

int CountUpdateRow(TRecordSet &recordSet)
{
    QString error;
    const int n = Dbupdate200509::CountUpdateRow(recordSet, error);
    if (n < 0)
        MKCommon->InfoMsg(error);
    return n;
}

} // namespace Supdate200509

bool RunDatabaseUpdate20050901(QWidget *owner)
{
    try {
        TRecordSet rs(Database);
        // Zero means the history row is missing; -1, a failed query, opens no window and makes the
        // result false.
        int n = Supdate200509::CountUpdateRow(rs);
        if (n == 0) {
            TSUpdate200509Form form(owner);
            form.exec();
            // Counted again, so the result tells whether the row exists now, whether the update
            // succeeded or was given up.
            n = Supdate200509::CountUpdateRow(rs);
        }
        // Only speed hangs on the index: without it the ledger reads slower,
        // so a failure is logged and the program goes on.
        if (QString error; n > 0 && !Dbupdate200509::AddLedgerIndex(error))
            qCWarning(kelmora).noquote() << "ledger index not made:" << error;
        return n > 0;
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return false;
    }
}

void RunDatabaseUpdate20050920(TRecordSet &recordSet, TSqlStatements &list)
{
    QString error;
    const int n = Dbupdate200509::CountSecondUpdateRow(recordSet, error);
    if (n < 0)
        MKCommon->InfoMsg(error); // the inserts are tried all the same
    // Any existing row means the second update was made; a failed count (-1) still goes on to
    // apply it.
    if (n > 0)
        return;
    if (!Dbupdate200509::ApplySecondUpdate(list, error))
        MKCommon->InfoMsg(error);
}

// ----- the window ------------------------------------------------------------------

TSUpdate200509Form::TSUpdate200509Form(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSUpdate200509Form>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(409, 67);
    FormCreate();
}

TSUpdate200509Form::~TSUpdate200509Form()
{
    FormDestroy();
}

void TSUpdate200509Form::FormCreate()
{
    // Centred on the screen area that the task bar leaves.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_list = std::make_unique<TSqlStatements>();
    // While false, closeEvent and reject refuse every close, including the title bar and Escape.
    m_mayClose = false;
}

void TSUpdate200509Form::FormDestroy()
{
    m_list.reset();
}

bool TSUpdate200509Form::FormCloseQuery() const
{
    return m_mayClose;
}

void TSUpdate200509Form::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    FormPaint();
}

void TSUpdate200509Form::FormPaint()
{
    // The first paint starts the work from a timer, so the window keeps
    // painting through the pause.
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(pauseMs(), this, &TSUpdate200509Form::runOnce);
}

void TSUpdate200509Form::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TSUpdate200509Form::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void TSUpdate200509Form::ShowProgress(const QString &text, int position)
{
    ui->LblProgress->setText(text);
    ui->ProgressBar->setValue(position);
    // repaint draws at once, because ApplyUpdate runs in this thread and no paint event is handled
    // until it returns.
    repaint();
}

bool TSUpdate200509Form::RunUpdate(QString &error)
{
    return Dbupdate200509::ApplyUpdate(
        *m_list, [this](const QString &text, int position) { ShowProgress(text, position); },
        error);
}

void TSUpdate200509Form::runOnce()
{
    QString error;
    if (RunUpdate(error)) {
        finish();
        return;
    }
    ShowProgress(QStringLiteral("更新を取り消しています..."), 0);
    // The rows of the failed attempt are undone before the user chooses, so a retry starts from
    // the old state.
    Dbupdate200509::UndoUpdate();
    const QString text =
        QStringLiteral("下記のエラーが発生したため更新を取り消しました。\r\n\r\n") + error +
        QStringLiteral("\r\n\r\n") + QStringLiteral("更新処理を再度実行しますか？\r\n") +
        QStringLiteral(
            "※これは、現在使用しているバージョンのプログラムでは必須の更新処理です。\r\n") +
        QStringLiteral(
            "　どうしても更新できない場合は、以前のバージョンのプログラムをご使用ください。");
    const int answer = Seams::ShowMessage(
        nullptr, {Seams::MessageKind::RetryCancel, QStringLiteral("確認"), text, Seams::IdRetry});
    if (answer == Seams::IdRetry)
        QTimer::singleShot(0, this, &TSUpdate200509Form::runOnce);
    else
        finish();
}

void TSUpdate200509Form::finish()
{
    // The flag is set just before accept, so the window shows its last state for one pause and
    // then closes.
    QTimer::singleShot(pauseMs(), this, [this] {
        m_mayClose = true;
        accept();
    });
}
