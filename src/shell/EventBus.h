#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// The process-wide event channel (`eventBus`). Any code publishes a value of
// some event type; each subscriber of that type receives it later, from the
// event loop, never inside the publishing call (a publisher may be in the
// middle of changing the state the subscriber reads). A subscription ends
// with its context object or with unsubscribe(). UI thread only.
class EventBus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static EventBus &instance();

    template <typename Event>
    void publish(Event event)
    {
        auto shared = std::make_shared<const Event>(std::move(event));
        post(std::type_index(typeid(Event)), std::shared_ptr<const void>(shared, shared.get()));
    }

    // Returns an id for unsubscribe().
    template <typename Event, typename Handler>
    int subscribe(QObject *context, Handler handler)
    {
        return add(std::type_index(typeid(Event)), context,
                   [handler = std::move(handler)](const void *event) {
                       handler(*static_cast<const Event *>(event));
                   });
    }

    void unsubscribe(int id);
    // Subscribers of one type still alive (for tests and diagnostics).
    template <typename Event>
    int subscriberCount() const { return count(std::type_index(typeid(Event))); }

private:
    struct Subscriber
    {
        int id;
        std::type_index type;
        QPointer<QObject> context;
        std::function<void(const void *)> deliver;
    };
    void post(std::type_index type, std::shared_ptr<const void> event);
    int add(std::type_index type, QObject *context, std::function<void(const void *)> deliver);
    int count(std::type_index type) const;

    std::vector<Subscriber> m_subscribers;
    int m_nextId = 1;
};

inline EventBus &eventBus() { return EventBus::instance(); }
