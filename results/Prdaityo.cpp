/*
 * Prints the yearly wage ledger of each chosen member as A3 landscape pages, one page of 32 rows
 * per member-year, and provides the batch dialog that chooses the members. The Lines table maps
 * each printed row to a ledger column and a format kind. BuildLines turns a loaded year into the
 * strings of all 19 value columns, once per member. The report engine drives the work:
 * QRMainNeedData loads the next key through YearLoader, skips keys that fail and records them as
 * left out, QrbDetailBeforePrint sets the rules and captions of the coming row, and
 * QrbDetailAfterPrint advances the row counter. OnPrint handlers fill the header labels and the
 * cells from the loaded rows.
 */
#include "results/Prdaityo.h"

#include "ui_Prdaityo.h"

#include "foundation/Mkcomm.h"
#include "foundation/Prcomm.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

#include <QLocale>
#include <QPainter>

namespace {

// Must equal the number of entries in Lines. The row predicates below and QrlData1Print refer to
// rows 0 to 31 by index.
constexpr int LineCount = 32;
// ColumnTitles lists 19 titles for these columns: the months, the bonus, adjustment and subtotal
// columns of each half-year, and the grand total.
constexpr int ValueCount = LedgerYearRows;

// Hours print in hundredths. Amount leaves a zero blank except in total columns. Total always
// prints, zero included. Blank prints nothing.
enum class TKind { Hours, Amount, Total, Blank };

struct TLine {
    // One character of the vertical group captions 勤怠, 支給 and 控除, spread down the letter column.
    const char *Letter;
    // Only rows 5 to 8 have a null label; QrlData1Print fills those from the year total row.
    const char *Label; // null: the allowance name of the year total row
    TKind Kind;
    const char *Column;
    const char *NameColumn;
};

// Row order matters because rows are referred to by index elsewhere: 5–8 are allowances, 16, 29
// and 31 are totals, 17 and 30 are blank separators.
const TLine Lines[LineCount] = {
    {"", "平日出勤時間", TKind::Hours, "KINTAI_HEI", nullptr},
    {"勤", "休１出勤時間", TKind::Hours, "KINTAI_KYU1", nullptr},
    {"怠", "休２出勤時間", TKind::Hours, "KINTAI_KYU2", nullptr},
    {"", "有給休暇時間", TKind::Hours, "KINTAI_YUKYU", nullptr},
    {"", "基本給", TKind::Amount, "SIKYU_KIHON", nullptr},
    {"", nullptr, TKind::Amount, "SIKYU_TEATEVALUE1", "SIKYU_TEATENAME1"},
    {"", nullptr, TKind::Amount, "SIKYU_TEATEVALUE2", "SIKYU_TEATENAME2"},
    {"", nullptr, TKind::Amount, "SIKYU_TEATEVALUE3", "SIKYU_TEATENAME3"},
    {"支", nullptr, TKind::Amount, "SIKYU_TEATEVALUE4", "SIKYU_TEATENAME4"},
    {"", "その他１", TKind::Amount, "SIKYUVALUE1", nullptr},
    {"", "その他２", TKind::Amount, "SIKYUVALUE2", nullptr},
    {"給", "その他３", TKind::Amount, "SIKYUVALUE3", nullptr},
    {"", "通勤手当", TKind::Amount, "SIKYU_TEATEVALUE0", nullptr},
    {"", "課税支給額", TKind::Amount, "KAZEISIKYU", nullptr},
    {"", "非課税支給額", TKind::Amount, "HIKAZEISIKYU", nullptr},
    {"", "年末調整・超過額", TKind::Amount, "SIKYU_TYOSEI", nullptr},
    {"", "総支給額", TKind::Total, "SIKYUGOKEI", nullptr},
    {"", "　", TKind::Blank, nullptr, nullptr},
    {"", "健康保険", TKind::Amount, "KOJO_KENKOHOKEN", nullptr},
    {"", "厚生年金", TKind::Amount, "KOJO_KOSEINENKIN", nullptr},
    {"", "雇用保険", TKind::Amount, "KOJO_KOYOHOKEN", nullptr},
    {"", "社会保険合計額", TKind::Amount, "HOKENGOKEI", nullptr},
    {"控", "課税対象額", TKind::Amount, "KAZEITAISYO", nullptr},
    {"", "所得税", TKind::Amount, "KOJO_SYOTOKUZEI", nullptr},
    {"除", "住民税", TKind::Amount, "KOJO_JUMINZEI", nullptr},
    {"", "その他控除１", TKind::Amount, "KOJOVALUE1", nullptr},
    {"", "その他控除２", TKind::Amount, "KOJOVALUE2", nullptr},
    {"", "その他控除３", TKind::Amount, "KOJOVALUE3", nullptr},
    {"", "年末調整・不足額", TKind::Amount, "KOJO_TYOSEI", nullptr},
    {"", "控除合計額", TKind::Total, "KOJOGOKEI", nullptr},
    {"", "　", TKind::Blank, nullptr, nullptr},
    {"", "差引支給額", TKind::Total, "SASIHIKISIKYU", nullptr},
};

const char *const ColumnTitles[ValueCount] = {"1月",  "2月",  "3月",  "4月",  "5月", "6月",  "賞与",
                                              "調整", "小計", "7月",  "8月",  "9月", "10月", "11月",
                                              "12月", "賞与", "調整", "小計", "合計"};

// Rows under which a rule runs: across the whole table, or only under the
// label and value columns.
bool ruleUnderAll(int row)
{
    // Rules run across the whole table at group ends, such as row 3 closing the 勤怠 group.
    // ruleUnderValues rows get only QrsHLine2, which starts after the letter column, so the letter
    // column stays open within a group.
    return row == 3 || (row >= 15 && row <= 17) || (row >= 28 && row <= 31);
}
bool ruleUnderValues(int row)
{
    return row == 12 || row == 13 || (row >= 20 && row <= 22);
}
bool isSeparator(int row)
{
    // The two blank rows. Their cell frames and vertical rules are dropped so they print as a gap.
    return row == 17 || row == 30;
}
bool isTotalRow(int row)
{
    // Total rows print without a frame around the label cell.
    return row == 16 || row == 29 || row == 31;
}

// Table geometry in millimetres: the letter column, the label column and the
// 19 value columns.
constexpr double LetterWidth = 8;
constexpr double LabelWidth = 40;
constexpr double TableWidth = 402;
// (402 − 8 − 40) / 19 = 354 / 19, about 18.63 mm per value column.
constexpr double ValueWidth = (TableWidth - LetterWidth - LabelWidth) / ValueCount;
constexpr double RowHeight = 7;
constexpr double HeaderHeight = 46;
constexpr double TitleRowTop = 38;

// For example, cell 2 starts at 48 mm and cell 10 at 48 + 8 × 18.63, about 197.05 mm.
double cellLeft(int cell) // 0 letter, 1 label, 2-20 values
{
    if (cell == 0)
        return 0;
    if (cell == 1)
        return LetterWidth;
    return LetterWidth + LabelWidth + (cell - 2) * ValueWidth;
}
double cellWidth(int cell)
{
    return cell == 0 ? LetterWidth : cell == 1 ? LabelWidth : ValueWidth;
}

} // namespace

