/*
 * Keeps the calendar day colours in a TKoyomi cache and in the database. LoadMonth first seeds the
 * shown month and its two neighbours through InitMonth when their marker row is missing, then
 * fills the cache with the stored day rows of all three months. SetColorNo cycles one date's
 * colour in the table and changes the cache only after that transaction succeeds. KeepMonth and
 * RestoreMonth remember a month and reload it later. Open must come first, since it takes the
 * display colours.
 */
#include "foundation/Confkoyomi.h"

#include "foundation/Confcomm.h"
#include "foundation/Datamsg.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"
#include "resources/Resourcelibs.h"

#include <QDate>

TKoyomi *Koyomi = nullptr;

namespace {

QString monthText(int year, int month)
{
    // Gives six digits, for example year 2024 and month 5 become "202405".
    return QString::asprintf("%4.4d%2.2d", year, month);
}


void showInfo(const QString &text)
{
    // With no DataMessages object the message is dropped.
    if (DataMessages)
        DataMessages->InfoMsg(text);
}

} // namespace

TKoyomi::~TKoyomi()
{
    Close();
}

void TKoyomi::Open()
{
    if (m_open)
        return;
    m_open = true;
    Clear();
    m_statements.clear();
    m_colors = {ColorSettings.DayColor0, ColorSettings.DayColor1, ColorSettings.DayColor2};
}

void TKoyomi::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_statements.clear();
    Clear();
}

bool TKoyomi::InitMonth(const QString &yyyymm, QString &error)
{
    try {
        TRecordSet rs(Database);
        // The month marker row carries the month yyyymm as its number.
        const int marker = yyyymm.toInt();
        if (!rs.Open(TSqlStatement("QM_SEL_KOYOMI_CHECK", {marker, marker, marker}), error))
            return false;
        // A marker row means the month was seeded before, so nothing is written.
        if (rs.NotXOF())
            return true;
        rs.Close();

        // The list is rebuilt on every call, so statements from an earlier month never run again.
        m_statements.clear();
        const int year = yyyymm.left(4).toInt();
        const int month = yyyymm.mid(4, 2).toInt();
        const QDate first(year, month, 1);
        if (!first.isValid())
            throw Exception(QStringLiteral("月が正しくありません (%1)。").arg(yyyymm));
        // The holiday library counts days as the platform's date values do.
        const QDate dayZero(1899, 12, 30);
        for (QDate d = first; d < first.addMonths(1); d = d.addDays(1)) {
            const int color = kqshol_DayColor(std::int32_t(dayZero.daysTo(d)));
            // Only coloured days get a row; a date without a row reads as colour 0.
            if (color != 0)
                m_statements.append(TSqlStatement(
                    "QM_INS_KOYOMI", {d.toString(QStringLiteral("yyyyMMdd")).toInt(), color}));
        }
        // The marker goes in the same transaction as the days, so a failed seed leaves no marker
        // and is retried on the next load.
        m_statements.append(TSqlStatement("QM_INS_KOYOMI_CHECK", {marker}));
        return Fjutil::ExecuteSQLListTrans(m_statements, error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

void TKoyomi::LoadMonth(quint16 year, quint16 month)
{
    if (month < 1 || month > 12)
        return;
    Clear();
    m_year = year;
    m_month = month;
    // Until KeepMonth is called, the first month loaded is the one RestoreMonth returns to.
    if (m_keptMonth == 0) {
        m_keptYear = year;
        m_keptMonth = month;
    }
    const QDate here(year, month, 1);
    const QDate before = here.addMonths(-1);
    const QDate after = here.addMonths(1);
    const QString beforeText = monthText(before.year(), before.month());
    const QString afterText = monthText(after.year(), after.month());

    TDataWait wait;
    QString error;
    for (const QString &m : {monthText(year, month), beforeText, afterText}) {
        // One failed seed stops the load and leaves the cache cleared.
        if (!InitMonth(m, error)) {
            showInfo(error);
            return;
        }
    }
    try {
        TRecordSet rs(Database);
        // Day rows of the month before through the month after: yyyymm00 < day < yyyymm99.
        if (!rs.Open(TSqlStatement("QM_SEL_KOYOMI",
                                   {beforeText.toInt() * 100, afterText.toInt() * 100 + 99}),
                     error)) {
            showInfo(error);
            return;
        }
        for (; rs.NotXOF(); rs.MoveNext())
            Add(rs.NVLAsInt(QStringLiteral("YYYYMMDD"), 0),
                rs.NVLAsInt(QStringLiteral("COLORNO"), 0));
    } catch (const Exception &e) {
        showInfo(e.Message());
    }
}

void TKoyomi::KeepMonth()
{
    m_keptYear = m_year;
    m_keptMonth = m_month;
}

void TKoyomi::RestoreMonth()
{
    // A reload happens only when the kept month differs from the loaded one.
    if (m_keptYear != m_year || m_keptMonth != m_month)
        LoadMonth(m_keptYear, m_keptMonth);
}

int TKoyomi::GetColorNo(const QString &yyyymmdd) const
{
    int number = 0;
    if (!Get(yyyymmdd.toInt(), number))
        return 0;
    // The holiday library never returns a negative number; keep a stray
    // negative row from indexing outside the three colours.
    return ((number % 3) + 3) % 3;
}

int TKoyomi::GetColor(const QString &yyyymmdd) const
{
    return m_colors[GetColorNo(yyyymmdd)];
}

void TKoyomi::SetColorNo(const QString &yyyymmdd)
{
    // The date reaches the statements as the number it is read as, so no
    // other text can.
    const int key = yyyymmdd.toInt();
    // Colours cycle 0, 1, 2, 0; a result of 0 only deletes the row.
    const int next = (GetColorNo(yyyymmdd) + 1) % 3;
    // The old row is always deleted first, so the insert never meets an existing row for the date.
    TSqlStatements statements{TSqlStatement("QM_DEL_KOYOMI", {key})};
    if (next != 0)
        statements << TSqlStatement("QM_INS_KOYOMI", {key, next});
    QString error;
    if (!Fjutil::ExecuteSQLListTrans(statements, error)) {
        showInfo(error);
        return;
    }
    if (next == 0)
        Delete(key);
    else
        Add(key, next);
}

namespace Confkoyomi {

void InitKoyomi()
{
    // A second call keeps the existing cache.
    if (!Koyomi)
        Koyomi = new TKoyomi;
}

void FreeKoyomi()
{
    delete Koyomi;
    Koyomi = nullptr;
}

} // namespace Confkoyomi
