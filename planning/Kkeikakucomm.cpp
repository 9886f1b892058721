/*
 * Edits staff members' planned days in the shared plan buffer and links the floating palette to
 * the plan grids. Each day has a state (a shift pattern number, with 0 for none), a working-mark
 * row and a work-type row of time slots. Positive values are the day's own work; negative values
 * are work carried over from the previous day and stored on the next day's row. Every edit clears,
 * then writes, then resolves carry-over and normalizes the neighbouring days, and its caller then
 * calls SetModified once and kicks the grid. The palette part reparents the single palette form
 * onto the plan window, places it and turns grid clicks into these edits.
 */
#include "planning/Kkeikakucomm.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Mkcomm.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

// Tooltip texts of the grid hint areas, paired by index with hintDefault; they are empty until
// InitKkeikakucomm fills them.
QString GRIDHINT_TIME;
QString GRIDHINT_ONESAGYO;
QString GRIDHINT_ALLSAGYO;
QString GRIDHINT_DISPHITO;
QString GRIDHINT_JIKYUFLAG;

// Created by InitKkeikakucomm and deleted by FreeKkeikakucomm; they are null outside that span.
TFloatingWindowManager2 *FloatingWindowManager2 = nullptr;
TFloatingKeyWindowManager *FloatingKeyWindowManager = nullptr;

