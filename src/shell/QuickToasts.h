/*
 * Offers toasts to QML as the singleton Toasts; each text leaves as a signal.
 */
#pragma once

#include "shell/Toasts.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Toasts over the QML root's toast host.
class QuickToasts : public Toasts
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Toasts)
    QML_SINGLETON
public:
    // With no default constructor, the engine has to obtain the instance through create().
    explicit QuickToasts(QObject *parent) : Toasts(parent) {}
    static QuickToasts *create(QQmlEngine *, QJSEngine *);
    void showToast(const QString &text) override;
Q_SIGNALS:
    void toastRequested(const QString &text);
};
