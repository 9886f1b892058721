// The send wizard of a mail document: recipients, subject, send.
#pragma once

#include "distribution/Mailrun.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmMailWizard;
}

// メール配信ウィザード: three steps changed by the buttons only (the page
// tabs never change the page); step 3 runs one send run and can be stopped
// between mails. The window cannot be closed while the run is active.
class TFrmMailWizard : public QDialog {
    Q_OBJECT
public:
    TFrmMailWizard(QWidget *owner, const Mailrun::TSendPolicy &policy, const QStringList &bodyLines,
                   const QStringList &entries, const TMailDocument &document);
    ~TFrmMailWizard() override;

    bool Result() const { return m_result; }
    const Mailrun::TRunResult &RunResult() const { return m_runResult; }
    Ui::TFrmMailWizard *Form() const { return ui.get(); }

    void BtnNextClick();
    void BtnBackClick();
    void BtnRunClick();
    void BtnStopClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setStepButtons();

    std::unique_ptr<Ui::TFrmMailWizard> ui;
    Mailrun::TMailSendRun m_run;
    Mailrun::TRunResult m_runResult;
    bool m_result = false;
    bool m_stop = false;
    bool m_mayClose = true;
};

// Opens the wizard on the global mail settings; true only when every mail
// went out.
bool ShowMailWizard(QWidget *owner, const QStringList &bodyLines, const QStringList &entries,
                    const TMailDocument &document,
                    const Mailrun::TSendPolicy &policy = Mailrun::TSendPolicy::StaffMail());
