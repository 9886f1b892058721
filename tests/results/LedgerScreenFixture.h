// The test shop of the plan tests with a year of wage ledgers, for the ledger screens.
#pragma once

// September 2005 of the plan tests' shop (staff 1 山田, 2 佐藤, 3 鈴木), with
// ledger rows of pay year 2005: 山田 every month, 佐藤 deleted in the staff
// master (his rows carry the deletion stamp) with two months, and 鈴木
// with three months and no reading.

#include "foundation/Extgrids.h"
#include "results/Hitodaityo.h"
#include "results/Scdaityo.h"
#include "tests/planning/PlanFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class LedgerScreen : public PlanTest {
protected:
    static constexpr int Year = 2005;
    static inline const QString Deleted = QStringLiteral("20050801120000");
    // A month row's figures: base pay, commuting, health insurance.
    static constexpr qint64 Kihon = 200000;
    static constexpr qint64 Tsukin = 10000;
    static constexpr qint64 Kenko = 8000;
    static constexpr double Hours = 160.75;

    void SetUp() override
    {
        PlanTest::SetUp();
        Confcomm::DefaultColorSettings(ColorSettings);
        Hitodaityo::CreateHitoDaityoBuf();
    }
    void TearDown() override
    {
        Hitodaityo::FreeHitoDaityoBuf();
        PlanTest::TearDown();
    }

    // A pay month as the slips leave it.
    void addMonth(int hito, int year, int month, const QString &deleted = QStringLiteral("-"),
                  const QString &name = QString(), const QString &reading = QString())
    {
        THitoDaityo row;
        row.HITO_NO = hito;
        row.YYYYMM = QString::asprintf("%4.4d%2.2d", year, month);
        row.DELETEHITODATE = deleted;
        row.Hours[0] = Hours;
        set(row, "SIKYU_KIHON", Kihon);
        set(row, "SIKYU_TEATEVALUE0", Tsukin);
        set(row, "KAZEISIKYU", Kihon);
        set(row, "HIKAZEISIKYU", Tsukin);
        set(row, "SIKYUGOKEI", Kihon + Tsukin);
        set(row, "KOJO_KENKOHOKEN", Kenko);
        set(row, "HOKENGOKEI", Kenko);
        set(row, "KAZEITAISYO", Kihon - Kenko);
        set(row, "KOJOGOKEI", Kenko);
        set(row, "SASIHIKISIKYU", Kihon + Tsukin - Kenko);
        setName(row, "SIMEI", name);
        setName(row, "FURIGANA", reading);
        setName(row, "KANRI_NO", QStringLiteral("K%1").arg(hito));
        setName(row, "SIKYU_TEATENAME1", QStringLiteral("皆勤手当"));
        setName(row, "KOYOKEITAI", QStringLiteral("パート"));
        TSqlStatements list;
        HitoDaityoBuf->AddInsertSql(row, list);
        QString error;
        ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    }
    void addShop()
    {
        for (int m = 1; m <= 12; ++m)
            addMonth(1, Year, m, QStringLiteral("-"), QStringLiteral("山田"),
                     QStringLiteral("やまだ"));
        for (int m : {4, 5})
            addMonth(2, Year, m, Deleted, QStringLiteral("佐藤"), QStringLiteral("さとう"));
        for (int m : {1, 2, 9})
            addMonth(3, Year, m, QStringLiteral("-"), QStringLiteral("鈴木"));
    }
    static void set(THitoDaityo &row, const char *column, qint64 value)
    {
        for (int i = 0; i < THitoDaityo::AmountCount; ++i)
            if (qstrcmp(THitoDaityo::AmountColumns[size_t(i)], column) == 0)
                row.Amounts[size_t(i)] = value;
    }
    static void setName(THitoDaityo &row, const char *column, const QString &value)
    {
        for (int i = 0; i < THitoDaityo::NameCount; ++i)
            if (qstrcmp(THitoDaityo::NameColumns[size_t(i)], column) == 0)
                row.Names[size_t(i)] = value;
    }

    // The screen of the loaded month, shown as the results area shows it.
    std::unique_ptr<TFrmDaityo> openScreen()
    {
        auto form = std::make_unique<TFrmDaityo>();
        form->resize(1300, 900);
        form->show();
        form->FormShow();
        return form;
    }
    static TMoreStringGrid *grid(TFrmDaityo &form, const char *name)
    {
        return form.findChild<TMoreStringGrid *>(QString::fromLatin1(name));
    }
    static QToolButton *button(TFrmDaityo &form, const char *name)
    {
        return form.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // Types a figure into a cell of the main grid as a user does: the cell
    // chosen, its editor opened, the text typed, the editor closed.
    static void type(TFrmDaityo &form, int col, int row, const QString &text)
    {
        TMoreStringGrid *g = grid(form, "GridMain");
        g->FocusCell(col, row);
        g->ShowEditor();
        ASSERT_TRUE(g->EditorMode()) << col << "," << row;
        QLineEdit *editor = g->InplaceEditor();
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        g->HideEditor();
    }
    // The stored rows of a member: YYYYMM -> SIKYU_KIHON.
    QMap<QString, qint64> stored(int hito, const QString &deleted = QStringLiteral("-"))
    {
        QMap<QString, qint64> rows;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMM, SIKYU_KIHON FROM M_HITO_DAITYO "
                                           "WHERE HITO_NO = ? AND DELETEHITODATE = ?"),
                            {hito, deleted}, error))
            << error.toStdString();
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext())
            rows[rs.Value(0).toString()] = rs.Value(1).toLongLong();
        return rows;
    }
    // Every row of the ledger table as text, to see that nothing changed.
    QStringList dumpLedger()
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM M_HITO_DAITYO ORDER BY HITO_NO, "
                                           "DELETEHITODATE, YYYYMM"),
                            error));
        QStringList rows;
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.FieldCount(); ++c)
                cells << rs.Value(c).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The name shown for the current member.
    static QString shownName(TFrmDaityo &form)
    {
        return form.findChild<QLabel *>(QStringLiteral("LblSimei"))->text();
    }
};
