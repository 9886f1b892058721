// The shop of the plan tests with a results buffer for the results entry.
#pragma once

// The shop of PlanTest in September 2005 (30 days, 1 September a Thursday),
// today fixed at 20 September. Staff 1 has eight hours of paid leave a day,
// staff 2 none, staff 4 "田中" is paid by the month.

#include "tests/planning/PlanFixture.h"

#include "platform/Clock.h"
#include "results/Prjissekim.h"

class EntryTest : public PlanTest {
protected:
    static constexpr int Monthly = 4;

    void SetUp() override
    {
        PlanTest::SetUp();
        addHito(Monthly, QStringLiteral("田中"), QStringLiteral("タナカ"));
        addRireki({.hitoNo = Monthly,
                   .ymd = QStringLiteral("20050101"),
                   .yukyuLen = 750,
                   .mySagyo = Regi,
                   .tsukibarai = 1});
        Clock::SetToday(today);
        loadSeptember();
    }
    void TearDown() override
    {
        Clock::SetToday(QDate());
        PlanTest::TearDown();
    }

    // The dates of the period with the day before and the day after.
    static QStringList periodDates()
    {
        QStringList dates;
        for (QDate d(2005, 8, 31); d <= QDate(2005, 10, 1); d = d.addDays(1))
            dates << d.toString(QStringLiteral("yyyyMMdd"));
        return dates;
    }
    void loadRows(THitoJissekiBuf &buf, int hitoNo)
    {
        QString error;
        ASSERT_TRUE(buf.Load(hitoNo, periodDates(), error)) << error.toStdString();
    }
    // Stores rows as the results entry would: set them in a loaded buffer and
    // save it.
    void storeRows(int hitoNo, const std::function<void(THitoJissekiBuf &)> &set)
    {
        THitoJissekiBuf buf;
        loadRows(buf, hitoNo);
        set(buf);
        QString error;
        ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    }
    static void worked(THitoJisseki &row, const char *start, const char *end)
    {
        row.SetKubun(1);
        row.SetStart(QString::fromLatin1(start));
        row.SetEnd(QString::fromLatin1(end));
    }

    const QDate today{2005, 9, 20};
};
