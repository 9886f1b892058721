#include "planning/Scmonthdlg.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil3.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/SafeFile.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// Day files of the loaded month that exist but could not be read. Their day
// shows empty; the next save keeps each beside the new file under another
// name instead of writing over it.
std::set<QString> DamagedDayFiles;

// Reads the day files of the period and the following day into the buffer;
// the error texts of the damaged files are gathered.
void loadDays(QStringList &damaged)
{
    DamagedDayFiles.clear();
    const int n = ConfigBuffer->DayCount;
    for (int i = 0; i <= n; ++i) {
        const QDate date = ConfigBuffer->PeriodStart.addDays(i);
        if (date < ConfigBuffer->FirstEditDate)
            continue;
        const QString file = Scmonthdlg::DayFilePath(date);
        const QString error = QelDataBuffer->LoadDay(i + 1, file);
        if (!error.isEmpty()) {
            DamagedDayFiles.insert(file);
            damaged << error;
        }
    }
}

void reportDamaged(const QStringList &damaged)
{
    if (damaged.isEmpty())
        return;
    MKCommon->ErrorMsg(
        QStringLiteral("次の予定ファイルを読み込めなかったため、その日の予定は空になって"
                       "います。\n保存するときは、読み込めなかったファイルを別の名前で残し"
                       "ます。\n\n") +
        damaged.join(u'\n'));
}

void restartUndo()
{
    QelDataBuffer->ClearUndo();
    QelDataBuffer->SaveUndo();
}

// Steps 2-5 of a month load. False with the error text when the cache could
// not load the month.
bool loadMonth(int year, int month, QString &error, QDateTime *date)
{
    if (!ConfigBuffer->SetMonth(quint16(year), quint16(month), error))
        return false;
    if (date)
        *date = QDateTime(date->date(), QTime(0, 0));
    QStringList damaged;
    loadDays(damaged);
    reportDamaged(damaged);
    ReportClearedPlanDays();
    restartUndo();
    return true;
}

// A free name beside the file for a damaged day file that is kept.
QString keptName(const QString &file)
{
    QString name = file + QStringLiteral(".damaged");
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = file + QStringLiteral(".damaged%1").arg(i);
    return name;
}

// The entries of a save record: the deleted period, then per day file its
// staged name, its own name and the name a damaged old file is kept under,
// and per day of the period its summary row (the text in base64, as it holds
// commas and any character a name may hold).
const QString PeriodKey = QStringLiteral("period");
const QString FileKey = QStringLiteral("file");
const QString RowKey = QStringLiteral("row");

// The staged name of a day file: a temporary of the one naming rule, so one
// a kill leaves without a record is removed at the next start.
QString stagedName(const QString &dayFile)
{
    return u'~' + QStringLiteral("plan-") + dayFile + QStringLiteral(".tmp");
}

// A plain name of the record: nothing outside the folder is ever renamed.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\');
}

QString brokenRecord(const QString &folder)
{
    return QStringLiteral("%1 が読めません。")
        .arg(QDir::toNativeSeparators(Scmonthdlg::SaveRecordPath(folder)));
}

// The staged files of the record take their places; a damaged old day file
// is first kept under its own name. Each step is looked up on disk, so a
// second run after a kill goes on where the first stopped.
bool putStagedInPlace(const QString &folder, const SafeFile::TRecord &record, QString &error)
{
    QStringList failed;
    for (const QString &entry : SafeFile::RecordValues(record, FileKey)) {
        const QStringList names = entry.split(u',');
        if (names.size() != 3 || !isPlainName(names[0]) || !isPlainName(names[1]) ||
            (!names[2].isEmpty() && !isPlainName(names[2]))) {
            error = brokenRecord(folder);
            return false;
        }
        const QString staged = folder + names[0];
        const QString file = folder + names[1];
        if (!QFileInfo::exists(staged))
            continue; // already in place
        QString why;
        const bool keep = !names[2].isEmpty() && QFileInfo::exists(file) &&
                          !QFileInfo::exists(folder + names[2]);
        if ((keep && !SafeFile::RenameDurably(file, folder + names[2], why)) ||
            !SafeFile::RenameDurably(staged, file, why))
            failed << QDir::toNativeSeparators(file);
    }
    if (failed.isEmpty())
        return true;
    error = QStringLiteral("次の予定ファイルを書き込めませんでした。\n") + failed.join(u'\n');
    return false;
}

