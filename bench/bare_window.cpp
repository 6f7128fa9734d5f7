// The floor to compare the program's start-up against: a bare Qt Quick window
// showing one rectangle, reporting its first frame the same way the program does.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1100; height: 780; visible: true;"
                    " Rectangle { anchors.fill: parent; color: \"black\" } }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        std::printf("first-frame\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    }, Qt::QueuedConnection);
    return app.exec();
}
