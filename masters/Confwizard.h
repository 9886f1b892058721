// The settings list: the rows that open each setting screen.
#pragma once

#include "platform/StringGrid.h"

#include <QDialog>
#include <QMap>

#include <memory>

class QPainter;
namespace Ui {
class TconfwizardForm;
}

namespace Confwizard {

inline constexpr int SettingCount = 7;
// The last row, the work types, whose category caption the user may rename.
inline constexpr int SagyoRow = 6;
// Whether the row's setting screen is part of this program. The others are
// shown greyed and open nothing.
bool IsSettingAvailable(int row);

} // namespace Confwizard

// The settings list: the seven setting screens with the explanation of the
// selected one, opened one at a time while the list hides.
class TconfwizardForm : public QDialog {
    Q_OBJECT
public:
    explicit TconfwizardForm(QWidget *owner = nullptr);
    ~TconfwizardForm() override;

    void FormCreate();
    void MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        TStringGrid::DrawState state);
    void MSMainClick(TStringGrid *sender);
    void MSMainDblClick(TStringGrid *sender);
    void PBExplainPaint(QWidget *box);
    void BtnOpenClick();

    Ui::TconfwizardForm *Form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyCaptions();
    void fillRows();
    void showExplanation();

    std::unique_ptr<Ui::TconfwizardForm> ui;
    // The labels' texts as designed, with the category words still in
    // them, so that a renamed category shows when the captions are applied
    // again.
    QMap<QString, QString> m_designTexts;
    // Where the last press in the grid was, to tell a double click beside
    // the rows.
    QPoint m_lastPress{-1, -1};
};

// Opens the setting screen of the list's row with the owner; any other row
// opens nothing. Errors pass to the caller.
void RunSettingScreen(QWidget *owner, int row);
// Hides the calling form while the settings list is open.
void ShowConfWizard(QWidget *caller);
