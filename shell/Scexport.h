// The export wizard: one branch's data into a branch export file.
#pragma once

#include "shell/Wizardform.h"
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmExport;
}

// The export wizard: writes the data of one branch of the branch list into a
// branch export file (.qele) that the import of another installation, or of
// this one, takes in.
class TFrmExport : public TWizardForm {
    Q_OBJECT
public:
    explicit TFrmExport(QWidget *owner = nullptr);
    ~TFrmExport() override;

    void FormCreate();
    // Lists this installation first, then the imported branches.
    void FillBranches();
    void BtnSansyoClick();
    void BtnRunClick();
    void BtnOtherClick();
    void BtnCloseClick();

    bool CheckPage(int page) override;
    void FocusPage(int page) override;
    void AddLog(const QString &text);
    void ExportOwnBranch();
    void ExportImportedBranch();

    Ui::TFrmExport *Form() const { return ui.get(); }

private:
    int ChosenBranch() const;

    std::unique_ptr<Ui::TFrmExport> ui;
    QStringList m_names; // archive name of each line of LBTenpo ("0": this installation)
    QString m_dialogFileName;
};

void ShowBranchExport(QWidget *owner);

namespace Scexport {

// True when the folder is one the program itself fills and empties: dat/
// (which an export packs), iotmp/ or tmp/, or a folder below them.
bool IsProgramFolder(const QString &folder);
// The path with its extension, if any, replaced by ".qele".
QString WithExportExtension(const QString &path);

} // namespace Scexport
