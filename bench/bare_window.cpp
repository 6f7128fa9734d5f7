// The floor to compare the program's start-up against: a bare Qt Quick window
// showing one rectangle, reporting its first frame the same way the program does.
// It quits at that frame, unless given --stay or BARE_WINDOW_STAY=1 (or built as
// bare_window_stay): then it stays open, so its memory can be read beside the program's.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
#ifdef BARE_WINDOW_ALWAYS_STAY
    const bool stay = true;
#else
    const bool stay = app.arguments().contains(QStringLiteral("--stay")) || qEnvironmentVariableIntValue("BARE_WINDOW_STAY") == 1;
#endif
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1100; height: 780; visible: true;"
                    " Rectangle { anchors.fill: parent; color: \"black\" } }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [stay] {
            static std::atomic_bool once{false};
            if (once.exchange(true))
                return;
            std::printf("first-frame\n");
            std::fflush(stdout);
            if (!stay)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
