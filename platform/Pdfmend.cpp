/*
 * Loads a PDF with qpdf and passes each font's ToUnicode text map, with its base font name, to the
 * caller's mend function. The file is written back only if at least one map changed. The new file
 * is built in memory and written through a QSaveFile, so the old file is replaced only when commit
 * succeeds. Any qpdf exception becomes false with its text.
 */
#include "platform/Pdfmend.h"

#include <QFile>
#include <QSaveFile>

// Selects qpdf's std::shared_ptr form of its pointer holder; it has to come before the qpdf
// headers.
#define POINTERHOLDER_TRANSITION 4 // qpdf: std::shared_ptr throughout
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

extern "C" Q_DECL_EXPORT bool KelmoraMendPdfTextMaps(const QString &path, const TMendTextMap &mend,
                                                     QString &error)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        bool changed = false;
        for (QPDFObjectHandle object : pdf.getAllObjects()) {
            if (!object.isDictionary() || !object.hasKey("/ToUnicode"))
                continue;
            QPDFObjectHandle map = object.getKey("/ToUnicode");
            if (!map.isStream())
                continue;
            // A font without a /BaseFont name is passed an empty name.
            const std::string name =
                object.hasKey("/BaseFont") && object.getKey("/BaseFont").isName()
                    ? object.getKey("/BaseFont").getName()
                    : std::string();
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            // Latin-1 turns each byte into one character, so toLatin1 gives back the same bytes
            // for any characters mend keeps from that range.
            const QString cmap = QString::fromLatin1(
                reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
            QString mended;
            if (!mend(QString::fromStdString(name), cmap, mended))
                continue;
            // The new map is stored without filters; setCompressStreams compresses it again on
            // write.
            map.replaceStreamData(mended.toLatin1().toStdString(), QPDFObjectHandle::newNull(),
                                  QPDFObjectHandle::newNull());
            changed = true;
        }
        if (!changed)
            return true;
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> output = writer.getBufferSharedPointer();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char *>(output->getBuffer()),
                       qint64(output->getSize())) != qint64(output->getSize()) ||
            !file.commit()) {
            error = file.errorString();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}
