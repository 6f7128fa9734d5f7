#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>

#include <memory>
#include <vector>

// A spy on the NOTIFY signal of each property an object declares itself, to
// see which properties announced a change.
class NotifySpies
{
public:
    explicit NotifySpies(QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (!p.hasNotifySignal())
                continue;
            // The form SIGNAL() gives: a '2' before the signature.
            const QByteArray signal = '2' + p.notifySignal().methodSignature();
            m_spies.push_back(
                {QString::fromLatin1(p.name()), std::make_unique<QSignalSpy>(object, signal.constData())});
        }
    }

    // The properties whose signal fired since the last clear(), sorted.
    QStringList notified() const
    {
        QStringList names;
        for (const auto &[name, spy] : m_spies) {
            if (!spy->isEmpty())
                names << name;
        }
        names.sort();
        return names;
    }
    // False when a spy could not connect, which would hide its signal.
    bool valid() const
    {
        for (const auto &entry : m_spies) {
            if (!entry.spy->isValid())
                return false;
        }
        return !m_spies.empty();
    }

    void clear()
    {
        for (const auto &entry : m_spies)
            entry.spy->clear();
    }

private:
    struct Entry
    {
        QString name;
        std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Entry> m_spies;
};
