// The archive library's progress window.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class PackingDialogForm;
}

// The archive library's progress window: the caller's title, a bar and the
// counter of files. It shows while the work runs and cannot be closed by the
// user; the library closes it when the work ends.
class PackingDialog : public QDialog {
    Q_OBJECT
public:
    PackingDialog(QWidget *owner, const QString &title);
    ~PackingDialog() override;

    // Moves the bar and the counter and repaints the window.
    void SetProgress(int position, int maximum);
    void Finish();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::PackingDialogForm> ui;
    bool m_finished = false;
};