// Stores the day summaries of the record in one transaction; running it a
// second time stores the same rows.
bool storeSummaries(const QString &folder, const SafeFile::TRecord &record, QString &error)
{
    const QStringList period = SafeFile::RecordValue(record, PeriodKey).split(u',');
    if (period.size() != 2) {
        error = brokenRecord(folder);
        return false;
    }
    TSqlStatements statements{TSqlStatement("PLN_DEL_YOTEI", {period[0], period[1]})};
    for (const QString &row : SafeFile::RecordValues(record, RowKey)) {
        const QStringList values = row.split(u',');
        if (values.size() != 3) {
            error = brokenRecord(folder);
            return false;
        }
        const QString yotei = QString::fromUtf8(QByteArray::fromBase64(values[1].toLatin1()));
        statements << TSqlStatement("PLN_INS_YOTEI",
                                    {values[0], Dbunit::TextOrNull(yotei), values[2]});
    }
    return Fjutil::ExecuteSQLListTrans(statements, error);
}

// The record of a save from its statements: the first deletes the period,
// the others store one day each.
SafeFile::TRecord saveRecord(const TSqlStatements &statements,
                             const std::vector<std::pair<QString, QString>> &staged)
{
    SafeFile::TRecord record;
    const QVariantList &period = statements.first().Values();
    record.append({PeriodKey, period[0].toString() + u',' + period[1].toString()});
    for (const auto &[temp, file] : staged) {
        const QString kept = DamagedDayFiles.contains(file) && QFileInfo::exists(file)
                                 ? QFileInfo(keptName(file)).fileName()
                                 : QString();
        record.append({FileKey, QFileInfo(temp).fileName() + u',' + QFileInfo(file).fileName() +
                                    u',' + kept});
    }
    for (qsizetype i = 1; i < statements.size(); ++i) {
        const QVariantList &v = statements[i].Values();
        record.append({RowKey, v[0].toString() + u',' +
                                   QString::fromLatin1(v[1].toString().toUtf8().toBase64()) +
                                   u',' + v[2].toString()});
    }
    return record;
}

// Writes every day file under a staged name first, then the record of the
// save, then the day summaries, and only then do the new files take the
// places of the old ones. A failure before the record changes nothing; a
// kill after it is finished at the next start, so the month is saved whole
// or not at all, and its summaries always tell what its day files hold.
bool saveMonth(QString &error)
{
    const QDate start = ConfigBuffer->PeriodStart;
    const QString folder = CurrentDataFolder;
    TSqlStatements statements{
        TSqlStatement("PLN_DEL_YOTEI", {start.toString(u"yyyyMMdd"),
                                        ConfigBuffer->PeriodEnd.toString(u"yyyyMMdd")})};
    std::vector<std::pair<QString, QString>> staged; // temporary file, day file
    const auto dropStaged = [&staged] {
        for (const auto &s : staged)
            QFile::remove(s.first);
    };

    QStringList work, lines;
    const int n = ConfigBuffer->DayCount;
    for (int i = 0; i <= n; ++i) {
        const QDate date = start.addDays(i);
        if (date < ConfigBuffer->FirstEditDate)
            continue;
        const QString file = Scmonthdlg::DayFilePath(date);
        const QString temp = folder + stagedName(QFileInfo(file).fileName());
        staged.emplace_back(temp, file);
        error = QelDataBuffer->SaveDay(i + 1, temp);
        if (!error.isEmpty()) {
            dropStaged();
            return false;
        }
        if (i < n)
            statements << BuildDayYoteiText(i + 1, work, lines);
    }
    const QString recordPath = Scmonthdlg::SaveRecordPath(folder);
    const SafeFile::TRecord record = saveRecord(statements, staged);
    if (!SafeFile::WriteRecord(recordPath, record, error)) {
        dropStaged();
        return false;
    }
    if (!storeSummaries(folder, record, error)) {
        // The record goes before the staged files, so a kill between the two
        // leaves only temporaries, which the next start removes.
        if (SafeFile::RemoveRecord(recordPath))
            dropStaged();
        return false;
    }
    DamagedDayFiles.clear();
    // The summaries are stored: from here on the save is finished, now or,
    // after a failure, at the next start.
    if (!putStagedInPlace(folder, record, error))
        return false;
    if (!SafeFile::RemoveRecord(recordPath))
        qCWarning(kelmora).noquote() << "save record not removed:" << recordPath;
    return true;
}

