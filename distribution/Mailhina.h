// The template save dialog: the mail being written kept as a template.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TFrmMailHina;
}
class QMouseEvent;
class QPainter;
class TStringGrid;

// 雛型の登録: stores the subject and body being written as a new template, or
// over a template marked in the list while 既存の雛型に上書きする is ticked.
class TFrmMailHina : public QDialog {
    Q_OBJECT
public:
    TFrmMailHina(QWidget *owner, const QStringList &bodyLines, const QString &subject);
    ~TFrmMailHina() override;

    void FormShow();
    void MarkRow(int row);
    int MarkedRow() const { return m_markedRow; }
    bool Saved() const { return m_saved; }
    QString ResultNumber() const { return m_resultNumber; }
    Ui::TFrmMailHina *Form() const { return ui.get(); }

private:
    void LoadTemplateList();
    void SGMainMouseDown(QMouseEvent *event);
    void SGMainDrawCell(QPainter *painter, int col, int row, const QRect &rect, int state);
    void BtnSaveClick();

    std::unique_ptr<Ui::TFrmMailHina> ui;
    QStringList m_numbers;
    QStringList m_bodyLines;
    QString m_subject;
    QString m_resultNumber;
    int m_markedRow = -1;
    bool m_saved = false;
};

// True when a template was stored; number then holds its HINA_NO.
bool ShowMailHina(QWidget *owner, const QStringList &bodyLines, const QString &subject,
                  QString &number);
