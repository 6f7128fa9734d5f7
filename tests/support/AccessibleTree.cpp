/*
 * Walks Qt's accessibility interfaces of a Quick window so tests can find, press and audit what is
 * on show. Without a platform bridge activate() has to come first; after it, nodes() collects the
 * visible tree from the window down, and find(), unnamedControls() and texts() each take a fresh
 * walk and filter it. The returned pointers are not owned by the caller and last only as long as
 * the objects behind them.
 */
#include "support/AccessibleTree.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace AccessibleTree {

namespace {
// An item's opacity() is its own, not its parents'; collect() stops at a hidden node, so a fully
// transparent parent still hides its children. Nodes not backed by a QQuickItem are judged by
// state alone.
bool shown(QAccessibleInterface *node)
{
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen)
        return false;
    if (auto *item = qobject_cast<QQuickItem *>(node->object()))
        return item->isVisible() && item->opacity() > 0 && node->rect().isValid() && !node->rect().isEmpty();
    return true;
}

// Adds a parent before its children. The depth limit of 200 ends the recursion should the
// interfaces form a loop.
void collect(QAccessibleInterface *node, QList<QAccessibleInterface *> &out, int depth)
{
    if (!node || depth > 200 || !shown(node))
        return;
    out.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out, depth + 1);
}

bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}
} // namespace

void activate()
{
    // No bridge turns the offscreen platform's accessibility on, and Qt drops
    // every accessibility event while it is off.
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(true);
    }
    QAccessible::setActive(true);
}

QList<QAccessibleInterface *> nodes(QQuickWindow *window)
{
    QList<QAccessibleInterface *> out;
    if (window)
        collect(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

QAccessibleInterface *find(QQuickWindow *window, const QString &name, QAccessible::Role role)
{
    for (QAccessibleInterface *node : nodes(window)) {
        if (node->text(QAccessible::Name) == name && (role == QAccessible::NoRole || node->role() == role))
            return node;
    }
    return nullptr;
}

bool canPress(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// True means that the action was run, not that it had an effect.
bool press(QAccessibleInterface *node)
{
    if (!canPress(node))
        return false;
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

QStringList unnamedControls(QQuickWindow *window)
{
    QStringList out;
    for (QAccessibleInterface *node : nodes(window)) {
        if (!(canPress(node) || isControlRole(node->role())))
            continue;
        // Trimming makes a name of only spaces count as missing.
        if (!node->text(QAccessible::Name).trimmed().isEmpty())
            continue;
        const QObject *o = node->object();
        // An unnamed button (role 43) with objectName save and class QQuickItem is listed as
        // 43@save/QQuickItem; without an object the entry ends at the @.
        out << QString::number(node->role()) + u'@' + (o ? o->objectName() + u'/' + QLatin1String(o->metaObject()->className()) : QString());
    }
    return out;
}

QStringList texts(QQuickWindow *window)
{
    QStringList out;
    for (QAccessibleInterface *node : nodes(window)) {
        const QAccessible::Role role = node->role();
        if (role == QAccessible::StaticText || role == QAccessible::Heading)
            out << node->text(QAccessible::Name);
    }
    return out;
}

} // namespace AccessibleTree
