/*
 * Checks how the removal of one entry from a user's server backup is posted: the shape of the
 * request, silence without an email, and failures that end in a log line. Each test points an
 * HttpApiClient at its own LoopbackServer and calls Utility::processonserver, which returns before
 * any traffic. The event loop then runs until the effect shows at the server or in the log. The
 * failure test also replaces the process-wide message handler, so its capture must be in place
 * before the call.
 */
#include "support/LoopbackServer.h"

#include "api/HttpApiClient.h"
#include "library/Utility.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

namespace {

struct LogCapture
{
    // A message handler is a plain function pointer and cannot capture, so it reaches the list
    // through this static. Only one capture can therefore be active at a time.
    static inline QStringList *lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;
    LogCapture()
    {
        lines = &captured;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
            // What does not match is dropped; nothing is passed on to the previous handler.
            if (lines && type >= QtWarningMsg && ctx.category && QByteArray(ctx.category).startsWith("tonvela."))
                lines->append(msg);
        });
    }
    ~LogCapture()
    {
        // The old handler returns first, so no new message goes to the lambda while its list is
        // going away.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

} // namespace

class TestBackupEntryRemoval : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendsTheEntryAsANumber_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("itmid");
        QTest::newRow("downloads") << "downloads" << qint64(1234);
        QTest::newRow("bookmarks") << "bookmarks" << qint64(7);
        QTest::newRow("playlist") << "playlist" << qint64(3);
    }
    void sendsTheEntryAsANumber()
    {
        QFETCH(QString, type);
        QFETCH(qint64, itmid);
        LoopbackServer server;
        HttpApiClient api(server.base());
        Utility::processonserver(&api, QStringLiteral("ana@x.br"), type, itmid);
        // Fire and forget: the caller goes on before anything reaches the server.
        QVERIFY(server.requests.isEmpty());
        QTRY_COMPARE(server.requests.size(), 1);
        const LoopbackServer::Request &r = server.requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/tonvela/deletemediabackup"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject data = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("email")).toString(), QStringLiteral("ana@x.br"));
        QCOMPARE(data.value(QStringLiteral("type")).toString(), type);
        // A quoted "1234" would fail here; Qt reports every JSON number as a double.
        QVERIFY(data.value(QStringLiteral("itmid")).isDouble());
        QCOMPARE(data.value(QStringLiteral("itmid")).toInteger(), itmid);
    }

    void signedOutSendsNothing()
    {
        LoopbackServer server;
        HttpApiClient api(server.base());
        Utility::processonserver(&api, QString(), QStringLiteral("downloads"), 5);
        QTest::qWait(100);
        // Counts connections, not requests, so even opening one without sending fails.
        QCOMPARE(server.connections, 0);
    }

    void failuresAreOnlyLogged_data()
    {
        QTest::addColumn<int>("status"); // 0: nobody listening
        QTest::addColumn<int>("logLines");
        QTest::newRow("unreachable") << 0 << 1;
        QTest::newRow("500") << 500 << 1;
        QTest::newRow("404") << 404 << 1;
        QTest::newRow("201 is a success") << 201 << 0;
    }
    void failuresAreOnlyLogged()
    {
        QFETCH(int, status);
        QFETCH(int, logLines);
        LoopbackServer server;
        server.answer.status = status;
        QUrl base = server.base();
        if (status == 0) {
            // Borrows a free port and releases it at the end of the block, leaving an address
            // where connections are refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            base.setPort(probe.serverPort());
        }
        LogCapture log;
        {
            HttpApiClient api(base);
            Utility::processonserver(&api, QStringLiteral("ana@x.br"), QStringLiteral("playlist"), 9);
            // With nobody listening the log line is the only sign that the attempt is over.
            if (status == 0)
                QTRY_COMPARE(log.captured.size(), 1);
            else
                QTRY_COMPARE(server.requests.size(), 1);
            // The server sees a request before the client sees its answer, so the log needs a
            // little longer; a surplus line would show up too.
            QTest::qWait(50);
        }
        QCOMPARE(log.captured.size(), logLines);
        // The row for 201 logs nothing, and first() needs a non-empty list.
        if (logLines)
            QVERIFY2(log.captured.first().startsWith(QStringLiteral("deletemediabackup = ")),
                     qPrintable(log.captured.first()));
    }
};

// Sockets and waits need an event loop but no window system.
QTEST_GUILESS_MAIN(TestBackupEntryRemoval)
#include "tst_backup_entry_removal.moc"
