// Assembles one explanation page of dorude from its text file. The text file
// begins with two lines, "BACK=<background number>" and "PICTURE=<picture
// file, relative to the text file>"; every further line is a line of the
// page. The page record is: background number, picture length, the picture in
// the bitmap file format, text length, the text lines ended by CR LF (the
// numbers as 4-byte little-endian integers).

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

int fail(const char *what, const QString &path)
{
    std::fprintf(stderr, "mkexpfile: %s: %s\n", what, qPrintable(path));
    return 1;
}

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkexpfile <page text> <page record>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail("cannot read", source);
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || !lines[0].startsWith(QLatin1String("BACK=")) ||
        !lines[1].startsWith(QLatin1String("PICTURE=")))
        return fail("needs BACK= and PICTURE= lines first", source);
    bool ok = false;
    const qint32 back = lines[0].mid(5).toInt(&ok);
    if (!ok)
        return fail("BACK is no number", source);
    const QString picturePath = QFileInfo(source).dir().filePath(lines[1].mid(8));
    QImage picture(picturePath);
    if (picture.isNull())
        return fail("cannot read the picture", picturePath);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");

    QByteArray text;
    for (qsizetype i = 2; i < lines.size(); ++i)
        text += lines[i].toUtf8() + "\r\n";

    QDir().mkpath(QFileInfo(target).path());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail("cannot write", target);
    out.write(int32(back));
    out.write(int32(qint32(bmp.size())));
    out.write(bmp);
    out.write(int32(qint32(text.size())));
    out.write(text);
    return out.commit() ? 0 : fail("cannot write", target);
}