namespace {

// Slots are 1-based in the buffer rows, so loops run from 1 to Slots. A shift map has twice as
// many entries: first the day's own slots, then the next day's slots.
constexpr int Slots = TDataBuffer::SlotCount;
// Shift pattern 4 is paid leave.
constexpr int PaidLeaveShift = 4;

// Every step writes through the one global buffer; it must exist before any edit.
TQelDataBuffer &buf()
{
    return *QelDataBuffer;
}

// A stored day state is a working pattern.
bool isWorkShift(int shiftNo)
{
    return ConfigBuffer->IsWorkShift(shiftNo);
}

// A locked day refuses every palette and weekly edit.
bool isEditable(int staff, int day)
{
    return !ConfigBuffer->IsDayLocked(staff, day);
}

// A staff member's day read in place; a staff member or day the buffer does
// not hold reads as an empty day. The rows stay valid while the setters write.
class TDayRead {
public:
    TDayRead(int staff, int day)
        : m_sagyo(QelDataBuffer->HitoSagyoRow(staff, day)),
          m_kinmu(QelDataBuffer->HitoKinmuRow(staff, day))
    {
    }
    // A null row (a staff member or day the buffer lacks) reads as 0 in every slot, so the scans
    // below need no null checks.
    int sagyo(int slot) const { return m_sagyo ? m_sagyo[slot] : 0; }
    int kinmu(int slot) const { return m_kinmu ? m_kinmu[slot] : 0; }
    // The slot holds own (> 0) or carried (< 0) work in either row.
    bool own(int slot) const { return kinmu(slot) > 0 || sagyo(slot) > 0; }
    bool carried(int slot) const { return kinmu(slot) < 0 || sagyo(slot) < 0; }

private:
    // Borrowed pointers into the buffer. They are read after the setters write, so the values seen
    // are the current ones.
    const qint32 *m_sagyo;
    const qint32 *m_kinmu;
};

// Colours are stored with red in the low byte and blue in bits 16 to 23. For example, 0x0000FF
// gives pure red and 0xFF0000 gives pure blue.
QColor bgr(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Index i must be 0 to 4, in the same order as hintTexts; no bounds check is made.
QString hintDefault(int i)
{
    static const char16_t *const texts[] = {
        u"左クリックすると詳細を、右クリックすると全体を表示します",
        u"クリックすると指定作業だけを表示します",
        u"クリックすると全作業を表示します",
        u"クリックするとスタッフ情報の確認画面を表示します",
        u"クリックすると集計に使用する時給体系を切り替えられます",
    };
    return QString::fromUtf16(texts[i]);
}

std::array<QString *, 5> hintTexts()
{
    return {&GRIDHINT_TIME, &GRIDHINT_ONESAGYO, &GRIDHINT_ALLSAGYO, &GRIDHINT_DISPHITO,
            &GRIDHINT_JIKYUFLAG};
}

} // namespace

// ---------------------------------------------------------------------------
// Changed flag, wage type, paid leave
// ---------------------------------------------------------------------------

void TFloatingWindowManager2::SetModified(bool snapshot)
{
    // Every edit path ends here after its writes, so one undo snapshot covers a whole click or
    // weekly run.
    ConfigBuffer->PlanModified = true;
    // A snapshot that could not be written is never stepped onto by Undo;
    // the plan itself is not affected.
    if (snapshot)
        buf().SaveUndo();
}

void TFloatingWindowManager2::SetDayFlag(int staff, int day, int value)
{
    // Days outside 1..LastDay, locked days and days where the staff member is not valid are
    // ignored without notice.
    if (day < 1 || day > Kkeikakucomm::LastDay() || ConfigBuffer->IsDayLocked(staff, day) ||
        !ConfigBuffer->IsHitoValid(day, staff))
        return;
    // Only the low byte is stored; for example, 0x1FF is stored as 0xFF.
    buf().SetHitoDayFlag(staff, day, value & 0xFF);
    SetModified(true);
}

int TFloatingWindowManager2::GetDayFlag(int staff, int day) const
{
    // -1 means "no flag to show": the day is before the editable range or the staff member is not
    // valid that day.
    if (ConfigBuffer->IsBeforeEditStart(day) || !ConfigBuffer->IsHitoValid(day, staff))
        return -1;
    return buf().GetHitoDayFlag(staff, day);
}

bool TFloatingWindowManager2::CheckPaidLeave(int staff, int day, int shiftNo) const
{
    // Only pattern 4 is checked. A staff member who is not found or not valid passes here and is
    // refused later by ApplyShiftToDay.
    if (shiftNo != PaidLeaveShift)
        return true;
    const THito *hito = findHito(day, staff);
    if (hito && hito->VALID && hito->YUKYU_LEN <= 0) {
        MKCommon->InfoMsg(Sysutils::Format(
            QStringLiteral(
                "%s には有給休暇の時間数および金額が設定されていないため\n予定として有休を"
                "設定することはできません。\n(有給休暇の時間数および金額はスタッフの登録で"
                "設定します)"),
            {hito->HITO_NAME}));
        return false;
    }
    return true;
}

const THito *TFloatingWindowManager2::findHito(int day, int staff)
{
    return ConfigBuffer->FindHito(day, staff);
}

// ---------------------------------------------------------------------------
// Basic steps
// ---------------------------------------------------------------------------

// Own values of the day and carried values of the next day become 0, in the
// working marks or in the work types.
void clearOwnAndCarried(int staff, int day, bool marks)
{
    // The row after LastRow does not exist, so carried values are cleared only up to the row that
    // holds carry into the next month.
    const auto row = [marks, staff](int d) {
        return d > Kkeikakucomm::LastRow() ? nullptr
               : marks                     ? buf().HitoKinmuRow(staff, d)
                                           : buf().HitoSagyoRow(staff, d);
    };
    const auto set = marks ? &TQelDataBuffer::SetHitoKinmu : &TQelDataBuffer::SetHitoSagyo;
    // Only the day's positive values and the next day's negative values are cleared. The next
    // day's own work and this day's carry-in from the day before stay.
    const qint32 *own = row(day);
    const qint32 *carried = row(day + 1);
    for (int s = 1; s <= Slots; ++s) {
        if (own && own[s] > 0)
            (buf().*set)(staff, day, s, 0);
        if (carried && carried[s] < 0)
            (buf().*set)(staff, day + 1, s, 0);
    }
}

void TFloatingWindowManager2::ClearKinmu(int staff, int day)
{
    clearOwnAndCarried(staff, day, true);
}

void TFloatingWindowManager2::ClearSagyo(int staff, int day)
{
    clearOwnAndCarried(staff, day, false);
}

void TFloatingWindowManager2::ClearDay(int staff, int day)
{
    // The state goes to 0 first, then both rows, so a cleared day has no pattern and no working
    // time.
    buf().SetHitoDayState(staff, day, 0);
    ClearKinmu(staff, day);
    ClearSagyo(staff, day);
}

void TFloatingWindowManager2::NormalizeDay(int staff, int day)
{
    if (day < 1 || day > Kkeikakucomm::LastDay())
        return;
    // For example, a state-0 day with two work-type slots becomes state 2, and a state-2 day whose
    // work types were all cleared drops back to 0.
    const int state = buf().GetHitoDayState(staff, day);
    if (state == 0 || state == 2) {
        buf().SetHitoDayState(staff, day, buf().GetHitoSagyoCount(staff, day) > 0 ? 2 : 0);
    } else if (!isWorkShift(state)) {
        // A day off (or a pattern the month no longer has) keeps its state
        // but holds no working time.
        ClearKinmu(staff, day);
        ClearSagyo(staff, day);
    } else if (buf().GetHitoSagyoCount(staff, day) == 0) {
        // A working pattern with no work type left is emptied completely, including its spill into
        // the next day.
        ClearDay(staff, day);
    }
}

bool TFloatingWindowManager2::ClearIfUnavailable(int staff, int day)
{
    // Returns true only when a planned day of a staff member found but not valid was emptied. The
    // caller uses this to run another round.
    if (day < 1 || day > Kkeikakucomm::LastDay() || ConfigBuffer->IsBeforeEditStart(day))
        return false;
    if (buf().GetHitoDayState(staff, day) == 0)
        return false;
    const THito *hito = findHito(day, staff);
    if (!hito || hito->VALID)
        return false;
    ClearDay(staff, day);
    buf().SetHitoDayFlag(staff, day, 0);
    return true;
}

void TFloatingWindowManager2::WriteShiftSlots(int staff, int day, int sagyo, TShiftMap map)
{
    // The last day's spill goes into the extra row LastRow; past it, the carried half of the map
    // is dropped.
    const bool next = day + 1 <= Kkeikakucomm::LastRow();
    for (int s = 1; s <= Slots; ++s) {
        // For example, map[0] set puts a mark 1 and the work type into slot 1 of the day.
        // map[Slots] set puts -1 and the negated work type into slot 1 of the next day.
        if (map[s - 1] >= 1) {
            buf().SetHitoKinmu(staff, day, s, 1);
            buf().SetHitoSagyo(staff, day, s, sagyo);
        }
        if (next && map[Slots + s - 1] >= 1) {
            buf().SetHitoKinmu(staff, day + 1, s, -1);
            buf().SetHitoSagyo(staff, day + 1, s, -sagyo);
        }
    }
}

int TFloatingWindowManager2::GetCarryOverEnd(int staff, int day, bool withSagyo) const
{
    // p is the previous day's last own slot, counted from today's start. For example, if the
    // previous day's own work ends in slot Slots-2, p is -2. With no own work, p stays at -Slots.
    int p = -Slots;
    if (day > 1) {
        const TDayRead before(staff, day - 1);
        for (int s = Slots; s >= 1; --s) {
            if (before.own(s)) {
                p = s - Slots;
                break;
            }
        }
    }
    // q is today's last carried slot. Counting work types as well as marks is optional, because
    // only ApplySagyoToDay counts carried work types.
    int q = -Slots;
    const TDayRead today(staff, day);
    for (int s = Slots; s >= 1; --s) {
        if (today.kinmu(s) < 0 || (withSagyo && today.sagyo(s) < 0)) {
            q = s;
            break;
        }
    }
    // For example, p = -2 and carry-in up to slot 10 give 10, so today's carry-over ends in slot
    // 10.
    return std::max(p, q);
}

bool TFloatingWindowManager2::CanPlaceShift(int staff, int day, TShiftMap map) const
{
    const TDayRead today(staff, day);
    // a is the last slot carried into today, or 0 for none.
    int a = 0;
    for (int s = Slots; s >= 1; --s) {
        if (today.carried(s)) {
            a = s;
            break;
        }
    }
    // b is the next day's first own slot. It is Slots+1 when that day has none or is past LastRow.
    int b = Slots + 1;
    if (day + 1 <= Kkeikakucomm::LastRow()) {
        const TDayRead next(staff, day + 1);
        for (int s = 1; s <= Slots; ++s) {
            if (next.own(s)) {
                b = s;
                break;
            }
        }
    }
    // f is the first own slot of the new shift, and c is the last slot it carries into the next
    // day.
    int f = Slots + 1;
    for (int s = 1; s <= Slots; ++s) {
        if (map[s - 1] >= 1) {
            f = s;
            break;
        }
    }
    int c = 0;
    for (int s = Slots; s >= 1; --s) {
        if (map[Slots + s - 1] >= 1) {
            c = s;
            break;
        }
    }
    // The new shift must start after today's carry-in and end its spill before the next day's own
    // work. For example, carry-in up to slot 8 allows a shift starting in slot 9 but refuses one
    // starting in slot 8. An empty map always fits.
    return a < f && c < b;
}

void TFloatingWindowManager2::ResolveCarryOver(int staff, int day)
{
    if (day < 1 || day > Kkeikakucomm::LastRow())
        return;
    // e is the end of the carry-over by working marks only. Work types do not extend it here,
    // except through the loop below.
    int e = GetCarryOverEnd(staff, day, false);
    const TDayRead today(staff, day);
    // Own work starting in the afternoon still lets the morning chain on.
    int k = Slots + 1;
    for (int s = 1; s <= Slots; ++s) {
        if (today.kinmu(s) > 0) {
            k = s;
            break;
        }
    }
    // The cap keeps slots 1 to 48 in the gap rule even when the day's own marks start later or not
    // at all.
    k = std::min(k, 49);
    // From the first own mark onward, every work type counts as the day's own, so negative ones
    // are flipped positive.
    for (int s = k; s <= Slots; ++s) {
        const int w = today.sagyo(s);
        if (w < 0)
            buf().SetHitoSagyo(staff, day, s, -w);
    }
    // Sys10021 is the number of slots a work type may follow the carry-over and still belong to
    // it. For example, with e = 10 and a gap of 4, a work type in slot 12 (12-10 = 2) becomes
    // carried and moves e to 12. Slot 13 follows it, but slot 20 (20-13 = 7) counts as the day's
    // own.
    const int gap = ConfigBuffer->Sys10021;
    for (int s = 1; s < k; ++s) {
        const int w = today.sagyo(s);
        if (w == 0)
            continue;
        if (s - e < gap) {
            e = std::max(e, s);
            if (w > 0)
                buf().SetHitoSagyo(staff, day, s, -w);
        } else if (w < 0) {
            buf().SetHitoSagyo(staff, day, s, -w);
        }
    }
}

void TFloatingWindowManager2::PlaceShift(int staff, int day, int sagyo, TShiftMap map, int shiftNo)
{
    // The pattern's own classification decides whether slots are written. ApplyShiftToDay instead
    // passes its own test, based on the pattern's BUNRUI.
    placeShift(staff, day, sagyo, map, shiftNo, isWorkShift(shiftNo));
}

void TFloatingWindowManager2::placeShift(int staff, int day, int sagyo, TShiftMap map, int shiftNo,
                                         bool working)
{
    // The old day, with its spill into the next day, goes first, so a new pattern never mixes with
    // the old one's slots.
    ClearDay(staff, day);
    buf().SetHitoDayState(staff, day, shiftNo);
    if (!working)
        return;
    WriteShiftSlots(staff, day, sagyo, map);
    // The next day's work types may now fall inside or outside the new spill, so they are resolved
    // again. The day is then normalized, because its state may have to follow.
    ResolveCarryOver(staff, day + 1);
    NormalizeDay(staff, day + 1);
}

// ---------------------------------------------------------------------------
// Palette edits
// ---------------------------------------------------------------------------

bool TFloatingWindowManager2::ApplyShiftToDay(int staff, int day, int sagyo, int shiftNo)
{
    // Returns false without change for a day out of range, a staff member not found, an unknown
    // pattern, a locked day, a staff member not valid (unless clearing), clearing an already empty
    // day, or a shift that does not fit the neighbouring carry-over.
    if (day < 1 || day > Kkeikakucomm::LastDay())
        return false;
    const THito *found = findHito(day, staff);
    TMShift shift;
    // Clearing needs no pattern 0 in the month's patterns.
    if (!found || (shiftNo != 0 && !ConfigBuffer->GetShift(shiftNo, shift)))
        return false;
    const THito &hito = *found;
    // -1 stands for the staff member's own work type.
    if (sagyo == -1)
        sagyo = hito.MYSAGYO_NO;
    const bool allowed = isEditable(staff, day) && (shiftNo == 0 || hito.VALID);
    const int state = buf().GetHitoDayState(staff, day);
    if (!allowed || (state == 0 && shiftNo == 0))
        return false;
    // A pattern of the month that is not a day off (0 never works).
    const bool working = shiftNo != 0 && shift.BUNRUI != 1;
    if (working && !CanPlaceShift(staff, day, shift.TIMEBELT))
        return false;
    placeShift(staff, day, sagyo, shift.TIMEBELT, shiftNo, working);
    return true;
}

void TFloatingWindowManager2::WriteSagyoSlots(int staff, int day, int sagyo, int lastSlot,
                                              int firstSlot)
{
    // firstSlot and lastSlot are inclusive; a work type of 0 clears the range.
    for (int s = firstSlot; s <= lastSlot; ++s)
        buf().SetHitoSagyo(staff, day, s, sagyo);
    const int lastDay = Kkeikakucomm::LastDay();
    // Only the day before, the day and the day after can change; at the month's edges the range is
    // cut to 1..LastDay.
    const int first = std::max(1, day - 1);
    const int last = std::min(lastDay, day + 1);
    bool cleared = true;
    // Clearing a day of an unavailable staff member may free slots that the
    // neighbouring days then resolve differently, so the rounds go on until
    // nothing more is cleared.
    while (cleared) {
        ResolveCarryOver(staff, day);
        ResolveCarryOver(staff, day + 1);
        for (int d = first; d <= last; ++d)
            NormalizeDay(staff, d);
        cleared = false;
        for (int d = first; d <= last; ++d)
            cleared = ClearIfUnavailable(staff, d) || cleared;
    }
}

bool TFloatingWindowManager2::ApplySagyoToDay(int staff, int day, int sagyo, int lastSlot,
                                              int firstSlot)
{
    // Slots are 1 to Slots and the range must not be reversed; anything else writes nothing.
    if (day < 1 || day > Kkeikakucomm::LastDay() || firstSlot < 1 || lastSlot > Slots ||
        firstSlot > lastSlot)
        return false;
    if (sagyo == -1) {
        const THito *hito = findHito(day, staff);
        if (!hito)
            return false;
        sagyo = hito->MYSAGYO_NO;
    }
    // Clearing (0) skips the checks below and is allowed on any day.
    if (sagyo > 0) {
        int own = 49;
        const TDayRead today(staff, day);
        // own is the first own slot in slots 1 to 48, else 49.
        for (int s = 1; s <= 48; ++s) {
            if (today.own(s)) {
                own = s;
                break;
            }
        }
        // The boundary is the last point where work still joins the previous day's shift. For
        // example, carry-over ending in slot 10 with a gap of 4 gives 14, unless own work starts
        // earlier.
        const int boundary =
            std::min(GetCarryOverEnd(staff, day, true) + ConfigBuffer->Sys10021, own);
        const bool refused = !isEditable(staff, day) || !ConfigBuffer->IsHitoValid(day, staff);
        // On a locked day, or a day where the staff member is not valid, a range that starts at or
        // after the boundary cannot belong to the previous shift.
        if (refused && firstSlot >= boundary)
            return false;
        // Only the early slots that may still belong to the previous day's
        // shift are written on such a day.
        if (refused && lastSlot > 48)
            lastSlot = 48;
    }
    WriteSagyoSlots(staff, day, sagyo, lastSlot, firstSlot);
    return true;
}

// ---------------------------------------------------------------------------
// Weekly automatic setting
// ---------------------------------------------------------------------------

bool TFloatingWindowManager2::AskWeeklyPatternMode(bool &overwrite) const
{
    // The message's buttons are Yes, No and Cancel. Yes keeps planned days, No replaces them, and
    // Cancel stops before any change.
    const int answer = MKCommon->QueryMsgEx(
        QStringLiteral(
            "スタッフの登録で設定した週間勤務体系を展開します。\n\n設定済の勤務体系を残して"
            "展開する場合は\t「はい」\n設定済の勤務体系を破棄して展開する場合は\t「いいえ」\n\n"
            "この操作を取り消す場合は\t「キャンセル」\n"),
        1);
    if (answer == Seams::IdCancel)
        return false;
    overwrite = answer == Seams::IdNo;
    return true;
}

bool TFloatingWindowManager2::ApplyWeeklyPatternDay(int staff, int day, bool overwrite)
{
    if (day < 1 || day > Kkeikakucomm::LastDay())
        return false;
    const THito *found = findHito(day, staff);
    if (!found)
        return false;
    const THito &hito = *found;
    // QDate numbers Monday 1 to Sunday 7; taking it modulo 7 gives Sunday 0, Monday 1, and so on
    // to Saturday 6.
    const int weekday = ConfigBuffer->DayToDate(day).dayOfWeek() % 7; // 0 = Sunday
    const int shiftNo = hito.WeekShiftNo(weekday);
    TMShift shift;
    if (shiftNo != 0 && !ConfigBuffer->GetShift(shiftNo, shift))
        return false;
    // Overwriting decides only whether planned days may be replaced; a locked
    // day or an unavailable staff member is never set.
    const bool allowed = isEditable(staff, day) && (shiftNo == 0 || hito.VALID);
    const int state = buf().GetHitoDayState(staff, day);
    // Without overwrite, only unplanned days are filled. A weekday with no pattern (0) only clears
    // a planned day, and only when overwriting.
    if (!allowed || (state != 0 && !overwrite) || (state == 0 && shiftNo == 0))
        return false;
    // The weekday's own time map is used instead of the pattern's, with the staff member's own
    // work type.
    const auto &map = hito.WeekTimeBelt[std::size_t(weekday)];
    const bool working = shiftNo != 0 && shift.BUNRUI != 1;
    if (working && !CanPlaceShift(staff, day, map))
        return false;
    placeShift(staff, day, hito.MYSAGYO_NO, map, shiftNo, working);
    return true;
}

template <class Each> void TFloatingWindowManager2::applyWeekly(TMoreStringGrid *grid, Each &&each)
{
    bool overwrite = false;
    // The question is asked once for the whole run; cancelling it changes nothing.
    if (!grid || !AskWeeklyPatternMode(overwrite))
        return;
    bool any = false;
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        any = each(r, overwrite) || any;
    // One kick and one undo snapshot cover every row, and only when at least one day changed.
    if (!any)
        return;
    grid->Kick();
    SetModified(true);
}

void TFloatingWindowManager2::ApplyWeeklyPatternAll(TMoreStringGrid *grid)
{
    applyWeekly(grid, [this, grid](int r, bool overwrite) {
        // Grid row r shows HitoList[r-1]; rows past the list are skipped.
        if (r - 1 < 0 || r - 1 >= ConfigBuffer->HitoList.size())
            return false;
        const int staff = ConfigBuffer->HitoList[r - 1];
        bool any = false;
        // The columns are days 1 to LastDay, cut to the grid's columns.
        const int lastCol = std::min(grid->ColCount() - 1, Kkeikakucomm::LastDay());
        for (int c = std::max(1, grid->FixedCols()); c <= lastCol; ++c)
            any = ApplyWeeklyPatternDay(staff, c, overwrite) || any;
        return any;
    });
}

void TFloatingWindowManager2::ApplyWeeklyPatternStaff(TMoreStringGrid *grid, int staff)
{
    applyWeekly(grid, [this, staff](int r, bool overwrite) {
        // In this grid the rows are days, so the row number is passed as the day.
        return ApplyWeeklyPatternDay(staff, r, overwrite);
    });
}

void TFloatingWindowManager2::ApplyWeeklyPatternDayColumn(TMoreStringGrid *grid, int day)
{
    applyWeekly(grid, [this, day](int r, bool overwrite) {
        if (r - 1 < 0 || r - 1 >= ConfigBuffer->HitoList.size())
            return false;
        // In this grid the rows are staff members for the one given day.
        return ApplyWeeklyPatternDay(ConfigBuffer->HitoList[r - 1], day, overwrite);
    });
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

namespace Kkeikakucomm {

void InitKkeikakucomm()
{
    // The hints start from their defaults so that LoadGridHintTexts always has text to offer.
    const auto texts = hintTexts();
    for (int i = 0; i < 5; ++i)
        *texts[std::size_t(i)] = hintDefault(i);
    FloatingWindowManager2 = new TFloatingWindowManager2;
    FloatingKeyWindowManager = new TFloatingKeyWindowManager;
}

void FreeKkeikakucomm()
{
    // The managers are deleted in the reverse order of their creation, and the pointers are nulled
    // so later checks see them gone.
    delete FloatingKeyWindowManager;
    FloatingKeyWindowManager = nullptr;
    delete FloatingWindowManager2;
    FloatingWindowManager2 = nullptr;
    for (QString *text : hintTexts())
        text->clear();
}

void LoadGridHintTexts()
{
    const auto texts = hintTexts();
    QStringList hints;
    for (int i = 0; i < 5; ++i)
        hints << (texts[std::size_t(i)]->isEmpty() ? hintDefault(i) : *texts[std::size_t(i)]);
    Mkcommc::LoadGridHints(hints);
    for (int i = 0; i < 5; ++i)
        *texts[std::size_t(i)] = hints[i];
}

int LastDay()
{
    // For example, DayCount 31 gives 31, if the buffer has at least 32 rows; a negative count
    // gives 0.
    return std::clamp(ConfigBuffer->DayCount, 0, TDataBuffer::RowCount - 1);
}

int LastRow()
{
    // This is the row after the last day, which holds work carried into the next month.
    return LastDay() + 1;
}

bool IsWorkDay(int staff, int day)
{
    return isWorkShift(QelDataBuffer->GetHitoDayState(staff, day));
}

// ---------------------------------------------------------------------------
// Cell helpers
// ---------------------------------------------------------------------------

QRect GetFramedCellRect(const QRect &cell)
{
    // For example, a cell at (0,0) that is 64 by 24 gives a frame at (2,3) that is 56 by 16.
    return QRect(cell.left() + 2, cell.top() + 3, cell.width() - 8, cell.height() - 8);
}

QRect GetCellComboRect(const QRect &cell)
{
    // Left and right 1 px inwards, top 3 px up and bottom 3 px down, then
    // 1 px right and 6 px down.
    return QRect(cell.left() + 2, cell.top() + 3, cell.width() - 2, cell.height() + 6);
}

// Rectangles here are those of the cell painters: right and bottom are the
// first pixels outside (left + width, top + height).
void DrawFramedCell(QPainter *canvas, const QRect &rect, const QString &text, bool leftAligned,
                    bool highlight, bool selected)
{
    const int l = rect.left(), t = rect.top();
    const int r = l + rect.width(), b = t + rect.height();
    canvas->save();
    canvas->fillRect(rect, Qt::white);
    const int back = highlight  ? ColorSettings.WarningColor
                     : selected ? ColorSettings.SelectedColor
                                : ColorSettings.InputColor;
    // A white rim is left around the coloured back. A warning takes priority over selection, and
    // selection over the input colour.
    canvas->fillRect(QRect(l + 1, t + 1, r - l - 1, b - t - 1), bgr(back));

    const QFontMetrics fm(canvas->font());
    // Left-aligned text starts 4 px in; otherwise it ends 2 px before the right edge.
    const int x = leftAligned ? l + 4 : r - fm.horizontalAdvance(text) - 2;
    const int y = t + 1 + (rect.height() - fm.height()) / 2;
    canvas->setBrush(Qt::NoBrush);
    canvas->drawText(QRect(x, y, std::max(0, r - x), fm.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    // Dark lines on the left and top with a light line on the bottom and right give a sunken edge.
    canvas->setPen(QColor(0x80, 0x80, 0x80));
    DrawLine(canvas, QPoint(l, t), QPoint(l, b));
    DrawLine(canvas, QPoint(r, t), QPoint(l, t));
    canvas->setPen(QColor(0x40, 0x40, 0x40));
    DrawLine(canvas, QPoint(l + 1, t + 1), QPoint(l + 1, b - 1));
    DrawLine(canvas, QPoint(r, t + 1), QPoint(l + 1, t + 1));
    canvas->setPen(QColor(0xC0, 0xC0, 0xC0));
    DrawLine(canvas, QPoint(r, b), QPoint(l, b));
    DrawLine(canvas, QPoint(r, t + 1), QPoint(r, b));
    canvas->restore();
}

void DrawComboCell(QPainter *canvas, const QRect &rect, const QString &text, bool selected)
{
    canvas->fillRect(rect, QColor(0xC0, 0xC0, 0xC0));
    // The framed field sits 2 px inside the grey back and is moved 1 px up and left.
    const QRect inner = rect.adjusted(2, 2, -2, -2).translated(-1, -1);
    DrawFramedCell(canvas, inner, text, true, false, selected);

    QStyle *style = QApplication::style();
    QRect arrow = rect.adjusted(3, 3, -3, -3).translated(0, 1);
    // The arrow button is as wide as a scroll bar, at the right edge.
    arrow.setLeft(arrow.left() + arrow.width() - style->pixelMetric(QStyle::PM_ScrollBarExtent));
    QStyleOption option;
    option.rect = arrow;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.palette = QApplication::palette();
    canvas->save();
    canvas->fillRect(arrow, option.palette.button());
    style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, canvas);
    canvas->setPen(Qt::black);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, canvas);
    canvas->restore();
}

void DrawLine(QPainter *canvas, const QPoint &end, const QPoint &start)
{
    // The end point comes first in the parameters. The line is the same either way, but calls must
    // keep this order.
    canvas->drawLine(start, end);
}

void GetShiftCellText(int staff, int day, bool symbolMode, QString &text, int &sagyo)
{
    sagyo = 0;
    text.clear();
    const int state = QelDataBuffer->GetHitoDayState(staff, day);
    const bool working = isWorkShift(state);
    const TDayRead today(staff, day);
    const TDayRead next(staff, day + 1);
    // The work type of the first working slot: the day's own, else the
    // carried one on the next day; its 0-based slot from the day's start.
    int k = -1;
    for (int s = 1; s <= Slots && k < 0; ++s)
        if (today.sagyo(s) > 0)
            k = s - 1;
    for (int s = 1; s <= Slots && k < 0; ++s)
        if (next.sagyo(s) < 0)
            k = s - 1 + Slots;
    // The work type is given only for a working pattern; otherwise sagyo stays 0.
    if (working && k >= 0)
        sagyo = k < Slots ? today.sagyo(k + 1) : next.sagyo(k - Slots + 1);

    if (symbolMode) {
        // The "?" caption stays when the state is not a pattern of the month.
        text = MKCommCaptions && !MKCommCaptions->hatena.isEmpty() ? MKCommCaptions->hatena
                                                                   : QStringLiteral("?");
        bool mismatch = false;
        // A slot with a mark but no work type, or the reverse, shows "*" before the symbol;
        // otherwise a space is shown.
        for (int s = 1; s <= Slots && !mismatch; ++s)
            mismatch = (today.kinmu(s) > 0) != (today.sagyo(s) > 0);
        for (int s = 1; s <= Slots && !mismatch; ++s)
            mismatch = (next.kinmu(s) < 0) != (next.sagyo(s) < 0);
        TMShift shift;
        if (ConfigBuffer->GetShift(state, shift))
            text = (mismatch ? QStringLiteral("*") : QStringLiteral(" ")) + shift.SHIFT_KIGO;
    } else if (working && k >= 0) {
        // Each slot is 15 minutes. For example, k = 36 gives 540 minutes, shown as " 9:00~";
        // carried-over starts show hours of 24 or more.
        text = Sysutils::Format(QStringLiteral("%2d:%2.2d~"), {k * 15 / 60, k * 15 % 60});
    }
}

} // namespace Kkeikakucomm

// --- the palette ---------------------------------------------------------------

#include "planning/Khitokeikaku.h"
#include "ui_Khitokeikaku.h"

#include <QScreen>

namespace {

// The palette's modes: 1 is a day's grid with staff members as rows, 2 is one staff member's month
// with days as rows, and 3 is the monthly grid with days as columns.
constexpr int PaletteModeDaily = 1;
constexpr int PaletteModeStaffMonth = 2;
constexpr int PaletteModeMonthly = 3;

} // namespace

void TFloatingWindowManager2::Open(TMoreStringGrid *grid, int mode, int targetIndex)
{
    // The target index is the day in mode 1 and the staff member in mode 2. It must not be -1 for
    // IsAttached to hold.
    m_grid = grid;
    m_gridAlive = grid;
    m_mode = mode;
    m_targetIndex = targetIndex;
    TKHitoKeikakuForm *palette = KHitoKeikakuForm;
    if (!palette)
        return;
    // A modal plan window blocks every other window: the palette becomes its
    // tool window, still floating on top.
    QWidget *owner = grid ? grid->window() : nullptr;
    if (palette->parentWidget() != owner) {
        const QPoint at = palette->pos();
        // Reparenting turns the palette into a child window and moves it, so its screen position
        // is taken before and given back after.
        palette->setParent(owner, Qt::Tool | Qt::WindowStaysOnTopHint);
        palette->PlaceAt(at);
    }
    placePalette(owner);
    // A non-zero Tag marks the palette as placed once.
    palette->Tag = 1;
    Ui::TKHitoKeikakuForm *ui = palette->Form();
    if (mode == PaletteModeMonthly) {
        ui->RbtnTanto->setChecked(true);
        // The monthly grid hides the work-type methods, so a work-type method still checked is
        // switched to writing patterns.
        if (ui->RbtnSagyoWrite->isChecked() || ui->RbtnSagyoClear->isChecked())
            palette->SbtnShiftWriteClick(ui->SbtnShiftWrite);
    }
    palette->ShowSagyoMethods(mode != PaletteModeMonthly);
    const QLabel *info = mode == PaletteModeDaily        ? ui->LblInfoOpeOneDay
                         : mode == PaletteModeStaffMonth ? ui->LblInfoOneMonth
                                                         : ui->LblInfoMultiShift;
    // The status line takes the hint text of the current mode's label.
    ui->StbInfo->setText(info->text());
    palette->UpdateLook();
    palette->show();
    palette->raise();
}

void TFloatingWindowManager2::placePalette(QWidget *owner)
{
    // Never over the plan window's close button or its totals: the window
    // keeps a strip for the palette until the user puts it somewhere else,
    // and wherever it goes it stays on the screen.
    TKHitoKeikakuForm *palette = KHitoKeikakuForm;
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize frame = palette->frameGeometry().size();
    // While the user has not moved the palette, the window keeps a strip as wide as its frame plus
    // both margins; for example, 200 px gives 208 px. After a user move, 0 gives the strip back.
    const QRect room = palette->KeepRoom(
        owner, palette->UserPlace() ? 0 : frame.width() + 2 * Khitokeikaku::RoomMargin);
    palette->PlaceAt(Khitokeikaku::PalettePlace(screen->availableGeometry(), frame,
                                                palette->UserPlace(), room));
}

void TFloatingWindowManager2::releasePalette()
{
    // The palette outlives every plan window: it leaves its owner before the
    // owner goes.
    TKHitoKeikakuForm *palette = KHitoKeikakuForm;
    if (!palette)
        return;
    // A room held around a dialog is given up too, since the palette leaves its host here.
    palette->HoldRoom(false);
    palette->KeepRoom(nullptr, 0);
    if (palette->parentWidget()) {
        const QPoint at = palette->pos();
        // It is hidden before leaving its owner, so it does not flash as a top-level window at a
        // stale place.
        palette->hide();
        palette->setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        palette->PlaceAt(at);
    }
}

void TFloatingWindowManager2::Detach()
{
    // The palette is hidden before its room is given back, and all attachment state is reset, so
    // IsAttached becomes false.
    if (KHitoKeikakuForm && KHitoKeikakuForm->isVisible())
        KHitoKeikakuForm->hide();
    releasePalette();
    m_grid = nullptr;
    m_gridAlive = nullptr;
    m_mode = 0;
    m_targetIndex = -1;
}

void TFloatingWindowManager2::Close()
{
    Detach();
}

void TFloatingWindowManager2::HidePalette()
{
    // This remembers whether the palette was showing, so RestorePalette shows it only if it was.
    m_paletteHidden = KHitoKeikakuForm && KHitoKeikakuForm->isVisible();
    if (m_paletteHidden) {
        KHitoKeikakuForm->HoldRoom(true);
        KHitoKeikakuForm->hide();
    }
}

void TFloatingWindowManager2::RestorePalette()
{
    if (m_paletteHidden && KHitoKeikakuForm) {
        KHitoKeikakuForm->show();
        // The hold ends only after showing, so the room is kept without a gap.
        KHitoKeikakuForm->HoldRoom(false);
    }
    m_paletteHidden = false;
}

bool TFloatingWindowManager2::IsAttached() const
{
    // Attachment requires a staff list, a grid, a target index and a mode; Detach resets the last
    // three.
    return ConfigBuffer && !ConfigBuffer->HitoList.isEmpty() && Grid() && m_targetIndex != -1 &&
           m_mode != 0;
}

bool TFloatingWindowManager2::IsShiftAssignActive() const
{
    return IsAttached() && KHitoKeikakuForm && KHitoKeikakuForm->isVisible() &&
           KHitoKeikakuForm->IsShiftMode();
}

bool TFloatingWindowManager2::GetPaletteShift(int &shiftNo) const
{
    if (!IsShiftAssignActive())
        return false;
    shiftNo = KHitoKeikakuForm->GetShiftNo();
    return true;
}

bool TFloatingWindowManager2::GetPaletteSagyo(int &sagyoNo) const
{
    // Work types are given only while a work-type method is checked, the opposite of
    // GetPaletteShift.
    if (!IsAttached() || !KHitoKeikakuForm || !KHitoKeikakuForm->isVisible() ||
        KHitoKeikakuForm->IsShiftMode())
        return false;
    sagyoNo = KHitoKeikakuForm->GetSagyoNo();
    return true;
}

void TFloatingWindowManager2::GetTargetRange(int &top, int &bottom, int &left, int &right) const
{
    TMoreStringGrid *grid = Grid();
    // The range is a single row: the grid's current row, across the selected columns in
    // left-to-right order. Without a grid, the row is -1, so ApplyToCell refuses.
    top = bottom = grid ? grid->Row() : -1;
    const TGridRect sel = grid ? grid->Selection() : TGridRect{};
    left = std::min(sel.Left, sel.Right);
    right = std::max(sel.Left, sel.Right);
}

int TFloatingWindowManager2::staffOfRow(int row)
{
    const QList<int> &list = ConfigBuffer->HitoList;
    // Row 1 is HitoList[0]. Rows outside the list give 0, which the callers skip.
    return row >= 1 && row <= list.size() ? list[row - 1] : 0;
}

bool TFloatingWindowManager2::ApplyToCell()
{
    if (!IsAttached() || !KHitoKeikakuForm || !KHitoKeikakuForm->isVisible())
        return false;
    TKHitoKeikakuForm *palette = KHitoKeikakuForm;
    // A write method whose list shows nothing has nothing to write; only the
    // clear methods clear.
    if (palette->HasNothingToWrite())
        return false;
    int top = 0, bottom = 0, left = 0, right = 0;
    GetTargetRange(top, bottom, left, right);
    // Row 0 and the -1 given for a missing grid are header rows or no row.
    if (top < 1)
        return false;
    bool changed = false;
    if (palette->IsShiftMode()) {
        const int shift = palette->GetShiftNo();
        const int sagyo = palette->GetSagyoNo();
        // Each cell of the range as (staff, day); modes 1 and 2 once per row.
        std::vector<std::pair<int, int>> cells;
        for (int row = top; row <= bottom; ++row) {
            // In the monthly grid each selected column is a day. In mode 1 the row is a staff
            // member on the target day; in mode 2 the row is a day of the target staff member.
            if (m_mode == PaletteModeMonthly) {
                for (int col = std::max(left, 1); col <= right; ++col)
                    cells.emplace_back(staffOfRow(row), col);
            } else if (m_mode == PaletteModeDaily) {
                cells.emplace_back(staffOfRow(row), m_targetIndex);
            } else {
                cells.emplace_back(m_targetIndex, row);
            }
        }
        // Paid leave is checked for every cell before any is written, so one refusal leaves the
        // whole range unchanged.
        for (const auto &[staff, day] : cells)
            if (staff > 0 && !CheckPaidLeave(staff, day, shift))
                return false;
        for (const auto &[staff, day] : cells)
            if (staff > 0 && ApplyShiftToDay(staff, day, sagyo, shift))
                changed = true;
    } else if (m_mode != PaletteModeMonthly) {
        const int sagyo = palette->GetSagyoNo();
        for (int row = top; row <= bottom; ++row) {
            const int staff = m_mode == PaletteModeDaily ? staffOfRow(row) : m_targetIndex;
            const int day = m_mode == PaletteModeDaily ? m_targetIndex : row;
            if (staff > 0 && ApplySagyoToDay(staff, day, sagyo, right, std::max(left, 1)))
                changed = true;
        }
    }
    // One undo snapshot and one repaint cover the whole click, and only when some day changed.
    if (changed) {
        SetModified(true);
        m_grid->Kick();
    }
    return changed;
}
