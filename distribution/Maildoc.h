// The document screen: the text of an information mail, new or from a template.
#pragma once

#include "distribution/Mailcomm.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmMailDocument;
}

// 文書作成 / 選択: the text of an information mail, new or from a stored
// template; OK hands back the body lines and the document record. One screen
// is kept between OKs, with the text it handed back.
class TFrmMailDocument : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMailDocument(QWidget *owner);
    ~TFrmMailDocument() override;

    enum class TState { Choose, NewText, Edit };

    void FormShow();
    void LoadTemplateList();
    void LoadTemplate(int row, bool edit);
    void ResetInfoPage(bool newText);
    void ClearDocument();

    QStringList BodyList;
    TMailDocument Document;
    bool OkResult = false;
    Ui::TFrmMailDocument *Form() const { return ui.get(); }

public slots:
    void reject() override; // Esc and the window's close refused unless allowed

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setState(TState state);
    void textChanged();
    bool checkText();
    void BtnHinaDeleteClick();
    void BtnHinaTorokuClick();
    void SpbOKClick();
    void SpbCloseClick();

    std::unique_ptr<Ui::TFrmMailDocument> ui;
    QStringList m_numbers;
    bool m_mayClose = false;
    bool m_loading = false;
    bool m_kept = false; // handed back a text with OK: shown again as it was
    int m_editedRow = -1;
};

// True when the user confirmed with OK; lines and document always take the
// screen's values once it was shown.
bool ShowMailDocument(QWidget *owner, QStringList &lines, TMailDocument &document);
void FreeMailDocumentForm();
