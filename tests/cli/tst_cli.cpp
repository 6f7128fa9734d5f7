/*
 * Starts tonvela-cli as a child process and checks the exit code, stdout and stderr of its call
 * and map commands. Call tests that need an answer script a LoopbackServer in this process and
 * hand its address over by option or environment variable; map tests write JSON into a temporary
 * folder and pass the path. Either way cli() runs the child to its end and returns a Run for the
 * checks. In the cases here exit code 0 is success, 1 a failed request, file or mapping, and 2
 * wrong arguments.
 */
#include "support/LoopbackServer.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Run
{
    // Stays or becomes -1 when the child crashed or had to be killed. No test expects -1, so such
    // a run fails its first comparison.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tonvela-cli while this thread's event loop keeps serving the loopback server.
Run cli(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started emits errorOccurred but not finished, so both signals have
    // to end the loop.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Upper bound of 30 seconds for one run, so a hanging child fails its test instead of blocking
    // the suite.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    p.start(QStringLiteral(TONVELA_CLI), args);
    // A nested event loop rather than waitForFinished(): the loopback server lives in this thread,
    // and a blocking wait would leave the child's request unanswered.
    loop.exec();
    // Reached when the timer ended the loop. The kill makes exitStatus() a crash, which becomes -1
    // below, and the wait keeps QProcess from being destroyed with its child still running.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
               p.readAllStandardError()};
}

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Lets JSON be written without escapes: j("{'id': 1}") gives {"id": 1}. Each apostrophe is
// replaced, so a value that contains one cannot be written this way.
QByteArray j(const char *singleQuoted)
{
    return QByteArray(singleQuoted).replace('\'', '"');
}

// Builds one complete media element. id and title are pasted in as raw JSON, so the caller brings
// the quotes: 7 is a number, "\"8\"" a string and null a real null. The other fields are fixed,
// and the tests below rely on their values.
QByteArray mediaItem(const char *id, const char *title)
{
    return j("{'id': ") + id + j(", 'title': ") + title +
           j(", 'duration': 1, 'comments_count': 0, 'likes_count': 0, 'preview_duration': 0, 'views_count': 0,"
             " 'can_preview': 0, 'can_download': 1, 'is_free': 0, 'source7': 'minus4', 'lyricsnochords': 'la'}");
}

