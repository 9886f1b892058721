// The calendar window's data: closed days, mail days and each day's weather, comment and diary.
#pragma once

#include <QString>

#include <QString>

#include <map>

// One day of the calendar window's month: a closed day of the shop, and
// whether mail went out to staff that day.
struct TCalendarDataInfo {
    bool Holiday = false;
    bool MailSent = false;
};

// The closed days and mail days of one month, by date text "yyyymmdd".
class TCalendarData {
public:
    // Reloads the month of the date. A failing query is shown to the user;
    // what was read before it stays.
    void Load(const QString &date);
    bool IsMailSent(const QString &date) const;

private:
    std::map<QString, TCalendarDataInfo> m_days;
};

// One numbered diary line of a calendar day.
struct TCalendarInfoDetail {
    int SEQ_NO = 0;
    QString DCOMMENT;
    QString YMDHNS; // time stamp yyyymmddhhnnss
};

// One day's calendar entry: closed-day value, weather of morning, midday and
// evening, a comment and the diary lines by row number. Every setter marks the
// entry modified; the calendar window saves modified entries and clears the mark.
class TCalendarInfo {
public:
    bool Modified = false;

    int GetHoliday() const { return m_holiday; }
    void SetHoliday(int value);
    int GetTenkiAsa() const { return m_tenkiAsa; }
    void SetTenkiAsa(int value);
    int GetTenkiHiru() const { return m_tenkiHiru; }
    void SetTenkiHiru(int value);
    int GetTenkiYoru() const { return m_tenkiYoru; }
    void SetTenkiYoru(int value);
    const QString &GetComment() const { return m_comment; }
    void SetComment(const QString &value);
    const QString &GetDate() const { return m_date; }
    void SetDate(const QString &value);

    // Empty diary lines 0 .. n - 1; a line that exists already keeps its text.
    void InitDetails(int n);
    // Fills an existing line; a row that has no line changes nothing.
    void SetDetail(int row, const QString &dcomment, const QString &ymdhns);
    // The line's texts, or two empty texts for a row without a line.
    void GetDetail(int row, QString &dcomment, QString &ymdhns) const;
    int GetDetailCount() const { return int(m_details.size()); }

private:
    std::map<int, TCalendarInfoDetail> m_details;
    int m_holiday = 0;
    int m_tenkiAsa = 0;
    int m_tenkiHiru = 0;
    int m_tenkiYoru = 0;
    QString m_date;
    QString m_comment;
};
