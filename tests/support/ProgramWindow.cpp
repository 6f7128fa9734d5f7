/*
 * Loads the program's QML root for tests, and gives helpers that search and drive its items. Calls
 * go start(), load(), close(): load() takes the AppShell model that start() registered, and
 * close() drops the window, the engine and the models. stack(), page(), pageName(), depth() and
 * settled() look the navigation stack up afresh on each call, and give null, empty, zero or false
 * while no window is loaded.
 */
#include "support/ProgramWindow.h"

#include "shell/AppShell.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

ProgramWindow::ProgramWindow() = default;

ProgramWindow::~ProgramWindow()
{
    // A derived class may have called close() already, so close() has to bear running twice.
    close();
}

void ProgramWindow::start(ApiClient *api, std::function<AudioOutput *(QObject *)> audioOutputFactory)
{
    m_services.services().api = api;
    m_services.services().audioOutputFactory = std::move(audioOutputFactory);
    m_services.start();
    registry = &m_services.registry();
    registry->registerModel<AppShell>([](ModelRegistry &r) { return new AppShell(r.services().preferences); });
}

bool ProgramWindow::load(const std::function<void(QQmlEngine &)> &prepare)
{
    registry->get<AppShell>()->getFirstScreen();
    engine = std::make_unique<QQmlApplicationEngine>();
    if (prepare)
        prepare(*engine);
    // Runs after `prepare`, so what the caller installs on the engine is there before the first
    // QML object is created.
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(QUrl(QStringLiteral("qrc:/Tonvela/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return false;
    // The engine owns its root objects: this pointer is borrowed and dies with the engine.
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return false;
    window->requestActivate();
    return true;
}

void ProgramWindow::close()
{
    // The engine goes before the models, because its screens still use them while they are
    // destroyed.
    window = nullptr;
    engine.reset();
    registry = nullptr;
    m_services.stop();
}

QObject *ProgramWindow::stack() const
{
    return window ? window->findChild<QObject *>(QStringLiteral("mainStack")) : nullptr;
}

QQuickItem *ProgramWindow::page() const
{
    return stack() ? stack()->property("currentItem").value<QQuickItem *>() : nullptr;
}

QString ProgramWindow::pageName() const
{
    return page() ? page()->objectName() : QString();
}

int ProgramWindow::depth() const
{
    return stack() ? stack()->property("depth").toInt() : 0;
}

bool ProgramWindow::settled() const
{
    return stack() && !stack()->property("busy").toBool();
}

namespace QuickTree {

static void collect(QQuickItem *item, QList<QQuickItem *> *out)
{
    out->append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

QList<QQuickItem *> descendants(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (root)
        collect(root, &out);
    return out;
}

QQuickItem *find(QQuickItem *root, const QString &name)
{
    for (QQuickItem *i : descendants(root)) {
        if (i->objectName() == name)
            return i;
    }
    return nullptr;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    // An item of 100 by 40 at scene position (10, 20) is clicked at (60, 40). A failed QVERIFY
    // leaves only this function, and the calling test goes on.
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, c.toPoint());
}

QQuickItem *tabTo(QQuickWindow *window, const QString &name, int presses)
{
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        // Focus is checked only after a key press, so an item focused at the start is found once
        // Tab comes round to it again.
        QQuickItem *focused = window->activeFocusItem();
        if (focused && focused->objectName() == name)
            return focused;
    }
    return nullptr;
}

bool marked(QQuickItem *item)
{
    const QQuickItem *ring = find(item, QStringLiteral("focusRing"));
    return ring && ring->isVisible();
}

} // namespace QuickTree
