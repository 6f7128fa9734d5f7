/*
 * Keeps decoded pictures as raw pixel files, one per id and size: a 20-byte header, then rows of
 * four-byte pixels without padding. The file name is a hash of id and size, so store() and load()
 * meet at the same path without an index. load() renews a file's modification time, and prune(),
 * which store() calls after a run of successful stores, removes files by that time. Threads share
 * only the folder path, under a mutex, and an atomic counter.
 */
#include "shell/PictureStore.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>

namespace {

// Guards storeDirectory alone. directory() hands out a copy, so file work happens outside the
// lock.
QMutex directoryLock;
QString storeDirectory;
QAtomicInt storesSincePrune;

constexpr char kMagic[4] = {'T', 'V', 'P', 'X'};
constexpr quint32 kVersion = 1;
constexpr int kLargest = 4096;
// Pruned every so many stores: listing the folder costs more than a store.
constexpr int kPruneEvery = 32;

// Written and read as raw memory, in the machine's own byte order. A changed layout needs a new
// kVersion, which makes load() remove the older files.
struct Header
{
    char magic[4];
    quint32 version;
    qint32 width;
    qint32 height;
    quint32 format;
};
static_assert(sizeof(Header) == 20);

// load() and store() compute sizes as width * height * 4, so only formats of that pixel size may
// reach a file.
bool fourBytesPerPixel(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32
           || format == QImage::Format_RGB32;
}

} // namespace

void PictureStore::setDirectory(const QString &directory)
{
    if (!directory.isEmpty())
        QDir().mkpath(directory);
    QMutexLocker locker(&directoryLock);
    storeDirectory = directory;
}

QString PictureStore::directory()
{
    QMutexLocker locker(&directoryLock);
    return storeDirectory;
}

QString PictureStore::fileFor(const QString &id, QSize size)
{
    const QString folder = directory();
    if (folder.isEmpty() || id.isEmpty() || !size.isValid() || size.isEmpty())
        return {};
    // Hashed, so an address never becomes part of a path.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(id.toUtf8());
    hash.addData(QByteArray(QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())));
    return folder + u'/' + QString::fromLatin1(hash.result().toHex().left(40)) + QStringLiteral(".px");
}

bool PictureStore::has(const QString &id, int width, int height)
{
    const QString file = fileFor(id, QSize(width, height));
    return !file.isEmpty() && QFileInfo::exists(file);
}

QImage PictureStore::load(const QString &id, QSize size)
{
    const QString path = fileFor(id, size);
    if (path.isEmpty())
        return {};
    QFile file(path);
    // Opened for writing too, only so its time of use can be set.
    if (!file.open(QIODevice::ReadWrite))
        return {};
    Header header;
    // Removing the file makes has() answer false afterwards, so the picture can be stored afresh.
    const auto damaged = [&]() {
        file.close();
        QFile::remove(path);
        return QImage();
    };
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion)
        return damaged();
    const auto format = QImage::Format(header.format);
    // Checked before anything is allocated: at the limit of 4096 by 4096 the pixels take 64 MiB.
    if (header.width <= 0 || header.height <= 0 || header.width > kLargest || header.height > kLargest
        || !fourBytesPerPixel(format))
        return damaged();
    const qint64 bytes = qint64(header.width) * header.height * 4;
    // The length must match exactly: a 100 by 50 picture needs 20 + 20000 = 20020 bytes.
    if (file.size() != qint64(sizeof header) + bytes)
        return damaged();
    QImage picture(header.width, header.height, format);
    // A failed allocation says nothing about the file, so it is kept.
    if (picture.isNull() || picture.bytesPerLine() != header.width * 4)
        return {};
    if (file.read(reinterpret_cast<char *>(picture.bits()), bytes) != bytes)
        return damaged();
    // Used now: the folder is pruned by age of use.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return picture;
}

bool PictureStore::store(const QString &id, QSize size, const QImage &picture)
{
    const QString path = fileFor(id, size);
    if (path.isEmpty() || picture.isNull() || picture.width() > kLargest || picture.height() > kLargest)
        return false;
    QImage out = picture;
    if (!fourBytesPerPixel(out.format()))
        out = out.convertToFormat(out.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.bytesPerLine() != out.width() * 4)
        return false;
    Header header;
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.width = out.width();
    header.height = out.height();
    header.format = quint32(out.format());
    // Written aside and renamed into place: a reader sees a whole file or none.
    QTemporaryFile part(path + QStringLiteral(".XXXXXX"));
    part.setAutoRemove(true);
    if (!part.open())
        return false;
    const qint64 bytes = qint64(out.width()) * out.height() * 4;
    if (part.write(reinterpret_cast<const char *>(&header), sizeof header) != qint64(sizeof header)
        || part.write(reinterpret_cast<const char *>(out.constBits()), bytes) != bytes || !part.flush())
        return false;
    // Qt's rename does not replace an existing file, so the old one goes first. A reader arriving
    // in between finds none.
    QFile::remove(path);
    if (!part.rename(path))
        return false;
    // The object now stands for the final file; with auto-removal on, its destructor would delete
    // the picture just stored.
    part.setAutoRemove(false);
    // fetchAndAddRelaxed returns the count before adding, so the 32nd store sees 31 + 1 and
    // prunes.
    if (storesSincePrune.fetchAndAddRelaxed(1) + 1 >= kPruneEvery) {
        storesSincePrune.storeRelaxed(0);
        prune();
    }
    return true;
}

void PictureStore::prune(qint64 maxBytes)
{
    const QString folder = directory();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // A part file outlives its writer only when the run was stopped while writing.
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList parts = dir.entryInfoList({QStringLiteral("*.px.*")}, QDir::Files);
    for (const QFileInfo &info : parts)
        if (info.lastModified() < stale)
            QFile::remove(info.filePath());
    // This pattern must match the whole name, so part files, which have a suffix after ".px", are
    // not counted.
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*.px")}, QDir::Files);
    qint64 total = 0;
    for (const QFileInfo &info : std::as_const(files))
        total += info.size();
    if (total <= maxBytes)
        return;
    std::sort(files.begin(), files.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo &info : std::as_const(files)) {
        if (total <= maxBytes)
            break;
        // A file that cannot be removed still counts towards the total, and the loop goes on to
        // the next oldest.
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
}
