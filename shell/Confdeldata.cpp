/*
 * Deletes the data of a chosen year and of every year before it from every branch: the rows in the
 * database and the plan's day files. The dialog offers the last ten years, each ending at the
 * close of its December pay period as the installation's closing settings give it. On Delete, each
 * branch from Branches::List is opened in turn, and its own closing settings give its cut-off. The
 * SQL deletes run in one transaction, and the day files are removed only after a commit; the
 * branch is then closed, which packs an imported one back. Every step is written to the result
 * box.
 */
#include "shell/Confdeldata.h"
#include "ui_Confdeldata.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"
#include "shell/Branches.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTime>

namespace Confdeldata {

// The cut-off is the end of the pay period of the year's month 12, which GetClosingPeriod derives
// from ClosingDay and MonthBase. For a period ending on the 20th of December of year Y, Text is
// Y's four digits followed by 1220 and Month is Y * 100 + 12. If the period ends in January of Y +
// 1, Month is (Y + 1) * 100 + 1.
TDelCutoff CutoffOf(int year, const TMSystem &system)
{
    QDate start;
    TDelCutoff cutoff;
    int days = 0;
    Fjutil::GetClosingPeriod(year, 12, system.ClosingDay, system.MonthBase, start, cutoff.Date,
                             days);
    cutoff.Year = year;
    cutoff.Text = cutoff.Date.toString(QStringLiteral("yyyyMMdd"));
    cutoff.Month = cutoff.Date.year() * 100 + cutoff.Date.month();
    return cutoff;
}

QList<TClearItem> ClearItems(const QDate &today, const TMSystem &system)
{
    QList<TClearItem> items;
    // There are ten choices, oldest first: the years from ten back to one back from today's. The
    // text names each year by the era of its 31 December, and the bracket gives the cut-off date
    // in that date's own era.
    for (int y = today.year() - 10; y <= today.year() - 1; ++y) {
        const QDate p = CutoffOf(y, system).Date;
        const QDate d(y, 12, 31);
        const QString text = Sysutils::Format(
            QStringLiteral("%s%3d年分以前 (%s%2d年%2d月%2d日まで) のデータを削除する"),
            {Era::Name(d), Era::Year(d), Era::Name(p), Era::Year(p), p.month(), p.day()});
        // Each choice keeps its cut-off date and its year for the combo box.
        items.append({text, p, y});
    }
    return items;
}

bool IsRecent(const QDate &date, const QDateTime &now)
{
    // An invalid date is never recent; a valid date is recent when its midnight falls within the
    // 360 days before now.
    return date.isValid() && QDateTime(date, QTime(0, 0)) > now.addDays(-360);
}

// The name must be eight characters followed by .bin in any case. The round trip through toInt
// turns away signs, spaces and a leading zero: 01234567 reads as 1234567, which does not match.
// With both strings eight digits long, comparing them as text orders them as numbers, so 12345678
// counts as up to 12345679.
bool IsDayFileUpTo(const QString &fileName, const QString &cutoffText)
{
    if (!fileName.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive))
        return false;
    const QString base = fileName.left(fileName.size() - 4);
    if (base.size() != 8)
        return false;
    // Only a plain decimal number without sign or leading zero names a day.
    bool ok = false;
    const int number = base.toInt(&ok);
    return ok && QString::number(number) == base && base <= cutoffText;
}

} // namespace Confdeldata

namespace {

// Paints the choices the way the screen has always shown them: the text
// alone, a little in from the left, on the item's own background.
class ClearItemDelegate : public QStyledItemDelegate {
public:
    ClearItemDelegate(const TFrmConfDelData *form, QObject *parent)
        : QStyledItemDelegate(parent), m_form(form)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_form->ComboSelectDrawItem(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row is 18 pixels high; the width is the one the style gives.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 18};
    }

private:
    const TFrmConfDelData *m_form;
};

// addItem stores its data under Qt::UserRole, so DateRole reads the Julian day given there.
constexpr int DateRole = Qt::UserRole;
constexpr int YearRole = Qt::UserRole + 1;

} // namespace

