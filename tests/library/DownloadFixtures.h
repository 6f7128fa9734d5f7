// Files for download tests: the service's own media, and big files placed
// among them when a transfer must last long enough to be interrupted.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>

namespace DownloadFixtures {

// "<data>/media/big/bytes-<size>.bin" of `size` reproducible bytes, made once
// (atomically, so parallel tests can ask for it); returns its path below media/.
inline QString bigMediaFile(const QString &dataDir, qint64 size)
{
    const QString rel = QStringLiteral("big/bytes-%1.bin").arg(size);
    const QString path = dataDir + QStringLiteral("/media/") + rel;
    if (QFileInfo(path).size() == size)
        return rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    QRandomGenerator random{quint32(size)};
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 n = qMin<qint64>(left, block.size());
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        out.write(block.constData(), n);
        left -= n;
    }
    return out.commit() ? rel : QString();
}

// The largest of the service's seeded media files, as a path below media/.
inline QString largestSeededFile(const QString &dataDir)
{
    const QString root = dataDir + QStringLiteral("/media");
    QString best;
    qint64 bestSize = -1;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = QDir(root).relativeFilePath(info.filePath());
        if (rel.startsWith(QStringLiteral("big/")) || rel.startsWith(u'.') || rel.startsWith(QStringLiteral("live/")))
            continue;
        if (info.size() > bestSize) {
            bestSize = info.size();
            best = rel;
        }
    }
    return best;
}

inline QByteArray sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

} // namespace DownloadFixtures
