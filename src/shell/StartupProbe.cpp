#include "shell/StartupProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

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
            static std::atomic_bool once{false};
            if (once.exchange(true))
                return;
            if (withRss)
                std::printf("first-frame rss_kb=%ld\n", statusKb("VmHWM:"));
            else
                std::printf("first-frame\n");
            std::fflush(stdout);
            if (thenQuit)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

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

// Pictures under `root` inside the window (those scrolled out of it are not on
// screen): how many are shown, and whether any is still loading.
void countImages(QQuickItem *root, const QRectF &window, int *ready, bool *loading)
{
    if (!root->isVisible())
        return;
    if (root->inherits("QQuickImage") && root->mapRectToScene(root->boundingRect()).intersects(window)) {
        const int status = root->property("status").toInt();
        if (status == 1)
            ++*ready;
        else if (status == 2)
            *loading = true;
    }
    for (QQuickItem *child : root->childItems())
        countImages(child, window, ready, loading);
}

} // namespace

namespace StartupProbe {

void reportFirstFrameIfAsked(QQmlApplicationEngine &engine)
{
    const QByteArray mode = qgetenv("TONVELA_FIRST_FRAME_EXIT");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (mode.isEmpty() || !window)
        return;
    if (mode != "screen") {
        printAtFirstFrame(window, true, true);
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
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
    // Set once the feed is there: the next frame swapped shows it.
    auto shown = std::make_shared<bool>(false);
    auto *poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, shown] {
        QQuickItem *sections = findItem(window->contentItem(), QStringLiteral("dashboardSections"));
        int ready = 0;
        bool loading = false;
        if (sections && sections->isVisible())
            countImages(sections, QRectF(0, 0, window->width(), window->height()), &ready, &loading);
        if (ready == 0 || loading)
            return;
        poll->stop();
        *shown = true;
        window->update();
    });
    poll->start();
    printAtFirstFrame(window, false, false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [shown] {
            if (!*shown)
                return;
            *shown = false;
            std::printf("feed-shown rss_kb=%ld hwm_kb=%ld\n", statusKb("VmRSS:"), statusKb("VmHWM:"));
            std::fflush(stdout);
            // Not quit(): the main window would ask whether to leave.
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

} // namespace StartupProbe
