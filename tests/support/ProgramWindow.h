#pragma once

#include "library/SQLiteDbProvider.h"
#include "shell/DeploymentSettings.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/QuickToasts.h"
#include "shell/StackNavigator.h"
#include "support/TestRegistry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The program's QML root over real preferences and database in the test's own
// home and the real screen ports. A test derives from it, owns the protocol
// client and audio output it wants, calls start() from its constructor and
// close() from its destructor (the screens go before what they use).
class ProgramWindow
{
public:
    ProgramWindow();
    virtual ~ProgramWindow();
    ProgramWindow(const ProgramWindow &) = delete;
    ProgramWindow &operator=(const ProgramWindow &) = delete;

    StackNavigator navigator{nullptr};
    DialogAlerts alerts{nullptr};
    QuickToasts toasts{nullptr};

private:
    TestRegistry m_services{{.navigator = &navigator, .alerts = &alerts, .toasts = &toasts, .startNow = false}};

public:
    Preferences &prefs = m_services.preferences();
    SQLiteDbProvider &db = m_services.db();
    DeploymentSettings &settings = m_services.settings();
    ModelRegistry *registry = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // Builds the registry; `api` may be null, an empty factory means the real output.
    void start(ApiClient *api, std::function<AudioOutput *(QObject *)> audioOutputFactory = {});
    // Chooses the first screen and loads the root; `prepare` sees the engine first.
    bool load(const std::function<void(QQmlEngine &)> &prepare = {});
    void close();

    QObject *stack() const;
    QQuickItem *page() const;
    QString pageName() const;
    int depth() const;
    // No page transition is running (items move, and take no input, while one runs).
    bool settled() const;
};

namespace QuickTree {
// `root` and every item below it, popups' items included when under root.
QList<QQuickItem *> descendants(QQuickItem *root);
// The first item of that object name under `root`, or null.
QQuickItem *find(QQuickItem *root, const QString &name);
// A left click in the middle of `item`.
void click(QQuickWindow *window, QQuickItem *item);
// Presses Tab until the item of that object name has the focus, at most
// `presses` times: that item, or null.
QQuickItem *tabTo(QQuickWindow *window, const QString &name, int presses = 60);
// Whether the item shows its keyboard focus ring.
bool marked(QQuickItem *item);
} // namespace QuickTree
