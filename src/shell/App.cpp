/*
 * Starts the program, runs its event loop and returns the exit code. run checks SQLite and the
 * settings before anything is built, then creates the services, the model registry and the first
 * screen, and only then the QML engine that shows them. Services and the registry work with plain
 * pointers to locals of run, so declaration order is also lifetime order: the engine goes first
 * and the services last. Two helpers hook into this path, one to report a library that cannot be
 * opened, the other to time the first frame.
 */
#include "shell/App.h"

#include "catalogue/HttpApiClient.h"
#include "catalogue/ImageCache.h"
#include "catalogue/StartupProbe.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/QuickPorts.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

#include <dlfcn.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>

namespace App {

// Proves that the library works by opening a database in memory, which touches no file. An empty
// string means success; otherwise the message names the file the symbol was loaded from, as far as
// dladdr can tell.
QString checkSqlite()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open(":memory:", &db);
    // Closed even after a failed open, since SQLite may still hand out a handle then; closing null
    // does nothing.
    sqlite3_close(db);
    if (rc == SQLITE_OK)
        return {};
    Dl_info info{};
    const QString where = dladdr(reinterpret_cast<void *>(&sqlite3_open), &info) && info.dli_fname
                              ? QString::fromLocal8Bit(info.dli_fname)
                              : QStringLiteral("(default lookup)");
    return QStringLiteral("Failed to load sqlite3.dll at ") + where;
}

namespace {
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   51234 kB" loses its six-character label, is trimmed and split
        // at the space, giving 51234.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// For the start-up benchmark: TONVELA_FIRST_FRAME_EXIT=1 prints "first-frame" and
// quits at the first frame; =screen waits for the first frame of the first screen.
void reportFirstFrameIfAsked(QQmlApplicationEngine &engine)
{
    const QByteArray mode = qgetenv("TONVELA_FIRST_FRAME_EXIT");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (mode.isEmpty() || !window)
        return;
    if (mode != "screen") {
        // Printed from the thread that swapped the frame, at the moment it did.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                // More frames may be swapped before the queued quit is handled; the flag keeps the
                // line from being printed twice.
                static std::atomic_bool once{false};
                if (once.exchange(true))
                    return;
                std::printf("first-frame rss_kb=%ld\n", peakRssKb());
                std::fflush(stdout);
                // With a direct connection this can run on the render thread, so the quit is
                // queued to the application's own thread.
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            if (!window->property("running").toBool()) {
                // An idle scene may swap no further frames, so another one is requested; otherwise
                // this check might not run again.
                window->update();
                return;
            }
            std::printf("first-frame\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}
} // namespace

void reportLibraryFailures(SQLiteDbProvider &db, Alerts &alerts)
{
    // With alerts as the context object, the connection ends when alerts is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(&db, &SQLiteDbProvider::openFailed, &alerts, [&alerts](const QString &message) {
        alerts.show(QStringLiteral("Error"),
                    QStringLiteral("Não foi possível abrir a sua biblioteca local. Downloads, playlists e "
                                   "favoritos ficarão indisponíveis até que o arquivo seja reparado ou removido.\n\n") +
                        message);
    });
}

// Returns 1 when SQLite fails and 2 when the settings cannot be loaded or a QML root cannot be
// created; otherwise the event loop's own code.
int run(int argc, char **argv)
{
    QGuiApplication::setOrganizationName(QStringLiteral("Tonvela"));
    QGuiApplication::setApplicationName(QStringLiteral("tonvela"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TONVELA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QGuiApplication app(argc, argv);

    if (const QString failure = checkSqlite(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    // Qt has taken its own options out of the arguments by now.
    QStringList unknown;
    // mid(1) drops the program name, and arguments the settings do not know are collected for a
    // warning instead of stopping the start.
    Result<DeploymentSettings> settings = DeploymentSettings::load(app.arguments().mid(1), &unknown);
    if (!settings) {
        std::fprintf(stderr, "tonvela: %s\n\noptions:\n%s", qPrintable(settings.error().message),
                     qPrintable(DeploymentSettings::optionsHelp()));
        return 2;
    }
    if (!unknown.isEmpty())
        qCWarning(lcShell).noquote() << "ignored arguments =" << unknown.join(QLatin1Char(' '));
    HttpApiClient api(settings->server);

    Preferences preferences;
    SQLiteDbProvider db;
    StackNavigator navigator(nullptr);
    DialogAlerts alerts(nullptr);
    QuickToasts toasts(nullptr);

    // Covers and thumbnails load through a disk cache; it outlives the models and the engine.
    ImageCacheFactory imageCache;

    Services services;
    services.preferences = &preferences;
    services.db = &db;
    services.api = &api;
    // Points into the local result, which therefore has to stay alive until run returns.
    services.settings = &settings.value();
    services.navigator = &navigator;
    services.alerts = &alerts;
    services.toasts = &toasts;
    services.pictureAccess = &imageCache;

    ModelRegistry registry(services);
    registry.registerSharedModels();
    registry.registerModel<AppShell>([](ModelRegistry &r) { return new AppShell(r.services().preferences); });

    // Connected before the first screen is requested, so a failure to open the library from then
    // on reaches the user.
    reportLibraryFailures(db, alerts);

    registry.get<AppShell>()->getFirstScreen();

    QQmlApplicationEngine engine;
    ImageCacheFactory::install(engine, imageCache);
    // The module's QML files live under qrc:/Tonvela/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Creation can fail inside load(), before exec() has started, when an exit call would have no
    // effect. Queuing delivers it once the loop runs.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(2); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tonvela/Main.qml")));
    reportFirstFrameIfAsked(engine);
    StartupProbe::reportFeedShownIfAsked(engine);
    const int rc = app.exec();
    preferences.sync();
    return rc;
}

} // namespace App