TFrmConfDelData::TFrmConfDelData(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmConfDelData>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The delegate is parented to the combo box and goes with it.
    ui->ComboSelect->setItemDelegate(new ClearItemDelegate(this, ui->ComboSelect));
    connect(ui->BtnDelete, &QPushButton::clicked, this, &TFrmConfDelData::BtnDeleteClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TFrmConfDelData::BtnCloseClick);
    // Only the user's choice shows the warning; the preset choice does not.
    connect(ui->ComboSelect, &QComboBox::activated, this, &TFrmConfDelData::ComboSelectChange);
    FormCreate();
}

TFrmConfDelData::~TFrmConfDelData() = default;

void TFrmConfDelData::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    try {
        QPixmap glyph;
        RSB->Get(glyph, QStringLiteral("CLOSE"));
        ui->BtnClose->setIcon(glyph);
        RSB->Get(glyph, QStringLiteral("DELETE"));
        ui->BtnDelete->setIcon(glyph);
        TRecordSet rs(Database);
        QString error;
        // A failure to read the closing settings is shown and remembered; FormShow then disables
        // Delete and leaves the list empty.
        if (!Confcomm::ReadSystem(rs, m_system, error)) {
            MKCommon->InfoMsg(error);
            m_settingsFailed = true;
        }
    } catch (const Exception &e) {
        MKCommon->InfoMsg(e.Message());
        m_settingsFailed = true;
    }
}

void TFrmConfDelData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs at the first show only, not again when the dialog is hidden and shown.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmConfDelData::FormShow()
{
    if (m_settingsFailed) {
        ui->BtnDelete->setEnabled(false);
        return;
    }
    ui->ComboSelect->clear();
    for (const auto &item : Confdeldata::ClearItems(Clock::Today(), m_system)) {
        ui->ComboSelect->addItem(item.Text, item.Date.toJulianDay());
        ui->ComboSelect->setItemData(ui->ComboSelect->count() - 1, item.Year, YearRole);
    }
    // With ten choices this is index 7, the year three before today's.
    ui->ComboSelect->setCurrentIndex(ui->ComboSelect->count() - 3);
    Fjutil::SetComboDefault(ui->ComboSelect);
}

void TFrmConfDelData::BtnCloseClick()
{
    close();
}

QDate TFrmConfDelData::GetSelectedDate() const
{
    // The date is null when the settings failed or nothing is chosen; otherwise it comes from the
    // Julian day stored with the choice.
    if (m_settingsFailed || ui->ComboSelect->currentIndex() < 0)
        return {};
    return QDate::fromJulianDay(ui->ComboSelect->currentData(DateRole).toLongLong());
}

void TFrmConfDelData::ComboSelectChange()
{
    // The caution shows when the chosen cut-off lies within the last 360 days.
    ui->LblCaution->setVisible(
        Confdeldata::IsRecent(GetSelectedDate(), Clock::Now()));
}

