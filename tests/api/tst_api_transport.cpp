// The status rule, the decoding and the worker-thread choice live once in
// ApiClient above the transport: the same bytes give the same result through
// the real transport (HttpApiClient over a loopback server) and the fake one.
#include "support/LoopbackServer.h"

#include "api/HttpApiClient.h"
#include "support/FakeApiClient.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

// The task is taken as an rvalue and moved on, so the caller gives it up. waitFor runs a nested
// event loop until the task ends, which keeps sockets on this thread working meanwhile.
template <typename T>
T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Folds a result into one string, such as "ok" or "status 500", so one expected column covers
// success, error kind and HTTP status.
QString outcome(const ApiResult<QJsonObject> &r)
{
    return r.ok() ? QStringLiteral("ok") : r.error().kindName() + QStringLiteral(" %1").arg(r.error().httpStatus);
}

// The size is part of the text: "ok 1" shows that one element was decoded, not just that the call
// succeeded.
QString outcome(const ApiResult<QList<Media>> &r)
{
    return r.ok() ? QStringLiteral("ok %1").arg(r->size())
                  : r.error().kindName() + QStringLiteral(" %1").arg(r.error().httpStatus);
}

} // namespace

// Both transports are driven through the ApiClient interface, and their results are reduced by
// outcome() before they are compared.
class TestApiTransport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytesSameResult_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray utf8 = "text/plain; charset=utf-8";
        QTest::newRow("A ok") << "makecomment" << 200 << utf8 << QByteArray("{\"t\":1}") << "ok";
        QTest::newRow("A 500") << "makecomment" << 500 << utf8 << QByteArray("{}") << "status 500";
        QTest::newRow("A 201") << "makecomment" << 201 << utf8 << QByteArray("{}") << "status 201";
        // The byte 0xff cannot occur in UTF-8, so the declared charset does not fit the body and
        // the call fails before its JSON counts.
        QTest::newRow("A wrong charset") << "makecomment" << 200 << utf8 << QByteArray("{\"t\":\"\xff\"}")
                                         << "charset 200";
        // The two bytes are a valid UTF-8 letter but lie above 0x7f. The failure shows that the
        // declared charset is applied, not UTF-8 regardless.
        QTest::newRow("A us-ascii") << "makecomment" << 200 << QByteArray("text/plain; charset=us-ascii")
                                    << QByteArray("{\"t\":\"\xc3\xa9\"}") << "charset 200";
        QTest::newRow("A malformed") << "makecomment" << 200 << utf8 << QByteArray("{\"t\":") << "json 200";
        QTest::newRow("A not an object") << "makecomment" << 200 << utf8 << QByteArray("[1]") << "json 200";
        QTest::newRow("B 201") << "backupmedia" << 201 << QByteArray("application/json") << QByteArray("{}")
                               << "ok";
        QTest::newRow("B 500") << "syncmedia" << 500 << QByteArray("application/json") << QByteArray("{}")
                               << "status 500";
        // The same body as in "A wrong charset" succeeds for this endpoint: a bad byte is no
        // charset failure here.
        QTest::newRow("B replaced bytes") << "syncmedia" << 200 << QByteArray("application/json")
                                          << QByteArray("{\"t\":\"\xff\"}") << "ok";
        // A 201 passes for backupmedia but not for discover, so the accepted status depends on the
        // endpoint and not on the content type.
        QTest::newRow("B discover 201") << "discover" << 201 << QByteArray("application/json")
                                        << QByteArray("{}") << "status 201";
    }
    void sameBytesSameResult()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);

        LoopbackServer server;
        server.answer = {status, contentType, body, LoopbackServer::Answer::Mode::Normal, 0, {}};
        HttpApiClient real(server.base());
        FakeApiClient fake;
        // Body, content type and status go in here in the reverse order of the server's answer
        // above.
        fake.setRawAnswer(endpoint, body, contentType, status);

        const QJsonObject params{{QStringLiteral("email"), QStringLiteral("null")}};
        const auto viaHttp = wait(real.call(endpoint, params));
        const auto viaFake = wait(fake.call(endpoint, params));
        QCOMPARE(outcome(viaHttp), expected);
        QCOMPARE(outcome(viaFake), expected);
        // Only the first two words of the messages must agree; the remainder may differ between
        // the transports.
        if (!viaHttp.ok())
            QCOMPARE(viaFake.error().message.section(QLatin1Char(' '), 0, 1),
                     viaHttp.error().message.section(QLatin1Char(' '), 0, 1));
        // The fake saw the very request the real transport sent.
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(fake.lastParams(endpoint), params);
    }

    void longAnswerDecodedOffTheCallingThread_data()
    {
        QTest::addColumn<bool>("useFake");
        QTest::newRow("http") << false;
        QTest::newRow("fake") << true;
    }
    void longAnswerDecodedOffTheCallingThread()
    {
        QFETCH(bool, useFake);
        // Both calls below get this one short body, so the choice of thread cannot come from its
        // length.
        const QByteArray body = "{\"media\":[{\"id\":1,\"title\":\"t\",\"duration\":1,\"comments_count\":0,"
                                "\"likes_count\":0,\"preview_duration\":0,\"views_count\":0,\"can_preview\":0,"
                                "\"can_download\":0,\"is_free\":0}]}";
        LoopbackServer server;
        server.answer.body = body;
        HttpApiClient real(server.base());
        FakeApiClient fake;
        fake.setRawAnswer(QStringLiteral("search"), body, "text/plain; charset=utf-8");
        fake.setRawAnswer(QStringLiteral("fetch_media"), body);
        // The two clients are different classes, so one arm is cast to the base to give the
        // conditional a common type.
        ApiClient &client = useFake ? static_cast<ApiClient &>(fake) : real;
        QThread *decodedOn = nullptr;
        client.setDecodeObserver([&](const ApiEndpoint &) { decodedOn = QThread::currentThread(); });

        QCOMPARE(outcome(wait(client.search(QStringLiteral("t")))), QStringLiteral("ok 1"));
        // Needed before the next check: a null pointer also differs from the current thread, so an
        // observer that did not run would pass there.
        QVERIFY(decodedOn);
        QVERIFY(decodedOn != QThread::currentThread());
        decodedOn = nullptr;
        QCOMPARE(outcome(wait(client.fetchMedia(QString(), 1))), QStringLiteral("ok 1"));
        QCOMPARE(decodedOn, QThread::currentThread());
    }

    void connectionRefusedBothWays()
    {
        quint16 port = 0;
        {
            // Port 0 lets the system pick a free port. The probe closes at the end of this block,
            // so nothing listens there when the client connects.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        HttpApiClient real(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        FakeApiClient fake; // nothing configured: a connection failure
        for (ApiClient *client : {static_cast<ApiClient *>(&real), static_cast<ApiClient *>(&fake)}) {
            const auto r = wait(client->call(QStringLiteral("discover"), {}));
            QCOMPARE(outcome(r), QStringLiteral("connection 0"));
        }
    }

    // A call still on its way when its client goes ends as dropped; its
    // caller's coroutine does not stay suspended for good.
    void callInFlightEndsWithItsClient()
    {
        LoopbackServer server;
        server.answer.mode = LoopbackServer::Answer::Mode::Stall;
        // Held by a raw pointer because the client must be destroyed in the middle of the test,
        // while the call is pending.
        auto *client = new HttpApiClient(server.base());
        std::optional<ApiResult<QJsonObject>> got;
        // Client and result are passed as parameters, not captured: the coroutine outlives this
        // temporary lambda, and captures would be gone when it resumes.
        [](ApiClient *c, std::optional<ApiResult<QJsonObject>> &out) -> QCoro::Task<void> {
            auto pending = c->call(QStringLiteral("discover"), {});
            out = co_await std::move(pending);
        }(client, got);
        // Deleting the client before the request has arrived would not test a call in flight.
        QTRY_COMPARE(server.requests.size(), 1);
        QVERIFY(!got);
        delete client;
        QTRY_VERIFY(got);
        QCOMPARE(outcome(*got), QStringLiteral("connection 0"));
        // A refused connection also gives "connection 0"; the message tells the two apart.
        QCOMPARE(got->error().message, QStringLiteral("the request was dropped"));
    }
};

QTEST_GUILESS_MAIN(TestApiTransport)
#include "tst_api_transport.moc"
