#pragma once

#include "shell/Ports.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>

// Records what a model asked of the screen.
class FakeNavigator : public Navigator
{
    Q_OBJECT
public:
    struct Call
    {
        QString op; // "push", "replace", "pop"
        QString route;
        QVariant arguments;
    };
    QList<Call> calls;
    // Returned by pushForResult, in order; an empty queue gives an invalid value.
    QQueue<QVariant> results;

    void push(const QString &route, const QVariant &arguments = {}) override;
    QCoro::Task<QVariant> pushForResult(const QString &route, const QVariant &arguments = {}) override;
    void replace(const QString &route, const QVariant &arguments = {}) override;
    void pop(const QVariant &result = {}) override;
    QString lastRoute() const { return calls.isEmpty() ? QString() : calls.last().route; }
};

class FakeAlerts : public Alerts
{
    Q_OBJECT
public:
    struct Call
    {
        QString kind; // "show", "progress", "closeProgress", "cupertino", "confirm"
        QString title;
        QString message;
    };
    QList<Call> calls;
    // Answers to confirm(), in order; an empty queue answers "Ok".
    QQueue<bool> confirmAnswers;
    bool progressOpen = false;

    QCoro::Task<void> show(const QString &title, const QString &message) override;
    void showProgressDialog(const QString &text) override;
    void closeProgressDialog() override;
    QCoro::Task<void> showCupertinoAlert(const QString &message) override;
    QCoro::Task<bool> confirm(const QString &title, const QString &message, bool platformStyle = false) override;
    int count(const QString &kind) const;
};

class FakeToasts : public Toasts
{
    Q_OBJECT
public:
    QStringList shown;
    void showToast(const QString &text) override { shown << text; }
};
