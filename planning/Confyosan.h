// The monthly labour-cost budgets: their edit buffer and screen.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Masters.h"
#include "foundation/Sharedstate.h"

class QPainter;
class TStringGrid;

namespace Ui {
class TconfyosanForm;
}

// The labour-cost budget of one business month as the budget screen edits it.
struct TGatsudoEntry {
    int YYYYMM = 0;
    int Yosan = 0;    // current budget
    int OldYosan = 0; // as read from W_GATSUDO; -1 when the month has no row yet
};

// The edit buffer of the monthly budgets: every month of every year as read
// from W_GATSUDO, with the changes made since, shown one year at a time.
// Changes of several years are written together by one save.
class TConfigGatsudoBuffer {
public:
    TConfigGatsudoBuffer() = default;
    // Closes the buffer when it is still open.
    ~TConfigGatsudoBuffer();
    TConfigGatsudoBuffer(const TConfigGatsudoBuffer &) = delete;
    TConfigGatsudoBuffer &operator=(const TConfigGatsudoBuffer &) = delete;

    void Open(int year);
    void Close();
    void Clear();
    // Reads every month of every year; false with the error text (the buffer
    // then empty and not loaded).
    [[nodiscard]] bool Load(QString &error);
    // The entry of month 1-12 of the shown year; {month, 0, -1} for a month
    // without one.
    TGatsudoEntry GetYosan(int month) const;
    // Sets the budget of the month (year x 100 + month), adding its entry at
    // the end when it has none.
    void SetYosan(int yyyymm, int yosan);
    // Inserts the months without a row and updates the changed ones, all in
    // one transaction. The entries keep their values either way.
    [[nodiscard]] bool Save(QString &error);
    // Every budget back to the one read; a month without a row back to 0.
    void Revert();
    // Moves the shown year by the step, kept within 1900-2899.
    void ChangeYear(int step);

    bool IsOpen() const { return m_open; }
    // True after a successful Load until the next Clear.
    bool IsLoaded() const { return m_loaded; }
    int Year() const { return m_year; }
    const std::vector<TGatsudoEntry> &Entries() const { return m_entries; }

private:
    bool m_open = false;
    bool m_loaded = false;
    std::unique_ptr<TRecordSet> m_recordSet;
    std::unique_ptr<TSqlStatements> m_statements;
    std::vector<TGatsudoEntry> m_entries;
    TMasters<int> m_index; // month number -> position in m_entries
    int m_year = 1900;
};

// Made by Confyosan::InitConfigGatsudoBuffer at start-up and freed by
// Confyosan::FreeConfigGatsudoBuffer.
extern TConfigGatsudoBuffer *ConfigGatsudoBuffer;

namespace Confyosan {

void InitConfigGatsudoBuffer();
void FreeConfigGatsudoBuffer();

// A money or axis format such as "¥%.0n" or "%.1n" filled with the amount:
// thousands separators, the given number of decimals.
QString FormatN(const QString &format, double value);
// The pay period of the business month as the budget screen shows it:
// "yyyy/M/d～yyyy/M/d" for the closing day and month base of the settings.
QString PeriodText(int year, int month, int closingDay, int monthBase,
                   const QString &joinFormat = QStringLiteral("%s～%s"),
                   const QString &dateFormat = QStringLiteral("y/m/d"));

} // namespace Confyosan

// The budget screen: the twelve months of one year with their pay periods
// and budgets.
class TconfyosanForm : public QDialog {
    Q_OBJECT
public:
    explicit TconfyosanForm(QWidget *owner = nullptr);
    ~TconfyosanForm() override;

    Ui::TconfyosanForm *Form() const { return ui.get(); }

    void GridYosanDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                           const QRect &rect, int state);
    void GridYosanGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridYosanSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridYosanKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void SpbPrevClick(QObject *sender);
    void BtnSaveYosanClick();
    void BtnBackYosanClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // Saves; true when the save (not the reload after it) succeeded.
    bool saveYosan();
    void setYearCaption();
    void setButtons(bool enabled);
    void applyLoadedState();

    std::unique_ptr<Ui::TconfyosanForm> ui;
    TMSystem m_system;
    TGridEditTracker m_tracker;
    bool m_shown = false;
};

// Opens the budget screen modally over the owner and frees it; errors pass to
// the caller. The settings list's row "予算設定" calls it.
void ShowConfYosan(QWidget *owner);
