/*
 * Holds the staff master's edit state and turns it into database work. Open creates the record set
 * and empties every list; after that, LoadMasters fills the lookup lists and system values,
 * LoadPreviewList reads one header per staff member into HitoList, FilterPreviewList publishes
 * pointers into it as DispHitoList, and LoadRirekiList reads the selected member's revision rows
 * into RirekiList. Each Build method clears SqlList and runs its checks and the user's questions.
 * It then either leaves a complete batch of statements or an empty list, and ExecuteSqlList runs
 * that batch in one transaction. Close frees every list and the record set; the lists it frees
 * hold the records the pointers refer to.
 */
#include "foundation/Confhitobuf.h"

#include "foundation/Mkcomm.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <span>

TConfigHitoBuffer *ConfigHitoBuffer = nullptr;

namespace {

// The end date of a contract with no end, compared as text with KEIYAKU_EYMD throughout.
const QString OpenEnd = QString::fromLatin1(OpenContractEnd);

// A default-constructed caption set stands in while FJUtilCaptions is unset, so callers can always
// read a caption.
const TFJUtilCaptions &fjCaptions()
{
    static const TFJUtilCaptions defaults;
    return FJUtilCaptions ? *FJUtilCaptions : defaults;
}

// A number column: NULL is a damaged row, raised like a text that is no number.
int number(const TRecordSet &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    if (rs.Value(name).isNull())
        throw Exception(QStringLiteral("%1 が NULL です。").arg(name));
    return rs.NVLAsInt(name, 0);
}

QString text(const TRecordSet &rs, const char *column)
{
    return rs.NVLValue(QString::fromLatin1(column));
}

// Each value as decimal text, in order, ready for CommaText::Join.
QStringList numberItems(std::span<const int> values)
{
    QStringList items;
    items.reserve(qsizetype(values.size()));
    for (const int v : values)
        items << QString::number(v);
    return items;
}

// The key part of a "number=text" line.
QString lineKey(const QString &line)
{
    // For example "12=Name" gives "12"; a line without '=' is all key.
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

// Sunday first, so index d matches h.ShiftNo[d] here and in ReadHito.
constexpr const char *ShiftColumns[7] = {"SUN_SHIFT_NO", "MON_SHIFT_NO", "TUE_SHIFT_NO",
                                         "WED_SHIFT_NO", "THU_SHIFT_NO", "FRI_SHIFT_NO",
                                         "SAT_SHIFT_NO"};
// Same weekday order as ShiftColumns, matching h.UserTime[d].
constexpr const char *UserTimeColumns[7] = {"SUN_USER_TIME", "MON_USER_TIME", "TUE_USER_TIME",
                                            "WED_USER_TIME", "THU_USER_TIME", "FRI_USER_TIME",
                                            "SAT_USER_TIME"};

// The values shared by the insert and the update of a history row, from
// COMMENT to TSUKIBARAI, in the order both statements take them.
QVariantList rirekiValues(const TMHito &h)
{
    // The statements take their values by position, so this order is part of both
    // QM_INS_HITO_RIREKI and QM_UPD_HITO_RIREKI; changing it changes which column gets which
    // value.
    QString jikyuTime, jikyu, teate, userRest;
    TConfigHitoBuffer::BuildRirekiTexts(h, jikyuTime, jikyu, teate, userRest);
    QVariantList v{Dbunit::TextOrNull(h.COMMENT),
                   h.KUBUN_NO,
                   TConfigHitoBuffer::YukyuLenToColumn(h.YUKYU_LEN),
                   h.YUKYU_KIN,
                   h.WEEKWORKHOUR,
                   jikyuTime,
                   jikyu,
                   teate};
    for (const int shift : h.ShiftNo)
        v << shift;
    for (const TKinmuTime &time : h.UserTime)
        v << Dbunit::TextOrNull(Fjutil::KinmuTimeToText(time));
    v << userRest << Dbunit::TextOrNull(h.SYOZOKU) << h.MYSAGYO_NO << h.SikyuHoho.TsukiBarai;
    return v;
}

// The personal values of M_HITO from HITO_NAME to SIKYUHOHO.
QVariantList hitoValues(const TMHito &h)
{
    using Dbunit::TextOrNull;
    // The insert puts HITO_NO before these values and the update puts it after them as the key, so
    // both statements share this order.
    return {TextOrNull(h.HITO_NAME),
            TextOrNull(h.FURIGANA),
            h.SEIBETSU,
            TextOrNull(h.SEINEN_DATE),
            TextOrNull(h.KANRI_NO),
            TextOrNull(h.TEL_NO),
            TextOrNull(h.KEITAI_NO),
            TextOrNull(h.FAX_NO),
            TextOrNull(h.MAIL_ADDR),
            h.HAISHIN_NO,
            TextOrNull(h.YUBIN),
            TextOrNull(h.JUSYO),
            TextOrNull(h.MEN_DATE),
            TextOrNull(h.MEN_TANTO),
            TextOrNull(h.BIKO),
            TConfigHitoBuffer::BuildSikyuHohoText(h)};
}

} // namespace

TConfigHitoBuffer::~TConfigHitoBuffer()
{
    // Closing releases the record set and every record the lists own.
    if (Active)
        Close();
}

// Opening again closes first, so a reopened buffer starts from a new record set and empty lists;
// Active must be true before LoadMasters and the builders will work.
void TConfigHitoBuffer::Open()
{
    if (Active)
        Close();
    Active = true;
    RecordSet = std::make_unique<TRecordSet>(Database);
    SqlList.clear();
    WorkList.clear();
    KubunItems.clear();
    ShiftItems.clear();
    ShiftList.clear();
    SagyoItems.clear();
    HitoList.clear();
    DispHitoList.clear();
    RirekiList.clear();
    SyozokuList.clear();
}

void TConfigHitoBuffer::Close()
{
    Active = false;
    // The view list first: it points into HitoList.
    DispHitoList.clear();
    FreeHitoList(HitoList);
    FreeHitoList(RirekiList);
    SyozokuList.clear();
    KubunItems.clear();
    ShiftItems.clear();
    Confcomm::FreeShiftList(ShiftList);
    SagyoItems.clear();
    RecordSet.reset();
    SqlList.clear();
    WorkList.clear();
}

// The lists hold unique_ptr records, so clearing destroys them; any pointer from GetPreview or
// GetRireki into this list is invalid afterwards.
void TConfigHitoBuffer::FreeHitoList(TMHitoList &list)
{
    list.clear();
}

// A new staff member: number -1 (none yet), revision and contract starting today with an open end,
// birth date 1 January twenty years before today's year, monthly payment 1. The Loaded* keys are
// emptied, so nothing counts as stored yet.
void TConfigHitoBuffer::ClearHitoHeader(TMHito &h)
{
    const QDate today = Clock::Today();
    const QString todayText = today.toString(QStringLiteral("yyyyMMdd"));
    h.HITO_NO = -1;
    h.YYYYMMDD = todayText;
    h.VALID = true;
    h.KEIYAKU_SYMD = todayText;
    h.KEIYAKU_EYMD = OpenEnd;
    h.LoadedYYYYMMDD.clear();
    h.LoadedKeiyakuSYMD.clear();
    h.LoadedKeiyakuEYMD.clear();
    h.HITO_NAME.clear();
    h.FURIGANA.clear();
    h.SEIBETSU = 1;
    h.SEINEN_DATE = QDate(today.year() - 20, 1, 1).toString(QStringLiteral("yyyyMMdd"));
    h.KANRI_NO.clear();
    h.TEL_NO.clear();
    h.KEITAI_NO.clear();
    h.FAX_NO.clear();
    h.MAIL_ADDR.clear();
    h.HAISHIN_NO = 0;
    h.YUBIN.clear();
    h.JUSYO.clear();
    h.MEN_DATE = todayText;
    h.MEN_TANTO.clear();
    h.BIKO.clear();
    h.KUBUN_NO = 0;
    h.COMMENT.clear();
    h.SikyuHoho = TSikyuHoho{};
    h.SikyuHoho.TsukiBarai = 1;
}

void TConfigHitoBuffer::ClearHito(TMHito &h)
{
    // The header defaults first; then the wage bands match TMSystem's default bounds, and
    // WEEKWORKHOUR is 999 and MYSAGYO_NO is 1.
    ClearHitoHeader(h);
    h.YUKYU_LEN = 0.0;
    h.YUKYU_KIN = 0;
    h.WEEKWORKHOUR = 999;
    h.JikyuTime = {0, 2400, 2400, 2400, 2400, 2400};
    h.Jikyu = {};
    h.TeateIsDay = {};
    h.TeateValue = {};
    h.HolidayTeate1 = 0;
    h.HolidayTeate2 = 0;
    h.ShiftNo = {};
    h.UserRestTime = {};
    h.UserTime = {};
    h.SYOZOKU.clear();
    h.MYSAGYO_NO = 1;
}

bool TConfigHitoBuffer::LoadMasters(QString &error)
{
    if (!Active) {
        error = QStringLiteral("スタッフの編集が開始されていません。");
        return false;
    }
    TWaitCursor busy;
    // The loads run in order and stop at the first failure, whose text is left in error; the lists
    // filled before it keep their contents.
    if (!Confcomm::LoadKubunItems(*RecordSet, KubunItems, error, true) ||
        !Confcomm::LoadShiftItems(*RecordSet, ShiftItems, error) ||
        !Confcomm::LoadSagyoNames(*RecordSet, SagyoItems, error) ||
        !Confcomm::LoadShiftList(*RecordSet, ShiftList, error) ||
        !Confcomm::ReadSystem(*RecordSet, SystemSettings, error))
        return false;
    // Own time (1), work types only (2), paid leave (4) and absence (5) are
    // never offered from this list as a weekday's pattern.
    for (qsizetype i = ShiftItems.size() - 1; i >= 0; --i) {
        // Walks backwards so removeAt never skips the line after a removed one; a key that is no
        // number reads -1 and the line stays.
        const int no = Sysutils::StrToIntDef(lineKey(ShiftItems.at(i)), -1);
        if (no == 1 || no == 2 || no == 4 || no == 5)
            ShiftItems.removeAt(i);
    }
    return true;
}

bool TConfigHitoBuffer::ReloadSystem(QString &error)
{
    if (!Active) {
        error = QStringLiteral("スタッフの編集が開始されていません。");
        return false;
    }
    TWaitCursor busy;
    return Confcomm::ReadSystem(*RecordSet, SystemSettings, error);
}

// Returns the text after "number=" of the first line with that key, or empty text when no line has
// it; LoadMasters loads KubunItems with names, so this is the name.
QString TConfigHitoBuffer::GetKubunName(int kubunNo) const
{
    const QString key = QString::number(kubunNo);
    for (const QString &line : KubunItems)
        if (lineKey(line) == key)
            return line.mid(key.size() + 1);
    return {};
}

// The index counts in ShiftItems as filtered by LoadMasters.
QString TConfigHitoBuffer::GetShiftItemKey(int index) const
{
    if (index < 0 || index >= ShiftItems.size())
        return {};
    return lineKey(ShiftItems.at(index));
}

// The index counts in ShiftList, which LoadMasters does not filter, so it need not name the same
// pattern as the same index of ShiftItems.
const TMShift *TConfigHitoBuffer::GetShift(int index) const
{
    if (index < 0 || index >= ShiftList.size())
        return nullptr;
    return &ShiftList.at(index);
}

void TConfigHitoBuffer::ReadHitoHeader(const TRecordSet &rs, TMHito &h) const
{
    // Starts from a cleared record, so every column the header query does not read keeps its
    // new-entry default.
    ClearHito(h);
    h.HITO_NO = number(rs, "HITO_NO");
    h.HITO_NAME = text(rs, "HITO_NAME");
    h.FURIGANA = text(rs, "FURIGANA");
    h.KANRI_NO = text(rs, "KANRI_NO");
    h.YYYYMMDD = text(rs, "YYYYMMDD");
    h.VALID = number(rs, "VALID") != 0;
    h.COMMENT = text(rs, "COMMENT");
    h.KUBUN_NO = number(rs, "KUBUN_NO");
    h.SYOZOKU = text(rs, "SYOZOKU");
    h.MYSAGYO_NO = number(rs, "MYSAGYO_NO");
    h.KEIYAKU_SYMD = text(rs, "KEIYAKU_SYMD");
    h.KEIYAKU_EYMD = text(rs, "KEIYAKU_EYMD");
    // The keys as read; the update and period statements find the stored rows by these even after
    // the user edits the date or the contract start.
    h.LoadedYYYYMMDD = h.YYYYMMDD;
    h.LoadedKeiyakuSYMD = h.KEIYAKU_SYMD;
    h.LoadedKeiyakuEYMD = h.KEIYAKU_EYMD;
}

void TConfigHitoBuffer::ReadHito(const TRecordSet &rs, TMHito &h)
{
    ReadHitoHeader(rs, h);
    h.SEIBETSU = number(rs, "SEIBETSU");
    h.SEINEN_DATE = text(rs, "SEINEN_DATE");
    h.TEL_NO = text(rs, "TEL_NO");
    h.KEITAI_NO = text(rs, "KEITAI_NO");
    h.FAX_NO = text(rs, "FAX_NO");
    h.MAIL_ADDR = text(rs, "MAIL_ADDR");
    h.HAISHIN_NO = number(rs, "HAISHIN_NO");
    h.YUBIN = text(rs, "YUBIN");
    h.JUSYO = text(rs, "JUSYO");
    // TsukiBarai has its own column and is set after the parse, so the value the parse leaves
    // there is replaced.
    QStringList items = CommaText::Split(text(rs, "SIKYUHOHO"));
    Fjutil::ParseSikyuHoho(items, h.SikyuHoho);
    h.SikyuHoho.TsukiBarai = number(rs, "TSUKIBARAI");
    h.MEN_DATE = text(rs, "MEN_DATE");
    h.MEN_TANTO = text(rs, "MEN_TANTO");
    h.BIKO = text(rs, "BIKO");
    // Divided rather than multiplied by 0.01, so that every value in whole
    // hundredths reads back as the nearest double, as it was typed.
    h.YUKYU_LEN = number(rs, "YUKYU_LEN") / 100.0;
    h.YUKYU_KIN = number(rs, "YUKYU_KIN");
    h.WEEKWORKHOUR = number(rs, "WEEKWORKHOUR");

    // A list with too few items is completed with what means "nothing" (a
    // band reaching to the day's end, no wage, no rest) rather than leaving
    // the revision unreadable; the user is told once for the whole load.
    const auto numbers = [&](const char *column, std::span<int> out, int filler) {
        // For example, a JIKYU_TIME of "0,900,1800" fills 0, 900, 1800, 2400, 2400, 2400 and notes
        // 3 items read and 3 added; items beyond the array are ignored, and one that is no number
        // reads 0.
        const QStringList values = CommaText::Split(text(rs, column));
        const qsizetype count = values.size();
        for (size_t i = 0; i < out.size(); ++i)
            out[i] =
                qsizetype(i) < count ? Sysutils::StrToIntDef(values.at(qsizetype(i)), 0) : filler;
        if (count < qsizetype(out.size()))
            m_readNotes << QStringLiteral("スタッフ番号 %1 の %2 適用の履歴で %3 の項目が %4 "
                                          "個しかないため、足りない %5 個を補って読み込みました。")
                               .arg(h.HITO_NO)
                               .arg(GetDateText(h.YYYYMMDD), QString::fromLatin1(column))
                               .arg(count)
                               .arg(qsizetype(out.size()) - count);
    };
    numbers("JIKYU_TIME", h.JikyuTime, 2400);
    // The 18 wages are three groups of six bands: k / 6 picks the group and k % 6 the band, so k =
    // 7 goes to Jikyu[1][1], the order BuildRirekiTexts writes them in.
    std::array<int, 18> wages{};
    numbers("JIKYU", wages, 0);
    for (size_t k = 0; k < wages.size(); ++k)
        h.Jikyu[k / 6][k % 6] = wages[k];

    items = CommaText::Split(text(rs, "TEATE"));
    // Padded to the 18 items BuildRirekiTexts writes: eight per-day flag and amount pairs, then
    // the two holiday allowances.
    while (items.size() < 18)
        items << QStringLiteral("0");
    TTeateSettings teate;
    Fjutil::ParseTeate(items, teate);
    h.TeateIsDay = teate.PerDay;
    h.TeateValue = teate.Amount;
    h.HolidayTeate1 = teate.HolidayTeate1;
    h.HolidayTeate2 = teate.HolidayTeate2;

    for (size_t d = 0; d < 7; ++d)
        h.ShiftNo[d] = number(rs, ShiftColumns[d]);
    for (size_t d = 0; d < 7; ++d)
        h.UserTime[d] = Fjutil::ParseKinmuTime(text(rs, UserTimeColumns[d]));
    numbers("USER_RESTTIME", h.UserRestTime, 0);
}

QString TConfigHitoBuffer::TakeReadNotes()
{
    // The notes go out joined by line breaks and are cleared, so each load reports only its own.
    const QString notes = m_readNotes.join(u'\n');
    m_readNotes.clear();
    return notes;
}

bool TConfigHitoBuffer::ExecuteSqlList(QString &error)
{
    // SqlList is not cleared here; the next builder clears it before filling it.
    return Fjutil::ExecuteSQLListTrans(SqlList, error);
}

QString TConfigHitoBuffer::GetDateText(const QString &yyyymmdd)
{
    // Empty or unreadable dates show as today; month and day have no leading zero, so yyyymmdd
    // with month 1 and day 5 gives yyyy/1/5.
    QDate date = Fjutil::YYYYMMDDToDate(yyyymmdd);
    if (!date.isValid())
        date = Clock::Today();
    return QString::asprintf("%04d/%d/%d", date.year(), date.month(), date.day());
}

QString TConfigHitoBuffer::GetKeiyakuKikanText(const TMHito &hito)
{
    // An open contract shows its end as a single space after the wave dash.
    const QString end =
        hito.KEIYAKU_EYMD == OpenEnd ? QStringLiteral(" ") : GetDateText(hito.KEIYAKU_EYMD);
    return GetDateText(hito.KEIYAKU_SYMD) + u'～' + end;
}

// --- statements ------------------------------------------------------------------

TSqlStatement TConfigHitoBuffer::BuildSqlInsHito(const TMHito &h)
{
    QVariantList values{h.HITO_NO};
    values << hitoValues(h);
    return TSqlStatement("QM_INS_HITO", std::move(values));
}

TSqlStatement TConfigHitoBuffer::BuildSqlUpdHito(const TMHito &h)
{
    QVariantList values = hitoValues(h);
    values << h.HITO_NO;
    return TSqlStatement("QM_UPD_HITO", std::move(values));
}

TSqlStatement TConfigHitoBuffer::BuildSqlInsRireki(const TMHito &h)
{
    // VALID goes in as 1 or 0, and the contract period follows the shared revision values.
    QVariantList values{h.HITO_NO, Dbunit::TextOrNull(h.YYYYMMDD), h.VALID ? 1 : 0};
    values << rirekiValues(h) << Dbunit::TextOrNull(h.KEIYAKU_SYMD)
           << Dbunit::TextOrNull(h.KEIYAKU_EYMD);
    return TSqlStatement("QM_INS_HITO_RIREKI", std::move(values));
}

TSqlStatement TConfigHitoBuffer::BuildSqlUpdRireki(const TMHito &h)
{
    // The row is found by the member and the date as loaded and is given the current date, so the
    // date of one revision can be edited.
    QVariantList values{Dbunit::TextOrNull(h.YYYYMMDD)};
    values << rirekiValues(h) << h.HITO_NO << Dbunit::TextOrNull(h.LoadedYYYYMMDD);
    return TSqlStatement("QM_UPD_HITO_RIREKI", std::move(values));
}

TSqlStatement TConfigHitoBuffer::BuildSqlDelRireki(const TMHito &h)
{
    // Keyed on the current date, not the loaded one.
    return TSqlStatement("QM_BuildSqlDelRireki", {h.HITO_NO, Dbunit::TextOrNull(h.YYYYMMDD)});
}

TSqlStatement TConfigHitoBuffer::BuildSqlUpdKeiyakuKikan(const TMHito &h)
{
    // The rows to change are found by the member and the contract start as loaded.
    return TSqlStatement("QM_BuildSqlUpdKeiyakuKikan",
                         {Dbunit::TextOrNull(h.KEIYAKU_SYMD), Dbunit::TextOrNull(h.KEIYAKU_EYMD),
                          h.HITO_NO, Dbunit::TextOrNull(h.LoadedKeiyakuSYMD)});
}

TSqlStatement TConfigHitoBuffer::BuildSqlDelInvalidKeiyakuKikan(const TMHito &h)
{
    return TSqlStatement("QM_BuildSqlDelInvalidKeiyakuKikan",
                         {h.HITO_NO, Dbunit::TextOrNull(h.KEIYAKU_SYMD)});
}

QString TConfigHitoBuffer::BuildSikyuHohoText(const TMHito &hito)
{
    const TSikyuHoho &s = hito.SikyuHoho;
    using Confcomm::BoolToText;
    // Seventeen items; ReadHito splits this text again and hands it to Fjutil::ParseSikyuHoho, so
    // the order must stay as it is.
    return CommaText::Join(
        {BoolToText(s.Furikomi), s.YokinName, s.YokinJusyo, s.YokinTel, BoolToText(s.Yubin),
         s.BankName, s.BankMise, QString::number(s.BankKind), s.BankKoza, s.YubinKigo, s.YubinBango,
         BoolToText(s.KenkoHoken), BoolToText(s.KoseiNenkin), BoolToText(s.KoyoHoken),
         BoolToText(s.SyotokuZei), BoolToText(s.JuminZei), BoolToText(s.KotsuHiKazei)});
}

void TConfigHitoBuffer::BuildRirekiTexts(const TMHito &h, QString &jikyuTime, QString &jikyu,
                                         QString &teate, QString &userRestTime)
{
    // Each text is written in the layout ReadHito reads back: six band bounds, the wages group by
    // group, the allowance pairs with the two holiday amounts, then the user rest times.
    jikyuTime = CommaText::Join(numberItems(h.JikyuTime));
    QStringList items;
    for (const auto &type : h.Jikyu)
        items << numberItems(type);
    jikyu = CommaText::Join(items);
    items.clear();
    for (size_t i = 0; i < 8; ++i)
        items << Confcomm::BoolToText(h.TeateIsDay[i]) << QString::number(h.TeateValue[i]);
    items << QString::number(h.HolidayTeate1) << QString::number(h.HolidayTeate2);
    teate = CommaText::Join(items);
    userRestTime = CommaText::Join(numberItems(h.UserRestTime));
}

int TConfigHitoBuffer::YukyuLenToColumn(double hours)
{
    // Stored as whole hundredths, rounded to nearest: 7.5 hours becomes 750 and ReadHito's
    // division gives 7.5 back.
    return int(std::lround(hours * 100.0));
}

bool TConfigHitoBuffer::GetNewHitoNo(int &hitoNo, THitoRefusal &why)
{
    // Emptied first because GetFreeNumberUpTo may put the statement that clears a reused number
    // here; BuildeSqlInsertHito then appends its inserts after it, so that statement runs first in
    // the same transaction.
    SqlList.clear();
    if (!Active) {
        why = {QStringLiteral("スタッフの編集が開始されていません。"), true};
        return false;
    }
    QString error;
    if (Confcomm::GetFreeNumberUpTo(*RecordSet, SqlList, hitoNo, error, 30000, "QM_SEL_HITO_NO00",
                                    "QM_SEL_HITO_NO01", "QM_SEL_HITO_NO02", "QM_DEL_HITO_FOR_INS"))
        return true;
    // Every number in use is the shop's limit, not a failure; the numbering
    // words it with this caption alone.
    why = {error, error != fjCaptions().confcomm_cannot_add};
    SqlList.clear();
    return false;
}

// --- checks before a save ----------------------------------------------------------

namespace {

// Only Yes agrees; without the message helper nothing is agreed.
bool askYes(const QString &question)
{
    return MKCommon && MKCommon->QueryMsg(question, 1) == Seams::IdYes;
}

// The caption's %s filled with the value in one pass.
QString fill(const QString &format, const QString &value)
{
    QString result = format;
    return result.replace(QStringLiteral("%s"), value);
}

// A count query; a failure is the database's, so the refusal is marked failed.
bool count(TRecordSet &rs, const char *key, const QVariantList &values, int &n, THitoRefusal &why)
{
    // Both a false return and an Exception become a refusal marked failed, with the text of the
    // one that happened.
    QString error;
    try {
        if (Fjutil::SelectInt(rs, TSqlStatement(key, values), n, error))
            return true;
    } catch (const Exception &e) {
        error = e.Message();
    }
    why = {error, true};
    return false;
}

// Quarter hours of paid leave a day; less than a quarter hour counts as none.
int yukyuQuarters(const TMHito &h)
{
    // Truncates: 0.2 hours gives 0.8 and so 0 quarters; 1.3 hours gives 5.
    return int(h.YUKYU_LEN * 4);
}

// The closing row of a fixed-term contract: dated on its last day, not valid.
// Stored data relies on it ending the contract, so the staff member cannot be
// planned on the contract's last day.
TMHito closingRow(const TMHito &h)
{
    // A copy, so the closing row carries the same conditions; only its date and validity differ.
    TMHito row = h;
    row.YYYYMMDD = h.KEIYAKU_EYMD;
    row.VALID = false;
    return row;
}

} // namespace

bool TConfigHitoBuffer::CheckMHitoDupKanriNo(const TMHito &h, THitoRefusal &why)
{
    // An empty management number never conflicts.
    if (h.KANRI_NO.isEmpty())
        return true;
    int n = 0;
    if (!count(*RecordSet, "QM_CheckMHitoDupKanriNo", {h.KANRI_NO, h.HITO_NO}, n, why))
        return false;
    if (n != 0) {
        why = {
            fill(QStringLiteral("[%s]は、既存のスタッフの管理番号としてすでに使用されています。\r\n"
                                "管理番号を指定しないか、または使用されていない管理番号に変更\r\n"
                                "してください。"),
                 h.KANRI_NO)};
        return false;
    }
    return true;
}

bool TConfigHitoBuffer::CheckMHitoDupYmd(THitoRefusal &why, const TMHito &h)
{
    int n = 0;
    // Only the refusal's text is set below, so its failed mark stays as the caller's THitoRefusal
    // held it.
    if (!count(*RecordSet, "QM_CheckMHitoDupYmd",
               {h.HITO_NO, Dbunit::TextOrNull(h.YYYYMMDD), Dbunit::TextOrNull(h.LoadedYYYYMMDD)}, n,
               why))
        return false;
    if (n != 0) {
        why.Text =
            fill(QStringLiteral("[%s]は、すでに条件改定日として登録されています。\r\n"
                                "異なる条件改定日を指定するか、または登録済みの内容を訂正する\r\n"
                                "ようにしてください。"),
                 GetDateText(h.YYYYMMDD));
        return false;
    }
    return true;
}

namespace {

bool periodsOverlap(const QString &start1, const QString &end1, const QString &start2,
                    const QString &end2)
{
    // The yyyymmdd texts compare as dates; the ends are inclusive, so a period ending on the day
    // another starts overlaps it.
    return start1 <= end2 && start2 <= end1;
}

} // namespace

bool TConfigHitoBuffer::CheckMHitoDupKikan(const TMHito &h, THitoRefusal &why)
{
    WorkList.clear();
    QString error;
    try {
        // WorkList gets the member's stored periods as alternating start and end texts; a failed
        // open or an Exception is a refusal marked failed.
        if (!RecordSet->Open(TSqlStatement("QM_CheckMHitoDupKikan3", {h.HITO_NO}), error)) {
            why = {error, true};
            return false;
        }
        for (; RecordSet->NotXOF(); RecordSet->MoveNext())
            WorkList << RecordSet->NVLValue(QStringLiteral("KEIYAKU_SYMD"))
                     << RecordSet->NVLValue(QStringLiteral("KEIYAKU_EYMD"));
        RecordSet->Close();
    } catch (const Exception &e) {
        RecordSet->Close();
        why = {e.Message(), true};
        return false;
    }
    // A period of one day is no contract: its closing row would fall on its start.
    bool refused = h.KEIYAKU_SYMD >= h.KEIYAKU_EYMD;
    // Pairs are read two at a time; a lone last start without an end is not compared.
    for (qsizetype i = 0; !refused && i + 1 < WorkList.size(); i += 2)
        refused =
            periodsOverlap(h.KEIYAKU_SYMD, h.KEIYAKU_EYMD, WorkList.at(i), WorkList.at(i + 1));
    if (refused) {
        why = {fill(
            QStringLiteral("作成しようとしている契約期間[%s]は、既存の契約期間と重なります。\r\n"
                           "重ならないような契約期間を指定してください。"),
            GetKeiyakuKikanText(h))};
        return false;
    }
    return true;
}

bool TConfigHitoBuffer::CheckMHitoDupKikanExpand(THitoRefusal &why, const TMHito &h)
{
    int n = 0;
    if (!count(*RecordSet, "QM_CheckMHitoDupKikanExpand",
               {Dbunit::TextOrNull(h.KEIYAKU_SYMD), Dbunit::TextOrNull(h.KEIYAKU_EYMD), h.HITO_NO},
               n, why))
        return false;
    // Only the text is set, as in CheckMHitoDupYmd.
    if (n >= 1) {
        why.Text = QStringLiteral("契約期間の延長により、既存の契約と契約期間が重なります。\r\n"
                                  "重ならないように延長してください。");
        return false;
    }
    return true;
}

bool TConfigHitoBuffer::CheckMailAddress(TMHito &h)
{
    // No address means nothing is sent to it, so its sending setting is reset.
    if (h.MAIL_ADDR.isEmpty()) {
        h.HAISHIN_NO = 0;
        return true;
    }
    // Without the message helper no address passes this test, and askYes then agrees to nothing,
    // so the save stops.
    if (MKCommon && MKCommon->MailAddressCheck(h.MAIL_ADDR))
        return true;
    if (!askYes(fill(fjCaptions().TConfigHitoBuffer_CheckMailAddress, h.MAIL_ADDR)))
        return false;
    // The user agreed to save without the address, so both the address and its sending setting go.
    h.MAIL_ADDR.clear();
    h.HAISHIN_NO = 0;
    return true;
}

bool TConfigHitoBuffer::CheckYukyuSetting(TMHito &h)
{
    // Passes when the leave amount and the leave hours are both set or both unset; for example
    // YUKYU_KIN 5000 with 0.2 hours has 0 quarters and is asked about, and agreeing clears both.
    if ((h.YUKYU_KIN > 0) == (yukyuQuarters(h) > 0))
        return true;
    if (!askYes(fjCaptions().TConfigHitoBuffer_CheckYukyuSetting))
        return false;
    h.YUKYU_LEN = 0.0;
    h.YUKYU_KIN = 0;
    return true;
}

bool TConfigHitoBuffer::CheckYukyuShift(TMHito &h)
{
    constexpr int PaidLeave = 4;
    // Passes when the member has leave hours or no weekday uses pattern 4; agreeing turns every
    // such weekday into 0.
    if (yukyuQuarters(h) != 0 ||
        std::find(h.ShiftNo.begin(), h.ShiftNo.end(), PaidLeave) == h.ShiftNo.end())
        return true;
    if (!askYes(fjCaptions().TConfigHitoBuffer_CheckYukyuShift))
        return false;
    std::replace(h.ShiftNo.begin(), h.ShiftNo.end(), PaidLeave, 0);
    return true;
}

bool TConfigHitoBuffer::CheckBeforeSave(TMHito &h)
{
    // Stops at the first No; changes already made to h by an earlier check stay.
    return CheckMailAddress(h) && CheckYukyuSetting(h) && CheckYukyuShift(h);
}

// --- batches of the saves ------------------------------------------------------------

bool TConfigHitoBuffer::dateFreeAndAgreed(TMHito &h, THitoRefusal &why)
{
    // The date is checked before the questions, so the user is never asked about a record that is
    // then refused.
    return CheckMHitoDupYmd(why, h) && CheckBeforeSave(h);
}

namespace {

// A builder's refusal leaves no part of its batch behind to be run by mistake.
bool refuse(TSqlStatements &list)
{
    // Clearing on refusal means ExecuteSqlList finds nothing to run after a refused build.
    list.clear();
    return false;
}

} // namespace

bool TConfigHitoBuffer::BuildeSqlInsertHito(TMHito &h, THitoRefusal &why)
{
    SqlList.clear();
    // The checks run with the record's number as it stands, before a new number is taken.
    if (!CheckMHitoDupKanriNo(h, why) || !dateFreeAndAgreed(h, why))
        return refuse(SqlList);
    int no = 0;
    if (!GetNewHitoNo(no, why))
        return refuse(SqlList);
    // The new number goes into h only once every check has passed, so the caller's record carries
    // it into the statements and afterwards.
    h.HITO_NO = no;
    SqlList << BuildSqlInsHito(h) << BuildSqlInsRireki(h)
            << TSqlStatement("QM_BuildeSqlInsertHito", {h.HITO_NO});
    // A fixed-term contract also gets its closing row; an open one has none.
    if (h.KEIYAKU_EYMD != OpenEnd)
        SqlList << BuildSqlInsRireki(closingRow(h));
    return true;
}

bool TConfigHitoBuffer::BuildeSqlInsertHitoKeiyaku(TMHito &h, THitoRefusal &why)
{
    SqlList.clear();
    // A new contract for a stored member: its period is checked against the stored ones first,
    // then the personal values are updated and its first revision row and any closing row are
    // added.
    if (!CheckMHitoDupKikan(h, why) || !CheckMHitoDupKanriNo(h, why) || !dateFreeAndAgreed(h, why))
        return refuse(SqlList);
    SqlList << BuildSqlUpdHito(h) << BuildSqlInsRireki(h);
    if (h.KEIYAKU_EYMD != OpenEnd)
        SqlList << BuildSqlInsRireki(closingRow(h));
    return true;
}

bool TConfigHitoBuffer::BuildeSqlInsertHitoRirekiKaitei(TMHito &h, QString &question,
                                                        THitoRefusal &why)
{
    // Compared with the end as loaded, before anything is changed.
    const bool endMoved = h.KEIYAKU_EYMD != h.LoadedKeiyakuEYMD;
    SqlList.clear();
    question.clear();
    if (!CheckMHitoDupKanriNo(h, why))
        return refuse(SqlList);
    bool dateExists = false;
    // A taken date stops the save unless the end moved; with the end moved the batch still saves
    // the new end and skips the new revision row.
    if (THitoRefusal taken; !CheckMHitoDupYmd(taken, h)) {
        // A taken date still lets a moved end be saved; a failed query lets nothing pass.
        if (!endMoved || taken.Failed) {
            why = taken;
            return refuse(SqlList);
        }
        dateExists = true;
    }
    if (!CheckBeforeSave(h))
        return refuse(SqlList);
    SqlList << BuildSqlUpdHito(h);
    if (!dateExists) {
        // The new revision row keeps the contract period as loaded; the period statements that
        // follow, keyed on the loaded start, then move the end.
        TMHito revision = h;
        revision.KEIYAKU_SYMD = h.LoadedKeiyakuSYMD;
        revision.KEIYAKU_EYMD = h.LoadedKeiyakuEYMD;
        SqlList << BuildSqlInsRireki(revision);
    }
    SqlList << BuildSqlUpdRireki(h);
    if (endMoved) {
        SqlList << BuildSqlDelInvalidKeiyakuKikan(h)
                << TSqlStatement("QM_BuildeSqlInsertHitoRirekiKaitei",
                                 {h.HITO_NO, Dbunit::TextOrNull(h.KEIYAKU_EYMD),
                                  Dbunit::TextOrNull(h.LoadedKeiyakuEYMD)})
                << BuildSqlUpdKeiyakuKikan(h);
        // Only a stored fixed end pushed later can reach into a following contract, so only that
        // case is checked for overlap.
        const bool extension =
            h.LoadedKeiyakuEYMD != OpenEnd && h.KEIYAKU_EYMD > h.LoadedKeiyakuEYMD;
        // The check comes after the statements are queued, and refusing clears them.
        if (extension && !CheckMHitoDupKikanExpand(why, h))
            return refuse(SqlList);
        // The closing row for the new end comes last, after the old one is deleted.
        SqlList << BuildSqlInsRireki(closingRow(h));
    }
    // The stored revision on that date keeps its conditions: only the end is
    // saved, which the user must agree to knowing that the typed conditions go.
    if (dateExists)
        question =
            fill(QStringLiteral("[%s]には既に雇用条件が登録されているため、契約期間の終了日だけを"
                                "変更します。入力された雇用条件は保存されません。よろしいですか？"),
                 GetDateText(h.YYYYMMDD));
    return true;
}

bool TConfigHitoBuffer::BuildeSqlUpdateHitoRireki(TMHito &h, THitoRefusal &why)
{
    SqlList.clear();
    // Changes the stored revision in place: the personal values and the revision row found by the
    // loaded date.
    if (!CheckMHitoDupKanriNo(h, why) || !dateFreeAndAgreed(h, why))
        return refuse(SqlList);
    SqlList << BuildSqlUpdHito(h) << BuildSqlUpdRireki(h);
    return true;
}

// --- deletions ---------------------------------------------------------------------

bool TConfigHitoBuffer::BuildDeleteRireki(const TMHito &h, QString &question, THitoRefusal &why)
{
    SqlList.clear();
    question.clear();
    // A revision after the contract start removes just that row.
    if (h.YYYYMMDD != h.KEIYAKU_SYMD) {
        SqlList << BuildSqlDelRireki(h);
        question = QStringLiteral("氏名[%1] (契約期間 %2) の雇用条件改定日[%3] の\r\n"
                                  "登録を削除してもよろしいですか?")
                       .arg(h.HITO_NAME, GetKeiyakuKikanText(h), GetDateText(h.YYYYMMDD));
        return true;
    }
    // Contracts are counted, not rows: a fixed-term contract has two rows.
    int contracts = 0;
    QString error;
    try {
        if (!RecordSet->Open(TSqlStatement("QM_BuildeSqlDeleteHitoRireki1", {h.HITO_NO}), error)) {
            why = {error, true};
            return false;
        }
        // Each row the query gives is counted as one contract.
        for (; RecordSet->NotXOF(); RecordSet->MoveNext())
            ++contracts;
        RecordSet->Close();
    } catch (const Exception &e) {
        RecordSet->Close();
        why = {e.Message(), true};
        return false;
    }
    // A member without any contract is a history that could not be read.
    if (contracts == 0) {
        why = {QStringLiteral("改定データの読み込みに失敗しています。"), true};
        return false;
    }
    // This refusal is not marked failed; deleting the member is the way to remove the last
    // contract.
    if (contracts == 1) {
        why = {QStringLiteral("削除しようとしている登録は、氏名[%1]の最後の雇用条件登録です。\r\n"
                              "最後の雇用条件登録を削除するためには、スタッフを削除してください。")
                   .arg(h.HITO_NAME)};
        return false;
    }
    // The contract start's row stands for the whole contract, so both statements remove the
    // contract by its start and end.
    SqlList << TSqlStatement("QM_BuildeSqlDeleteHitoRireki2",
                             {h.HITO_NO, Dbunit::TextOrNull(h.KEIYAKU_SYMD)})
            << TSqlStatement("QM_BuildeSqlDeleteHitoRireki3",
                             {h.HITO_NO, Dbunit::TextOrNull(h.KEIYAKU_SYMD),
                              Dbunit::TextOrNull(h.KEIYAKU_EYMD)});
    question = QStringLiteral("氏名[%1] (契約期間 %2) の全ての登録を削除してもよろしいですか?")
                   .arg(h.HITO_NAME, GetKeiyakuKikanText(h));
    return true;
}

QString TConfigHitoBuffer::BuildDeleteHito(const TMHito &h)
{
    // Nothing is checked here: the batch runs only when the caller, after the user agrees to the
    // returned question, calls ExecuteSqlList.
    SqlList.clear();
    // The stamp is taken now, so members deleted in the same second share it.
    const QString stamp = Clock::Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (const char *key :
         {"QM_DEL_HITO_RIREKI", "QM_DEL_HITO", "QM_BuildeSqlDeleteHito", "QM_BuildeSqlDeleteHito2"})
        SqlList << TSqlStatement(key, {h.HITO_NO});
    SqlList << TSqlStatement("QM_UPD_HITO_DAITYO_DELETED", {stamp, h.HITO_NO});
    return QStringLiteral("氏名[%1]の登録を削除してもよろしいですか?").arg(h.HITO_NAME);
}

// --- staff list and revision list -------------------------------------------------------

namespace {

// Inserts into a list kept sorted, ignoring case; a text already there is not added.
void addSorted(QStringList &list, const QString &text)
{
    const auto less = [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // lower_bound keeps the list sorted ignoring case; for example, with "abc" present, "ABC" is
    // not added and the first spelling stays.
    const auto at = std::lower_bound(list.begin(), list.end(), text, less);
    if (at == list.end() || QString::compare(*at, text, Qt::CaseInsensitive) != 0)
        list.insert(at, text);
}

} // namespace

bool TConfigHitoBuffer::LoadPreviewList(QString &error)
{
    // The headers go into HitoList, then the same query is read again for the department choices;
    // only the first read decides the result.
    TWaitCursor busy;
    DispHitoList.clear(); // it pointed into the list freed now
    FreeHitoList(HitoList);
    bool read = false;
    try {
        if (RecordSet->Open(TSqlStatement("QM_LoadPreviewList1"), error)) {
            for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
                auto hito = std::make_unique<TMHito>();
                ReadHitoHeader(*RecordSet, *hito);
                HitoList.push_back(std::move(hito));
            }
            RecordSet->Close();
            read = true;
        }
    } catch (const Exception &e) {
        RecordSet->Close();
        error = e.Message();
    }

