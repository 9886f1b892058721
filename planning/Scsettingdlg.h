// The display setting dialog: the hour at which the plan grids begin.
#pragma once

#include <QDialog>

#include <memory>

class TRecordSet;
struct TMSystem;

namespace Ui {
class TFrmSettingDialog;
}

// "表示設定": the business start hour, the first hour the daily and staff
// month plan grids show at their left edge.
class TFrmSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSettingDialog(QWidget *owner = nullptr);
    ~TFrmSettingDialog() override;

    Ui::TFrmSettingDialog *Form() const { return ui.get(); }
    bool Saved() const { return m_saved; }
    void BtnGoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TFrmSettingDialog> ui;
    std::unique_ptr<TRecordSet> m_rs;
    std::unique_ptr<TMSystem> m_read;
    bool m_saved = false;
    bool m_shown = false;
};

// Shows the dialog modally; true when the setting was stored.
bool ShowPlanSettingDialog(QWidget *owner);
