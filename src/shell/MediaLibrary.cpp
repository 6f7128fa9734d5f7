#include "shell/MediaLibrary.h"

#include "shell/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <mutex>

bool MediaLibrary::load()
{
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // Only the one beside the program: no search path decides which code runs.
        QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libtonvela_media.so")));
        loaded = module.load();
        if (!loaded)
            qCWarning(lcShell).noquote() << "media module =" << module.errorString();
    });
    return loaded;
}
