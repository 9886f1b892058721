// The progress dialog of a backup, restore or export, which does the work itself.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QTimer;
namespace Ui {
class TFrmInfoForm;
}

// The progress dialog of a backup, restore or export. It does the work itself,
// from its timer about a second after it shows, reports errors inside itself,
// and can be closed only once the work has ended.
class TFrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInfo(QWidget *owner);
    ~TFrmInfo() override;

    QString FSourcePath; // pack: the source folder; unpack: the container file
    QString FTargetPath; // pack: the container file; unpack: the destination folder
    int FDirection = 0;  // 0 pack (backup or export), 1 unpack (restore)
    int FExportMode = 0; // 0 backup, 1 export
    bool FSucceeded = false;

    bool CanClose() const { return FCanClose; }

    void SetFinished(bool finished);
    void SetMessage(const QString &text);
    void SetProgressPosition(int value);
    void SetProgressMin(int value);
    void SetProgressMax(int value);
    int GetProgressMax() const { return m_maximum; }
    void StampStart();
    void StampEnd();
    void ShowError(const QString &text);

    void ListFiles(QStringList &names) const;
    void RunPack();
    void RunUnpack();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void TimTimer();
    void BtnCloseClick();
    void UpdateCountLabel();
    void stepTo(int position, int maximum);
    void runGuarded(const QString &failedLine, const std::function<void()> &work);

    std::unique_ptr<Ui::TFrmInfoForm> ui;
    QTimer *Tim;
    bool FCanClose = false;
    int m_position = -1;
    int m_minimum = 0;
    int m_maximum = 100;
};
