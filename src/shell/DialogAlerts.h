#pragma once

#include "shell/Alerts.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PendingReply;
class QQmlEngine;
class QJSEngine;

// Alerts over the dialogs of the QML root (DialogHost).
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
