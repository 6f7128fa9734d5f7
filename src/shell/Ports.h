#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace QCoro {
template <typename T>
class Task;
}

// The ways a model reaches the screen. The QML root implements them; tests
// use fakes that record calls.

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

class Alerts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Title, message and one "Ok"; completes when the dialog has closed.
    virtual QCoro::Task<void> show(const QString &title, const QString &message) = 0;
    // Blocks the screen with a busy indicator until closeProgressDialog().
    virtual void showProgressDialog(const QString &text) = 0;
    virtual void closeProgressDialog() = 0;
    // Platform-style alert titled "Error" with one "Ok".
    virtual QCoro::Task<void> showCupertinoAlert(const QString &message) = 0;
    // "Cancelar" / "Ok"; true for "Ok". Dismissing counts as "Cancelar".
    virtual QCoro::Task<bool> confirm(const QString &title, const QString &message, bool platformStyle = false) = 0;
};

class Toasts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE virtual void showToast(const QString &text) = 0;
};