namespace Prdaityo {

QString FormatYen(qint64 amount, bool showZero)
{
    // The Japanese locale groups thousands, so 1234567 prints as "1,234,567".
    if (amount == 0 && !showZero)
        return QString();
    return QLocale(QLocale::Japanese).toString(amount);
}

QString FormatHours(double hours, bool showZero)
{
    // Rounding to hundredths first makes 7.999 print "8.00" and −1.5 print "-1.50". Outside total
    // columns, any value that rounds to zero or below is left blank.
    const qint64 hundredths = qRound64(hours * 100);
    if (hundredths <= 0 && !showZero)
        return QString();
    const qint64 whole = qAbs(hundredths);
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QList<QStringList> BuildLines(const THitoDaityoYear &rows)
{
    QList<QStringList> lines;
    for (const TLine &line : Lines) {
        QStringList items;
        // Blank rows have no column, and their case never reads it.
        const QString column = QString::fromLatin1(line.Column);
        for (int j = 0; j < ValueCount; ++j) {
            const THitoDaityo &row = rows[size_t(j)];
            // For example, a zero amount prints "0" in column 8 (小計) but stays blank in column 0
            // (1月).
            const bool total = TFrmPRDaityo::IsTotalColumn(j);
            switch (line.Kind) {
            case TKind::Hours:
                items.append(FormatHours(row.Hour(column), total));
                break;
            case TKind::Amount:
                items.append(FormatYen(row.Amount(column), total));
                break;
            case TKind::Total:
                items.append(FormatYen(row.Amount(column), true));
                break;
            case TKind::Blank:
                items.append(QString());
                break;
            }
        }
        lines.append(items);
    }
    return lines;
}

QString RowLabel(int row, const THitoDaityoYear &rows)
{
    const TLine &line = Lines[row];
    if (line.Label)
        return QString::fromUtf8(line.Label);
    // The last row of the year is the 合計 column; its name columns hold the allowance names.
    return rows[LedgerYearRows - 1].Name(QString::fromLatin1(line.NameColumn));
}

QString RowLetter(int row)
{
    return QString::fromUtf8(Lines[row].Letter);
}

// Field 0 of the comma-text entry is the ledger key and is not shown. Fields 1 to 3 are each
// padded with 20 blanks and then cut to 20 (via CutString or 20 Shift-JIS bytes), so the columns
// line up in a fixed-pitch font. The 1-based index is right-aligned in 4 places, so row 0 shows as
// "   1".
QString ItemText(int index, const QString &entry)
{
    const QStringList items = CommaText::Split(entry);
    const auto padded = [&items](int i) {
        const QString text = items.value(i) + QString(20, QLatin1Char(' '));
        return MKCommon ? MKCommon->CutString(text, 20) : Sjis::LeftBytes(text, 20);
    };
    return QStringLiteral(" %1　%2　%3　%4").arg(index + 1, 4).arg(padded(1), padded(2), padded(3));
}

} // namespace Prdaityo

TFrmPRDaityo::TFrmPRDaityo(QWidget *owner) : TReportForm(owner)
{
    // In A3 landscape, 420 mm less the 8 mm left and 10 mm right margins leaves exactly the 402 mm
    // TableWidth.
    QRMain->PaperSize = QPageSize::A3;
    QRMain->Orientation = QPageLayout::Landscape;
    QRMain->BottomMargin = 8;
    QRMain->LeftMargin = 8;
    QRMain->RightMargin = 10;
    QRMain->TopMargin = 10;
    QRMain->FirstPageHeader = true;
    QRMain->LastPageFooter = true;
    QRMain->Font = Report::GothicFont(9);

    QrbHeader =
        new TQRBand(QRMain, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, HeaderHeight);
    // Disabled, so it never prints. Its caption serves as the report title and is added to the
    // year heading.
    LblTitle = new TQRLabel(QrbHeader, QStringLiteral("LblTitle"), {0, 0, 1, 1},
                            QStringLiteral("個別賃金台帳"));
    LblTitle->Enabled = false;
    const auto label = [this](const QString &name, const QRectF &rect, const QString &caption = {},
                              double points = 9) {
        auto *l = new TQRLabel(QrbHeader, name, rect, caption);
        l->AutoSize = false;
        l->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        l->Font = Report::GothicFont(points);
        return l;
    };
    QrlYear = label(QStringLiteral("QrlYear"), {0, 0, 200, 10}, {}, 16);
    QrlYear->Font.setBold(true);
    // Ends at TableWidth − 50, clear of the stamp box that starts at TableWidth − 26.
    QrlDateTime = label(QStringLiteral("QrlDateTime"), {TableWidth - 170, 0, 120, 6});
    QrlDateTime->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    label({}, {0, 14, 22, 8}, QStringLiteral("氏名："), 11);
    QrlSimei = label(QStringLiteral("QrlSimei"), {22, 14, 90, 8}, {}, 12);
    label({}, {120, 14, 24, 8}, QStringLiteral("管理NO："), 11);
    QrlKanriNo = label(QStringLiteral("QrlKanriNo"), {144, 14, 70, 8}, {}, 11);
    label({}, {0, 25, 26, 8}, QStringLiteral("雇用形態："), 11);
    QrlKoyoKeitai = label(QStringLiteral("QrlKoyoKeitai"), {26, 25, 86, 8}, {}, 11);
    label({}, {120, 25, 24, 8}, QStringLiteral("会社名："), 11);
    QrlCompanyName = label(QStringLiteral("QrlCompanyName"), {144, 25, 120, 8}, {}, 11);
    for (TQRLabel *l : {QrlSimei, QrlKanriNo, QrlKoyoKeitai, QrlCompanyName})
        l->Frame.DrawBottom = true;
    // The stamp box.
    auto *stamp = new TQRShape(QrbHeader, QStringLiteral("QrsStamp"), {TableWidth - 26, 8, 26, 26});
    stamp->Brush = Qt::NoBrush;
    TQRLabel *seal = label({}, {TableWidth - 26, 8, 26, 6}, QStringLiteral("印"));
    seal->Alignment = Qt::AlignCenter;
    seal->Frame.DrawBottom = true;
    // The column titles.
    TQRLabel *month = label(QStringLiteral("QrlHeadMonth"),
                            {0, TitleRowTop, LetterWidth + LabelWidth, HeaderHeight - TitleRowTop},
                            QStringLiteral("給与支給月"));
    month->Alignment = Qt::AlignCenter;
    month->Frame.SetAll(true);
    // Header j sits over cell j + 2, and total columns are shaded light grey.
    for (int j = 0; j < ValueCount; ++j) {
        TQRLabel *h = label(QStringLiteral("QrlHead%1").arg(j + 1),
                            {cellLeft(j + 2), TitleRowTop, ValueWidth, HeaderHeight - TitleRowTop},
                            QString::fromUtf8(ColumnTitles[j]));
        h->Alignment = Qt::AlignCenter;
        h->Frame.SetAll(true);
        if (IsTotalColumn(j)) {
            h->Transparent = false;
            h->Color = QColor(0xE8, 0xE8, 0xE8);
        }
    }

    QrbDetail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, RowHeight);
    // There are 21 cells: letter, label and 19 values. The image of each cell carries its frame,
    // and the label, inset 0.8 mm on each side, carries the text. Every label prints through
    // QrlData1Print, which tells the cells apart by the Tag set in FormCreate.
    for (int c = 0; c < 21; ++c) {
        const QRectF cell(cellLeft(c), 0, cellWidth(c), RowHeight);
        QriData[size_t(c)] = new TQRImage(QrbDetail, QStringLiteral("QriData%1").arg(c + 1), cell);
        QriData[size_t(c)]->Frame.SetAll(true);
        auto *data = new TQRLabel(QrbDetail, QStringLiteral("QrlData%1").arg(c + 1),
                                  cell.adjusted(0.8, 0, -0.8, 0));
        data->AutoSize = false;
        data->Alignment = (c == 0   ? Qt::AlignHCenter
                           : c == 1 ? Qt::AlignLeft
                                    : Qt::AlignRight) |
                          Qt::AlignVCenter;
        data->OnPrint = [this](TQRLabel &l, QString &text) { QrlData1Print(l, text); };
        QrlData[size_t(c)] = data;
    }
    // The rules sit at both table edges, after the label column, around the first 小計 (cells 10 and
    // 11), before the second 小計 (cell 19) and before 合計 (cell 20). Each rule is centred on its x
    // position.
    const double ruleAt[7] = {
        0, cellLeft(2), cellLeft(10), cellLeft(11), cellLeft(19), cellLeft(20), TableWidth};
    for (int i = 0; i < 7; ++i) {
        // The rule before 合計 (i == 5) is 1.0 wide with pen 1 and keeps the RightAndLeft shape. The
        // others are 0.5 wide vertical lines with pen 2.
        const double width = i == 5 ? 1.0 : 0.5;
        auto *rule = new TQRShape(QrbDetail, QStringLiteral("QrsVLine%1").arg(i + 1),
                                  {ruleAt[i] - width / 2, 0, width, RowHeight},
                                  TQRShape::TShapeType::RightAndLeft);
        rule->Pen = QPen(Qt::black, i == 5 ? 1 : 2);
        if (i != 5)
            rule->Shape = TQRShape::TShapeType::VertLine;
        QrsVLine[size_t(i)] = rule;
    }
    // Two 0.6 mm bars at the bottom of the band: QrsHLine1 under the letter column and QrsHLine2
    // under the rest. Both are switched per row in QrbDetailBeforePrint.
    QrsHLine1 = new TQRShape(QrbDetail, QStringLiteral("QrsHLine1"),
                             {0, RowHeight - 0.3, LetterWidth, 0.6});
    QrsHLine2 = new TQRShape(QrbDetail, QStringLiteral("QrsHLine2"),
                             {LetterWidth, RowHeight - 0.3, TableWidth - LetterWidth, 0.6});

