/*
 * Exports one C entry point that returns the address of this module's static record, tagged with
 * the resource magic.
 */
#include "resources/Resourcelibs.h"

namespace {
const TResourceModuleData moduleData{ResourceModuleMagic, "vizodod"};
}

extern "C" __attribute__((visibility("default"))) std::uintptr_t vizodod_ModuleHandle(void)
{
    return reinterpret_cast<std::uintptr_t>(&moduleData);
}
