#pragma once

#include <QJSEngine>
#include <QObject>
#include <QVariant>

// Completion of one dialog or pushed screen, awaited by the caller.
class PendingReply : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void finished(const QVariant &value);
};

// The QML engine must not take ownership of a port the program owns.
template <typename T>
T *keepOwnership(T *port)
{
    if (port)
        QJSEngine::setObjectOwnership(port, QJSEngine::CppOwnership);
    return port;
}
