// The text map of a written PDF file, rewritten with qpdf. Built as a module of
// its own (kpdfmend) that the report layer loads on the first PDF it writes,
// so that qpdf and its libraries are not loaded by every start of the program.
#pragma once

#include <QString>

#include <functional>

// Gives the mended text map of one font (its base font name and its text map)
// or false to keep it.
using TMendTextMap =
    std::function<bool(const QString &baseFont, const QString &textMap, QString &mended)>;

// Rewrites every text map of the PDF file at path that mend changes; the
// file is replaced only when one changed. False with an error text when the
// file cannot be read or written.
using TMendPdfTextMaps = bool (*)(const QString &path, const TMendTextMap &mend, QString &error);

// The module's one entry, found by this name.
#define KELMORA_MEND_PDF_ENTRY "KelmoraMendPdfTextMaps"