    QrlYear->OnPrint = [this](TQRLabel &, QString &text) { QrlYearPrint(text); };
    QrlDateTime->OnPrint = [this](TQRLabel &, QString &text) { QrlDateTimePrint(text); };
    for (TQRLabel *l : {QrlSimei, QrlKanriNo, QrlKoyoKeitai, QrlCompanyName})
        l->OnPrint = [this](TQRLabel &label, QString &text) { QrlKoyoKeitaiPrint(label, text); };
    QRMain->OnNeedData = [this](bool &more) { QRMainNeedData(more); };
    // A new pass starts again from the first key, with an empty left-out list.
    QRMain->OnStartPass = [this] { FormCreate(); };
    QrbDetail->BeforePrint = [this](TQRBand &, bool &) { QrbDetailBeforePrint(); };
    QrbDetail->AfterPrint = [this](TQRBand &, bool) { QrbDetailAfterPrint(); };
    QRMain->ReportTitle = LblTitle->Caption;
    // A member, so it can be replaced. By default it fails with a message when the ledger buffer
    // is not open.
    YearLoader = [](int hitoNo, const QString &deleteHitoDate, int year, THitoDaityoYear &rows,
                    QString &error) {
        if (!HitoDaityoBuf) {
            error = QStringLiteral("賃金台帳が開かれていません");
            return false;
        }
        return HitoDaityoBuf->LoadYear(hitoNo, deleteHitoDate, error, rows, year);
    };
    FormCreate();
}

