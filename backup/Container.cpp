#include "backup/Container.h"

#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <atomic>
#include <filesystem>
#include <vector>

namespace Container {

namespace {

// The name list is in the code page of the systems the containers come from.
constexpr const char *NameCodec = "CP932";

QString displayName(const QString &name)
{
    // Control characters would break the message line; show them escaped.
    QString shown;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

QByteArray encodeName(const QString &name)
{
    QStringEncoder encoder(NameCodec, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(name);
    if (encoder.hasError())
        return {};
    // A character the code page only approximates would come back different.
    QStringDecoder decoder(NameCodec, QStringConverter::Flag::Stateless);
    if (QString(decoder.decode(bytes)) != name || decoder.hasError())
        return {};
    return bytes;
}

void appendInt32(QByteArray &out, qint64 value)
{
    if (value > 0x7fffffff)
        throw Exception(QStringLiteral("データが大きすぎるため格納できません。"));
    char bytes[4];
    qToLittleEndian<qint32>(static_cast<qint32>(value), bytes);
    out.append(bytes, 4);
}

// Reads a length field and checks it against what the container still holds,
// so that no damaged length ever decides how much is taken.
qint64 takeLength(const QByteArray &data, qint64 &pos, const QString &what)
{
    if (data.size() - pos < 4)
        throw Exception(QStringLiteral("データが壊れています（%1の長さがありません）。").arg(what));
    const qint32 length = qFromLittleEndian<qint32>(data.constData() + pos);
    pos += 4;
    if (length < 0 || length > data.size() - pos)
        throw Exception(QStringLiteral("データが壊れています（%1の長さが不正です）。").arg(what));
    return length;
}

QStringList splitNames(const QByteArray &list)
{
    // A line ends at CR LF, CR or LF. No CP932 trail byte is CR or LF, so the
    // bytes can be split before they are decoded.
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const char c = list.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(list.mid(start, i - start));
        if (c == '\r' && i + 1 < list.size() && list.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < list.size())
        lines.push_back(list.mid(start));

    QStringList names;
    QSet<QString> seen;
    for (const QByteArray &line : lines) {
        QStringDecoder decoder(NameCodec, QStringConverter::Flag::Stateless);
        const QString name = decoder.decode(line);
        if (decoder.hasError())
            throw Exception(QStringLiteral("データのファイル名を読み取れません。"));
        const QString why = CheckName(name);
        if (!why.isEmpty())
            throw Exception(why);
        if (seen.contains(name))
            throw Exception(
                QStringLiteral("データにファイル名 %1 が重複しています。").arg(displayName(name)));
        seen.insert(name);
        names.append(name);
    }
    return names;
}

struct PackedFile {
    QByteArray block;
    QString error;
};

PackedFile packFile(const QString &path, const std::atomic_bool &stop)
{
    PackedFile result;
    if (stop)
        return result;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("ファイル %1 を開けません。%2")
                               .arg(QDir::toNativeSeparators(path), file.errorString());
            return result;
        }
        QBuffer out(&result.block);
        out.open(QIODevice::WriteOnly);
        Usezlib::Compress(file, out);
    } catch (const Exception &e) {
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), e.Message());
    }
    return result;
}

// Writes one restored file beside its final place and renames it there: a
// rename replaces a link of that name instead of writing through it, and a
// damaged block never leaves a half-written file under the real name.
void restoreFile(const QString &folder, const QString &name, const QByteArray &block)
{
    const QString target = QDir(folder).filePath(name);
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral("~restore-XXXXXX.tmp")));
    if (!temp.open())
        throw Exception(QStringLiteral("ファイル %1 を作成できません。%2")
                            .arg(QDir::toNativeSeparators(target), temp.errorString()));
    QBuffer source;
    source.setData(block);
    source.open(QIODevice::ReadOnly);
    Usezlib::DeCompress(source, temp);
    if (!temp.flush())
        throw Exception(QStringLiteral("ファイル %1 を書き込めません。%2")
                            .arg(QDir::toNativeSeparators(target), temp.errorString()));
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec)
        throw Exception(
            QStringLiteral("ファイル %1 を作成できません。%2")
                .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message())));
    temp.setAutoRemove(false);
}

} // namespace

