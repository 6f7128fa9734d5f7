/*
 * Fills a cache folder from a seed folder. seedOnce() copies the whole tree beside a cache that
 * does not exist yet and renames it into place, while addMissing() brings single top-level files
 * into a cache folder, leaving those already there. Both write first under a name carrying the
 * process id, so a half-made copy does not appear under its final name.
 */
#include "shell/ShaderSeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ShaderSeed {

// Counts the processors this process may run on, not those installed: pinned to two of eight, it
// gives 2. Zero means the system would not say.
int processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

namespace {

// Plain system calls: a seed is a few dozen small files, and Qt's copy (a temporary
// file renamed into place, each) took several milliseconds of the first start.
bool copyFile(int fromDir, const char *name, int toDir, const char *toName, off_t size)
{
    const int in = openat(fromDir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL makes an existing target a failure, so callers must clear leftovers first.
    const int out = openat(toDir, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    // sendfile may send less than asked, so it repeats until `size` is used up. A return of 0
    // means the source became shorter, and the copy fails.
    while (ok && size > 0) {
        const ssize_t sent = sendfile(out, in, nullptr, size_t(size));
        ok = sent > 0;
        size -= sent;
    }
    if (out >= 0)
        ok = close(out) == 0 && ok;
    close(in);
    return ok;
}

// Copies what `from` holds into `to`; links are left out.
bool copyTree(int from, int to)
{
    // closedir() closes the descriptor it was given, so it gets a duplicate and `from` stays the
    // caller's to close.
    DIR *dir = fdopendir(dup(from));
    if (!dir)
        return false;
    bool ok = true;
    while (ok) {
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st;
        if (fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
        } else if (S_ISREG(st.st_mode)) {
            ok = copyFile(from, name, to, name, st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            const int sub = openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int made = mkdirat(to, name, 0755) == 0
                                 ? openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                 : -1;
            ok = sub >= 0 && made >= 0 && copyTree(sub, made);
            if (sub >= 0)
                close(sub);
            if (made >= 0)
                close(made);
        }
    }
    closedir(dir);
    return ok;
}

bool copyTree(const QString &from, const QString &to)
{
    const int source = open(QFile::encodeName(from).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return false;
    bool ok = mkdir(QFile::encodeName(to).constData(), 0755) == 0;
    const int target = ok ? open(QFile::encodeName(to).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    ok = target >= 0 && copyTree(source, target);
    if (target >= 0)
        close(target);
    close(source);
    return ok;
}

} // namespace

int addMissing(const QString &seedDir, const QString &cacheDir)
{
    const int from = open(QFile::encodeName(seedDir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0)
        return 0;
    // From here the stream owns `from`, and closedir() closes it.
    DIR *dir = fdopendir(from);
    if (!dir) {
        close(from);
        return 0;
    }
    int added = 0;
    int to = -1;
    const QByteArray staging = QByteArray(".seeding-") + QByteArray::number(QCoreApplication::applicationPid());
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        struct stat st;
        // Skips subfolders, links and names starting with a dot.
        if (name[0] == '.' || fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The cache folder is made only once the seed proves to hold a file to offer.
        if (to < 0) {
            QDir().mkpath(cacheDir);
            to = open(QFile::encodeName(cacheDir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (to < 0)
                break;
        }
        if (faccessat(to, name, F_OK, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const QByteArray part = QByteArray(name) + staging;
        // A leftover from an earlier run with the same process id would make copyFile() fail.
        unlinkat(to, part.constData(), 0);
        // Never over a file that came meanwhile: it may be newer than the seed.
        if (copyFile(from, name, to, part.constData(), st.st_size)
            && renameat2(to, part.constData(), to, name, RENAME_NOREPLACE) == 0)
            ++added;
        else
            unlinkat(to, part.constData(), 0);
    }
    if (to >= 0)
        close(to);
    closedir(dir);
    return added;
}

bool seedOnce(const QString &seedDir, const QString &cacheDir)
{
    const QFileInfo seed(seedDir);
    if (cacheDir.isEmpty() || QFileInfo::exists(cacheDir) || !seed.isDir() || seed.isSymLink())
        return false;
    // A sibling of the cache folder, so the final rename need not cross file systems.
    const QString staging =
        cacheDir + QStringLiteral(".seeding-") + QString::number(QCoreApplication::applicationPid());
    QDir(staging).removeRecursively();
    // copyTree() makes only the last folder of its target path, so the parents must exist.
    QDir().mkpath(QFileInfo(cacheDir).path());
    // Another instance may have put its own in place meanwhile; then its copy stands.
    if (copyTree(seedDir, staging) && QDir().rename(staging, cacheDir))
        return true;
    QDir(staging).removeRecursively();
    return false;
}

} // namespace ShaderSeed