    SyozokuList.clear();
    try {
        if (QString ignored; RecordSet->Open(TSqlStatement("QM_LoadPreviewList1"), ignored)) {
            for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
                const QString syozoku = RecordSet->NVLValue(QStringLiteral("SYOZOKU"));
                if (!syozoku.isEmpty())
                    addSorted(SyozokuList, syozoku);
            }
        }
    } catch (const Exception &) {
        // The department choices are a convenience; the list shows without them.
    }
    // Closed even when the second open failed or raised.
    RecordSet->Close();
    return read;
}

// kanaRow 11 takes every member; other rows keep those whose FURIGANA Fjutil::IsKanaRow places in
// that row. The view holds pointers into HitoList and frees nothing.
int TConfigHitoBuffer::FilterPreviewList(int kanaRow)
{
    DispHitoList.clear();
    for (const auto &hito : HitoList)
        if (kanaRow == 11 || Fjutil::IsKanaRow(kanaRow, hito->FURIGANA))
            DispHitoList.push_back(hito.get());
    return int(DispHitoList.size());
}

bool TConfigHitoBuffer::LoadRirekiList(int index, QString &error)
{
    TWaitCursor busy;
    FreeHitoList(RirekiList);
    // The index counts in the filtered view; with no member there the history is simply empty.
    TMHito *staff = GetPreview(index);
    if (!staff)
        return true;
    TMHito refreshed;
    bool refresh = false;
    try {
        if (!RecordSet->Open(TSqlStatement("QM_LoadRirekiList", {staff->HITO_NO}), error))
            return false;
        for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
            auto row = std::make_unique<TMHito>();
            ReadHito(*RecordSet, *row);
            // The history comes newest first, so its first valid row is the
            // current revision: the one the staff line shows.
            if (!refresh && row->VALID) {
                // The header is read again into a separate record, which replaces the staff line
                // only once the whole history has loaded.
                ReadHitoHeader(*RecordSet, refreshed);
                refresh = true;
            }
            RirekiList.push_back(std::move(row));
        }
        RecordSet->Close();
    } catch (const Exception &e) {
        // A history shown in part could be edited as if it were whole.
        RecordSet->Close();
        FreeHitoList(RirekiList);
        // Notes from a history that was thrown away are discarded with it.
        TakeReadNotes();
        error = e.Message();
        return false;
    }
    if (refresh)
        *staff = refreshed;
    return true;
}

