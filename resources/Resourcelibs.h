// The entries of the five resource libraries, each returning its module handle.
#pragma once

#include <cstdint>

// The entries of the five resource libraries. Each returns its library's
// module handle, through which foundation/Resmodule finds the library's
// resources by name and type; linking them means the program does not start
// without the libraries.
extern "C" {
std::uintptr_t kqssql_ModuleHandle(void);
std::uintptr_t kqsbmp_ModuleHandle(void);
std::uintptr_t vizodod_ModuleHandle(void);
std::uintptr_t dorude_ModuleHandle(void);
std::uintptr_t kqshol_ModuleHandle(void);

// The calendar colour of a day, given as the day number counted from
// 1899-12-30: 2 for Sundays and national holidays, 1 for Saturdays, 0 for
// every other day. Never negative.
std::int32_t kqshol_DayColor(std::int32_t dayNumber);
}

// What a module handle points at: the root of the library's resources in the
// program's resource tree, ":/<root>/<TYPE>/<NAME>".
struct TResourceModuleData {
    std::uint32_t magic;
    const char *root;
};

inline constexpr std::uint32_t ResourceModuleMagic = 0x4b52534du; // "KRSM"