// Returns the full path of the new file, which disappears together with dir. The QFile closes when
// the function returns, so the bytes are on disk before the child opens them.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callPrintsTheAnswer()
    {
        LoopbackServer server;
        // total_count is a string on purpose: call has to print the answer as it came, without
        // turning "3" into a number.
        server.answer.body = j("{'status': 'ok', 'total_count': '3'}");
        const Run r = cli({s("call"), s("makecomment"), s("{\"content\":\"b2k=\",\"email\":\"a@b\",\"media\":7}"),
                           s("--server"), server.base().toString()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("total_count")).toString(),
                 QStringLiteral("3"));
        QCOMPARE(server.requests.size(), 1);
        const LoopbackServer::Request &req = server.requests.first();
        QCOMPARE(req.path, QByteArray("/tonvela/makecomment"));
        // The body is JSON although the header says plain text. The parameters from the command
        // line arrive inside its "data" object, where media is still the number 7.
        QCOMPARE(req.headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
        const QJsonObject data = QJsonDocument::fromJson(req.body).object().value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("media")).toInteger(), 7);
    }

    void callUsesTheServerFromTheEnvironment()
    {
        LoopbackServer server;
        server.answer.body = j("{'categories': []}");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable is added to a copy of the system environment and no --server is given, so
        // the request can reach this server only through TONVELA_SERVER.
        env.insert(QStringLiteral("TONVELA_SERVER"), server.base().toString());
        const Run r = cli({s("call"), s("fetch_categories")}, env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(server.requests.first().method, QByteArray("GET"));
    }

    void callFailures_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        // The rows fail at successive stages: an HTTP error despite a valid body, a byte outside
        // the declared us-ascii, JSON that breaks off, and valid JSON whose element is no usable
        // media. The last column is the word that must name the stage on stderr.
        QTest::newRow("status") << "discover" << 500 << QByteArray("application/json") << QByteArray("{}")
                                << "status";
        QTest::newRow("charset") << "search" << 200 << QByteArray("text/plain; charset=us-ascii")
                                 << QByteArray("{\"media\":[\"\xe9\"]}") << "charset";
        QTest::newRow("json") << "search" << 200 << QByteArray("application/json") << QByteArray("{\"media\":")
                              << "json";
        QTest::newRow("mapping") << "fetch_media" << 200 << QByteArray("application/json")
                                 << QByteArray("{\"media\":[{\"id\":\"x\"}]}") << "mapping";
    }
    void callFailures()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        LoopbackServer server;
        // Filled by position, so the values must keep the order in which Answer takes them.
        server.answer = {status, contentType, body, LoopbackServer::Answer::Mode::Normal, 0, {}};
        // Uses the joined --server=VALUE spelling; callPrintsTheAnswer passes option and value as
        // two arguments, so both forms are covered.
        const Run r = cli({s("call"), endpoint, s("{}"), s("--server=") + server.base().toString()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        // One line that says what failed; the library's own log stays out of it.
        const QString err = QString::fromUtf8(r.err).trimmed();
        // For the "json" row the line has to begin with "tonvela-cli: search failed: json:".
        QVERIFY2(err.startsWith(QStringLiteral("tonvela-cli: ") + endpoint + QStringLiteral(" failed: ") + kind +
                                QLatin1Char(':')),
                 qPrintable(err));
        QCOMPARE(err.count(QLatin1Char('\n')), 0);
    }

    void callConnectionRefused()
    {
        quint16 port = 0;
        {
            // Listening on port 0 makes the system pick a free port. The inner block closes the
            // probe before the child starts, which leaves a port number that nobody listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const Run r = cli({s("call"), s("discover"), s("{\"email\":\"null\",\"version\":\"v2\"}"), s("--server"),
                           QStringLiteral("http://127.0.0.1:%1").arg(port)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("failed: connection:"), r.err.constData());
    }

    void callUsageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("mentions");
        QTest::newRow("no endpoint") << QStringList{s("call")} << QByteArray("usage");
        // Differs from the valid "discover" in its capital letter alone, so endpoint names are
        // matched with case.
        QTest::newRow("unknown endpoint") << QStringList{s("call"), s("Discover")} << QByteArray("unknown endpoint");
        QTest::newRow("params not json") << QStringList{s("call"), s("discover"), s("{email")}
                                         << QByteArray("JSON object");
        // Valid JSON but not an object; it must be refused with the same message as the malformed
        // text in the row before.
        QTest::newRow("params an array") << QStringList{s("call"), s("discover"), s("[1]")}
                                         << QByteArray("JSON object");
        QTest::newRow("bad server") << QStringList{s("call"), s("discover"), s("--server"), s("nowhere")}
                                    << QByteArray("--server");
    }
    void callUsageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, mentions);
        const Run r = cli(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(mentions), r.err.constData());
    }

    void mapPrintsOneLinePerRecord()
    {
        QTemporaryDir dir;
        const QString file = writeFile(dir, "answer.json",
                                       "{\"media\": [" + mediaItem("7", "\"\xc3\x81ria\"") + "," +
                                           mediaItem("\"8\"", "null") + "]}");
        const Run r = cli({s("map"), s("media"), file});
        QCOMPARE(r.exitCode, 0);
        // Trimming drops the last newline, which would otherwise give split() an extra empty
        // element and break the count of two.
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
        QCOMPARE(first.value(QStringLiteral("id")).toInteger(), 7);
        QCOMPARE(first.value(QStringLiteral("title")).toString(), QString::fromUtf8("\xc3\x81ria"));
        QCOMPARE(first.value(QStringLiteral("stream_url_minus_four")).toString(), QStringLiteral("minus4"));
        QCOMPARE(first.value(QStringLiteral("lyrics_plus_one")).toString(), QStringLiteral("la"));
        // mediaItem() sends can_download as 1 and the record must say false, so the number is not
        // taken as a plain truth value.
        QCOMPARE(first.value(QStringLiteral("canDownload")).toBool(), false);
        QCOMPARE(first.value(QStringLiteral("http")).toBool(), true);
        // Fields in record order, with the record's names.
        QVERIFY(lines.at(0).startsWith("{\"id\":7,\"commentsCount\":0,"));
        const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
        // The second element carries its id as the string "8"; a string of digits is accepted and
        // printed as a number.
        QCOMPARE(second.value(QStringLiteral("id")).toInteger(), 8);
        // isNull() is false for an absent key, so this also checks that title is printed as an
        // explicit null.
        QVERIFY(second.value(QStringLiteral("title")).isNull());
    }

    void mapOtherRecordsAndKeys()
    {
        QTemporaryDir dir;
        const QString file = writeFile(
            dir, "discover.json",
            j("{'categories': [{'id': 1, 'name': 'Rock', 'thumbnail': 't', 'media_count': '4'}],"
              " 'subs': [{'id': 2, 'name': 'Louvor'}],"
              " 'livestreams': [{'id': 3, 'title': 'L', 'cover_photo': 'c', 'type': 'm3u8', 'source': 's',"
              " 'is_free': 0}]}"));
        // One file holds three lists. categories and live find theirs without --key, live under
        // "livestreams", while the subcategories sit under "subs" and need the option.
        Run r = cli({s("map"), s("categories"), file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QByteArray("{\"id\":1,\"name\":\"Rock\",\"thumbnail\":\"t\",\"mediaCount\":4}"));
        r = cli({s("map"), s("subcategories"), file, s("--key"), s("subs")});
        QCOMPARE(r.exitCode, 0);
        // The element has neither thumbnail nor media_count: the missing text becomes "" and the
        // missing number 0, not an error.
        QCOMPARE(r.out.trimmed(), QByteArray("{\"id\":2,\"name\":\"Louvor\",\"thumbnail\":\"\",\"mediaCount\":0}"));
        r = cli({s("map"), s("live"), file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("type")).toString(),
                 QStringLiteral("m3u8"));
    }

    void mapFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("mentions");
        // The first element is valid and the second is not, so the message must point at index 1,
        // counted from zero.
        QTest::newRow("bad element") << ("{\"media\": [" + mediaItem("1", "\"a\"") + ", {\"id\": 2, \"title\": 5}]}")
                                     << QStringList() << 1 << QByteArray("mapping: media[1]");
        // A missing list is an error, not an empty result.
        QTest::newRow("key missing") << QByteArray("{\"items\": []}") << QStringList() << 1
                                     << QByteArray("mapping: media");
        QTest::newRow("other key") << QByteArray("{\"items\": [3]}") << QStringList{s("--key"), s("items")} << 1
                                   << QByteArray("items[0]");
        QTest::newRow("not json") << QByteArray("{\"media\": [") << QStringList() << 1 << QByteArray("json:");
        // The byte 0xff cannot occur in UTF-8, so decoding has to fail before the JSON is parsed.
        QTest::newRow("not utf-8") << QByteArray("{\"media\": [\"\xff\"]}") << QStringList() << 1
                                   << QByteArray("charset:");
        QTest::newRow("no file") << QByteArray() << QStringList() << 1 << QByteArray("cannot read");
        QTest::newRow("key without value") << QByteArray("{}") << QStringList{s("--key")} << 2
                                           << QByteArray("usage");
    }
    void mapFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, mentions);
        QTemporaryDir dir;
        const QString file = content.isEmpty() ? dir.filePath(QStringLiteral("missing.json"))
                                               : writeFile(dir, "answer.json", content);
        const Run r = cli(QStringList{s("map"), s("media"), file} + extra);
        QCOMPARE(r.exitCode, exitCode);
        // Holds for "bad element" too: when media[1] fails, the good media[0] must not have been
        // printed.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(mentions), r.err.constData());
    }

    void mapUnknownKind()
    {
        // x.json does not exist, yet the code is 2 and not the 1 of an unreadable file: the kind
        // is checked before the file is read.
        const Run r = cli({s("map"), s("songs"), s("x.json")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
