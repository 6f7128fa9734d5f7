#include "app/App.h"

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "home/HomeFeedPrefetch.h"
#include "library/DownloadsModel.h"
#include "library/FileDownloader.h"
#include "library/BookmarksModel.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "player/AudioPlayerModel.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/HeapTrim.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/DriverPreload.h"
#include "shell/QuickToasts.h"
#include "shell/ShaderSeed.h"
#include "shell/StackNavigator.h"
#include "shell/StartupProbe.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>
#include <QPointer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThreadPool>
#include <QImageReader>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>

#include <cstdio>

namespace App {

QString checkSqlite()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open(":memory:", &db);
    sqlite3_close(db);
    if (rc == SQLITE_OK)
        return {};
    Dl_info info{};
    const QString where = dladdr(reinterpret_cast<void *>(&sqlite3_open), &info) && info.dli_fname
                              ? QString::fromLocal8Bit(info.dli_fname)
                              : QStringLiteral("(default lookup)");
    return QStringLiteral("Failed to load sqlite3.dll at ") + where;
}

void registerSharedModels(ModelRegistry &registry)
{
    registry.registerModel<AppStateNotifier>([](ModelRegistry &r) { return new AppStateNotifier(r.services()); });
    registry.registerModel<AudioPlayerModel>([](ModelRegistry &r) { return new AudioPlayerModel(r.services()); });
    registry.registerModel<DownloadsModel>(
        [](ModelRegistry &r) { return new DownloadsModel(r.services(), r.services().downloader); });
    // The local library's playlists and favourites.
    registry.registerModel<PlaylistsModel>([](ModelRegistry &r) { return new PlaylistsModel(r.services()); });
    registry.registerModel<BookmarksModel>([](ModelRegistry &r) { return new BookmarksModel(r.services()); });
    registry.registerModel<HomeFeedPrefetch>([](ModelRegistry &r) { return new HomeFeedPrefetch(&r); });

    // The account calls carry the signed-in user's session token.
    if (ApiClient *api = registry.services().api) {
        api->setSessionSource([r = QPointer<ModelRegistry>(&registry)]() -> ApiSession {
            if (!r)
                return {};
            const auto &user = r->get<AppStateNotifier>()->user();
            return user ? ApiSession{user->email, user->token} : ApiSession{};
        });
    }
}

void reportLibraryFailures(SQLiteDbProvider &db, Alerts &alerts)
{
    QObject::connect(&db, &SQLiteDbProvider::openFailed, &alerts, [&alerts](const QString &message) {
        alerts.show(QStringLiteral("Error"),
                    QStringLiteral("Não foi possível abrir a sua biblioteca local. Downloads, playlists e "
                                   "favoritos ficarão indisponíveis até que o arquivo seja reparado ou removido.\n\n") +
                        message);
    });
}

namespace {
// The names Qt's own cache and settings folders are made of.
const char *const kOrganization = "Tonvela";
const char *const kApplication = "tonvela";
const char *const kIconFontTrueType = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// What the program's font configuration includes.
const char *const kSystemFontConfig = "/etc/fonts/fonts.conf";
#ifdef __GLIBC__
// glibc's largest mmap threshold; above it blocks are mapped on their own anyway.
constexpr int kStartMmapThreshold = 32 * 1024 * 1024;
constexpr int kStartTrimThreshold = 64 * 1024 * 1024;
// glibc's own starting mmap and trim thresholds.
constexpr int kSettledThreshold = 128 * 1024;
#endif
// How long after the event loop starts the start counts as settled.
constexpr int kStartSettledMs = 3000;
// The folder the program runs from, where the build leaves what it uses at start.
QString programDir()
{
    static const QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return dir;
}
} // namespace

bool heapTunedByEnvironment()
{
    const QByteArray tunables = qgetenv("GLIBC_TUNABLES");
    return qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_") || qEnvironmentVariableIsSet("MALLOC_TRIM_THRESHOLD_")
           || tunables.contains("glibc.malloc.mmap_threshold") || tunables.contains("glibc.malloc.trim_threshold");
}

namespace {
// `name` in the program's own cache folder, which the application object need not
// exist yet to name; empty without a cache folder.
QString inOwnCache(QLatin1StringView name)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return root.isEmpty() ? QString()
                          : root + QLatin1Char('/') + QLatin1String(kOrganization) + QLatin1Char('/')
                                + QLatin1String(kApplication) + QLatin1Char('/') + name;
}
} // namespace

QString shaderCacheDir()
{
    return inOwnCache(QLatin1StringView("shaders"));
}

