// The wizard of the first start: the installation's name and its pay settings.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TSFirstBootForm;
}

// The four-page wizard of the first start: the installation's name, the wage
// closing day and the base of the displayed business month. The branch name
// file dat/tenpo.bin that it writes marks the first start as done.
class TSFirstBootForm : public QDialog {
    Q_OBJECT
public:
    explicit TSFirstBootForm(QWidget *owner = nullptr);
    ~TSFirstBootForm() override;

    void FormCreate();
    void FormShow();
    void Btn1NextClick(QObject *sender);
    void Btn1StopClick();
    void Btn4NextClick();
    void EdtTenpoChange();
    void EdtDaiExit();
    void RbtnGatudoFirstBaseClick();
    bool NotCompleted() const { return m_notCompleted; }
    int CurrentPage() const { return m_page; }

    Ui::TSFirstBootForm *Form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPage(int page);
    void UpdateGatudoPreview();
    bool FormCloseQuery();

    std::unique_ptr<Ui::TSFirstBootForm> ui;
    bool m_notCompleted = true;
    int m_page = 1;
};

// Runs the wizard when dat/tenpo.bin is missing. False when the installation
// is still not registered afterwards: the start-up then ends the program.
bool RunFirstBoot(QWidget *owner);

namespace Sfirstboot {
// The longest name of an installation, in Shift-JIS bytes.
inline constexpr int TenpoNameBytes = 20;
// True when the name may name this installation; otherwise the reason has been
// shown (the file-name check's own text, or the format filled with the name).
bool CheckTenpoName(const QString &name, const QString &messageFormat);
// True when the name could name a branch: what CheckTenpoName asks of the
// name itself, checked without a message.
bool IsBranchName(const QString &name);
// The branch name file and its first line ("" when missing, unreadable or empty).
QString TenpoFilePath(const QString &datDir);
QString ReadTenpoName(const QString &datDir);
[[nodiscard]] bool WriteTenpoName(const QString &datDir, const QString &name, QString &error);
// Places a window in the middle of the screen's available area.
void CenterInWorkArea(QWidget *form);
} // namespace Sfirstboot
