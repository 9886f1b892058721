// The pay-slip screen over a fixture month of five staff members.
#pragma once

#include "results/Sckyuyo.h"

#include "ui_Sckyuyo.h"

#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "platform/Clock.h"
#include "results/Prjissekim.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <ostream>

// Lets failed assertions on QString values print them as quoted UTF-8 text rather than as raw
// object bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// March 2025 (1st to 31st, paid on 29 April) in a shop of five:
//   1 山田 ヤマダ  monthly all month; income tax not deducted
//   2 佐藤 サトウ  daily all month
//   3 鈴木 スズキ  monthly, hired on the 10th
//   4 田中 タナカ  monthly until the 15th, no longer available from the 16th
//   5 伊藤 イトウ  monthly, no results
// Results: 1 works the 3rd and 4th, 2 the 5th, 3 the 12th, 4 the 3rd and 20th.
class SlipScreen : public MonthCache {
protected:
    void SetUp() override
    {
        MonthCache::SetUp();
        // Each message's text is recorded in order; a question takes the next queued entry from
        // answers, or Yes when the queue is empty, and any other message gets OK.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            if (m.kind == Seams::MessageKind::Query || m.kind == Seams::MessageKind::QueryEx)
                return answers.isEmpty() ? int(Seams::IdYes) : answers.takeFirst();
            return int(Seams::IdOk);
        });
        // Pins today to 19 March 2025, inside the month loaded below.
        Clock::SetToday(QDate(2025, 3, 19));
        Confcomm::DefaultColorSettings(ColorSettings);
        setSystem(10001, 31);
        setSystem(10010, 0);
        // Transfer, health, pension, employment and residence tax; no income tax.
        const QString deductions = QStringLiteral("1,,,,0,みどり銀行,本店,1,123,,,1,1,1,0,1,0");
        addHito(1, QStringLiteral("山田"), QStringLiteral("ヤマダ"), deductions);
        addHito(2, QStringLiteral("佐藤"), QStringLiteral("サトウ"));
        addHito(3, QStringLiteral("鈴木"), QStringLiteral("スズキ"));
        addHito(4, QStringLiteral("田中"), QStringLiteral("タナカ"));
        addHito(5, QStringLiteral("伊藤"), QStringLiteral("イトウ"));
        // SQL concatenation gives each member a KANRI_NO made from 'A-0' and their number, so
        // member 3 gets 'A-03'.
        exec(QStringLiteral("UPDATE M_HITO SET KANRI_NO = 'A-0' || HITO_NO"));
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20240101"), .tsukibarai = 1});
        addRireki({.hitoNo = 2, .ymd = QStringLiteral("20240101"), .tsukibarai = 0});
        addRireki({.hitoNo = 3, .ymd = QStringLiteral("20250310"), .tsukibarai = 1});
        addRireki({.hitoNo = 4, .ymd = QStringLiteral("20240101"), .tsukibarai = 1});
        addRireki({.hitoNo = 4, .ymd = QStringLiteral("20250315"), .valid = 0, .tsukibarai = 1});
        addRireki({.hitoNo = 5, .ymd = QStringLiteral("20240101"), .tsukibarai = 1});
        addResults(1, {3, 4});
        addResults(2, {5});
        addResults(3, {12});
        addResults(4, {3, 20});
        // Loads only after all members, histories and results are written, so the month sees them;
        // the checks confirm the period spans the whole of March.
        load(2025, 3);
        ASSERT_EQ(ConfigBuffer->PeriodStart, QDate(2025, 3, 1));
        ASSERT_EQ(ConfigBuffer->PeriodEnd, QDate(2025, 3, 31));
        form = std::make_unique<TFrmKyuyo>();
        // busyCalls gets each busy flag the form reports, in the order it reports them.
        form->SetBusyHook([this](bool busy) { busyCalls << busy; });
        ui = form->Form();
        form->resize(1000, 720);
        form->show();
        form->activateWindow();
        // A failed ASSERT returns from SetUp at once, so FormShow runs only on an active window,
        // and a timeout leaves the later steps undone.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->FormShow();
    }
    void TearDown() override
    {
        // Destroys the form before the clock is cleared and the month cache is torn down, the
        // reverse of the order SetUp built them.
        form.reset();
        Clock::SetToday(QDate());
        MonthCache::TearDown();
    }

    // Worked 9:00-17:00 on the given days of March.
    void addResults(int hitoNo, std::initializer_list<int> days)
    {
        // Each day becomes a yyyyMMdd key, so {3, 4} gives "20250303" and "20250304".
        QStringList dates;
        for (int d : days)
            dates << QDate(2025, 3, d).toString(QStringLiteral("yyyyMMdd"));
        THitoJissekiBuf buf;
        QString error;
        // On a failed load the ASSERT ends this helper with the loader's error text, and nothing
        // is saved.
        ASSERT_TRUE(buf.Load(hitoNo, dates, error)) << error.toStdString();
        for (int i = 0; i < buf.Count(); ++i) {
            THitoJisseki *row = buf.GetItem(i);
            row->SetKubun(1);
            row->SetJikyuType(0);
            row->SetStart(QStringLiteral("0900"));
            row->SetEnd(QStringLiteral("1700"));
        }
        ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    }

    // Each listed row as "staff number|drawn cells 1-6".
    QStringList listed()
    {
        QStringList rows;
        // Row 0 is skipped, so the scan starts at 1; rows whose drawn first cell is empty are left
        // out. The number comes from the stored cell, the rest from the drawn text, and sorting
        // makes the result independent of grid order.
        for (int r = 1; r < ui->MSStaff->RowCount(); ++r) {
            if (form->CellText(0, r).isEmpty())
                continue;
            QStringList cells{ui->MSStaff->Cells(0, r)};
            for (int c = 1; c < 7; ++c)
                cells << form->CellText(c, r);
            rows << cells.join(u'|');
        }
        rows.sort();
        return rows;
    }

    void selectStaff(int hitoNo)
    {
        // Matches on the stored first cell read as an integer. If no row matches, FAIL records a
        // fatal failure and returns.
        for (int r = 1; r < ui->MSStaff->RowCount(); ++r)
            if (ui->MSStaff->Cells(0, r).toInt() == hitoNo) {
                ui->MSStaff->FocusCell(0, r);
                return;
            }
        FAIL() << "staff " << hitoNo << " not listed";
    }
    void open(int hitoNo)
    {
        selectStaff(hitoNo);
        // Opening means selecting the member's row and then pressing the select button.
        ui->SpbSelect->click();
    }
    QLineEdit *edit(const char *name)
    {
        // Returns null when no line edit has this object name.
        return form->findChild<QLineEdit *>(QLatin1StringView(name));
    }
    QString label(const char *name)
    {
        // The lookup result is dereferenced directly, so the named label must exist.
        return form->findChild<QLabel *>(QLatin1StringView(name))->text();
    }
    // Reads the named entry from the slip's field set; the entry must exist.
    QString field(const char *name) { return form->SlipSet().Find(QLatin1StringView(name))->Value; }

    // Per day of member's rows: "JFLAG TSUKIBARAI NEED_SAIKEISAN KOJO_JUMINZEI SIKYUBI_Y".
    QStringList rows(int hitoNo)
    {
        QStringList out;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMMDD, JFLAG, TSUKIBARAI, NEED_SAIKEISAN, "
                                           "KOJO_JUMINZEI, SIKYUBI_Y FROM M_HITO_JISSEKI WHERE "
                                           "HITO_NO = ? ORDER BY YYYYMMDD"),
                            {hitoNo}, error));
        // The IsOpen check makes a failed query give an empty list after the EXPECT records the
        // failure. Each line starts with the date, then the five listed columns.
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << rs.Value(c).toString();
            out << cells.join(u' ');
        }
        return out;
    }
    qint64 ledgerJuminzei(int hitoNo)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT KOJO_JUMINZEI FROM M_HITO_DAITYO WHERE "
                                           "HITO_NO = ? AND YYYYMM = '202504'"),
                            {hitoNo}, error));
        // -1 means the member has no April 2025 ledger row, so that case differs from a stored
        // zero.
        return rs.IsEOF() ? -1 : rs.Value(0).toLongLong();
    }
    // Wraps the change in the form's enter and exit handlers, as a user editing the field would.
    // Delete after selectAll clears the old text first.
    void typeInto(const char *name, const QString &text)
    {
        QLineEdit *e = edit(name);
        form->SIKYUBI_YEnter(e);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        form->SIKYUBI_YExit(e);
    }

    // Owned by the fixture and reset first in TearDown.
    std::unique_ptr<TFrmKyuyo> form;
    // Points into form's generated UI and is not owned.
    Ui::TFrmKyuyo *ui = nullptr;
    QList<bool> busyCalls;
    // Queued answers to questions, used front first.
    QList<int> answers;
    // Day number of the pinned date.
    const int today = Clock::DayNumber(QDate(2025, 3, 19));
};
