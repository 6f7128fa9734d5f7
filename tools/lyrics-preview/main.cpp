// tonvela-lyrics-preview [CHORDS [LYRICS]] [--at MS] [--paused] [--drag PX] [--screenshot FILE]
// Shows the lyrics view playing the given texts (a built-in song without them).
// --screenshot saves the window shortly after the first frame and quits;
// --drag holds the lines dragged by PX pixels, showing the selection marker.
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {
// Ends the program with status 1 when the file cannot be read, so callers need no check.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lyrics-preview: cannot read %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// sendEvent() delivers the event before it returns, so a series of calls arrives in order.
// `buttons` is what is held during the event; a move with the left button held is a drag.
void sendMouse(QWindow *w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QGuiApplication::sendEvent(w, &e);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QStringList args = app.arguments().mid(1);
    QStringList files;
    qint64 at = 0;
    bool paused = false;
    int drag = 0;
    QString screenshot;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option that needs a value but comes last fails its own test and falls through to the
        // "--" branch, which prints the usage. A bare "--at" therefore does not become a file
        // name.
        const bool hasValue = i + 1 < args.size();
        if (a == u"--at" && hasValue)
            at = args[++i].toLongLong();
        else if (a == u"--paused")
            paused = true;
        else if (a == u"--drag" && hasValue)
            drag = args[++i].toInt();
        else if (a == u"--screenshot" && hasValue)
            screenshot = args[++i];
        else if (a.startsWith(u"--")) {
            std::fprintf(stderr, "usage: tonvela-lyrics-preview [CHORDS [LYRICS]] [--at MS] [--paused] [--drag PX] "
                                 "[--screenshot FILE]\n");
            return 2;
        } else
            files.append(a);
    }
    const QString chords = files.size() > 0 ? readText(files[0]) : readText(QStringLiteral(":/lyrics-preview/demo-chords.lrc"));
    // The built-in lyrics belong to the built-in chords. With a chord file alone the lyrics stay
    // empty, so the demo text is not shown beside another song.
    const QString lyrics = files.size() > 1 ? readText(files[1])
                           : files.isEmpty() ? readText(QStringLiteral(":/lyrics-preview/demo-lyrics.lrc"))
                                             : QString();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Initial properties must be set before load(), which creates the root object with them.
    // Playback is off for a screenshot even without --paused, so the picture shows the --at
    // position and not one that depends on timing.
    engine.setInitialProperties({{QStringLiteral("chordText"), chords},
                                 {QStringLiteral("lyricText"), lyrics},
                                 {QStringLiteral("startAt"), at},
                                 {QStringLiteral("playing"), !paused && screenshot.isEmpty()}});
    // Queued because exit() has no effect until the event loop runs. A failure already known when
    // load() returns is caught by the check on rootObjects().
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(2); },
                     Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/lyrics-preview/Preview.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 2;

    // Starts after 300 ms, ahead of the screenshot at 900 ms, so a picture taken with both options
    // shows the lines while dragged.
    if (drag != 0) {
        QTimer::singleShot(300, window, [window, drag] {
            const QPointF c(window->width() / 2.0, window->height() / 2.0 - 40);
            sendMouse(window, QEvent::MouseButtonPress, c, Qt::LeftButton);
            // Moves in steps of 10 pixels towards the sign of drag: 35 gives 0, 10, 20, 30 and -25
            // gives 0, -10, -20. No release is sent, so the lines stay held.
            for (int d = 0; std::abs(d) <= std::abs(drag); d += drag > 0 ? 10 : -10)
                sendMouse(window, QEvent::MouseMove, c + QPointF(0, d), Qt::LeftButton);
        });
    }
    if (!screenshot.isEmpty()) {
        // With the window as context object, the timer does not fire once the window is gone.
        QTimer::singleShot(900, window, [window, screenshot] {
            const QImage image = window->grabWindow();
            if (!image.save(screenshot)) {
                std::fprintf(stderr, "lyrics-preview: cannot write %s\n", qPrintable(screenshot));
                QCoreApplication::exit(1);
                // Returns so that quit() does not follow exit(1); a failed save has to end with
                // status 1.
                return;
            }
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
