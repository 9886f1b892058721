/*
 * Exports a C function returning the address of a constant record that holds ResourceModuleMagic
 * and the name "kqssql".
 */
#include "resources/Resourcelibs.h"

namespace {
const TResourceModuleData moduleData{ResourceModuleMagic, "kqssql"};
}

extern "C" __attribute__((visibility("default"))) std::uintptr_t kqssql_ModuleHandle(void)
{
    return reinterpret_cast<std::uintptr_t>(&moduleData);
}
