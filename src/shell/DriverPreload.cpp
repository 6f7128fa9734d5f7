/*
 * Opens graphics driver libraries on a background thread, working from a list of paths kept in a
 * file. The list is gathered from what the process has mapped, and both gathering and reading it
 * back pass every path through isDriverLibrary(); start() opens the paths it is given without that
 * test. start() and release() share one Loader under its mutex, and release() waits for the thread
 * before it drops the handles.
 */
#include "shell/DriverPreload.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace DriverPreload {

namespace {

// A list is a handful of lines; anything longer is not one of ours.
constexpr int kMostLibraries = 16;
constexpr qint64 kMostBytes = 16 * 1024;

struct Loader
{
    std::mutex lock;
    std::condition_variable finished;
    bool running = false;
    std::vector<void *> handles;
};

// Never destroyed: a start that ends early (bad options) leaves the thread loading
// while the program exits.
Loader &loader()
{
    static Loader *instance = new Loader;
    return *instance;
}

} // namespace

bool isDriverLibrary(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("/../")) || path.contains(QLatin1Char('\n')))
        return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    // The size checks demand something besides the fixed parts: "libGLX_.so" has exactly 10
    // characters and is refused, as is a bare "_dri.so" with 7.
    if (name.startsWith(QLatin1String("libGLX_")) && name.contains(QLatin1String(".so")))
        return name.size() > 10;
    return name.endsWith(QLatin1String("_dri.so")) && name.size() > 7
           && path.section(QLatin1Char('/'), -2, -2) == QLatin1String("dri");
}

QStringList loaded()
{
    QStringList paths;
    // The callback must be a plain function pointer, so the lambda captures nothing and the list
    // travels through `data`. Returning 0 continues with the next object. The main program is
    // reported with an empty name, which fails the leading slash test.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QString path = QFile::decodeName(info->dlpi_name);
            auto *out = static_cast<QStringList *>(data);
            if (isDriverLibrary(path) && !out->contains(path))
                out->append(path);
            return 0;
        },
        &paths);
    return paths;
}

QStringList read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMostBytes)
        return {};
    QStringList paths;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString path = QFile::decodeName(line.trimmed());
        if (paths.size() >= kMostLibraries || !isDriverLibrary(path) || paths.contains(path))
            continue;
        // Mask 022 is the write permission of group and others: mode 0755 passes, while 0775
        // leaves 020 and the path is skipped.
        struct stat st;
        // Loading runs the library's code in the program: never one another user could have changed.
        if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 022) != 0)
            continue;
        paths.append(path);
    }
    return paths;
}

bool write(const QString &file, const QStringList &paths)
{
    QByteArray text;
    for (const QString &path : paths)
        text += QFile::encodeName(path) + '\n';
    QFile current(file);
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text)
        return true;
    current.close();
    // The old file is replaced only by commit(), so a failed write leaves the previous list in
    // place.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

void start(const QStringList &paths)
{
    Loader &l = loader();
    std::lock_guard guard(l.lock);
    if (paths.isEmpty() || l.running)
        return;
    std::vector<QByteArray> names;
    for (const QString &path : paths)
        names.push_back(QFile::encodeName(path));
    // Set under the lock before the thread exists, so a release() right after start() waits for
    // the loading to end.
    l.running = true;
    std::thread([names = std::move(names)] {
        Loader &l = loader();
        for (const QByteArray &name : names) {
            // As the driver loader does, every symbol bound now: that is the work to move here.
            if (void *handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL)) {
                std::lock_guard held(l.lock);
                l.handles.push_back(handle);
            }
        }
        std::lock_guard held(l.lock);
        l.running = false;
        l.finished.notify_all();
    }).detach();
}

int release()
{
    Loader &l = loader();
    std::vector<void *> handles;
    {
        std::unique_lock guard(l.lock);
        l.finished.wait(guard, [&l] { return !l.running; });
        handles.swap(l.handles);
    }
    // Each dlclose() gives back only the reference start() took, so a library the program has
    // opened itself meanwhile stays loaded.
    for (void *handle : handles)
        dlclose(handle);
    return int(handles.size());
}

} // namespace DriverPreload
