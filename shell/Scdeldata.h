// The removal of imported branches (TFrmDelData): their archives and list entries.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmDelData;
}

// Removal of imported branches: deletes a branch's archive in dat/, and with
// it the branch from the branch list. This installation's own data is not
// offered.
class TFrmDelData : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDelData(QWidget *owner = nullptr);
    ~TFrmDelData() override;

    void FormCreate();
    // Lists the imported branches: the branch list without this installation.
    void FillBranches();
    void BtnDeleteClick();
    void BtnCloseClick();

    Ui::TFrmDelData *Form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TFrmDelData> ui;
    QStringList m_names; // archive name of each line of LBTenpo
};

void ShowBranchDelete(QWidget *owner);
