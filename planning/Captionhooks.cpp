/*
 * Keeps each refresher in a function-local static made on first use and calls it only when one is
 * set. Setting an empty function clears it, so later refresh calls do nothing.
 */
#include "planning/Captionhooks.h"

namespace Captionhooks {

namespace {
TRefresher &palette()
{
    static TRefresher refresher;
    return refresher;
}
TRefresher &menu()
{
    static TRefresher refresher;
    return refresher;
}
} // namespace

void SetPaletteRefresher(TRefresher refresher)
{
    palette() = std::move(refresher);
}

void SetMenuRefresher(TRefresher refresher)
{
    menu() = std::move(refresher);
}

void RefreshPaletteCaptions()
{
    if (palette())
        palette()();
}

void RefreshMenuCaptions()
{
    if (menu())
        menu()();
}

} // namespace Captionhooks