void TFrmPRDaityo::FormCreate()
{
    // Resets the pass. Tags 0 to 20 identify the cells: 0 is the letter, 1 the label and 2 onward
    // value column Tag − 2.
    m_row = 0;
    m_staff = 0;
    m_started = false;
    m_leftOut.clear();
    for (int c = 0; c < 21; ++c)
        QrlData[size_t(c)]->Tag = c;
}

bool TFrmPRDaityo::IsTotalColumn(int column)
{
    // Columns 8 and 17 are the 小計 columns and 18 is 合計, as in ColumnTitles.
    return column == 8 || column == 17 || column == 18;
}

void TFrmPRDaityo::SetKeys(const QStringList &keys, const QHash<QString, QString> &names,
                           QStringList *leftOut)
{
    m_keys = keys;
    m_names = names;
    // The sink receives a copy of the left-out list after each failure, so it must outlive the
    // print run; PrintDaityo passes a local for this.
    m_leftOutSink = leftOut;
}

QString TFrmPRDaityo::LeftOutMessage(const QStringList &leftOut)
{
    return QStringLiteral("次のスタッフの賃金台帳を読み込めなかったため、印刷しませんでした。\n") +
           leftOut.join(QLatin1Char('\n'));
}

bool TFrmPRDaityo::loadFrom(int index)
{
    // Stops at the first key that loads and records its index in m_staff. Every key skipped on the
    // way is added to the left-out list.
    for (int i = index; i < m_keys.size(); ++i) {
        const QString &key = m_keys.at(i);
        int year = 0, hitoNo = 0;
        QString deleteHitoDate, error;
        bool loaded = Hitodaityo::UnpackLedgerKey(key, year, hitoNo, deleteHitoDate);
        if (!loaded)
            error = QStringLiteral("台帳のキーが正しくありません");
        else
            loaded = YearLoader(hitoNo, deleteHitoDate, year, m_rows, error);
        if (loaded) {
            m_staff = i;
            m_year = year;
            m_lines = Prdaityo::BuildLines(m_rows);
            return true;
        }
        QString who = m_names.value(key);
        if (who.isEmpty())
            who =
                hitoNo > 0 ? QStringLiteral("スタッフ番号 %1（%2年）").arg(hitoNo).arg(year) : key;
        m_leftOut.append(error.isEmpty() ? who : who + QStringLiteral("：") + error);
        if (m_leftOutSink)
            *m_leftOutSink = m_leftOut;
    }
    return false;
}

