#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

class QQuickWindow;

// The window as a screen reader sees it: Qt's accessibility interfaces, the
// same objects the AT-SPI bridge serves.
namespace AccessibleTree {

// Makes the tree exist without a platform bridge (offscreen tests).
void activate();

// Every visible node under the window, in tree (reading) order.
QList<QAccessibleInterface *> nodes(QQuickWindow *window);

// The first visible node with that name (and role, unless NoRole).
QAccessibleInterface *find(QQuickWindow *window, const QString &name, QAccessible::Role role = QAccessible::NoRole);

// Whether the node offers the Press action.
bool canPress(QAccessibleInterface *node);
// Runs the node's Press action; false when it has none.
bool press(QAccessibleInterface *node);

// Visible nodes a user can act on (a Press action or a control role) that
// have no name, described as "role@objectName".
QStringList unnamedControls(QQuickWindow *window);

// Names of the visible texts (static texts, headings, labels), in order.
QStringList texts(QQuickWindow *window);

} // namespace AccessibleTree
