/*
 * Brings an older database up to the wage ledger in one transaction, and adds the pay rounding
 * setting of the second update. RunDatabaseUpdate20050901 counts the first update's history rows
 * and shows TSUpdate200509Form only when there are none. The form's first paint schedules runOnce,
 * which runs ApplyUpdate: steps 1 to 5 through runStep, the commit as step 6, then the compaction.
 * A failure rolls the transaction back and offers a retry. The step fault and the pause live in
 * function-local statics that tests set, and the form's one statement list is shared by the steps.
 */
#include "shell/Supdate200509.h"

#include "foundation/Confbuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Masters.h"
#include "foundation/Mkcomm.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Seams.h"
#include "results/Hitodaityo.h"
#include "results/Payyear.h"

#include "ui_Supdate200509.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

// Written into every history row, together with Compatible.
const QString ExeVersion = QStringLiteral("2.5.9.X");
const QString Compatible = QStringLiteral("あり");
const QString FirstDate = QStringLiteral("20050901");
const QString SecondDate = QStringLiteral("20050920");
// Stored in FURIGANA and KOYOKEITAI when a row has no valid staff version or no division name.
const QString Placeholder = QStringLiteral("－");

// Empty until SetStepFault, so by default injected never fails a step.
std::function<QString(int)> &stepFault()
{
    static std::function<QString(int)> fault;
    return fault;
}

// Default of 1000 ms, used for the pause before the update starts and the pause before the window
// closes.
int &pauseMs()
{
    static int ms = 1000;
    return ms;
}

// True only when a fault is set and returns a non-empty text for this step; that text becomes the
// step's error.
bool injected(int step, QString &error)
{
    if (!stepFault())
        return false;
    const QString text = stepFault()(step);
    if (text.isEmpty())
        return false;
    error = text;
    return true;
}