void prepareShaderCache()
{
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DIR") || qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DIR")
        || qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE") || qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE"))
        return;
    const QString dir = shaderCacheDir();
    if (dir.isEmpty())
        return;
    // A cache of its own, started from what the build compiled beside the program
    // for this many processors (scripts/prepare-shaders.sh). Mesa makes only the
    // last folder of the path itself.
    const QString seed =
        programDir() + QStringLiteral("/shader-seed/") + QString::number(ShaderSeed::processorCount());
    if (ShaderSeed::seedOnce(seed, dir)) {
        // Qt links each program from its sources on a first start, on the render
        // thread while the first screen is made, unless its cache has the linked
        // program; the build keeps those too, for the same count. Qt checks each
        // against the driver before it uses it, and links anew what does not fit.
        const QString programs = programBinaryCacheDir();
        if (!programs.isEmpty())
            ShaderSeed::addMissing(programDir() + QStringLiteral("/shader-seed/programs-")
                                       + QString::number(ShaderSeed::processorCount()),
                                   programs);
    } else if (!QDir().mkpath(dir)) {
        return;
    }
    qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(dir));
}

QString programBinaryCacheDir()
{
    if (qEnvironmentVariableIsSet("QT_DISABLE_SHADER_DISK_CACHE") || qEnvironmentVariableIsSet("QSG_RHI_DISABLE_DISK_CACHE"))
        return {};
    // Qt's own choice of folder: the shared cache, by the build's ABI.
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return root.isEmpty() ? QString() : root + QStringLiteral("/qtshadercache-") + QSysInfo::buildAbi();
}

void prepareProcess()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The scene graph's texture atlas is sized from the screen (2048x1024 here) and
    // allocated whole by its first small picture; smaller atlases hold the covers
    // shown at once for about half the memory. The environment still wins.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "1024");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    // Nothing here is 3D, so 2D content needs no depth buffer. With it, the scene
    // graph draws opaque items in a pass of their own, and on software OpenGL each
    // pass and blend state is another shader for LLVM to compile before the first
    // frame of a screen shows.
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");
    // A decoded picture is let go of once its texture is made: the texture has the
    // pixels, and the one window is all that draws them (a second window could not).
    if (!qEnvironmentVariableIsSet("QSG_TRANSIENT_IMAGES"))
        qputenv("QSG_TRANSIENT_IMAGES", "1");
    // Mesa's software rasterizer compiles a shader for each kind of drawing it meets,
    // with LLVM's optimisation passes by default: at a cold start about a third of
    // the time to the home feed, and a stall at the first showing of each screen.
    // Without the passes it compiles in about half the time; frames cost about a
    // millisecond or two more. Only Mesa's LLVM back end reads it.
    if (!qEnvironmentVariableIsSet("GALLIVM_PERF"))
        qputenv("GALLIVM_PERF", "nopt");
    // The icon font is installed as TrueType, WOFF and WOFF2, and fontconfig offers the
    // WOFF2 file: FreeType decompresses it at every load, about 5 ms each time, and a
    // start loads it twice (for layout, then for the glyphs), with the window waiting.
    // The configuration beside the program is the system's with those copies set aside;
    // it is used only where the TrueType file is there to take their place.
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE") && QFile::exists(QString::fromUtf8(kIconFontTrueType))
        && QFile::exists(QString::fromUtf8(kSystemFontConfig))) {
        const QString conf = programDir() + QStringLiteral("/tonvela-fonts.conf");
        if (QFile::exists(conf))
            qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    }
    prepareShaderCache();
#ifdef __GLIBC__
    // Until the start has settled (settleHeap), large blocks come from the heaps: the
    // first screen makes and frees hundreds of them within a second (pictures,
    // textures, the renderer's buffers), and each one mapped, faulted in page by page
    // and unmapped again cost the home feed about 20 ms.
    if (!heapTunedByEnvironment()) {
        mallopt(M_MMAP_THRESHOLD, kStartMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kStartTrimThreshold);
    }
#endif
}

QString driverListFile()
{
    return inOwnCache(QLatin1StringView("gl-libraries"));
}

void preloadDriver()
{
    // Only where Qt Quick will load a GLX driver itself.
    const QByteArray backend = qgetenv("QSG_RHI_BACKEND");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || (!backend.isEmpty() && backend != "opengl")
        || qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        return;
    QStringList libraries = DriverPreload::read(driverListFile());
    if (libraries.isEmpty())
        libraries = DriverPreload::read(programDir() + QStringLiteral("/shader-seed/gl-libraries"));
    DriverPreload::start(libraries);
}

