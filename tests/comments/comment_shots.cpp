// Screenshots of the comment screens for the docs, with the real program's
// services against a running tonvela-server: a thread signed out (the sign-in
// prompt), the same thread signed in with reply counts, a replies screen and
// the report dialog. Run under Xvfb.
// Usage: tonvela-comment-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]
#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "comments/CommentText.h"
#include "shell/AppStateNotifier.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/ServiceWindow.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Set once in main() from the window that ServiceWindow holds. find(), click() and shot() use it
// without a check, so it has to be assigned before the first of them runs.
QQuickWindow *s_window = nullptr;

// Returns the first visible item with that object name which also passes the optional test, or
// null. The tree is searched anew on each call, so waiting code notices items created or hidden
// since.
QQuickItem *find(const QString &name, const std::function<bool(QQuickItem *)> &also = {})
{
    for (QQuickItem *i : QuickTree::descendants(s_window->contentItem())) {
        if (i->objectName() == name && i->isVisible() && (!also || also(i)))
            return i;
    }
    return nullptr;
}

// Clicks the middle of the item. Null is accepted and gives false, so a find() that failed can be
// passed straight in; the wait after the click then reports what did not appear.
bool click(QQuickItem *item)
{
    if (!item)
        return false;
    const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(s_window, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    return true;
}

// Returns whether the picture was saved instead of ending the program, so the remaining pictures
// are still taken.
bool shot(const QString &path)
{
    QTest::qWait(900); // let transitions end and pictures arrive
    const QImage image = s_window->grabWindow();
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

// Exits with 2 for missing arguments, 1 when loading, a wait or a picture fails, and 0 otherwise.
// The argument count includes the program name, hence the minimum of three.
int main(int argc, char **argv)
{
    // The style has to be chosen before any Qt Quick Controls are loaded; later calls have no
    // effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-comment-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = args.at(2);
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');

    ServiceWindow w(QUrl(args.at(1)));
    // The callback gets the engine, so that the image cache can be installed on it as part of
    // loading the window.
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 1;
    s_window = w.window;
    s_window->resize(size.value(0).toInt(), size.value(1).toInt());
    if (!QTest::qWaitFor([] { return find(QStringLiteral("HomePage")) != nullptr; }, 15000)) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }

    // The seeded item with the busiest thread.
    const auto page = QCoro::waitFor(w.api.fetchMedia(QString(), 0));
    Media item;
    item.id = 1;
    if (page) {
        for (const Media &m : *page) {
            if (m.id == 1)
                item = m;
        }
    }
    // Replies on two of the newest comments, so the thread shows reply counts.
    const auto newest = QCoro::waitFor(w.api.loadComments(item.id, 0));
    if (newest && newest->comments.size() > 3) {
        const QString by = QStringLiteral("rafael.costa@example.com");
        // The number is both position and amount: the comment at index 1 gets one reply and the
        // one at index 3 gets three. Index 3 is why the list must hold more than three comments.
        for (int k : {1, 3}) {
            const qint64 parent = newest->comments.at(k).value(QStringLiteral("id")).toInteger();
            for (int n = 0; n < k; ++n) {
                const QString text = Utility::getBase64EncodedString(QStringLiteral("Concordo! Também achei."));
                (void)QCoro::waitFor(w.api.replyComment({text, by, parent}));
            }
        }
    }
    CommentsArguement arguments;
    arguments.item = QVariant::fromValue(item);
    arguments.count = int(item.commentsCount);
    w.navigator.push(QStringLiteral("/comments"), QVariant::fromValue(arguments));
    auto rowsShown = [] { return find(QStringLiteral("commentRow")) != nullptr; };
    if (!QTest::qWaitFor(rowsShown, 15000)) {
        std::fprintf(stderr, "the thread did not load\n");
        return 1;
    }
    bool ok = shot(out + QStringLiteral("/comments-signed-out.png"));

    w.registry->get<AppStateNotifier>()->setUserData(
        {QStringLiteral("juliana.alves@example.com"), QStringLiteral("Juliana Alves")});
    // The new result stands left of "&& ok", so the wait runs even after an earlier failure; the
    // other way round it would be skipped. The composer has to appear in the thread that is
    // already open.
    ok = shownWithin([] { return find(QStringLiteral("composerField")) != nullptr; }, 3000, "comment composer") && ok;
    ok = shot(out + QStringLiteral("/comments-thread.png")) && ok;

    click(find(QStringLiteral("reportButton")));
    ok = shownWithin([] { return find(QStringLiteral("reportOk")) != nullptr; }, 3000, "report dialog") && ok;
    ok = shot(out + QStringLiteral("/comments-report.png")) && ok;
    click(find(QStringLiteral("reportCancel")));
    ok = shownWithin([] { return find(QStringLiteral("reportOk")) == nullptr; }, 3000, "report dialog closed") && ok;

    // The replies of the last row that has some.
    QQuickItem *counted = nullptr;
    // Runs to the end without a break, so the last visible count wins. With none, click() ignores
    // the null and the wait for the replies screen fails.
    for (QQuickItem *i : QuickTree::descendants(s_window->contentItem())) {
        if (i->objectName() == u"replyCount" && i->isVisible())
            counted = i;
    }
    click(counted);
    ok = shownWithin([] { return find(QStringLiteral("RepliesScreen")) && find(QStringLiteral("commentRow")); }, 8000,
                     "replies") && ok;
    ok = shot(out + QStringLiteral("/comments-replies.png")) && ok;
    return ok ? 0 : 1;
}