QStringList ListFiles(const QString &folder, bool exportMode, const QString &target)
{
    const QDir dir(folder);
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    QStringList names;
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : entries) {
        if (SafeFile::IsLeftOutOfPacks(name))
            continue;
        if (exportMode && name.endsWith(QStringLiteral(".qel"), Qt::CaseInsensitive))
            continue;
        if (!targetPath.isEmpty() &&
            QFileInfo(dir.filePath(name)).canonicalFilePath() == targetPath)
            continue;
        names.append(name);
    }
    return names;
}

QString CheckName(const QString &name)
{
    const QString refused = QStringLiteral("ファイル名 %1 はデータに格納できません。");
    if (name.isEmpty())
        return QStringLiteral("データに空のファイル名があります。");
    if (name == u"." || name == u"..")
        return refused.arg(name);
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refused.arg(displayName(name));
    }
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 0x80 &&
        name.at(0).isLetter())
        return refused.arg(name);
    if (encodeName(name).isEmpty())
        return refused.arg(name);
    return {};
}

void Pack(const QString &folder, const QStringList &names, const QString &target,
          const Progress &progress)
{
    const QDir dir(folder);
    QByteArray list;
    for (const QString &name : names) {
        const QString why = CheckName(name);
        if (!why.isEmpty())
            throw Exception(why);
        list += encodeName(name);
        list += "\r\n";
    }

    QByteArray inner;
    appendInt32(inner, list.size());
    inner += list;

    // The files are packed on a few worker threads while this thread keeps
    // the order of the container and the progress display.
    std::atomic_bool stop = false;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    std::vector<QFuture<PackedFile>> jobs;
    jobs.reserve(names.size());
    for (const QString &name : names)
        jobs.push_back(QtConcurrent::run(&pool, packFile, dir.filePath(name), std::cref(stop)));

    const int count = int(names.size());
    try {
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(i + 1, count);
            const PackedFile packed = jobs[i].takeResult();
            if (!packed.error.isEmpty())
                throw Exception(packed.error);
            appendInt32(inner, packed.block.size());
            inner += packed.block;
        }
    } catch (...) {
        stop = true;
        pool.clear();
        pool.waitForDone();
        throw;
    }
    jobs.clear();

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("ファイル %1 を作成できません。%2")
                            .arg(QDir::toNativeSeparators(target), file.errorString()));
    QBuffer source(&inner);
    source.open(QIODevice::ReadOnly);
    Usezlib::Compress(source, file);
    if (!file.commit())
        throw Exception(QStringLiteral("ファイル %1 を書き込めません。%2")
                            .arg(QDir::toNativeSeparators(target), file.errorString()));
}

void Unpack(const QString &containerFile, const QString &folder, const Progress &progress)
{
    QByteArray inner;
    {
        QFile file(containerFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("ファイル %1 を開けません。%2")
                                .arg(QDir::toNativeSeparators(containerFile), file.errorString()));
        QBuffer out(&inner);
        out.open(QIODevice::WriteOnly);
        Usezlib::DeCompress(file, out);
    }

    qint64 pos = 0;
    const qint64 listLength = takeLength(inner, pos, QStringLiteral("ファイル名一覧"));
    const QStringList names = splitNames(inner.mid(pos, listLength));
    pos += listLength;

    const int count = int(names.size());
    if (progress)
        progress(0, count);
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i + 1, count);
        const qint64 length = takeLength(inner, pos, names.at(i));
        restoreFile(folder, names.at(i),
                    QByteArray::fromRawData(inner.constData() + pos, qsizetype(length)));
        pos += length;
    }
}

} // namespace Container
