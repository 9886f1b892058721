/*
 * Maps a module handle, name and type to a file in the program's Qt resource tree and reads its
 * bytes. The handle points at the library's data block, whose root names the folder.
 */
#include "foundation/Resmodule.h"

#include "platform/Exception.h"
#include "resources/Resourcelibs.h"

#include <QFile>

namespace Resmodule {

QString Find(Handle module, const QString &name, const QString &type)
{
    const auto *data = reinterpret_cast<const TResourceModuleData *>(module);
    // A handle whose block lacks the expected magic value counts as no module.
    if (!data || data->magic != ResourceModuleMagic || name.isEmpty() || type.isEmpty())
        return {};
    const QString path = QStringLiteral(":/%1/%2/%3")
                             .arg(QString::fromLatin1(data->root), type.toUpper(), name.toUpper());
    return QFile::exists(path) ? path : QString();
}

bool Exists(Handle module, const QString &name, const QString &type)
{
    return !Find(module, name, type).isEmpty();
}

QByteArray Load(Handle module, const QString &name, const QString &type)
{
    const QString path = Find(module, name, type);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("リソースが見つかりません: %1 (%2)").arg(name, type));
    return file.readAll();
}

} // namespace Resmodule
