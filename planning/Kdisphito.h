// The staff information view: one staff member as stored on a day of the month.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Confhitobuf.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QWidget;
class TRecordSet;

namespace Ui {
class TKDispHitoForm;
}

// The stored data of one staff member as it applies on a day of the loaded
// month, opened from the plan views: personal data, the weekly pattern, the
// wages and allowances. Only the remark can be changed here.
class TKDispHitoForm : public QDialog {
    Q_OBJECT
public:
    explicit TKDispHitoForm(QWidget *owner = nullptr);
    ~TKDispHitoForm() override;

    Ui::TKDispHitoForm *Form() const { return ui.get(); }

    void SetHito(int hitoNo, int day);
    int HitoNo() const { return m_hitoNo; }
    const TMHito &Hito() const { return m_hito; }

    // The allowance names of the basic settings.
    void LoadSystem();
    // Reads the staff row of the revision valid on the day into the record.
    // False with the error text when the member has no version that day or
    // the row cannot be read; the record is then left as it was.
    [[nodiscard]] bool LoadHito(QString &error);
    // Fills every label from the record and the day.
    void ShowHito();
    // Stores the remark shown in memBiko; on success the record holds it.
    [[nodiscard]] bool SaveBiko(QString &error);

    void btnExecClick();
    void btnRollbackClick();
    // Asks about an unsaved remark; false keeps the view open.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void reject() override;

private:
    void FormCreate();
    void memBikoExit();
    void setButtons(bool enabled);

    std::unique_ptr<Ui::TKDispHitoForm> ui;
    std::unique_ptr<TRecordSet> m_rs;
    int m_hitoNo = -1;
    int m_day = 1;
    TMHito m_hito;
    TMSystem m_system;
    bool m_showing = false; // the labels are being filled, not edited
    std::array<QLineEdit *, 7> m_shiftEdits{};
    std::array<QLabel *, 6> m_bandLabels{};
    std::array<std::array<QLineEdit *, 6>, 3> m_rateEdits{};
    std::array<QLabel *, 5> m_teateNames{};
    std::array<QWidget *, 5> m_teateValues{}; // the commuting allowance is an edit
    std::array<QWidget *, 5> m_teatePanels{};
};

// Shows the staff member's version valid on the day (1 to the period's
// length) of the loaded month; nothing happens when there is none or the
// member cannot be planned that day. The palette is hidden meanwhile.
void ShowStaffInfo(QWidget *owner, int hitoNo, int day);

namespace Kdisphito {

// One of the six hourly-wage bands as the view shows it.
struct TWageBand {
    QString Title;  // "時給1 (0:00～9:00)", or "時給4" past the band reaching 24:00
    bool ShowRates; // false: the band's three rates stay empty
};

// The bands from their start times: the first band whose end is 24:00 closes
// the day, and the bands after it show only their number.
std::array<TWageBand, 6> WageBands(const std::array<int, 6> &jikyuTime);

// The working minutes of the week from each weekday's own working time,
// rests excluded.
int WeekWorkMinutes(const std::array<TKinmuTime, 7> &userTime);

// How the plan views hide the floating palette while the view is open and
// bring it back afterwards; set by the unit that owns the palette. Empty
// (the default): nothing is hidden.
void SetPaletteHooks(std::function<void()> hide, std::function<void()> restore);

} // namespace Kdisphito
