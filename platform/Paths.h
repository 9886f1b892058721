// Where the program's folders are: the data root, dat/ and the program folder.
#pragma once

#include <QString>
#include <QStringList>

// Where the program's folders are. The data root holds dat/ and the other
// working folders; it is KELMORA_HOME when set, else the program folder when a
// dat/ stands beside the program (a portable copy), else $XDG_DATA_HOME/kelmora.
// Every folder path returned ends with a '/'.
namespace Paths {

QString ProgramDir();  // folder of the running program (executables, libraries, help)
QString SeedDir();     // the seed data folder made by the build (an empty dat/)
QString DataRoot();
QString DatDir();      // <root>/dat/
QString OpenDir();     // <root>/dat/open/  (the unpacked data of an imported branch)
QString IoTmpDir();    // <root>/iotmp/
QString TmpDir();      // <root>/tmp/

// Makes the data root and, when it has no dat/ yet, copies the seed data
// folder into it. False with an error text when that fails, and when the
// root holds data of ours under another name (DataFoldersIn).
[[nodiscard]] bool EnsureDataRoot(QString &error);
// The folders of the root that hold a database of ours, and the record of a
// restore in progress; temporary folders are not counted.
QStringList DataFoldersIn(const QString &root);

// Copies every plain file of one folder into another (no subfolders).
[[nodiscard]] bool CopyFolderFiles(const QString &from, const QString &to, QString &error);

} // namespace Paths