void TConfigHitoBuffer::ClearRirekiList()
{
    FreeHitoList(RirekiList);
}

TMHito *TConfigHitoBuffer::GetPreview(int index) const
{
    // The index counts in the filtered view; the pointer stays valid until its record is removed
    // or HitoList is freed.
    return index >= 0 && size_t(index) < DispHitoList.size() ? DispHitoList[size_t(index)]
                                                             : nullptr;
}

TMHito *TConfigHitoBuffer::GetRireki(int index) const
{
    return index >= 0 && size_t(index) < RirekiList.size() ? RirekiList[size_t(index)].get()
                                                           : nullptr;
}

int TConfigHitoBuffer::GetAllPreviewCount() const
{
    return int(HitoList.size());
}

int TConfigHitoBuffer::GetPreviewCount() const
{
    return int(DispHitoList.size());
}

int TConfigHitoBuffer::GetRirekiCount() const
{
    return int(RirekiList.size());
}

void TConfigHitoBuffer::DeletePreview(int index)
{
    TMHito *staff = GetPreview(index);
    if (!staff)
        return;
    // The view entry goes first, then the record it pointed to is destroyed, found by identity;
    // staff must not be used after this.
    DispHitoList.erase(DispHitoList.begin() + index);
    std::erase_if(HitoList, [staff](const std::unique_ptr<TMHito> &h) { return h.get() == staff; });
}

void TConfigHitoBuffer::DeleteRireki(int index)
{
    if (index >= 0 && size_t(index) < RirekiList.size())
        RirekiList.erase(RirekiList.begin() + index);
}

void TConfigHitoBuffer::AddPreview(const TMHito &hito)
{
    // Appended to HitoList only, so it shows after the next FilterPreviewList; its revision date
    // counts as stored.
    auto copy = std::make_unique<TMHito>(hito);
    copy->LoadedYYYYMMDD = copy->YYYYMMDD;
    HitoList.push_back(std::move(copy));
}

void TConfigHitoBuffer::AddSyozoku(const TMHito &hito)
{
    if (!hito.SYOZOKU.isEmpty())
        addSorted(SyozokuList, hito.SYOZOKU);
}

namespace Confcomm {

void CreateConfigHitoBuffer()
{
    // A second call keeps the buffer that exists.
    if (!ConfigHitoBuffer)
        ConfigHitoBuffer = new TConfigHitoBuffer;
}

void DestroyConfigHitoBuffer()
{
    // The destructor closes an active buffer; with none created, deleting null does nothing.
    delete ConfigHitoBuffer;
    ConfigHitoBuffer = nullptr;
}

} // namespace Confcomm
