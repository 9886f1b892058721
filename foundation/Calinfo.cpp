/*
 * Loads one month's closed days and mail days from two queries into a map keyed by date, and holds
 * one day's editable entry whose setters all raise Modified. Load runs the holiday query first and
 * the mail query second, both on one record set. Errors are shown through DataMessages when it
 * exists. Diary lines are keyed by row, so InitDetails must create a row before SetDetail can fill
 * it.
 */
#include "foundation/Calinfo.h"

#include "foundation/Datamsg.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"

namespace {

void showCalendarError(const QString &text)
{
    if (DataMessages)
        DataMessages->ErrorMsg(text);
}

} // namespace

void TCalendarData::Load(const QString &date)
{
    // Cleared before the queries, so an earlier month's days never mix with this month's, even
    // when both queries fail.
    m_days.clear();
    try {
        TRecordSet rs(Database);
        // The first six characters of a yyyymmdd text are the year and month; they are followed by
        // the LIKE_WORD text from Dbunit.
        const QString month = date.left(6) + Dbunit::SqlText(QStringLiteral("LIKE_WORD"));
        // The lambda reuses the one record set; on failure it shows the error and returns false,
        // so the loop for that query is skipped.
        const auto open = [&](const char *name) {
            QString error;
            if (!rs.Open(TSqlStatement(name, {month}), error)) {
                showCalendarError(error);
                return false;
            }
            return true;
        };
        if (open("CAL_SEL_HLD")) {
            // The first row of a date wins.
            for (; rs.NotXOF(); rs.MoveNext())
                m_days.try_emplace(
                    rs.NVLValue(QStringLiteral("YYYYMMDD")),
                    TCalendarDataInfo{rs.NVLValue(QStringLiteral("HOLIDAY")) == u"1", false});
            rs.Close();
        }
        // operator[] creates a day with Holiday false when the holiday query had no row for that
        // date; otherwise it sets only MailSent on the existing day.
        if (open("CAL_SEL_MIL")) {
            for (; rs.NotXOF(); rs.MoveNext())
                m_days[rs.NVLValue(QStringLiteral("SOSHIN_DATE"))].MailSent = true;
            rs.Close();
        }
    } catch (const Exception &e) {
        // An exception ends the load, but the days inserted before it stay.
        showCalendarError(e.Message());
    }
}

bool TCalendarData::IsMailSent(const QString &date) const
{
    const auto it = m_days.find(date);
    // A date missing from the map counts as no mail sent.
    return it != m_days.end() && it->second.MailSent;
}

void TCalendarInfo::SetHoliday(int value)
{
    m_holiday = value;
    Modified = true;
}

void TCalendarInfo::SetTenkiAsa(int value)
{
    m_tenkiAsa = value;
    Modified = true;
}

void TCalendarInfo::SetTenkiHiru(int value)
{
    m_tenkiHiru = value;
    Modified = true;
}

void TCalendarInfo::SetTenkiYoru(int value)
{
    m_tenkiYoru = value;
    Modified = true;
}

void TCalendarInfo::SetComment(const QString &value)
{
    m_comment = value;
    Modified = true;
}

void TCalendarInfo::SetDate(const QString &value)
{
    m_date = value;
    Modified = true;
}

void TCalendarInfo::InitDetails(int n)
{
    // With rows 0 to 2 present, InitDetails(5) adds only rows 3 and 4; rows at n or above are
    // never removed.
    for (int i = 0; i < n; ++i)
        m_details.try_emplace(i);
    Modified = true;
}

void TCalendarInfo::SetDetail(int row, const QString &dcomment, const QString &ymdhns)
{
    const auto it = m_details.find(row);
    if (it != m_details.end()) {
        // SEQ_NO is taken from the map key, so a filled line's number matches its row.
        it->second.SEQ_NO = row;
        it->second.DCOMMENT = dcomment;
        it->second.YMDHNS = ymdhns;
    }
    // Modified is raised even when the row is missing and nothing changed.
    Modified = true;
}

void TCalendarInfo::GetDetail(int row, QString &dcomment, QString &ymdhns) const
{
    const auto it = m_details.find(row);
    dcomment = it != m_details.end() ? it->second.DCOMMENT : QString();
    ymdhns = it != m_details.end() ? it->second.YMDHNS : QString();
}