void TFrmPRDaityo::QRMainNeedData(bool &moreData)
{
    // Loads before the first row so the page header shows the first member. If no key loads, the
    // exception carries the full left-out list and aborts the run.
    if (!m_started) {
        // The first member's year before its first row and its page header.
        m_started = true;
        moreData = loadFrom(0);
        if (!moreData)
            throw Exception(LeftOutMessage(m_leftOut));
        return;
    }
    // After the 32nd row (m_row is advanced by QrbDetailAfterPrint), moves to the next loadable
    // key on a new page. When none remains, moreData is false and the report ends.
    if (m_row >= LineCount) {
        moreData = loadFrom(m_staff + 1);
        if (moreData) {
            m_row = 0;
            QRMain->NewPage();
        }
        return;
    }
    moreData = true;
}

void TFrmPRDaityo::QrbDetailBeforePrint()
{
    const int r = m_row;
    const bool all = ruleUnderAll(r);
    QrsHLine1->Enabled = all;
    // On full-width rows both bars show, and together they span the table.
    QrsHLine2->Enabled = all || ruleUnderValues(r);
    for (TQRShape *rule : {QrsHLine1, QrsHLine2}) {
        // The thickness comes from the filled 0.6 mm box.
        rule->Pen = QPen(Qt::black, 0);
        rule->Brush = QBrush(Qt::black);
    }
    const bool separator = isSeparator(r);
    for (TQRImage *cell : QriData)
        cell->Frame.Width = separator ? 0 : 1;
    for (TQRShape *rule : QrsVLine)
        rule->Enabled = !separator;
    if (isTotalRow(r))
        QriData[1]->Frame.Width = 0;
    QrlData[0]->Caption = Prdaityo::RowLetter(r);
    // Rows 5 to 8 get a full-width blank here; their allowance names are set in QrlData1Print.
    QrlData[1]->Caption = Lines[r].Label ? QString::fromUtf8(Lines[r].Label) : QStringLiteral("　");
    // A missing row gives an empty list, which leaves the value cells blank.
    m_lineItems = m_lines.value(r);
}

