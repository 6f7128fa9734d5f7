#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace QCoro {
template <typename T>
class Task;
}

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
