// Renders one QML component of the program into a PNG, with the program's
// shared models behind it: for looking at a screen state that lasts too
// briefly to catch in the running program (the start-up phases).
// Usage: tonvela-snapshot QML_URL OUT.png [WIDTHxHEIGHT] [DELAY_MS]
#include "app/App.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppShell.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/QuickToasts.h"
#include "shell/StackNavigator.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-snapshot QML_URL OUT.png [WIDTHxHEIGHT] [DELAY_MS]\n");
        return 2;
    }
    const QString out = args.at(2);
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');
    const int delay = args.value(4, QStringLiteral("500")).toInt();

    Preferences prefs;
    SQLiteDbProvider db;
    StackNavigator navigator(nullptr);
    DialogAlerts alerts(nullptr);
    QuickToasts toasts(nullptr);
    Services s;
    s.preferences = &prefs;
    s.db = &db;
    s.users = &db;
    s.navigator = &navigator;
    s.alerts = &alerts;
    s.toasts = &toasts;
    ModelRegistry registry(s);
    App::registerSharedModels(registry);
    registry.registerModel<AppShell>([](ModelRegistry &r) { return new AppShell(r.services().preferences); });

    QQuickView view;
    // The module's QML files live under qrc:/Tonvela/.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size.value(0).toInt(), size.value(1).toInt());
    view.setColor(Qt::white);
    view.setSource(QUrl(args.at(1)));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    int rc = 1;
    QTimer::singleShot(delay, &app, [&] {
        rc = view.grabWindow().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return rc;
}