void preloadImageFormats()
{
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

void keepDriverList()
{
    DriverPreload::release();
    const QString file = driverListFile();
    const QStringList libraries = DriverPreload::loaded();
    if (!file.isEmpty() && !libraries.isEmpty() && QDir().mkpath(QFileInfo(file).path()))
        DriverPreload::write(file, libraries);
}

void settleHeapLater()
{
#ifdef __GLIBC__
    QTimer::singleShot(kStartSettledMs, QCoreApplication::instance(), [] { settleHeap(); });
#endif
}

void settleHeap()
{
#ifdef __GLIBC__
    // glibc raises its mmap threshold to the size of every large block freed, so
    // after a few covers, player backgrounds and audio buffers such blocks come
    // from the heaps, whose freed pages stay with the process: over a quarter of an
    // hour of browsing and playing that held 20-25 MB more. Fixed at glibc's own
    // starting values, large blocks go back to the system when freed, and so does
    // what the start left free.
    if (heapTunedByEnvironment())
        return;
    mallopt(M_MMAP_THRESHOLD, kSettledThreshold);
    mallopt(M_TRIM_THRESHOLD, kSettledThreshold);
    malloc_trim(0);
#endif
}

namespace {

QOpenGLContext *contextOf(QQuickWindow *window)
{
    return static_cast<QOpenGLContext *>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
}

} // namespace

std::shared_ptr<QOpenGLContext> shareGlContexts(QQuickWindow *window)
{
    if (QOpenGLContext::globalShareContext())
        return {};
    // A window drawing with OpenGL lends its own context: a second one would hold a
    // whole rasterizer's state for a web view most sessions never open.
    if (window && QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL) {
        const auto lend = [window] {
            QOpenGLContext *own = contextOf(window);
            if (!own || QOpenGLContext::globalShareContext())
                return;
            qt_gl_set_global_share_context(own);
            // Nothing may be left pointing at it once the scene graph lets it go.
            QObject::connect(
                own, &QOpenGLContext::aboutToBeDestroyed, own,
                [own] {
                    if (QOpenGLContext::globalShareContext() == own)
                        qt_gl_set_global_share_context(nullptr);
                },
                Qt::DirectConnection);
        };
        // On the render thread, where the context is made.
        QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, lend, Qt::DirectConnection);
        if (window->isSceneGraphInitialized())
            lend();
        return {};
    }
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Kept even when it cannot be made, as Qt keeps its own: without OpenGL the web
    // engine composites in software, and it needs the context to be there.
    if (!context->create())
        qCInfo(lcShell) << "shared OpenGL context unavailable";
    qt_gl_set_global_share_context(context);
    return std::shared_ptr<QOpenGLContext>(context, [](QOpenGLContext *c) {
        if (QOpenGLContext::globalShareContext() == c)
            qt_gl_set_global_share_context(nullptr);
        delete c;
    });
}

int run(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication::setOrganizationName(QString::fromLatin1(kOrganization));
    QGuiApplication::setApplicationName(QString::fromLatin1(kApplication));
    QGuiApplication::setApplicationVersion(QStringLiteral(TONVELA_VERSION));

    QGuiApplication app(argc, argv);
    // Beside what follows, which loads no driver: the services, the engine, the first QML.
    preloadDriver();
    preloadImageFormats();

    if (const QString failure = checkSqlite(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    // Qt has taken its own options out of the arguments by now.
    QStringList unknown;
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
    // Its worker thread is up before any download can start.
    FileDownloader downloader;

    // Covers and thumbnails load through a disk cache; it outlives the models and the engine.
    ImageCacheFactory imageCache;

    Services services;
    services.preferences = &preferences;
    services.db = &db;
    services.users = &db;
    services.api = &api;
    services.settings = &settings.value();
    services.navigator = &navigator;
    services.alerts = &alerts;
    services.toasts = &toasts;
    services.pictureAccess = &imageCache;
    services.downloader = &downloader;

    ModelRegistry registry(services);
    registerSharedModels(registry);
    // The early feed from a thread of its own, through a client of its own made there.
    registry.registerModel<HomeFeedPrefetch>([server = settings->server](ModelRegistry &r) {
        return new HomeFeedPrefetch(&r, [server] { return std::unique_ptr<ApiClient>(new HttpApiClient(server)); });
    });
    registry.registerModel<AppShell>([](ModelRegistry &r) { return new AppShell(r.services().preferences); });

    reportLibraryFailures(db, alerts);

    registry.get<AppShell>()->getFirstScreen();
    // The home feed is asked for while the window loads, not once it is built.
    registry.get<HomeFeedPrefetch>()->start();

    // Outlives the engine; set only where no OpenGL window can lend its context.
    std::shared_ptr<QOpenGLContext> sharedGl;
    // Outlives the engine, whose picture threads ask it for trims.
    HeapTrim heapTrim;
    QQmlApplicationEngine engine;
    ImageCacheFactory::install(engine, imageCache);
    // The module's QML files live under qrc:/Tonvela/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(2); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tonvela/Main.qml")));
    // Asked once the window is mapped and before its first frame: the window lends its
    // own context once it is made (no second one to load the GL libraries for).
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    sharedGl = shareGlContexts(window);
    if (window) {
        // The driver has loaded what it uses by the first frame; off the window's thread,
        // which has the first screen to make.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [] { QThreadPool::globalInstance()->start([] { keepDriverList(); }); },
            Qt::ConnectionType(Qt::AutoConnection | Qt::SingleShotConnection));
    }
    StartupProbe::reportFirstFrameIfAsked(engine);
    StartupProbe::reportFeedShownIfAsked(engine);
    settleHeapLater();
    const int rc = app.exec();
    preferences.sync();
    return rc;
}

} // namespace App