void TFrmPRDaityo::QrbDetailAfterPrint()
{
    ++m_row;
}

void TFrmPRDaityo::QrlYearPrint(QString &text) const
{
    // Formats 1 January of the member's year with the era pattern, adds 年 and the title, and
    // converts the whole text to full width.
    const QString era = Era::FormatDateTime(QStringLiteral("ggge"), QDate(m_year, 1, 1));
    text = TPRComm().ToZenkaku(era + QStringLiteral("年 ") + LblTitle->Caption);
}

void TFrmPRDaityo::QrlDateTimePrint(QString &text) const
{
    text = TPRComm().GetSakuseiDate();
}

void TFrmPRDaityo::QrlKoyoKeitaiPrint(const TQRLabel &label, QString &text) const
{
    // Maps each header label, by object name, to the column read from the year total row.
    static const QHash<QString, QString> columns{
        {QStringLiteral("QrlKoyoKeitai"), QStringLiteral("KOYOKEITAI")},
        {QStringLiteral("QrlKanriNo"), QStringLiteral("KANRI_NO")},
        {QStringLiteral("QrlSimei"), QStringLiteral("SIMEI")},
        {QStringLiteral("QrlCompanyName"), QStringLiteral("COMPANYNAME")}};
    text = m_rows[LedgerYearRows - 1].Name(columns.value(label.objectName())).trimmed();
}

