#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace QCoro {
template <typename T>
class Task;
}

// Opens and closes screens by route name.
class Navigator : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens the route's screen on top.
    Q_INVOKABLE virtual void push(const QString &route, const QVariant &arguments = {}) = 0;
    // Opens the route's screen on top and completes with what it returns when it closes.
    virtual QCoro::Task<QVariant> pushForResult(const QString &route, const QVariant &arguments = {}) = 0;
    // Replaces the whole stack with the route's screen.
    Q_INVOKABLE virtual void replace(const QString &route, const QVariant &arguments = {}) = 0;
    // Closes the top screen, handing it the result.
    Q_INVOKABLE virtual void pop(const QVariant &result = {}) = 0;
};
