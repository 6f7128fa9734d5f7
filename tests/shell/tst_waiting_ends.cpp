// Whatever a coroutine waits on (a dialog, a pushed screen, a network reply)
// may go before it answers: the program ending, or its owner dropped. The
// waiting coroutine must then end too, with "no answer", not stay suspended
// for good with every coroutine waiting on it.
#include "shell/DialogAlerts.h"
#include "shell/SignalOrGone.h"
#include "shell/StackNavigator.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

namespace {

// Starts `task` detached and records its answer once it ends.
template <typename T>
void watch(QCoro::Task<T> &&task, std::optional<T> &answer)
{
    [](QCoro::Task<T> t, std::optional<T> &out) -> QCoro::Task<void> { out = co_await std::move(t); }(
        std::move(task), answer);
}

} // namespace

class TestWaitingEnds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogAnsweredOrGone_data()
    {
        QTest::addColumn<int>("answer"); // -1: the alerts go first
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ok") << 1 << true;
        QTest::newRow("cancel") << 0 << false;
        QTest::newRow("alerts gone, dialog open") << -1 << false;
    }
    void dialogAnsweredOrGone()
    {
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        auto *alerts = new DialogAlerts(nullptr);
        alerts->attachHost();
        QSignalSpy shown(alerts, &DialogAlerts::dialogRequested);
        std::optional<bool> got;
        watch(alerts->confirm(QStringLiteral("Sair"), QStringLiteral("Fechar?")), got);
        QCOMPARE(shown.count(), 1);
        QVERIFY(!got);
        if (answer >= 0) {
            alerts->dialogClosed(shown.first().at(0).toInt(), answer == 1);
            QTRY_VERIFY(got);
            QCOMPARE(*got, accepted);
            delete alerts;
        } else {
            delete alerts;
            QTRY_VERIFY(got);
            QCOMPARE(*got, false);
        }
    }

    void pushedScreenAnswersOrGoes()
    {
        auto *navigator = new StackNavigator(nullptr);
        QSignalSpy pushed(navigator, &StackNavigator::pushRequested);
        std::optional<QVariant> first;
        std::optional<QVariant> second;
        watch(navigator->pushForResult(QStringLiteral("/addplaylists"), {}), first);
        navigator->pageClosed(pushed.first().at(3).toInt(), QVariant(7));
        QTRY_VERIFY(first);
        QCOMPARE(first->toInt(), 7);

        watch(navigator->pushForResult(QStringLiteral("/addplaylists"), {}), second);
        QCOMPARE(pushed.count(), 2);
        delete navigator;
        QTRY_VERIFY(second);
        QVERIFY(!second->isValid());
    }

    // A manager deletes its unfinished replies with it.
    void replyFinishedOrDropped()
    {
        QTcpServer silent; // accepts, never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto *nam = new QNetworkAccessManager;
        QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))));
        std::optional<bool> finished;
        watch([](QNetworkReply *r) -> QCoro::Task<bool> { co_return co_await replyFinished(r); }(reply), finished);
        QTRY_VERIFY(silent.hasPendingConnections());
        QVERIFY(!finished);
        delete nam;
        QTRY_VERIFY(finished);
        QCOMPARE(*finished, false);

        // One that ends normally, and one already over when awaited.
        QNetworkAccessManager nam2;
        QNetworkReply *refused = nam2.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
        std::optional<bool> ended;
        watch([](QNetworkReply *r) -> QCoro::Task<bool> { co_return co_await replyFinished(r); }(refused), ended);
        QTRY_VERIFY(ended);
        QCOMPARE(*ended, true);
        QVERIFY(refused->isFinished());
        std::optional<bool> again;
        watch([](QNetworkReply *r) -> QCoro::Task<bool> { co_return co_await replyFinished(r); }(refused), again);
        QVERIFY(again);
        QCOMPARE(*again, true);
    }
};

QTEST_GUILESS_MAIN(TestWaitingEnds)
#include "tst_waiting_ends.moc"
