// The export wizard: one branch's data into a branch export file.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmExport;
}

// The export wizard: writes the data of one branch of the branch list into a
// branch export file (.qele) that the import of another installation, or of
// this one, takes in.
class TFrmExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmExport(QWidget *owner = nullptr);
    ~TFrmExport() override;

    void FormCreate();
    // Lists this installation first, then the imported branches.
    void FillBranches();
    void BtnBackClick(QObject *sender);
    void BtnSansyoClick();
    bool PCMainChanging() const { return m_pageChanging; }
    void BtnRunClick();
    void BtnOtherClick();
    void BtnCloseClick();

    void UpdateButtons();
    bool CheckPage(int page);
    void FocusPage(int page);
    void AddLog(const QString &text);
    void ExportOwnBranch();
    void ExportImportedBranch();

    Ui::TFrmExport *Form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPage(int page);
    int ChosenBranch() const;

    std::unique_ptr<Ui::TFrmExport> ui;
    QStringList m_names; // archive name of each line of LBTenpo ("0": this installation)
    QString m_dialogFileName;
    bool m_pageChanging = false;
};

void ShowBranchExport(QWidget *owner);

namespace Scexport {

// True when the folder is one the program itself fills and empties: dat/
// (which an export packs), iotmp/ or tmp/, or a folder below them.
bool IsProgramFolder(const QString &folder);
// The path with its extension, if any, replaced by ".qele".
QString WithExportExtension(const QString &path);

} // namespace Scexport