// The cursor and the busy window around long work.
class TBusy {
public:
    explicit TBusy(bool kick)
    {
        if (kick)
            KickAndKill->Kick(Mkutil3::WaiterPath(), QStringLiteral("WAKEUP"));
    }
    ~TBusy()
    {
        if (m_kill)
            KickAndKill->Kill();
    }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

    void keep() { m_kill = false; }

private:
    TWaitCursor m_wait;
    bool m_kill = true;
};

QString exceptionText(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Exception &x) {
        return x.Message();
    } catch (const std::exception &x) {
        return QString::fromLocal8Bit(x.what());
    }
}

} // namespace

namespace Scmonthdlg {

QString DayFilePath(const QDate &date)
{
    return CurrentDataFolder + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".bin");
}

QString SaveRecordPath(const QString &folder)
{
    // "*.tmp" keeps it out of archives and backups; without the leading "~"
    // the start keeps it until the save it records is finished.
    return folder + QStringLiteral("plan-save.tmp");
}

bool FinishSaveFiles(const QString &folder, QString &error)
{
    SafeFile::TRecord record;
    if (!SafeFile::ReadRecord(SaveRecordPath(folder), record, error))
        return false;
    return record.isEmpty() || putStagedInPlace(folder, record, error);
}

bool FinishInterruptedSave(const QString &folder, QString &error)
{
    const QString path = SaveRecordPath(folder);
    SafeFile::TRecord record;
    if (!SafeFile::ReadRecord(path, record, error))
        return false;
    if (!QFileInfo::exists(path))
        return true;
    if (!putStagedInPlace(folder, record, error) || !storeSummaries(folder, record, error))
        return false;
    if (!SafeFile::RemoveRecord(path)) {
        error = QStringLiteral("%1 を削除できません。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void SortYoteiLines(QStringList &lines)
{
    // As a sorted string list orders its lines.
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QString shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList items = CommaText::Split(lines[i]);
        if (items.isEmpty())
            continue;
        if (i > 0 && items[0] == shown) {
            items[0] = QStringLiteral("       ");
            lines[i] = CommaText::Join(items);
        } else {
            shown = items[0];
        }
    }
}

} // namespace Scmonthdlg

bool LoadPlanMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return false;
    QString error;
    try {
        if (!loadMonth(year, month, error, nullptr)) {
            MKCommon->ErrorMsg(error);
            return false;
        }
        return !ConfigBuffer->HitoList.isEmpty() && !ConfigBuffer->SagyoList.isEmpty();
    } catch (...) {
        MKCommon->ErrorMsg(exceptionText(std::current_exception()));
        return false;
    }
}

bool LoadPlanMonthWithWaiter(int year, int month, QDateTime &date)
{
    QString error;
    bool loaded = false;
    {
        TBusy busy(true);
        try {
            loaded = loadMonth(year, month, error, &date);
        } catch (...) {
            error = exceptionText(std::current_exception());
        }
    }
    if (!loaded)
        MKCommon->ErrorMsg(error);
    return loaded;
}

bool SavePlanMonth(bool closeWaiter)
{
    QString error;
    bool saved = false;
    {
        TBusy busy(true);
        try {
            saved = saveMonth(error);
        } catch (...) {
            error = exceptionText(std::current_exception());
        }
        // The busy window stays up for the month load that follows a save;
        // after a failure there is none.
        if (saved && !closeWaiter)
            busy.keep();
    }
    if (!saved) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    ConfigBuffer->PlanModified = false;
    return true;
}

void SavePlanMonthNow()
{
    if (!ConfigBuffer->PlanModified) {
        MKCommon->InfoMsg(FJUtilCaptions->SaveTransactionA_2);
        return;
    }
    if (!SavePlanMonth(true))
        return;
    restartUndo();
    MKCommon->InfoMsg(FJUtilCaptions->SaveTransactionA_1);
}

bool QuerySavePlan(int flag)
{
    if (!ConfigBuffer->PlanModified)
        return true;
    if (flag == 1) {
        // Leaving the plan screen cannot be cancelled: the question comes
        // again until the plan is saved or discarded.
        while (ConfigBuffer->PlanModified) {
            if (MKCommon->QueryMsg(FJUtilCaptions->SaveTransaction_2, 1) == Seams::IdYes)
                SavePlanMonth(true);
            else
                ConfigBuffer->PlanModified = false;
        }
        return true;
    }
    switch (MKCommon->QueryMsgEx(FJUtilCaptions->SaveTransaction_1, 1)) {
    case Seams::IdYes:
        return SavePlanMonth(false);
    case Seams::IdNo:
        ConfigBuffer->PlanModified = false;
        return true;
    default:
        return false;
    }
}

