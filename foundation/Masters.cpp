/*
 * Turns the stored text columns NINZU and TIMEBELT of the masters into the per-slot arrays that
 * the cached work types and shifts hold.
 */
#include "foundation/Masters.h"

#include "platform/Sysutils.h"

namespace Masters {

std::array<int, 96> NinzuFromText(const QString &text)
{
    std::array<int, 96> ninzu{};
    for (int i = 0; i < 96; ++i) {
        // mid past the end of the text gives an empty view, so a text shorter than 192 characters
        // leaves the remaining slots at 0.
        const QStringView pair = QStringView(text).mid(2 * i, 2);
        ninzu[i] = pair.isEmpty() ? 0 : Sysutils::StrToIntDef(pair, 0);
    }
    return ninzu;
}

std::array<int, Fjutil::SlotCount> TimebeltFromText(const QString &text)
{
    TTimeText view;
    view.Assign(Fjutil::ParseKinmuTime(text));
    std::array<int, Fjutil::SlotCount> marks{};
    for (int i = 0; i < Fjutil::SlotCount; ++i)
        marks[i] = view.Map.at(i) == u'1' ? 1 : 0;
    return marks;
}

} // namespace Masters
