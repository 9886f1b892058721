// The refreshers of the windows that show the work-type category caption.
#pragma once

#include <functional>

// Windows that show the work-type category caption and stay open while the
// work-type list renames it: the assignment palette and the menu window. Each
// sets its refresher while it exists and clears it (an empty function) when it
// goes; the list calls them after a rename.
namespace Captionhooks {

using TRefresher = std::function<void()>;

void SetPaletteRefresher(TRefresher refresher);
void SetMenuRefresher(TRefresher refresher);

// Do nothing while no such window exists.
void RefreshPaletteCaptions();
void RefreshMenuCaptions();

} // namespace Captionhooks