TSqlStatement BuildDayYoteiText(int day, QStringList &work, QStringList &lines)
{
    lines.clear();
    for (const int staff : std::as_const(ConfigBuffer->HitoList)) {
        const THito *hito = ConfigBuffer->FindHito(day, staff);
        if (!hito || !Kkeikakucomm::IsWorkDay(staff, day))
            continue;
        QString start;
        int sagyo = 0;
        Kkeikakucomm::GetShiftCellText(staff, day, false, start, sagyo);
        start.replace(u'~', QChar(0xFF5E)); // ～
        TMSagyo s;
        const QString kigo =
            ConfigBuffer->GetSagyo(std::abs(sagyo), s) ? s.SAGYO_KIGO : QStringLiteral("？");
        work = {start, kigo, hito->HITO_NAME};
        lines << CommaText::Join(work);
    }
    Scmonthdlg::SortYoteiLines(lines);
    // An empty list is stored as NULL, as a day without anyone planned.
    return TSqlStatement("PLN_INS_YOTEI", {ConfigBuffer->DayToDate(day).toString(u"yyyyMMdd"),
                                           Dbunit::TextOrNull(CommaText::Join(lines)),
                                           Clock::Today().toString(u"yyyyMMdd")});
}

void ReportClearedPlanDays()
{
    // The rules keep no state of their own: a program part that loads months
    // without the plan screens' manager uses one of its own.
    TFloatingWindowManager2 own;
    TFloatingWindowManager2 &rules = FloatingWindowManager2 ? *FloatingWindowManager2 : own;
    int count = 0;
    const int n = Kkeikakucomm::LastDay();
    for (const int staff : std::as_const(ConfigBuffer->HitoList))
        for (int day = 1; day <= n; ++day)
            if (rules.ClearIfUnavailable(staff, day))
                ++count;
    if (count <= 0)
        return;
    const QString line = Sysutils::Format(
        QStringLiteral("スタッフの出勤可能日変更により、のべ %d 日分の予定をクリアしました。\n"),
        {count});
    const QString month =
        Sysutils::Format(QStringLiteral("%s年 %d月分"),
                         {Era::FormatDateTime(QStringLiteral("ggge"), ConfigBuffer->PeriodStart),
                          int(ConfigBuffer->Month)});
    MKCommon->InfoMsg(Sysutils::Format(
        QStringLiteral("%s の入力済みデータのクリアを行いました。\n\n%s%s\n修正された"
                       "内容を確認した上で操作を行ってください。"),
        {month, line, QString()}));
    ConfigBuffer->PlanModified = true;
}

// --- the month dialog ----------------------------------------------------------

#include "ui_Scmonthdlg.h"

#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "platform/Logging.h"

#include <QPainter>

TFrmMonthDialog::TFrmMonthDialog(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMonthDialog>()),
      m_system(std::make_unique<TMSystem>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->LbMonth->setItemDelegate(new TOwnerDrawDelegate(
        this, 22, [this](QPainter *p, const auto &o, const auto &i) { LbMonthDrawItem(p, o, i); }));
    connect(ui->SpbBack, &QToolButton::clicked, this, [this] { SpbBackClick(); });
    connect(ui->SpbFore, &QToolButton::clicked, this, [this] { SpbForeClick(); });
    connect(ui->BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
    connect(ui->BtnNo, &QPushButton::clicked, this, &QDialog::reject);
    // A double click below the last item hits no item and does nothing.
    connect(ui->LbMonth, &QListWidget::itemDoubleClicked, this, [this] {
        if (ui->BtnGo->isEnabled())
            BtnGoClick();
    });
    FormCreate();
}

TFrmMonthDialog::~TFrmMonthDialog() = default;

void TFrmMonthDialog::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->SpbBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->BtnGo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnNo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    m_rs = std::make_unique<TRecordSet>(Database);
    Date = Clock::Now();
    // The closing day and month naming; without them the defaults serve.
    QString ignored;
    if (!Confcomm::ReadSystem(*m_rs, *m_system, ignored))
        qCInfo(kelmora).noquote() << ignored;
    m_year = Clock::Today().year();
}

void TFrmMonthDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmMonthDialog::FormShow()
{
    quint16 year = 0;
    quint16 month = 0;
    if (FirstChoice) {
        ui->LblCurGatudo->setText(ui->LblNoGatudo->text());
        ConfigBuffer->FindMonthOfDate(year, month, Date.date());
    } else {
        ui->LblCurGatudo->setText(Mkcommc::GetBusinessMonthText());
        year = ConfigBuffer->Year;
        month = ConfigBuffer->Month;
    }
    m_year = year;
    showYear();
    ui->LbMonth->setCurrentRow(month - 1);
}

void TFrmMonthDialog::showYear()
{
    ui->LblYMD->setText(Era::FormatDateTime(QStringLiteral("ggge'年'"), QDate(m_year, 1, 1)));
    ui->LbMonth->viewport()->update();
}

void TFrmMonthDialog::SpbBackClick()
{
    --m_year;
    showYear();
    ui->LbMonth->setCurrentRow(0);
}

void TFrmMonthDialog::SpbForeClick()
{
    ++m_year;
    showYear();
    ui->LbMonth->setCurrentRow(0);
}

void TFrmMonthDialog::periodOf(int month, QDate &start, QDate &end) const
{
    int days = 0;
    Fjutil::GetClosingPeriod(m_year, month, m_system->ClosingDay, m_system->MonthBase, start, end,
                             days);
}

QString TFrmMonthDialog::MonthItemText(int index) const
{
    const int m = index + 1;
    QDate start;
    QDate end;
    periodOf(m, start, end);
    return QString::asprintf(
        "%s年%2d月分 (%s)",
        qUtf8Printable(Era::FormatDateTime(QStringLiteral("ggge"), QDate(m_year, m, 1))), m,
        qUtf8Printable(Fjutil::FormatPeriodText(start, end)));
}

void TFrmMonthDialog::LbMonthDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    int color = ColorSettings.InputColor;
    if (selected)
        color = focused ? ColorSettings.FocusedColor : ColorSettings.SelectedColor;
    painter->save();
    painter->fillRect(option.rect, Fjutil::BgrToColor(color));
    painter->setPen(Qt::black);
    painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      MonthItemText(index.row()));
    painter->restore();
}

void TFrmMonthDialog::BtnGoClick()
{
    const int m = ui->LbMonth->currentRow() + 1;
    if (m < 1)
        return;
    QDate start;
    QDate end;
    periodOf(m, start, end);
    const int n = CountAvailableStaff(*m_rs, start.toString(QStringLiteral("yyyyMMdd")),
                                      end.toString(QStringLiteral("yyyyMMdd")));
    if (n < 0)
        return; // the database error was shown; nothing loads over it
    if (n == 0) {
        MKCommon->InfoMsg(
            QStringLiteral("%1年%2月(%3～%4)に勤務可能なスタッフが登録されていません。\r\n"
                           "選択した月を操作するには、事前に勤務可能なスタッフを登録してくださ"
                           "い。")
                .arg(m_year)
                .arg(m)
                .arg(start.toString(QStringLiteral("yyyy/M/d")),
                     end.toString(QStringLiteral("yyyy/M/d"))));
        return;
    }
    if (!FirstChoice && m_year == ConfigBuffer->Year && m == ConfigBuffer->Month) {
        accept();
        return;
    }
    if (!FirstChoice && !QuerySavePlan(0))
        return;
    if (parentWidget())
        parentWidget()->repaint();
    repaint();
    // A month that did not load keeps the dialog open: the cache holds only
    // part of it, and no screen may open on that.
    if (!LoadPlanMonthWithWaiter(m_year, m, Date))
        return;
    m_loaded = true;
    accept();
}

bool ShowMonthDialog(QWidget *owner, QDateTime &date, bool firstChoice)
{
    TFrmMonthDialog dialog(owner);
    dialog.Date = date;
    dialog.FirstChoice = firstChoice;
    dialog.exec();
    date = dialog.Date;
    return dialog.Loaded();
}

int CountAvailableStaff(TRecordSet &rs, const QString &firstDate, const QString &lastDate)
{
    QString error;
    if (!rs.Open(TSqlStatement("QK_ValidHitoCount", {lastDate, firstDate}), error)) {
        MKCommon->ErrorMsg(error);
        return -1;
    }
    int count = 0;
    try {
        while (!rs.IsEOF()) {
            ++count;
            rs.MoveNext();
        }
    } catch (const Exception &e) {
        rs.Close();
        MKCommon->ErrorMsg(e.Message());
        return -1;
    }
    rs.Close();
    return count;
}
