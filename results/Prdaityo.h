// Wage ledger printing: the batch dialog over a year's staff and one A3 page
// per chosen member.
#pragma once

#include "reports/Prdriver.h"
#include "results/Hitodaityo.h"
#include "results/Prbatchdlg.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QWidget;

// Opens "個別賃金台帳印刷" over the year staff list (the texts of the ledger's
// year staff list); nothing when the list is empty.
void ShowDaityoBatchPrint(QWidget *owner, const QStringList &yearStaffList);

// Prints one ledger page per key through the print run.
void PrintDaityo(QWidget *owner, const QStringList &keys);

// Prints one ledger page per key; a member left out is named by the text
// the names give for its key ("管理NO 氏名"), else by staff number and year.
void PrintDaityo(QWidget *owner, const QStringList &keys, const QHash<QString, QString> &names);

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class TQRBand;
class TQRImage;
class TQRLabel;
class TQRShape;

namespace Prdaityo {

// Amounts grouped without decimals; zero empty unless shown.
QString FormatYen(qint64 amount, bool showZero);
// Hours with two decimals from the hundredths; not above zero empty unless
// shown.
QString FormatHours(double hours, bool showZero);

// The 32 printed rows of a ledger year, each the letter, the label and the
// 19 values in the ledger year's order.
QList<QStringList> BuildLines(const THitoDaityoYear &rows);
// The label of a printed row: fixed, the allowance name of the year total
// row for rows 5-8, one full-width blank for the separator rows.
QString RowLabel(int row, const THitoDaityoYear &rows);
QString RowLetter(int row);

// The text a dialog item draws: " %4d　%s　%s　%s" of its number and its
// employment type, management number and name, each padded and cut to 20
// bytes.
QString ItemText(int index, const QString &entry);

} // namespace Prdaityo

// The ledger report: A3 landscape, a page per member with the header and the
// 32-row table of the member's year.
class TFrmPRDaityo : public TReportForm {
public:
    explicit TFrmPRDaityo(QWidget *owner);

    static bool IsTotalColumn(int column);

    // The keys to print, the names of the members, and where the members left
    // out are written as well (may be null; it must outlive the printing).
    void SetKeys(const QStringList &keys, const QHash<QString, QString> &names,
                 QStringList *leftOut = nullptr);
    // Reads a member's year; by default the ledger's own LoadYear.
    std::function<bool(int hitoNo, const QString &deleteHitoDate, int year, THitoDaityoYear &rows,
                       QString &error)>
        YearLoader;
    // The members left out because their year could not be loaded.
    const QStringList &LeftOut() const { return m_leftOut; }
    // The message that names them.
    static QString LeftOutMessage(const QStringList &leftOut);

    TQRLabel *LblTitle;
    TQRBand *QrbHeader;
    TQRBand *QrbDetail;
    TQRLabel *QrlYear, *QrlSimei, *QrlKanriNo, *QrlKoyoKeitai, *QrlCompanyName, *QrlDateTime;
    std::array<TQRLabel *, 21> QrlData{};
    std::array<TQRImage *, 21> QriData{};
    std::array<TQRShape *, 7> QrsVLine{};
    TQRShape *QrsHLine1, *QrsHLine2;

    void QRMainNeedData(bool &moreData);
    void QrbDetailBeforePrint();
    void QrbDetailAfterPrint();
    void QrlYearPrint(QString &text) const;
    void QrlDateTimePrint(QString &text) const;
    void QrlKoyoKeitaiPrint(const TQRLabel &label, QString &text) const;
    void QrlData1Print(const TQRLabel &label, QString &text) const;

private:
    void FormCreate();
    bool loadFrom(int index);

    int m_row = 0;
    int m_staff = 0;
    int m_year = 0;
    bool m_started = false;
    QStringList m_keys;
    QHash<QString, QString> m_names;
    QStringList m_leftOut;
    QStringList *m_leftOutSink = nullptr;
    QList<QStringList> m_lines;
    QStringList m_lineItems;
    THitoDaityoYear m_rows;
};

namespace Ui {
class TFrmPRDaityobat;
}

// The batch dialog "個別賃金台帳印刷" over the year staff list.
class TFrmPRDaityobat : public TPrintBatchDialog {
    Q_OBJECT
public:
    explicit TFrmPRDaityobat(QWidget *owner);
    ~TFrmPRDaityobat() override;

    Ui::TFrmPRDaityobat *Form() const { return ui.get(); }

    void LBSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) override;
    void BtnOKClick();

private:
    std::unique_ptr<Ui::TFrmPRDaityobat> ui;
};
