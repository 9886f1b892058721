// Monthly results report: one page of actual times per staff member.
#pragma once

#include "reports/Prdriver.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;
class TConfigBuffer;
class THitoJisseki;
class TQRLabel;
class TQRPrintable;
struct THito;

namespace Prjissekim {

// The paid-leave minutes a results row counts: none unless the day is paid
// leave and the staff member has a version that day (version not null).
int YukyuMinutes(const THitoJisseki &row, const THito *version);

// The replaceable texts of the report.
struct TReportTexts {
    QString Title = QStringLiteral("勤務実績");
    QString Hiduke1 = QStringLiteral("m'月'd'日'");
    QString Hiduke0 = QStringLiteral("%s %s");
    QString Kara = QStringLiteral("～");
    QString JitsudoSum = QStringLiteral("実働時間合計：%3d時間%2.2d分");
    QString YukyuSum = QStringLiteral("有休時間合計：%3d時間%2.2d分");
    QString SumTotal = QStringLiteral("　　　総合計：%3d時間%2.2d分");
};

// The texts of the hidden labels (panel PnlMessage), from the captions
// library where it has them.
TReportTexts ReadReportTexts();

// The period's days of the cache as the results rows key them ("yyyyMMdd").
QStringList PeriodDates(const TConfigBuffer &cache);

// The date column of a day ("3月2日 日"), and of every day of the cache's period.
QString DateText(const QDate &date, const TReportTexts &texts);
QStringList DateTexts(const TConfigBuffer &cache, const TReportTexts &texts);

// The period's days with their date texts, worked out once per print run
// and shared by every staff member's page.
struct TPeriod {
    QStringList Dates;     // PeriodDates
    QStringList DateTexts; // DateTexts
};
TPeriod ReadPeriod(const TConfigBuffer &cache, const TReportTexts &texts);

// The thirteen printed fields of a day: the date text, result kind, wage type, work
// and three breaks as "start～end", pay state, work, break, actual and
// paid-leave minutes, and an empty last field.
constexpr int FieldCount = 13;
QStringList DayFields(const THitoJisseki &row, const QString &dateText, int yukyuMinutes,
                      const TReportTexts &texts);

// One staff member's page: the rows of every day of the period and the
// month's totals, all from one reading of the stored rows.
struct TStaffPage {
    int HitoNo = 0;
    QList<QStringList> Rows;
    int JitsudoSum = 0; // work minus breaks
    int YukyuSum = 0;
    QString KanriNo;
};

// Reads the staff member's stored rows of the cache's period (ReadPeriod of
// the same cache) into a page.
// A member without stored rows gets blank rows and zero totals; false with
// the error text when the rows cannot be read.
[[nodiscard]] bool LoadStaffPage(const TConfigBuffer &cache, int hitoNo, const TReportTexts &texts,
                                 const TPeriod &period, TStaffPage &page, QString &error);

// The three header totals in the report's formats.
std::array<QString, 3> TotalTexts(const TStaffPage &page, const TReportTexts &texts);

} // namespace Prjissekim

// "勤務実績印刷": the printed month of actual times, A3 portrait, one page per
// staff member with the day rows and the month's totals in the header.
class TFrmPRJissekim : public TReportForm {
public:
    explicit TFrmPRJissekim(QWidget *owner);

    // The staff numbers to print, as decimal texts in print order.
    void SetKeys(const QStringList &keys);
    const Prjissekim::TReportTexts &Texts() const { return m_texts; }

private:
    void QRMainNeedData(bool &more);
    void QrbHeaderBeforePrint();
    void QrbDetailBeforePrint();
    // Reads the page of the current staff member (once per page).
    void loadPage();

    Prjissekim::TReportTexts m_texts;
    QStringList m_keys;
    int m_staffIndex = 0;
    int m_rowIndex = 0;
    bool m_started = false;
    Prjissekim::TStaffPage m_page;
    Prjissekim::TPeriod m_period;
    TQRLabel *QrlYear, *QrlDateTime, *QrlStaff, *QrlKanriNo;
    TQRLabel *QrlJitsudoSum, *QrlYukyuSum, *QrlSumTotal;
    std::array<TQRLabel *, 12> QrlData;
    QList<TQRPrintable *> m_columnLines;
};

// Opens the same pages in the report layer's preview window (caption
// "勤務実績印刷"), from which they can also be printed.
void PreviewJissekiMonth(QWidget *owner, const QStringList &keys);

// Prints the stored results of the displayed pay period for the staff
// members whose numbers are given, one page each, through the print run;
// nothing for an empty list.
void PrintJissekiMonth(QWidget *owner, const QStringList &keys);