void TFrmPRDaityo::QrlData1Print(const TQRLabel &label, QString &text) const
{
    // The Tag 0 cell and the fixed labels keep the captions set in QrbDetailBeforePrint.
    if (label.Tag == 1 && m_row >= 5 && m_row <= 8)
        text = Prdaityo::RowLabel(m_row, m_rows);
    else if (label.Tag >= 2)
        text = m_lineItems.value(label.Tag - 2);
}

void PrintDaityo(QWidget *owner, const QStringList &keys, const QHash<QString, QString> &names)
{
    QStringList leftOut;
    const QString title = QStringLiteral("個別賃金台帳");
    const bool printed = Prdriver::PrintRun<TFrmPRDaityo>(
        owner, QPageLayout::Landscape, title,
        [&](TFrmPRDaityo &form) { form.SetKeys(keys, names, &leftOut); });
    // A report where every key failed never reaches this point through NeedData's normal path,
    // because the exception carries that message instead.
    if (printed && !leftOut.isEmpty())
        Prbatchdlg::ShowInfo(TFrmPRDaityo::LeftOutMessage(leftOut));
}

void PrintDaityo(QWidget *owner, const QStringList &keys)
{
    // Without names, left-out entries fall back to the member number or the raw key.
    PrintDaityo(owner, keys, {});
}

void ShowDaityoBatchPrint(QWidget *owner, const QStringList &yearStaffList)
{
    // An empty list opens no dialog.
    if (yearStaffList.isEmpty())
        return;
    try {
        TFrmPRDaityobat dialog(owner);
        // Each entry is a comma-text line: field 0 is the key and fields 1 to 3 are shown.
        dialog.Form()->LBSelect->addItems(yearStaffList);
        dialog.exec();
    } catch (const Exception &e) {
        Prbatchdlg::ShowError(e.Message());
    }
}

TFrmPRDaityobat::TFrmPRDaityobat(QWidget *owner)
    : TPrintBatchDialog(owner), ui(std::make_unique<Ui::TFrmPRDaityobat>())
{
    ui->setupUi(this);
    setupBatch(ui->LBSelect, ui->CBSelectAll, ui->BtnOK, ui->BtnCancel);
    // The items are aligned by counted blanks: a fixed-pitch font keeps them
    // aligned, the column heading with them.
    const QFont fixed = Report::GothicFont(font().pointSizeF());
    ui->LBSelect->setFont(fixed);
    ui->LblName->setFont(fixed);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFrmPRDaityobat::BtnOKClick);
}

TFrmPRDaityobat::~TFrmPRDaityobat() = default;

void TFrmPRDaityobat::LBSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    // Saving and restoring keeps the pen and font set by paintItemBackground from reaching other
    // items.
    painter->save();
    paintItemBackground(painter, option, index);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      Prdaityo::ItemText(index.row(), index.data().toString()));
    painter->restore();
}

void TFrmPRDaityobat::BtnOKClick()
{
    QStringList keys;
    QHash<QString, QString> names;
    for (int i = 0; i < ui->LBSelect->count(); ++i) {
        const QListWidgetItem *item = ui->LBSelect->item(i);
        if (!item->isSelected())
            continue;
        const QStringList items = CommaText::Split(item->text());
        // The name is fields 2 and 3 joined by a space and trimmed; it names the member in the
        // left-out message.
        keys.append(items.value(0));
        names.insert(items.value(0),
                     (items.value(2) + QLatin1Char(' ') + items.value(3)).trimmed());
    }
    if (keys.isEmpty()) {
        // With nothing selected, shows the form's hint text and returns focus to the list.
        Prbatchdlg::ShowInfo(ui->LblNoSelection->text());
        ui->LBSelect->setFocus();
        return;
    }
    // Disables input, and with it closing, while printing.
    SetInputEnabled(false);
    PrintDaityo(this, keys, names);
    SetInputEnabled(true);
}
