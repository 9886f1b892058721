// The dialog that adds or changes one work type.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Masters.h"

#include "masters/Confform.h"
#include <QColor>

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <memory>

class QComboBox;
class QLineEdit;
class TRecordSet;
namespace Ui {
class TconfsagyosubForm;
}

// What the work-type list hands its dialog.
struct TConfSagyoArg {
    QWidget *Owner = nullptr;
    TRecordSet *RecordSet = nullptr;
    TSqlStatements *Sql = nullptr;
    TMSagyo Sagyo;                  // the entry to change, or a cleared one to add
    QList<TMSagyo> *List = nullptr; // the list's entries; added ones are appended
    int Index = -1;                 // of the changed entry in List; -1 when adding
    int AddMode = 0;                // 1 = add, 0 = change
    QStringList GroupList;          // "number=name" lines of the work groups
};

// Paints the items of a "number=name" combo box with the name only.
class TValueItemDelegate : public QStyledItemDelegate {
public:
    explicit TValueItemDelegate(QComboBox *combo);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QComboBox *m_combo;
};

// One work type's name, symbol and display colour. The built-in work type
// keeps its name and symbol; only its colour changes. In add mode the dialog
// stays open for the next entry after each one stored.
class TconfsagyosubForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfsagyosubForm(const TConfSagyoArg &arg);
    ~TconfsagyosubForm() override;

    void FormShow() override;
    bool FormCloseQuery() override;
    void edtNameChange();
    void edtNameExit(QLineEdit *edit);
    void btnColorClick();
    // True when the entry was stored.
    bool btnExecClick();
    void btnRollbackClick();

    Ui::TconfsagyosubForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void ShowRecord();
    TMSagyo ReadRecord() const;
    void showColor(const QColor &color);

    std::unique_ptr<Ui::TconfsagyosubForm> ui;
    TConfSagyoArg m_arg;
    QColor m_color;
};

// True when at least one entry was stored.
bool ShowConfSagyoSub(const TConfSagyoArg &arg);
