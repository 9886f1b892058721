// Finding a resource of a resource library by module handle, name and type.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Finding a resource of a resource library by its module handle, name and type
// (the handle is what the library's entry returns). Names and types are
// compared without regard to letter case.
namespace Resmodule {

using Handle = std::uintptr_t;

// The resource's path in the program's resource tree; empty when the handle
// is no module's or the library has no such resource.
QString Find(Handle module, const QString &name, const QString &type);
bool Exists(Handle module, const QString &name, const QString &type);
// The resource's bytes; raises Exception when the resource is not found.
QByteArray Load(Handle module, const QString &name, const QString &type);

} // namespace Resmodule
