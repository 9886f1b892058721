/*
 * Drives one send of a mail document through three pages: the recipient list, the subject, and the
 * run. The dialog holds a Mailrun::TMailSendRun built from the global MailInfo; Check,
 * WriteSendLog and SendMails are called in that order when Run is pressed. m_mayClose blocks
 * closing and Escape while the run is in flight, and m_stop carries the Stop button's request into
 * the run. ShowMailWizard gives true only when every mail went out.
 */
#include "distribution/Mailwizard.h"
#include "ui_Mailwizard.h"

#include "distribution/Mailcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"

#include <QCloseEvent>
#include <QTabBar>

TFrmMailWizard::TFrmMailWizard(QWidget *owner, const Mailrun::TSendPolicy &policy,
                               const QStringList &bodyLines, const QStringList &entries,
                               const TMailDocument &document)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMailWizard>()),
      m_run(policy, MailInfo, bodyLines, entries, document)
{
    ui->setupUi(this);
    setProperty("helpContext", policy.helpContext);
    Mailcomm::SetUpDialog(this, false);
    ui->StatusBar->showMessage(QStringLiteral("F1 キーでヘルプが表示されます。"));
    ui->BtnRun->setIcon(Resbitmap::GlyphIcon(QStringLiteral("MAIL")));
    ui->BtnStop->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    ui->BtnBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->BtnNext->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    // Only the step buttons change the page.
    ui->PCMain->tabBar()->setEnabled(false);
    for (const Mailrun::TRecipient &r : m_run.Recipients())
        ui->LBMailingList->addItem(r.name + QStringLiteral(" (") + r.address + QLatin1Char(')'));
    for (int i = 0; i < ui->LBMailingList->count(); ++i)
        ui->LBMailingList->item(i)->setSizeHint(QSize(0, 18));
    ui->LBMailingList->setAlternatingRowColors(true);
    Mailcomm::LimitBytes(ui->EdtSubject, Mailcomm::SubjectBytes);
    // The document subject is cut to the same byte limit the edit enforces.
    ui->EdtSubject->setText(Sjis::LeftBytes(document.SUBJECT, Mailcomm::SubjectBytes));
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrmMailWizard::BtnNextClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrmMailWizard::BtnBackClick);
    connect(ui->BtnRun, &QPushButton::clicked, this, &TFrmMailWizard::BtnRunClick);
    connect(ui->BtnStop, &QPushButton::clicked, this, &TFrmMailWizard::BtnStopClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::close);
    ui->PCMain->setCurrentIndex(0);
    setStepButtons();
}

TFrmMailWizard::~TFrmMailWizard() = default;

void TFrmMailWizard::setStepButtons()
{
    const int page = ui->PCMain->currentIndex();
    // The Run button stays disabled after a run, so Back stays off and the wizard sends at most
    // once.
    const bool idle = m_mayClose && ui->BtnRun->isEnabled();
    ui->BtnBack->setEnabled(page > 0 && idle);
    ui->BtnNext->setEnabled(page < 2);
    // One entry per page; the page index is always 0 to 2.
    QWidget *focus[] = {ui->LBMailingList, ui->EdtSubject, ui->BtnRun};
    focus[page]->setFocus();
}

void TFrmMailWizard::BtnNextClick()
{
    const int page = ui->PCMain->currentIndex();
    if (page == 2)
        return;
    // Leaving the subject page needs a subject that is not blank.
    if (page == 1 && Mkcommc::IsBlankText(ui->EdtSubject->text())) {
        MKCommon->InfoMsg(ui->LblMsg01->text());
        ui->EdtSubject->setFocus();
        return;
    }
    ui->PCMain->setCurrentIndex(page + 1);
    setStepButtons();
}

void TFrmMailWizard::BtnBackClick()
{
    if (ui->PCMain->currentIndex() > 0)
        ui->PCMain->setCurrentIndex(ui->PCMain->currentIndex() - 1);
    setStepButtons();
}

void TFrmMailWizard::BtnRunClick()
{
    const QString subject = ui->EdtSubject->text();
    QString error;
    if (!m_run.Check(subject, error)) {
        MKCommon->InfoMsg(error);
        return;
    }
    QString question = ui->LblMsg02->text();
    const QString lost = m_run.LostCharacters(subject);
    if (!lost.isEmpty())
        question = ui->LblMsg06->text().arg(lost) + QStringLiteral("\n\n") + question;
    if (MKCommon->QueryMsg(question, 1) != Seams::IdYes)
        return;
    ui->LblCaption->show();
    ui->LblTo->show();
    ui->BtnBack->setEnabled(false);
    ui->BtnRun->setEnabled(false);
    ui->BtnCancel->setEnabled(false);
    ui->BtnStop->setEnabled(true);
    // From here until the end, closing, Escape and Back are refused.
    m_mayClose = false;
    // A failed send log stops the run before any mail is sent, and the result stays false.
    if (!m_run.WriteSendLog(subject, error)) {
        MKCommon->ErrorMsg(error);
    } else {
        // The stop callback reads m_stop, which BtnStopClick sets; the progress callback shows the
        // recipient being sent to.
        m_runResult = m_run.SendMails(
            subject, [this] { return m_stop; },
            [this](int i) {
                const Mailrun::TRecipient &r = m_run.Recipients().at(i);
                ui->LblTo->setText(r.name + QStringLiteral(" (") + r.address + QLatin1Char(')'));
            });
        m_result = m_runResult.allSent();
        ui->LblTo->hide();
        // The count message takes the total first and then the number sent.
        const QString count = ui->LblMsg05->text().arg(m_runResult.total).arg(m_runResult.sent);
        switch (m_runResult.end) {
        case Mailrun::TRunEnd::Done:
            ui->LblCaption->setText(ui->LblMsg03->text());
            break;
        case Mailrun::TRunEnd::LoginRefused:
            MKCommon->ErrorMsg(ui->LblMsg04->text());
            ui->LblCaption->setText(ui->LblMsg04->text());
            break;
        case Mailrun::TRunEnd::Stopped:
            ui->LblCaption->setText(count);
            break;
        case Mailrun::TRunEnd::Failed:
            MKCommon->ErrorMsg(m_runResult.error);
            ui->LblCaption->setText(m_runResult.error + QLatin1Char('\n') + count);
            break;
        }
    }
    ui->LblStop->hide();
    ui->BtnStop->setEnabled(false);
    ui->BtnCancel->setEnabled(true);
    // Run stays disabled here, so another run cannot start; only Cancel is active.
    m_mayClose = true;
}

void TFrmMailWizard::BtnStopClick()
{
    m_stop = true;
    ui->LblStop->show();
    // Repaints at once so the stop notice appears before the next mail.
    repaint();
    ui->BtnStop->setEnabled(false);
}

void TFrmMailWizard::closeEvent(QCloseEvent *event)
{
    // Ignores the window's close button while a run is active.
    if (!m_mayClose)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFrmMailWizard::reject()
{
    // Escape calls reject; it is refused during a run, just as closing is.
    if (m_mayClose)
        QDialog::reject();
}

bool ShowMailWizard(QWidget *owner, const QStringList &bodyLines, const QStringList &entries,
                    const TMailDocument &document, const Mailrun::TSendPolicy &policy)
{
    try {
        TFrmMailWizard form(owner, policy, bodyLines, entries, document);
        form.exec();
        return form.Result();
    } catch (const Exception &e) {
        // A constructor failure is shown as an error and counts as not sent.
        MKCommon->ErrorMsg(e.Message());
        return false;
    }
}
