// Pay-slip screen: the month's payees and their slips.
#pragma once

#include "foundation/Confbuf.h"
#include "results/Kyuyocalc.h"
#include "results/Kyuyoclass.h"
#include "results/Kyuyostore.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPainter;
class TStringGrid;

namespace Ui {
class TFrmKyuyo;
}

// What the pay-slip screen reads of the month cache and the results rows,
// without a window.
namespace Sckyuyo {

// The staff version of a date of the cache's period; null outside the period
// and on the days before the member's first revision.
const THito *VersionOn(const TConfigBuffer &cache, int hitoNo, const QDate &date);

// The version that names a member in the list, or null when the member is
// not listed. Monthly: the first version of the period that is valid and paid
// monthly, so a member hired during the period is listed and paid. Daily: the
// version of the chosen day, when some day of the period has a valid version
// paid by the day.
const THito *ListVersion(const TConfigBuffer &cache, int hitoNo, bool monthly, const QDate &target);

// The member's pay rhythm, reading and employment type on each day, as the
// slip storage reads them.
Kyuyostore::TStaffOfDay StaffOfDay(const TConfigBuffer &cache, int hitoNo);

// The state columns of one list row, as stored: JFLAG, the last results
// date, JISSEKI_DATE, NEED_SAIKEISAN and JFLAG_DATE. All empty: no row.
struct TStaffState {
    QString Jflag;
    QString LastDate;
    QString JissekiDate;
    QString NeedSaikeisan;
    QString JflagDate;
};

// The states of every member (or of one) over the period (monthly) or on the
// day, read in one query: per member, the first and last rows on days of the
// pay rhythm shown. False with the error text when the table cannot be read.
[[nodiscard]] bool ReadStaffStates(const TConfigBuffer &cache, bool monthly, const QDate &target,
                                   std::map<int, TStaffState> &states, QString &error,
                                   int hitoNo = -1);

// The drawn text of a state column (3 to 6) from the texts the row holds in
// columns 1 and 3 to 6.
QString StateText(int col, const QStringList &cells, bool monthly);

// The period of the slips shown: the cache's pay period, or the day.
Kyuyostore::TSlipPeriod SlipPeriod(const TConfigBuffer &cache, bool monthly, const QDate &target);

} // namespace Sckyuyo

// Pay-slip screen, the second tab of the results area. The upper half lists
// the month's monthly payees or one day's daily payees with their results and
// slip states; the lower half shows the chosen member's slip, where the pay
// date, the deductions and other payments are typed before saving and
// committing. The area reaches its hidden buttons (SpbDaySelect, SpbPrint)
// by name.
class TFrmKyuyo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmKyuyo(QWidget *owner = nullptr);
    ~TFrmKyuyo() override;

    Ui::TFrmKyuyo *Form() const { return ui.get(); }

    // The busy switch of the host (its toolbar off while a slip is open); by
    // default the results area's.
    void SetBusyHook(std::function<void(bool)> hook) { m_setBusy = std::move(hook); }

    // The tab's refresh when it is shown: the list state over the loaded month.
    void FormShow();

    // ----- operations -----
    void BuildFieldSets();
    void FillStaffGrid();
    void BuildDateTable();
    void ShowDateButtons();
    // Every direct child of the panel on or off; off empties the inputs and
    // value labels marked with the tag 1.
    void EnableControls(QWidget *panel, bool enable);
    void ValuesToScreen(bool labelsOnly);
    void ScreenToValues();
    void SetModified(bool modified) { m_modified = modified; }
    QDate GetTargetDate() const;
    // "yyyymmdd" as a date; raises Exception when it is none.
    static QDate TextToDate(const QString &text);
    static QString ReplaceText(const QString &text, const QString &oldText, const QString &newText);

    bool CalculateSlip(const QString &key, int hitoNo);
    void AddDay(const Kyuyocalc::TResultDay &day, int hitoNo, Kyuyocalc::TSlipSums &sums) const;
    void CalcTotals();
    int TextToDay(const QString &yyyymmdd) const;
    bool LoadSavedSlip(const QString &key, int hitoNo);
    bool SaveSlip();
    bool SetCommitState(int hitoNo, int newJflag);

    // ----- handlers -----
    void RBMonthClick();
    void TabFuriChange(int tab);
    void MSStaffDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                         const QRect &rect, int state);
    void SpbSelectClick();
    void SbDatePrevClick();
    void SbDateNextClick();
    void SbDate00Click(QAbstractButton *button);
    void SpbDaySelectClick();
    void SpbPrintClick();
    void SpbCancelClick();
    void SpbSaveClick();
    void SpbRecalcClick();
    void SpbCommitClick();
    void SpbRollbackClick();
    void SIKYUBI_YEnter(QLineEdit *input);
    void SIKYUBI_YExit(QLineEdit *input);
    void SIKYUVALUE1Change(QLineEdit *input);
    void SIKYUNAME1Change(QLineEdit *input);

    // ----- state -----
    bool Modified() const { return m_modified; }
    bool Recalculated() const { return m_recalculated; }
    bool Monthly() const;
    bool SlipOpen() const;
    int Week() const { return m_week; }
    int Day() const { return m_day; }
    // The pay period by weeks, Monday first; invalid where a week has no date
    // of the period.
    const std::array<QDate, 49> &DateTable() const { return m_dates; }
    // The text a list cell shows.
    QString CellText(int col, int row) const;
    const TKyuyoClass &KeySet() const { return m_keys; }
    const TKyuyoClass &SlipSet() const { return m_slip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void connectInputs();
    void setBusy(bool busy);
    bool isNumeric(const QLineEdit *input) const;
    QLineEdit *input(const QString &name) const;
    void setInputColor(QLineEdit *input, int bgr);
    // Runs the exit clean-up of the input being edited and takes the focus
    // off the slip, so that typed text is final before it is read.
    void endEdit();
    // The pay date typed: false, with the message and the focus on the first
    // wrong field, when it names no calendar date.
    bool checkPayDate();
    // Ends the edit, reads the screen and saves; false when anything failed
    // (already shown).
    bool saveOpenSlip();
    // The era of the pay date in the caption and the year field.
    void showPayEra(const QDate &payDate);
    QDate shownPayDate() const;
    void refreshGridRow(int hitoNo);
    void disableDeductions();
    void showLeftOutDays(const Kyuyocalc::TSlipResult &result);
    int currentHitoNo() const;
    int currentJflag() const;
    Kyuyostore::TSlipPeriod period() const;
    QStringList storedSlipStaff() const;

    std::unique_ptr<Ui::TFrmKyuyo> ui;
    std::function<void(bool)> m_setBusy;
    TKyuyoClass m_keys;
    TKyuyoClass m_slip;
    std::optional<THito> m_version;
    Kyuyocalc::TSlipResult m_lastCalculation;
    bool m_updating = false;
    bool m_modified = false;
    bool m_recalculated = false;
    int m_week = 0;
    int m_day = 0;
    std::array<QDate, 49> m_dates{};
    int m_listed = 0;
    // The Gregorian year before year 1 of the era the pay date is shown in.
    int m_eraBase = 1988;
    // The pay date a recalculated daily slip keeps; invalid: the calculation's own.
    QDate m_keepPayDate;
    QLineEdit *m_editing = nullptr;
    QList<QLineEdit *> m_inputs;
    QList<QAbstractButton *> m_dayButtons;
};