// A step as the update runs it: a fault or an exception becomes its error.
bool runStep(int step, QString &error, const std::function<bool(QString &)> &work)
{
    if (injected(step, error))
        return false;
    // Only Exception is turned into an error text; any other type passes through to the caller.
    try {
        return work(error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

// Starts at -1 and is returned as -1 on failure, so a caller can tell a failed query from zero
// rows.
int countHistory(TRecordSet &recordSet, const QString &date, QString &error)
{
    int n = -1;
    if (!Fjutil::SelectInt(recordSet, TSqlStatement("UPD_CNT_HISTORY", {date}), n, error))
        return -1;
    return n;
}

TSqlStatement historyRow(const QString &date, const QString &change)
{
    // Binds date, version, compatibility and change text, in that order.
    return TSqlStatement("UPD_INS_HISTORY", {date, ExeVersion, Compatible, change});
}

// sysNo is bound twice, because the statement takes it in two places.
TSqlStatement systemRow(int sysNo, const QString &title, int value)
{
    // A value the user already has stays.
    return TSqlStatement("UPD_INS_SYSTEM", {sysNo, title, value, sysNo});
}

// 1 September 2005 gives "20050901", the same form as FirstDate and the YYYYMMDD column.
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

namespace Supdate200509 {

void SetStepFault(std::function<QString(int step)> fault)
{
    stepFault() = std::move(fault);
}

void SetPauseMs(int ms)
{
    pauseMs() = ms;
}

// A failed count is shown with InfoMsg, and -1 is returned.
int CountUpdateRow(TRecordSet &recordSet)
{
    QString error;
    const int n = countHistory(recordSet, FirstDate, error);
    if (n < 0)
        MKCommon->InfoMsg(error);
    return n;
}

bool CreateDaityoTable(QString &error)
{
    return Database->Execute(TSqlStatement("UPD_CRT_DAITYO"), error);
}

bool AddJissekiColumns(QString &error)
{
    // Only the missing ones: a database that has some of them keeps their
    // values. The defaults are the placeholders every existing row gets.
    static const char *const columns[][2] = {
        {"TSUKIBARAI", "UPD_ADD_TSUKIBARAI"},     {"FURIGANA", "UPD_ADD_FURIGANA"},
        {"KOYOKEITAI", "UPD_ADD_KOYOKEITAI"},     {"YYYYMM", "UPD_ADD_YYYYMM"},
        {"SIKYU_TYOSEI", "UPD_ADD_SIKYU_TYOSEI"}, {"KOJO_TYOSEI", "UPD_ADD_KOJO_TYOSEI"}};
    // One record set serves every column count.
    TRecordSet rs(Database);
    for (const auto &c : columns) {
        int n = 0;
        if (!Fjutil::SelectInt(
                rs, TSqlStatement("UPD_CNT_JISSEKI_COLUMN", {QString::fromLatin1(c[0])}), n, error))
            return false;
        // The ADD statement runs only when the count by column name is 0.
        if (n == 0 && !Database->Execute(TSqlStatement(c[1]), error))
            return false;
    }
    return true;
}

bool AddLedgerIndex(QString &error)
{
    return Database->Execute(TSqlStatement("UPD_ADD_JISSEKI_INDEX"), error);
}

bool FillJissekiColumns(TSqlStatements &list, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("UPD_SEL_COMMITTED_DATES"), error))
        return false;
    // All committed dates are read first. Each pass below covers the whole period of the earliest
    // remaining date.
    QStringList dates;
    for (; !rs.IsEOF(); rs.MoveNext())
        dates << rs.NVLValue(QStringLiteral("YYYYMMDD"));
    rs.Close();

    // A month of its own: the program's month, its changed plan and its
    // undo history stay as they are.
    TConfigBuffer month;
    // Example: with dates 20050403, 20050410 and 20050502, and a period of 0401 to 0430 for the
    // first, the first pass fills April and drops the first two dates, and the next pass handles
    // May.
    while (!dates.isEmpty()) {
        const QString first = dates.takeFirst();
        const QDate date = Fjutil::YYYYMMDDToDate(first);
        // The bad date was already taken off the list, so only a warning is left.
        if (!date.isValid()) {
            qCWarning(kelmora).noquote()
                << QStringLiteral("実績の日付 '%1' は日付ではありません。").arg(first);
            continue;
        }
        quint16 year = 0, mon = 0;
        month.FindMonthOfDate(year, mon, date);
        // A month that cannot be loaded fails the whole step.
        if (!month.SetMonth(year, mon, error, nullptr))
            return false;
        const QString start = dayText(month.PeriodStart);
        const QString end = dayText(month.PeriodEnd);
        // Year 2005 and month 4 give "200504".
        const QString yyyymm = QString::asprintf("%4.4d%2.2d", int(month.Year), int(month.Month));
        if (!rs.Open(TSqlStatement("UPD_SEL_COMMITTED_ROWS", {start, end}), error))
            return false;
        // Consecutive committed days of a member with the same values become
        // one statement over their dates: every committed row between the
        // first and the last of a run is in the run.
        struct Run {
            int hitoNo = 0;
            QVariantList values;
            QString first, last;
        } run;
        // Appends the values, then the member, the first date and the last date. Clearing first
        // means a second flush in a row adds nothing.
        const auto flush = [&] {
            if (run.first.isEmpty())
                return;
            list.append(TSqlStatement("UPD_UPD_JISSEKI", QVariantList(run.values)
                                                             << run.hitoNo << run.first
                                                             << run.last));
            run.first.clear();
        };
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int hitoNo = rs.NVLAsInt(QStringLiteral("HITO_NO"), 0);
            const QString text = rs.NVLValue(QStringLiteral("YYYYMMDD"));
            const QDate day = Fjutil::YYYYMMDDToDate(text);
            // An invalid day ends the open run, so no run spans it.
            if (!day.isValid()) {
                flush(); // logged when its turn in the date list comes
                continue;
            }
            // A member without a version that day (the cache's stand-in
            // before his first version is not valid) keeps the placeholders
            // but still gets the pay month.
            int tsukibarai = -1;
            QString furigana = Placeholder;
            QString koyokeitai = Placeholder;
            if (const THito *hito = month.FindHito(month.DateToDay(day), hitoNo);
                hito && hito->VALID) {
                tsukibarai = hito->TSUKIBARAI;
                // An empty furigana is stored as an empty string, not as the placeholder.
                furigana = hito->FURIGANA.isEmpty() ? QStringLiteral("") : hito->FURIGANA;
                TMKubun kubun;
                if (month.GetKubun(hito->KUBUN_NO, kubun) && !kubun.KUBUN_NAME.isEmpty())
                    koyokeitai = kubun.KUBUN_NAME;
            }
            const QVariantList values{tsukibarai, furigana, koyokeitai, yyyymm};
            // A change of member or of any value starts a new run. Example: member 7 on 0401 and
            // 0402 with equal values, then 0403 with another division, gives two statements,
            // 0401–0402 and 0403–0403.
            if (run.first.isEmpty() || run.hitoNo != hitoNo || run.values != values) {
                flush();
                run.hitoNo = hitoNo;
                run.values = values;
                run.first = text;
            }
            run.last = text;
        }
        // Writes the month's last run.
        flush();
        rs.Close();
        // yyyyMMdd text compares in date order, so this drops every date the pass covered and
        // keeps the later ones for the next pass.
        while (!dates.isEmpty() && dates.first() <= end)
            dates.removeFirst();
    }
    return true;
}

bool ListCommittedPayMonths(TRecordSet &recordSet, QStringList &keys, QString &error)
{
    keys.clear();
    if (!recordSet.Open(TSqlStatement("UPD_SEL_PAY_MONTHS"), error))
        return false;
    // %10.10d pads with zeros: member 42, year 17, month 4 give "00000000421704", which
    // BuildDaityoRows splits by position.
    for (; !recordSet.IsEOF(); recordSet.MoveNext())
        keys << QString::asprintf("%10.10d%2.2d%2.2d",
                                  recordSet.NVLAsInt(QStringLiteral("HITO_NO"), 0),
                                  recordSet.NVLAsInt(QStringLiteral("SIKYUBI_Y"), 0),
                                  recordSet.NVLAsInt(QStringLiteral("SIKYUBI_M"), 0));
    recordSet.Close();
    return true;
}

bool BuildDaityoRows(TSqlStatements &list, QString &error)
{
    TRecordSet rs(Database);
    QStringList keys;
    if (!ListCommittedPayMonths(rs, keys, error))
        return false;
    // The same rows and sums a commit of the slip makes.
    const THitoDaityoBuf ledger;
    QList<std::pair<int, int>> years; // staff member, year
    for (const QString &key : std::as_const(keys)) {
        const int hitoNo = key.mid(0, 10).toInt();
        const int payYear = key.mid(10, 2).toInt();
        const int payMonth = key.mid(12, 2).toInt();
        if (!ledger.RebuildMonth(hitoNo, QStringLiteral("-"), error, list, rs, payMonth, payYear))
            return false;
        // Each member and calendar year is kept once, so the half-year sums are appended once per
        // pair.
        const std::pair year(hitoNo, Payyear::GregorianYear(payYear));
        if (!years.contains(year))
            years << year;
    }
    // Appended after every month's rebuild, so in the list the sums come after the rows they
    // cover.
    for (const auto &[hitoNo, year] : std::as_const(years))
        ledger.CalcHalfYearSums(hitoNo, QStringLiteral("-"), list, year);
    return true;
}

void AddRoundingSetting(TSqlStatements &list)
{
    // System number 10022 with a default of 15; systemRow keeps a value that already exists.
    list.append(systemRow(10022, QStringLiteral("時間入力の丸める単位"), 15));
}

void AddHistoryRow(TSqlStatements &list)
{
    list.append(
        historyRow(FirstDate, QStringLiteral("EXEによるデータベース更新処理による。賃金台帳テーブル"
                                             "新設。実績テーブルフィールド追加。")));
}

void UndoUpdate()
{
    // The rollback of the update's transaction has taken every change back.
}

bool ApplyUpdate(TSqlStatements &list, const std::function<void(const QString &, int)> &progress,
                 QString &error)
{
    // Starts from an empty list, whatever a failed earlier attempt left in it.
    list.clear();
    try {
        // A failed begin returns at once; there is no transaction to roll back.
        Database->BeginTrans();
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    progress(QStringLiteral("個別賃金台帳テーブルを作成しています..."), 1);
    // Each step runs only if the one before it succeeded, and progress reports positions 1 to 5.
    bool ok = runStep(1, error, [](QString &err) { return CreateDaityoTable(err); });
    if (ok) {
        progress(QStringLiteral("スタッフ別実績テーブルを再構成しています..."), 2);
        ok = runStep(2, error, [](QString &err) { return AddJissekiColumns(err); });
    }
    if (ok) {
        progress(QStringLiteral("スタッフ別実績テーブルを更新しています..."), 3);
        ok = runStep(3, error, [&](QString &err) {
            return FillJissekiColumns(list, err) && Fjutil::ExecuteSQLList(list, err);
        });
    }
    if (ok) {
        progress(
            QStringLiteral("現在までの入力データをもとに個別賃金台帳データを作成しています..."), 4);
        ok = runStep(4, error, [&](QString &err) { return BuildDaityoRows(list, err); });
    }
    if (ok) {
        progress(QStringLiteral("バージョンアップの後処理を実行しています..."), 5);
        ok = runStep(5, error, [&](QString &err) {
            AddRoundingSetting(list);
            AddHistoryRow(list);
            return Fjutil::ExecuteSQLList(list, err);
        });
    }
    // The commit runs as step 6, so a test fault can fail it before anything is committed.
    if (ok)
        ok = runStep(6, error, [](QString &) {
            Database->CommitTrans();
            return true;
        });
    // Cleared on both paths, so no statements are carried into a retry.
    list.clear();
    if (!ok) {
        try {
            // Rolls back only a transaction that is still open; an error from the rollback is
            // added to the step's error on a new line.
            if (Database->InTransaction())
                Database->RollbackTrans();
        } catch (const Exception &e) {
            error += QStringLiteral("\n") + e.Message();
        }
        return false;
    }
    // Runs only after the commit, at position 6, and the last report is 10.
    progress(QStringLiteral("データベースを最適化しています..."), 6);
    // The update is committed; a failed compaction only costs space.
    if (QString compactError; !Database->CompactDatabase(compactError))
        qCWarning(kelmora).noquote() << compactError;
    progress(QStringLiteral("バージョンアップが完了しました。"), 10);
    return true;
}

} // namespace Supdate200509

bool RunDatabaseUpdate20050901(QWidget *owner)
{
    try {
        TRecordSet rs(Database);
        int n = Supdate200509::CountUpdateRow(rs);
        // Only a count of 0 shows the window. A failed count (-1) skips it and returns false.
        if (n == 0) {
            TSUpdate200509Form form(owner);
            form.exec();
            // Counted again, so success depends on the history row being there, not on how the
            // window ended.
            n = Supdate200509::CountUpdateRow(rs);
        }
        // Only speed hangs on the index: without it the ledger reads slower,
        // so a failure is logged and the program goes on.
        if (QString error; n > 0 && !Supdate200509::AddLedgerIndex(error))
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
    const int n = countHistory(recordSet, SecondDate, error);
    if (n < 0)
        MKCommon->InfoMsg(error); // the inserts are tried all the same
    if (n > 0)
        return;
    list.clear();
    // A database holding the setting without its history row keeps its value.
    list.append(systemRow(
        10023, QStringLiteral("給与計算時の1円未満端数処理(この値以下を切り捨てる)"), 50));
    list.append(historyRow(
        SecondDate,
        QStringLiteral("EXEによるデータベース更新処理による。給与の端数処理設定値追加。")));
    // Both rows go through ExecuteSQLListTrans together; a failure is shown, not returned.
    if (!Fjutil::ExecuteSQLListTrans(list, error))
        MKCommon->InfoMsg(error);
}

// ----- the window ------------------------------------------------------------------

TSUpdate200509Form::TSUpdate200509Form(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TSUpdate200509Form>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Fixed at 409 by 67 pixels, with no maximise hint.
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
    // Stays false until finish, so close and Escape are refused while the update runs.
    m_mayClose = false;
}

void TSUpdate200509Form::FormDestroy()
{
    // Frees the statement list the steps shared.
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
    // Set before the timer starts, so later paints, including the repaint in ShowProgress, do not
    // start the update again.
    m_started = true;
    QTimer::singleShot(pauseMs(), this, &TSUpdate200509Form::runOnce);
}

void TSUpdate200509Form::closeEvent(QCloseEvent *event)
{
    // A refused close is ignored, and the window stays open.
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TSUpdate200509Form::reject()
{
    // Escape is dropped silently until the update has ended.
    if (FormCloseQuery())
        QDialog::reject();
}

void TSUpdate200509Form::ShowProgress(const QString &text, int position)
{
    ui->LblProgress->setText(text);
    ui->ProgressBar->setValue(position);
    // repaint paints at once, so the text and the bar update while the update keeps the GUI thread
    // busy.
    repaint();
}

bool TSUpdate200509Form::RunUpdate(QString &error)
{
    return Supdate200509::ApplyUpdate(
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
    // The bar goes back to 0 while the rollback's result is reported.
    ShowProgress(QStringLiteral("更新を取り消しています..."), 0);
    Supdate200509::UndoUpdate();
    const QString text =
        QStringLiteral("下記のエラーが発生したため更新を取り消しました。\r\n\r\n") + error +
        QStringLiteral("\r\n\r\n") + QStringLiteral("更新処理を再度実行しますか？\r\n") +
        QStringLiteral(
            "※これは、現在使用しているバージョンのプログラムでは必須の更新処理です。\r\n") +
        QStringLiteral(
            "　どうしても更新できない場合は、以前のバージョンのプログラムをご使用ください。");
    const int answer = Seams::ShowMessage(
        nullptr, {Seams::MessageKind::RetryCancel, QStringLiteral("確認"), text, Seams::IdRetry});
    // Retry is scheduled on a zero timer, so runOnce returns before it runs again. Cancel closes
    // the window, and the caller's recount then returns false.
    if (answer == Seams::IdRetry)
        QTimer::singleShot(0, this, &TSUpdate200509Form::runOnce);
    else
        finish();
}

void TSUpdate200509Form::finish()
{
    // After the pause, closing is allowed and the dialog accepts, which ends exec in
    // RunDatabaseUpdate20050901.
    QTimer::singleShot(pauseMs(), this, [this] {
        m_mayClose = true;
        accept();
    });
}
