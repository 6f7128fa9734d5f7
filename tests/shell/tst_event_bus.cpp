/*
 * Checks that EventBus queues events: publish() returns before a handler runs, and the event loop
 * then delivers to subscribers of that type, in publishing order. Subscriptions end with their
 * context object or through the id that subscribe returns, even for events already on their way.
 */
#include "shell/EventBus.h"

#include <QSignalSpy>
#include <QTest>

struct Ping { int value; };
struct Pong { };

class TestEventBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversAfterThePublishingCallAndByTypeOnly()
    {
        EventBus bus;
        QObject owner;
        QList<int> pings;
        int pongs = 0;
        bus.subscribe<Ping>(&owner, [&](const Ping &p) { pings.append(p.value); });
        bus.subscribe<Pong>(&owner, [&](const Pong &) { ++pongs; });

        bus.publish(Ping{1});
        bus.publish(Ping{2});
        QVERIFY2(pings.isEmpty(), "delivered inside publish()");
        QTRY_COMPARE(pings, (QList<int>{1, 2}));
        QCOMPARE(pongs, 0);
    }

    void subscriptionEndsWithItsContextOrOnRequest()
    {
        EventBus bus;
        int received = 0;
        auto *screen = new QObject;
        bus.subscribe<Ping>(screen, [&](const Ping &) { ++received; });
        QObject other;
        // Adding 10 here and 1 above lets a wrong total show which handler ran.
        const int id = bus.subscribe<Ping>(&other, [&](const Ping &) { received += 10; });
        QCOMPARE(bus.subscriberCount<Ping>(), 2);

        bus.publish(Ping{0});
        delete screen; // closed before the event was delivered
        bus.unsubscribe(id);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(received, 0);
        QCOMPARE(bus.subscriberCount<Ping>(), 0);
    }

    void aHandlerMayUnsubscribeAnotherDuringDelivery()
    {
        EventBus bus;
        QObject owner;
        int second = 0;
        int secondId = 0;
        // secondId is captured by reference because it is assigned only after this subscription.
        // The handler subscribed first must run first and remove the second before the same event
        // reaches it.
        bus.subscribe<Ping>(&owner, [&](const Ping &) { bus.unsubscribe(secondId); });
        secondId = bus.subscribe<Ping>(&owner, [&](const Ping &) { ++second; });
        bus.publish(Ping{0});
        QCoreApplication::processEvents();
        QCOMPARE(second, 0);
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_event_bus.moc"
