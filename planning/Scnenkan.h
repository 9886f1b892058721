// The annual labour-cost view: budget, planned and actual cost by month.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "foundation/Laborcost.h"

#include <functional>
#include <map>
#include <memory>

class QPainter;
class TConfigBuffer;
class TQelDataBuffer;
class TStringGrid;

namespace Ui {
class TFrmNenkan;
}

// The figures of the annual labour-cost view: budget, planned and actual cost
// per month, keyed by the day number of the month's first day (days since
// 30 December 1899), with their sums, maxima and averages and the scale of
// the graph's axis. The printed annual report reads the same figures.
class TNenkanCounter {
public:
    void Clear();
    // Store the amount under the month key; it counts in the series' sum and
    // maximum.
    void SetYosan(int key, double amount);
    void SetYotei(int key, double amount);
    void SetJisseki(int key, double amount);
    // The amount of the key; a key not present is entered with 0.
    double GetYosan(int key);
    double GetYotei(int key);
    double GetJisseki(int key);
    // The averages over the months of at least one yen, the overall maximum
    // (at least 10000) and the axis: a top of 5 or 10 times a power of ten
    // above the maximum, in ten steps.
    void CalcAverages();

    double MaxYosan = 0, MaxYotei = 0, MaxJisseki = 0;
    double AveYosan = 0, AveYotei = 0, AveJisseki = 0;
    double SumYosan = 0, SumYotei = 0, SumJisseki = 0;
    double MaxAll = 0;
    int ScaleTop = 0;
    int ScaleStep = 0;
    std::map<int, double> Yosan, Yotei, Jisseki;
};

// Made by Scnenkan::InitNenkanCounter at start-up and freed by
// Scnenkan::FreeNenkanCounter.
extern TNenkanCounter *NenkanCounter;

namespace Scnenkan {

void InitNenkanCounter();
void FreeNenkanCounter();

// The month key of the month's first day, and back.
int MonthKey(int year, int month);
QDate MonthKeyDate(int key);

// One month's figures as the view counts them.
struct TMonthFigures {
    double Yosan = 0;
    double Yotei = 0;
    double Jisseki = 0;
};

// Reads the months of a year on a month cache and schedule buffer of its own,
// so that the program's month, with its plan, its changed flag and its undo
// history, stays as it is. Days of staff no longer available are counted as
// the saved plan has them.
class TNenkanMonthReader {
public:
    TNenkanMonthReader();
    ~TNenkanMonthReader();
    TNenkanMonthReader(const TNenkanMonthReader &) = delete;
    TNenkanMonthReader &operator=(const TNenkanMonthReader &) = delete;

    // The month's budget and costs. False with the error text when the month
    // could not be read: the figures are then all 0. A day file that cannot
    // be read counts as a day without plan; the month is still read, and the
    // error text names the file. A month without staff or work types has its
    // budget and no costs, without an error.
    [[nodiscard]] bool Read(int year, int month, TMonthFigures &figures, QString &error);

private:
    std::unique_ptr<TConfigBuffer> m_cache;
    std::unique_ptr<TQelDataBuffer> m_plan;
    // The results rows of twelve pay periods from the first month read: the
    // year's months take their actual cost from one read.
    std::vector<Mkcommc::TJissekiCostRow> m_rows;
    QDate m_rowsFirst, m_rowsLast;
};

// The branch name the view shows beside its heading; the shell sets it to
// the branch list of the menu window (planning does not link the shell).
void SetBranchNameHook(std::function<QString()> hook);
// The branch name of that hook; empty while none is set.
QString BranchName();
// The printed annual report: owner form, the cells of the graph's heading row
// (the heading, then the twelve month keys as decimal text) and the branch
// name. Set by the reports; until then nothing prints.
using PrintNenkanGraphHook =
    std::function<void(QWidget *owner, const QStringList &heading, const QString &branch)>;
void SetPrintNenkanGraphHook(PrintNenkanGraphHook hook);

} // namespace Scnenkan

// The annual labour-cost view: a bar graph of budget, planned and actual cost
// per month and their averages, with the table of amounts below. The results
// area shows it as a tab and reaches its hidden buttons (SpbShow, SpbPrint,
// SbtnPrevYear, SbtnNextYear) by name.
class TFrmNenkan : public QWidget {
    Q_OBJECT
public:
    // setBusy is the host's busy switch (its toolbar off while the year is
    // computed); it may be empty.
    explicit TFrmNenkan(QWidget *owner = nullptr, std::function<void(bool)> setBusy = {});
    ~TFrmNenkan() override;

    Ui::TFrmNenkan *Form() const { return ui.get(); }

    // Reads a month's figures; the default reads on a month cache of its own.
    // Tests and timing runs put another in place.
    using MonthReader =
        std::function<bool(int year, int month, Scnenkan::TMonthFigures &, QString &error)>;
    void SetMonthReader(MonthReader reader) { m_reader = std::move(reader); }

    // Computes and shows the year of the loaded month. Exceptions pass to the
    // caller after the busy state, the cursor and the busy window are restored.
    void SpbShowClick();
    void SbtnPrevYearClick(QObject *sender);
    void SpbPrintClick();
    void FormResize();
    void MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        int state);
    void MSBottomDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                          const QRect &rect, int state);
    void MSMainClick(TStringGrid *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    // A click on a hidden button: the handler, with an escaped error shown.
    void runHandler(const std::function<void()> &handler);
    void fillCell(TStringGrid *grid, QPainter *painter, int col, int row, const QRect &rect,
                  int state, bool currentRowToo);
    void drawLegend(QPainter *painter, const QRect &rect);
    void drawBars(QPainter *painter, const QRect &rect, double yosan, double yotei, double jisseki);
    QString monthHeading(int col) const;

    std::unique_ptr<Ui::TFrmNenkan> ui;
    std::function<void(bool)> m_setBusy;
    MonthReader m_reader;
    bool m_syncing = false;
};
