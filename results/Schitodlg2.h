// The staff picker of the wage ledger with its kana tabs.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <memory>

namespace Ui {
class Tschitodlg2Form;
}

// Picks one entry of the wage ledger's year staff list (deleted staff
// members included), narrowed by the first kana of the reading. It works on
// the caller's lines only and reads nothing from the database.
class Tschitodlg2Form : public QDialog {
    Q_OBJECT
public:
    explicit Tschitodlg2Form(QWidget *owner = nullptr);
    ~Tschitodlg2Form() override;

    Ui::Tschitodlg2Form *Form() const { return ui.get(); }

    // The caller's lines, the line shown by the caller and the caller's mode
    // (kept, without effect).
    void SetLines(const QStringList &lines, const QString &currentLine, int mode);
    // The chosen line; empty until OK picks a line other than the current one.
    QString Result() const { return m_result; }
    const QStringList &ShownLines() const { return m_shown; }

    void ApplyKanaFilter(int tab);
    void FormShow();
    void TabFuriChange(int tab);
    void BtnOKClick();
    void GridMainDblClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void refill(int currentRow);
    QString cellText(int col, int row) const;

    std::unique_ptr<Ui::Tschitodlg2Form> ui;
    QStringList m_lines;
    QStringList m_shown;
    QString m_current;
    QString m_result;
    int m_mode = 0;
    QPoint m_lastPress;
    bool m_shownOnce = false;
};

// The chosen line of the year staff list, or an empty text when the dialog
// was cancelled or the current line was chosen again.
QString ShowStaffSelectDialog2(QWidget *owner, const QStringList &lines, const QString &currentLine,
                               int mode);

namespace Schitodlg2 {

// The lines whose reading (item 5 of the comma text) falls under the kana
// tab, in their order: tabs 0-9 the rows あ to わ, 10 digits and Latin
// letters, 11 everyone. A reading of blanks counts as none, and a line
// without a reading is under every tab.
QStringList FilterByKana(const QStringList &lines, int tab);

} // namespace Schitodlg2
