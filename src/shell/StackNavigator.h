#pragma once

#include "shell/Navigator.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class PendingReply;
class QQmlEngine;
class QJSEngine;


// Navigator over the QML root's StackView: requests go out as signals the
// root handles; the root reports closed pages back.
class StackNavigator : public Navigator
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    // No default constructor: QML must resolve the program's instance through create().
    explicit StackNavigator(QObject *parent) : Navigator(parent) {}
    static StackNavigator *create(QQmlEngine *, QJSEngine *);

    void push(const QString &route, const QVariant &arguments = {}) override;
    QCoro::Task<QVariant> pushForResult(const QString &route, const QVariant &arguments = {}) override;
    void replace(const QString &route, const QVariant &arguments = {}) override;
    void pop(const QVariant &result = {}) override;

    // Called by the root when a page pushed with `token` left the stack.
    Q_INVOKABLE void pageClosed(int token, const QVariant &result);
    // The screen file that opens for a route name.
    Q_INVOKABLE QUrl pageFor(const QString &route) const;

Q_SIGNALS:
    void pushRequested(const QUrl &page, const QString &route, const QVariant &arguments, int token);
    void replaceRequested(const QUrl &page, const QString &route, const QVariant &arguments);
    void popRequested(const QVariant &result);

private:
    int m_nextToken = 1;
    QHash<int, QPointer<PendingReply>> m_pending;
};
