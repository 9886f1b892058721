// The results settings dialog: how fractions of a yen of the base pay are rounded.
#pragma once

#include <QDialog>

#include <memory>

class TRecordSet;
class TSqlStatement;
struct TMSystem;

namespace Ui {
class TFrmJissekiSettingDialog;
}

// "実績設定": the pay rounding threshold (system value 10023, in sen): 0
// rounds every fraction up, 100 drops every fraction, a value between drops
// fractions up to that many sen and rounds larger ones up.
class TFrmJissekiSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmJissekiSettingDialog(QWidget *owner = nullptr);
    ~TFrmJissekiSettingDialog() override;

    Ui::TFrmJissekiSettingDialog *Form() const { return ui.get(); }
    bool Saved() const { return m_saved; }

    // The settings as read onto the controls; 決定 stays off until a change.
    void ShowSettings();
    // The settings as read with the threshold of the checked button.
    TMSystem CollectSettings() const;
    void BtnGoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void syncCustomPanel();

    std::unique_ptr<Ui::TFrmJissekiSettingDialog> ui;
    std::unique_ptr<TRecordSet> m_rs;
    std::unique_ptr<QList<TSqlStatement>> m_sql;
    std::unique_ptr<TMSystem> m_read;
    bool m_saved = false;
    bool m_shown = false;
};

// Shows the dialog modally; true when the setting was stored.
bool ShowJissekiSettingDialog(QWidget *owner);
