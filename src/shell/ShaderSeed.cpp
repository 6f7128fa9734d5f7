#include "shell/ShaderSeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sched.h>

namespace ShaderSeed {

int processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

namespace {

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    QDirIterator it(from, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink())
            continue;
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(entry.filePath());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

bool seedOnce(const QString &seedDir, const QString &cacheDir)
{
    const QFileInfo seed(seedDir);
    if (cacheDir.isEmpty() || QFileInfo::exists(cacheDir) || !seed.isDir() || seed.isSymLink())
        return false;
    const QString staging =
        cacheDir + QStringLiteral(".seeding-") + QString::number(QCoreApplication::applicationPid());
    QDir(staging).removeRecursively();
    // Another instance may have put its own in place meanwhile; then its copy stands.
    if (copyTree(seedDir, staging) && QDir().rename(staging, cacheDir))
        return true;
    QDir(staging).removeRecursively();
    return false;
}

} // namespace ShaderSeed
