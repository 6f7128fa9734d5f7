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

    // Keeps the value for the waiting side, which reads it after the signal.
    void finish(const QVariant &value)
    {
        m_value = value;
        Q_EMIT finished(value);
    }
    QVariant value() const { return m_value; }

Q_SIGNALS:
    void finished(const QVariant &value);

private:
    QVariant m_value;
};

// The QML engine must not take ownership of a port the program owns.
template <typename T>
T *keepOwnership(T *port)
{
    if (port)
        QJSEngine::setObjectOwnership(port, QJSEngine::CppOwnership);
    return port;
}
