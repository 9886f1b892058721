// The hourly-wage time bands of the branch.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"

#include "platform/StringGrid.h"

#include "masters/Confform.h"

#include <QDialog>

#include <memory>

class QPainter;
namespace Ui {
class TconfgqtimeForm;
}

// The hourly-wage time bands of the branch: six bands of the day, each
// ending where the next begins; the last ends at 2400.
class TconfgqtimeForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfgqtimeForm(QWidget *owner);
    ~TconfgqtimeForm() override;

    void FormShow() override;
    bool FormCloseQuery() override;
    // True when the bands were stored.
    bool btnKihonExecClick();
    void btnKihonRollbackClick();
    void GridGQSelectCell(TStringGrid *sender, int col, int row, TCanSelect &answer);
    void GridGQGetEditText(TStringGrid *sender, int col, int row, QString &text);
    void GridGQSetEditText(TStringGrid *sender, int col, int row, const QString &text);
    void GridGQKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers modifiers);
    void GridGQDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        TStringGrid::DrawState state);

    Ui::TconfgqtimeForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void readSystem();
    void showBands();
    std::array<QString, 6> ends() const;

    std::unique_ptr<Ui::TconfgqtimeForm> ui;
    TMSystem m_system;
    TSqlStatements m_sql;
    Fjutil::TCellEditTexts m_edit;
};

// True when at least one save succeeded.
bool ShowConfGqTime(QWidget *owner);