void TFrmConfDelData::ComboSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->drawText(option.rect.adjusted(4, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
}

void TFrmConfDelData::AddLog(const QString &text, int level)
{
    // Each line starts with the time and two spaces per level: level 0 for the whole run, 1 for a
    // branch's steps.
    ui->MemResult->appendPlainText(
        QTime::currentTime().toString(QStringLiteral("'['HH:mm:ss'] '")) +
        QString(2 * level, u' ') + text);
}

bool TFrmConfDelData::runStep(const QString &logText, const TSqlStatements &statements,
                              QString &error)
{
    AddLog(logText, 1);
    // Statements run in order, and the first failure stops the step, with its text left in error
    // by Execute.
    for (const TSqlStatement &statement : statements)
        if (!Database->Execute(statement, error))
            return false;
    return true;
}

bool TFrmConfDelData::DeleteHoliday(const TDelCutoff &cutoff, QString &error)
{
    return runStep(QStringLiteral("休業日設定を削除しています。"),
                   {TSqlStatement("DEL_HOLIDAY", {cutoff.Text})}, error);
}

// The bound is month 12 of the chosen year as Y * 100 + 12, not the cut-off's own month.
bool TFrmConfDelData::DeleteGatsudo(const TDelCutoff &cutoff, QString &error)
{
    // Budgets are kept per business month: those of the chosen year's
    // months go, never a month of the year after.
    return runStep(QStringLiteral("予算情報を削除しています。"),
                   {TSqlStatement("DEL_GATSUDO", {cutoff.Year * 100 + 12})}, error);
}

bool TFrmConfDelData::DeleteMail(const TDelCutoff &cutoff, QString &error)
{
    // Both mail tables take the cut-off date as yyyymmdd text.
    return runStep(QStringLiteral("メール情報を削除しています。"),
                   {TSqlStatement("DEL_MAIL_BUF", {cutoff.Text}),
                    TSqlStatement("DEL_MAIL_DETAIL", {cutoff.Text})},
                   error);
}

bool TFrmConfDelData::DeleteCalendar(const TDelCutoff &cutoff, QString &error)
{
    return runStep(QStringLiteral("予定表情報を削除しています。"),
                   {TSqlStatement("DEL_CALENDAR", {cutoff.Text}),
                    TSqlStatement("DEL_CAL_DETAIL", {cutoff.Text}),
                    TSqlStatement("DEL_CAL_YOTEI", {cutoff.Text})},
                   error);
}

bool TFrmConfDelData::DeleteJisseki(const TDelCutoff &cutoff, QString &error)
{
    return runStep(QStringLiteral("スタッフ別実績を削除しています。"),
                   {TSqlStatement("DEL_JISSEKI", {cutoff.Text})}, error);
}

bool TFrmConfDelData::DeleteKoyomi(const TDelCutoff &cutoff, QString &error)
{
    // Day rows carry yyyymmdd, the month markers yyyymm, both as numbers.
    return runStep(QStringLiteral("カレンダー設定を削除しています。"),
                   {TSqlStatement("DEL_KOYOMI_DAYS", {cutoff.Text.toInt()}),
                    TSqlStatement("DEL_KOYOMI_MONTHS", {cutoff.Month})},
                   error);
}

bool TFrmConfDelData::DeleteDaityo(const TDelCutoff &cutoff, QString &error)
{
    // The ledger is a book per pay year: the chosen year and those before it.
    return runStep(QStringLiteral("個別賃金台帳を削除しています。"),
                   {TSqlStatement("DEL_DAITYO", {QString::number(cutoff.Year)})}, error);
}

void TFrmConfDelData::DeleteDayFiles(const QString &folder, const TDelCutoff &cutoff)
{
    AddLog(QStringLiteral("計画データを削除しています。"), 1);
    // Never a folder left unset: an empty path would be the working folder.
    if (folder.isEmpty() || !QDir(folder).isAbsolute())
        return;
    // Hidden and system files are listed as well.
    const auto files = QDir(folder).entryInfoList({QStringLiteral("*.bin")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : files) {
        if (!Confdeldata::IsDayFileUpTo(fi.fileName(), cutoff.Text))
            continue;
        const QString path = fi.absoluteFilePath();
        // Write permission is added so that a read-only file can be removed; a link is left as it
        // is, as its permissions would be set on its target.
        if (!fi.isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        // A file that cannot be removed is logged, and the remaining files are still tried.
        if (!QFile::remove(path))
            AddLog(QDir::toNativeSeparators(path) + QStringLiteral("を削除できませんでした。"), 1);
    }
}

void TFrmConfDelData::ClearBranch(const QString &folder, int year)
{
    AddLog(QStringLiteral(
               "削除処理を開始します(削除に失敗した場合、これ以降の処理が取り消されます)。"),
           1);
    {
        TWaitCursor busy;
        try {
            // Each branch keeps its own pay periods, so its cut-off is its own.
            TMSystem system;
            QString error;
            TRecordSet rs(Database);
            if (!Confcomm::ReadSystem(rs, system, error)) {
                AddLog(error, 1);
                AddLog(QStringLiteral("削除に失敗しました。"), 1);
            } else {
                const TDelCutoff cutoff = Confdeldata::CutoffOf(year, system);
                // All seven steps share one transaction: the && chain stops at the first failure,
                // and everything is then rolled back.
                Database->BeginTrans();
                const bool ok = DeleteHoliday(cutoff, error) && DeleteGatsudo(cutoff, error) &&
                                DeleteMail(cutoff, error) && DeleteCalendar(cutoff, error) &&
                                DeleteJisseki(cutoff, error) && DeleteKoyomi(cutoff, error) &&
                                DeleteDaityo(cutoff, error);
                if (ok) {
                    AddLog(QStringLiteral("削除に成功しました。"), 1);
                    Database->CommitTrans();
                    // Day files go only after the commit, so a rolled-back run leaves them all in
                    // place; a failure among them does not undo the database's deletions.
                    DeleteDayFiles(folder, cutoff);
                } else {
                    AddLog(error, 1);
                    AddLog(QStringLiteral("削除に失敗しました。"), 1);
                    Database->RollbackTrans();
                    AddLog(QStringLiteral("削除処理を取り消しました。"), 1);
                }
            }
        } catch (const Exception &e) {
            AddLog(e.Message(), 1);
            // A transaction left open would hold the branch's database locked.
            if (Database->InTransaction()) {
                try {
                    Database->RollbackTrans();
                } catch (const Exception &rollback) {
                    AddLog(rollback.Message(), 1);
                }
            }
        }
    }
    AddLog(QStringLiteral("削除処理を終了しました。"), 1);
}

void TFrmConfDelData::BtnDeleteClick()
{
    repaint();
    ui->MemResult->clear();
    // A year of 0 means the choice carries no year, as when the list is empty.
    const int year = ui->ComboSelect->currentData(YearRole).toInt();
    if (GetSelectedDate().isNull() || year == 0)
        return;
    if (MKCommon->QueryMsg(ui->ComboSelect->currentText() + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("本当に削除しますか？"),
                           1) != Seams::IdYes) {
        MKCommon->InfoMsg(QStringLiteral("削除処理がキャンセルされました。"));
        return;
    }
    // The buttons and the list stay disabled for the whole run, so no second delete and no close
    // can start in the middle.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->BtnDelete, ui->BtnClose, ui->ComboSelect})
        w->setEnabled(false);
    AddLog(QStringLiteral("削除処理を開始します。"), 0);
    QStringList entries, names;
    // The list includes this installation's own data, so it is cleared along with every imported
    // branch.
    Branches::List(entries, names);
    for (int i = 0; i < names.size(); ++i) {
        AddLog(Sysutils::Format(QStringLiteral("%s の処理を開始します。"), {entries[i]}), 0);
        QString folder, error;
        // Each branch is opened as it would be from the menu: an imported one is unpacked into the
        // working folder.
        const auto opened = Branches::Open(
            this, names[i], QStringLiteral("[Kumora] 支店データを開いています"), folder, error);
        if (opened == Branches::OpenResult::Opened) {
            ClearBranch(folder, year);
            // A branch that cannot be packed back is reported, and the run goes on with the next
            // one.
            if (!Branches::Close(this, names[i], QString(), error))
                MKCommon->ErrorMsg(error);
        } else {
            // When Branches gives no detail, a fixed text is logged instead.
            AddLog(error.isEmpty() ? QStringLiteral("支店データを開けませんでした。") : error, 1);
        }
        AddLog(Sysutils::Format(QStringLiteral("%s の処理を終了しました。"), {entries[i]}), 0);
    }
    AddLog(QStringLiteral("削除処理を終了しました。"), 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->BtnDelete, ui->BtnClose, ui->ComboSelect})
        w->setEnabled(true);
}

void ShowClearOldData(QWidget *owner)
{
    // The dialog runs modally; exceptions from its creation or its run are shown instead of
    // passing on.
    try {
        TFrmConfDelData form(owner);
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}
