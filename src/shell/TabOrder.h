#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Tab visits an item's children in the order of its child list; these move one
// child next to a sibling in that list (Qt Quick offers it to C++ only).
class TabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void putBefore(QQuickItem *item, QQuickItem *sibling);
    Q_INVOKABLE static void putAfter(QQuickItem *item, QQuickItem *sibling);
};
