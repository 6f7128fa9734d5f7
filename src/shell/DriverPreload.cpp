#include "shell/DriverPreload.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    std::thread thread;
    std::vector<void *> handles;
};

Loader &loader()
{
    static Loader instance;
    return instance;
}

} // namespace

bool isDriverLibrary(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("/../")) || path.contains(QLatin1Char('\n')))
        return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1String("libGLX_")) && name.contains(QLatin1String(".so")))
        return name.size() > 10;
    return name.endsWith(QLatin1String("_dri.so")) && name.size() > 7
           && path.section(QLatin1Char('/'), -2, -2) == QLatin1String("dri");
}

QStringList loaded()
{
    QStringList paths;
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
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

void start(const QStringList &paths)
{
    Loader &l = loader();
    std::lock_guard guard(l.lock);
    if (paths.isEmpty() || l.thread.joinable())
        return;
    std::vector<QByteArray> names;
    for (const QString &path : paths)
        names.push_back(QFile::encodeName(path));
    l.thread = std::thread([names = std::move(names)] {
        for (const QByteArray &name : names) {
            // As the driver loader does, every symbol bound now: that is the work to move here.
            if (void *handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL)) {
                std::lock_guard held(loader().lock);
                loader().handles.push_back(handle);
            }
        }
    });
}

int release()
{
    Loader &l = loader();
    std::thread running;
    {
        std::lock_guard guard(l.lock);
        running = std::move(l.thread);
    }
    if (running.joinable())
        running.join();
    std::vector<void *> handles;
    {
        std::lock_guard guard(l.lock);
        handles.swap(l.handles);
    }
    for (void *handle : handles)
        dlclose(handle);
    return int(handles.size());
}

} // namespace DriverPreload
