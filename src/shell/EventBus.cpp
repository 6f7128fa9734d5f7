/*
 * Queues each posted event on the event loop and then hands it to the subscribers of exactly that
 * type, in the order they subscribed. All subscriptions share one vector and are told apart by id.
 * An entry leaves through unsubscribe(), when its context is destroyed, or when a delivery finds
 * the context gone.
 */
#include "shell/EventBus.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

EventBus &EventBus::instance()
{
    static EventBus *bus = new EventBus(QCoreApplication::instance());
    return *bus;
}

void EventBus::post(std::type_index type, std::shared_ptr<const void> event)
{
    QMetaObject::invokeMethod(this, [this, type, event] {
        // Ids, not references: a handler may subscribe or unsubscribe.
        std::vector<int> ids;
        for (const Subscriber &s : m_subscribers)
            if (s.type == type)
                ids.push_back(s.id);
        for (int id : ids) {
            // Looked up afresh for each id, since an earlier handler may have removed this
            // subscriber or moved the vector's entries.
            auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                                   [id](const Subscriber &s) { return s.id == id; });
            if (it == m_subscribers.end())
                continue;
            // A subscription made with a null context also ends here, at its first event, without
            // being called.
            if (it->context.isNull()) {
                m_subscribers.erase(it);
                continue;
            }
            // The copy keeps the handler alive while it runs, even if it unsubscribes itself or a
            // new subscription reallocates the vector.
            auto deliver = it->deliver;
            deliver(event.get());
        }
    }, Qt::QueuedConnection);
}

int EventBus::add(std::type_index type, QObject *context, std::function<void(const void *)> deliver)
{
    const int id = m_nextId++;
    m_subscribers.push_back(Subscriber{id, type, context, std::move(deliver)});
    if (context)
        connect(context, &QObject::destroyed, this, [this, id] { unsubscribe(id); });
    return id;
}

void EventBus::unsubscribe(int id)
{
    m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                       [id](const Subscriber &s) { return s.id == id; }),
                        m_subscribers.end());
}

int EventBus::count(std::type_index type) const
{
    return int(std::count_if(m_subscribers.begin(), m_subscribers.end(), [type](const Subscriber &s) {
        return s.type == type && !s.context.isNull();
    }));
}
