#include "shell/StartupProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Takes the number after `key` on its line: with "VmHWM:", a line "VmHWM: 51234 kB" is cut to
// "51234 kB" and gives 51234. The key must include the colon. Returns -1 if the file can't be
// opened or no line starts with the key.
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Prints "first-frame" (with the peak resident set when asked) from the thread
// that swapped the first frame, at the moment it did; optionally quits.
void printAtFirstFrame(QQuickWindow *window, bool withRss, bool thenQuit)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [withRss, thenQuit] {
            // The signal comes for every frame, perhaps on a render thread, so the atomic exchange
            // lets just the first one through. Being static, the flag is shared by all calls of
            // printAtFirstFrame(): one line per process.
            static std::atomic_bool once{false};
            if (once.exchange(true))
                return;
            if (withRss)
                std::printf("first-frame rss_kb=%ld\n", statusKb("VmHWM:"));
            else
                std::printf("first-frame\n");
            std::fflush(stdout);
            // Queued to the application's thread, since this lambda may run on the render thread.
            if (thenQuit)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Depth first, with the root itself tested before its children; the first match wins. A null root
// gives null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Pictures under `root` inside `shown` (a scene rectangle): how many are shown,
// and whether any is still loading. A strip in it that has not asked for its
// pictures yet counts as loading.
void countImages(QQuickItem *root, const QRectF &shown, int *ready, bool *loading)
{
    if (!root->isVisible())
        return;
    const bool onScreen = root->mapRectToScene(root->boundingRect()).intersects(shown);
    const QVariant asked = root->property("loadPictures");
    if (onScreen && asked.isValid() && !asked.toBool()) {
        *loading = true;
        return;
    }
    if (root->inherits("QQuickImage") && onScreen) {
        const int status = root->property("status").toInt();
        if (status == 1)
            ++*ready;
        else if (status == 2)
            *loading = true;
    }
    for (QQuickItem *child : root->childItems())
        countImages(child, shown, ready, loading);
}

} // namespace

namespace StartupProbe {

void reportFirstFrameIfAsked(QQmlApplicationEngine &engine)
{
    const QByteArray mode = qgetenv("TONVELA_FIRST_FRAME_EXIT");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (mode.isEmpty() || !window)
        return;
    // Any non-empty value other than "screen" takes the plain first-frame path.
    if (mode != "screen") {
        printAtFirstFrame(window, true, true);
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            // Asks for another frame while the window isn't running yet. An idle scene swaps no
            // frames, so without this the check might not be made again.
            if (!window->property("running").toBool()) {
                window->update();
                return;
            }
            std::printf("first-frame\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void reportFeedShownIfAsked(QQmlApplicationEngine &engine)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (qgetenv("TONVELA_FEED_SHOWN_EXIT") != "1" || !window)
        return;
    printAtFirstFrame(window, false, false);
    // Judged at each synchronization, on the render thread while the GUI thread waits
    // (as the scene graph reads the items then): the frame synchronized with every
    // cover ready is the one that shows them. Its swap follows on the same thread.
    enum class Feed { Waiting, InThisFrame, Reported };
    auto feed = std::make_shared<Feed>(Feed::Waiting);
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [window, feed] {
            if (*feed != Feed::Waiting)
                return;
            QQuickItem *sections = findItem(window->contentItem(), QStringLiteral("dashboardSections"));
            if (!sections || !sections->isVisible())
                return;
            // What the feed's scroll view shows: the window's bars cover the rest of it.
            const QRectF shown = sections->mapRectToScene(sections->boundingRect())
                                     .intersected(QRectF(0, 0, window->width(), window->height()));
            int ready = 0;
            bool loading = false;
            countImages(sections, shown, &ready, &loading);
            if (ready > 0 && !loading)
                *feed = Feed::InThisFrame;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [feed] {
            if (*feed != Feed::InThisFrame)
                return;
            *feed = Feed::Reported;
            std::printf("feed-shown rss_kb=%ld hwm_kb=%ld\n", statusKb("VmRSS:"), statusKb("VmHWM:"));
            std::fflush(stdout);
            // Not quit(): the main window would ask whether to leave.
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace StartupProbe
