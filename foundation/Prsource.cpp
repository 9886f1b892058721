/*
 * Keeps the one registered month source as a plain pointer that the caller owns.
 */
#include "foundation/Prsource.h"

namespace {

const TPRCommSource *g_source = nullptr;

} // namespace

namespace Prcomm {

void SetSource(const TPRCommSource *source)
{
    g_source = source;
}

const TPRCommSource *Source()
{
    return g_source;
}

} // namespace Prcomm
