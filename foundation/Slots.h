// The size of a working map: the quarter hours of two days.
#pragma once

namespace Fjutil {

inline constexpr int SlotCount = 192; // a working map: two days of quarter hours

} // namespace Fjutil
