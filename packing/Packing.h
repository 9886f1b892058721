// The archive library: packs a folder into one archive and unpacks it again.
#pragma once

#include <QtGlobal>

// The archive library: packs the plain files of a folder into one archive and
// unpacks such an archive into a folder, in the container format that the
// backup library writes and reads, so either accepts the other's files.
// Paths are zero-terminated UTF-8; the owner is the caller's window (a
// QWidget*) or null. The title shows on the library's own progress window,
// which closes by itself when the work ends; an error is shown in a message
// box over it. The flag is taken for the callers' sake and changes nothing.
// The result is true when the work ended without an error.
extern "C" {

// Afterwards the destination folder (made when missing) holds the archive's
// files, replacing files of the same names.
Q_DECL_EXPORT bool UnpackArchive(void *owner, const char *archive, const char *destinationFolder,
                                 const char *title, int flag);

// Afterwards the archive holds the folder's plain files. The archive itself,
// when it lies in the folder, and working copies (*.tmp) are left out; an
// empty folder gives an archive that holds nothing.
Q_DECL_EXPORT bool PackArchive(void *owner, const char *sourceFolder, const char *archive,
                               const char *title, int flag);
}
