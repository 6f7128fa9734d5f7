#pragma once

#include "shell/Ports.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <optional>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Completion of one dialog or pushed screen, awaited by the caller.
class PendingReply : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void finished(const QVariant &value);
};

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

class DialogAlerts : public Alerts
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Alerts)
    QML_SINGLETON
public:
    enum Kind { Message, PlatformError, Confirm, PlatformConfirm };
    Q_ENUM(Kind)

    explicit DialogAlerts(QObject *parent) : Alerts(parent) {}
    static DialogAlerts *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<void> show(const QString &title, const QString &message) override;
    void showProgressDialog(const QString &text) override;
    void closeProgressDialog() override;
    QCoro::Task<void> showCupertinoAlert(const QString &message) override;
    QCoro::Task<bool> confirm(const QString &title, const QString &message, bool platformStyle = false) override;

    // The root reports that dialog `id` closed; `accepted` is true for "Ok".
    Q_INVOKABLE void dialogClosed(int id, bool accepted);
    // The root is ready to show dialogs: requests made before it was are shown now.
    Q_INVOKABLE void attachHost();

Q_SIGNALS:
    void dialogRequested(int id, int kind, const QString &title, const QString &message);
    void progressRequested(const QString &text);
    void progressClosed();

private:
    QCoro::Task<bool> open(Kind kind, const QString &title, const QString &message);
    struct Request
    {
        int id;
        Kind kind;
        QString title;
        QString message;
    };
    int m_nextId = 1;
    QHash<int, QPointer<PendingReply>> m_pending;
    // Asked for before the root could show them (e.g. a failure at start-up).
    QList<Request> m_waiting;
    std::optional<QString> m_progressText;
    bool m_hostAttached = false;
};

class QuickToasts : public Toasts
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Toasts)
    QML_SINGLETON
public:
    explicit QuickToasts(QObject *parent) : Toasts(parent) {}
    static QuickToasts *create(QQmlEngine *, QJSEngine *);
    void showToast(const QString &text) override;
Q_SIGNALS:
    void toastRequested(const QString &text);
};
