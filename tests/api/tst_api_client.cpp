/*
 * Checks the HTTP client from both ends of a local connection: what each typed call puts on the
 * wire, and what the client makes of good, broken and missing answers. A test sets server.answer,
 * runs a call to completion through wait() or QCoro::waitFor(), then inspects the result, the
 * recorded requests and the captured log. The request table in shapes() feeds both the wire checks
 * and the check that no endpoint lacks a typed call. LogCapture hooks the process-wide message
 * handler, so it has to exist before the call whose lines it should catch. The last tests hold
 * FakeApiClient to the same mapping and failure rules, so that tests built on it stay meaningful.
 */
#include "support/LoopbackServer.h"

#include "api/ApiWire.h"
#include "api/HttpApiClient.h"
#include "support/FakeApiClient.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

// Lets JSON be written without escaping: {'id': 1} becomes {"id": 1}. Every apostrophe is
// replaced, so the text itself cannot contain one.
QByteArray j(const char *singleQuoted)
{
    return QByteArray(singleQuoted).replace('\'', '"');
}

// Text that does not parse, or whose top level is an array, gives an empty object and no error, so
// a typo in an expected value shows up as {} in the comparison.
QJsonObject obj(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The bytes are read as UTF-8 whatever the source encoding, so str("\xc3\xa9") is the single
// character "é".
QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The smallest media object the mapping accepts.
QByteArray mediaItem(int id)
{
    // An object with nothing but an id does not map; fakeClientMapsLikeTheRealOne() relies on
    // that.
    return j("{'id': ") + QByteArray::number(id) +
           j(", 'title': 't', 'duration': 1, 'comments_count': 0, 'likes_count': 0, 'preview_duration': 0,"
             " 'views_count': 0, 'can_preview': 0, 'can_download': 0, 'is_free': 0}");
}

// Items get the ids 1 to n in order, so a test can recognise an array by its length and its last
// id. With n = 0 the result is "[]".
QByteArray mediaArray(int n)
{
    QByteArray out = "[";
    for (int i = 1; i <= n; ++i)
        out += (i > 1 ? "," : "") + mediaItem(i);
    return out + "]";
}

// Runs an event loop until the task is done, so sockets and timers keep working meanwhile. It does
// not return for a task that never finishes; a held answer needs storeWhenDone() instead.
template <typename T>
T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Awaits `task` without blocking the test and keeps its result.
template <typename T>
QCoro::Task<void> storeWhenDone(QCoro::Task<T> task, std::optional<T> *out)
{
    *out = co_await std::move(task);
}

// One row of the request table: what the call sends.
struct Shape
{
    const char *label;
    // Makes the typed call and drops its result, since these rows are only about the request.
    std::function<QCoro::Task<void>(ApiClient &)> call;
    const char *method;
    // The path after "/tonvela/", spelled as in ApiEndpoints; everyEndpointHasATypedCall() matches
    // on it.
    const char *endpoint;
    const char *contentType; // null: no body
    const char *params;      // single-quoted JSON of the "data" object
};

// The typed calls return tasks of different types. Wrapping each one in a Task<void> lets them
// share one column of the table.
template <typename F>
std::function<QCoro::Task<void>(ApiClient &)> invoke(F f)
{
    // The coroutine reads f through the closure object, which must therefore outlive it. The
    // closures sit in the static list of shapes(), so they do.
    return [f](ApiClient &c) -> QCoro::Task<void> {
        auto pending = f(c);
        co_await std::move(pending);
    };
}

// Built once and never changed, so an index or a reference to a row stays good for the whole run.
// The expected values are strict about type: fetch_media sends page 3 as the string '3', while
// searchMore sends offset 22 as a number. An empty email goes out as the text 'null', not as JSON
// null.
const QList<Shape> &shapes()
{
    // The two content types match the two answer styles in answers_data(): text/plain for style A
    // and application/json for style B.
    const char *a = "text/plain; charset=utf-8";
    const char *b = "application/json";
    static const QList<Shape> all{
        {"discover signed out", invoke([](ApiClient &c) { return c.discover(QString()); }), "POST", "discover", b,
         "{'email': 'null', 'version': 'v2'}"},
        {"discover signed in", invoke([](ApiClient &c) { return c.discover(str("ana@x.br")); }), "POST", "discover", b,
         "{'email': 'ana@x.br', 'version': 'v2'}"},
        {"fetch_media", invoke([](ApiClient &c) { return c.fetchMedia(QString(), 3); }), "POST", "fetch_media", b,
         "{'email': 'null', 'version': 'v2', 'page': '3', 'media_type': 'audio'}"},
        {"getTrendingMedia", invoke([](ApiClient &c) { return c.getTrendingMedia(str("ana@x.br"), 0); }), "POST",
         "getTrendingMedia", b, "{'email': 'ana@x.br', 'version': 'v2', 'page': '0'}"},
        {"fetch_categories", invoke([](ApiClient &c) { return c.fetchCategories(); }), "GET", "fetch_categories",
         nullptr, nullptr},
        {"fetch_categories_media",
         invoke([](ApiClient &c) { return c.fetchCategoriesMedia({QString(), 12, 4, 2, true}); }), "POST",
         "fetch_categories_media", a, "{'email': 'null', 'sub': '4', 'category': '12', 'version': 'v2', 'page': '2'}"},
        {"search first", invoke([](ApiClient &c) { return c.search(QString()); }), "POST", "search", a,
         "{'offset': 0, 'query': '', 'version': 'v2'}"},
        {"search more", invoke([](ApiClient &c) { return c.searchMore(str("ave"), 22); }), "POST", "search", a,
         "{'query': 'ave', 'offset': 22}"},
        {"counters signed out", invoke([](ApiClient &c) { return c.getMediaTotalLikesAndComments(7, QString()); }),
         "POST", "getmediatotallikesandcomments", a, "{'media': 7, 'email': 'null'}"},
        {"views", invoke([](ApiClient &c) { return c.updateMediaTotalViews(7); }), "POST", "update_media_total_views",
         a, "{'media': 7}"},
        {"like", invoke([](ApiClient &c) { return c.likeUnlikeMedia(7, str("ana@x.br"), str("unlike")); }), "POST",
         "likeunlikemedia", a, "{'media': 7, 'email': 'ana@x.br', 'action': 'unlike'}"},
        {"loadcomments", invoke([](ApiClient &c) { return c.loadComments(7, 0); }), "POST", "loadcomments", a,
         "{'id': 0, 'media': 7}"},
        {"makecomment", invoke([](ApiClient &c) { return c.makeComment({str("b2k="), str("ana@x.br"), 7}); }), "POST",
         "makecomment", a, "{'content': 'b2k=', 'email': 'ana@x.br', 'media': 7}"},
        {"editcomment", invoke([](ApiClient &c) { return c.editComment({str("b2k="), 5, str("ana@x.br"), 7}); }),
         "POST", "editcomment", a, "{'content': 'b2k=', 'id': 5, 'email': 'ana@x.br', 'media': 7}"},
        {"deletecomment", invoke([](ApiClient &c) { return c.deleteComment(5, 7, str("ana@x.br")); }), "POST",
         "deletecomment", a, "{'id': 5, 'media': 7, 'email': 'ana@x.br'}"},
        {"loadcomments signed in", invoke([](ApiClient &c) { return c.loadComments(7, 12, str("ana@x.br")); }), "POST",
         "loadcomments", a, "{'id': 12, 'media': 7, 'email': 'ana@x.br'}"},
        {"loadreplies", invoke([](ApiClient &c) { return c.loadReplies(5, 40); }), "POST", "loadreplies", a,
         "{'id': 40, 'comment': 5}"},
        {"replycomment", invoke([](ApiClient &c) { return c.replyComment({str("b2k="), str("ana@x.br"), 5}); }), "POST",
         "replycomment", a, "{'content': 'b2k=', 'email': 'ana@x.br', 'comment': 5}"},
        {"editreply", invoke([](ApiClient &c) { return c.editReply({str("b2k="), 41, str("ana@x.br"), 5}); }), "POST",
         "editreply", a, "{'content': 'b2k=', 'id': 41, 'email': 'ana@x.br', 'comment': 5}"},
        {"deletereply", invoke([](ApiClient &c) { return c.deleteReply(41, 5, str("ana@x.br")); }), "POST", "deletereply",
         a, "{'id': 41, 'comment': 5, 'email': 'ana@x.br'}"},
        {"reportcomment",
         invoke([](ApiClient &c) { return c.reportComment({41, str("replies"), str("Letra Errada"), str("ana@x.br")}); }),
         "POST", "reportcomment", a, "{'id': 41, 'type': 'replies', 'reason': 'Letra Errada', 'email': 'ana@x.br'}"},
        {"loginUser password", invoke([](ApiClient &c) { return c.loginUser(str("ana@x.br"), str("  ")); }), "POST",
         "loginUser", a, "{'email': 'ana@x.br', 'password': '  '}"},
        {"loginUser google",
         invoke([](ApiClient &c) { return c.loginUser(GoogleLogin{str("ana@x.br"), std::nullopt, str("tok")}); }),
         "POST", "loginUser", a,
         "{'email': 'ana@x.br', 'password': '', 'name': null, 'type': 'google', 'id_token': 'tok'}"},
        {"registerUser", invoke([](ApiClient &c) { return c.registerUser(str("ana@x.br"), str("Ana"), str("pw")); }),
         "POST", "registerUser", a, "{'email': 'ana@x.br', 'name': 'Ana', 'password': 'pw'}"},
        {"resetPassword", invoke([](ApiClient &c) { return c.resetPassword(str("ana@x.br")); }), "POST",
         "resetPassword", a, "{'email': 'ana@x.br'}"},
        {"backupmedia",
         invoke([](ApiClient &c) {
             BackupPayload p;
             p.email = str("ana@x.br");
             p.type = str("playlist");
             // The playlists travel as JSON text inside a string, not as a nested array. In the
             // expected row below, \\' is a backslash and an apostrophe, which j() turns into \"
             // so that it parses back to exactly this text.
             p.playlists = str("[{\"playlistid\":1}]");
             p.playlistmedia = str("[]");
             return c.backupMedia(p);
         }),
         "POST", "backupmedia", b,
         "{'email': 'ana@x.br', 'type': 'playlist', 'playlists': '[{\\'playlistid\\':1}]', 'playlistmedia': '[]'}"},
        {"syncmedia", invoke([](ApiClient &c) { return c.syncMedia(str("ana@x.br"), str("playlist")); }), "POST",
         "syncmedia", b, "{'email': 'ana@x.br', 'type': 'playlist'}"},
        {"deletemediabackup",
         invoke([](ApiClient &c) { return c.deleteMediaBackup(str("ana@x.br"), str("playlist"), 3); }), "POST",
         "deletemediabackup", b, "{'email': 'ana@x.br', 'type': 'playlist', 'itmid': 3}"},
        {"deleteaccount", invoke([](ApiClient &c) { return c.deleteAccount(str("ana@x.br")); }), "POST",
         "deleteaccount", a, "{'email': 'ana@x.br'}"},
    };
    return all;
}

// Captures log lines of the tonvela categories while alive.
struct LogCapture
{
    // A Qt message handler is a plain function and cannot capture, so it finds its list through
    // this static pointer. Only the most recently created LogCapture receives lines.
    static inline QStringList *lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;
    LogCapture()
    {
        // Set before the handler is installed, so the first message already has somewhere to go.
        lines = &captured;
        // Messages of other categories are dropped, not passed on to the previous handler. The
        // category may be null, so it is tested before it is read.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
            if (lines && ctx.category && QByteArray(ctx.category).startsWith("tonvela."))
                lines->append(msg);
        });
    }
    ~LogCapture()
    {
        // The old handler goes back before the list is let go, so later messages no longer come
        // through here.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

} // namespace

// Each test that talks HTTP starts its own LoopbackServer and client, so request counts begin at
// zero and no order between the tests matters.
class TestApiClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestShapes_data()
    {
        // Rows carry an index into shapes() because a Shape holds a std::function and pointers,
        // which is awkward as a test data type.
        QTest::addColumn<int>("index");
        for (int i = 0; i < shapes().size(); ++i)
            QTest::newRow(shapes().at(i).label) << i;
    }
    // Runs one row against a fresh server and compares the single recorded request with it.
    // Whether the answer maps makes no difference here.
    void requestShapes()
    {
        QFETCH(int, index);
        const Shape &shape = shapes().at(index);
        LoopbackServer server;
        HttpApiClient client(server.base());
        LogCapture quiet; // most of these answers do not map
        QCoro::waitFor(shape.call(client));

        QCOMPARE(server.requests.size(), 1);
        const LoopbackServer::Request &r = server.requests.first();
        QCOMPARE(r.method, QByteArray(shape.method));
        QCOMPARE(r.path, "/tonvela/" + QByteArray(shape.endpoint));
        // Every call asks for its connection to be closed afterwards, the header side of what
        // oneConnectionPerCall() counts.
        QCOMPARE(r.headers.value("connection").toLower(), QByteArray("close"));
        // A row without a content type is a GET: it must send neither a body nor the header, and
        // there is no envelope to parse.
        if (!shape.contentType) {
            QVERIFY(r.body.isEmpty());
            QVERIFY(!r.headers.contains("content-type"));
            return;
        }
        QCOMPARE(r.headers.value("content-type"), QByteArray(shape.contentType));
        QJsonParseError error{};
        const QJsonDocument sent = QJsonDocument::fromJson(r.body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Exactly the envelope: one key "data" holding exactly these parameters.
        QCOMPARE(sent.object().keys(), QStringList{QStringLiteral("data")});
        // Whole objects are compared, so a missing parameter, an extra one or a number sent as a
        // string fails; key order does not count.
        QCOMPARE(sent.object().value(QStringLiteral("data")).toObject(), obj(j(shape.params)));
    }

    // Guards the other direction: an endpoint added to ApiEndpoints::all() without a row in
    // shapes() fails here under its own name.
    void everyEndpointHasATypedCall()
    {
        QSet<QString> covered;
        for (const Shape &s : shapes())
            covered.insert(QString::fromLatin1(s.endpoint));
        for (const ApiEndpoint *e : ApiEndpoints::all())
            QVERIFY2(covered.contains(e->name), e->name.data());
    }

    // Each row pairs what the server sends with the outcome the client must report. Style A
    // decodes by the charset in the content type and fails on bytes that do not fit it. Style B
    // reads UTF-8 whatever the header says and replaces bad bytes. The checks come in order:
    // connection, status, charset, then JSON.
    void answers_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("result"); // "ok" or the failure kind
        QTest::addColumn<QString>("text");   // the value of "t" when ok

        using M = LoopbackServer::Answer::Mode;
        const int normal = int(M::Normal);
        const QString a = QStringLiteral("makecomment"); // style A
        const QString b = QStringLiteral("fetch_media"); // style B, caller requires 200
        const QString b2xx = QStringLiteral("syncmedia"); // style B, any 2xx
        const QByteArray utf8E = "{\"t\":\"\xc3\xa9\"}";  // "é" in UTF-8
        const QByteArray latin1E = "{\"t\":\"\xe9\"}";    // "é" in ISO-8859-1
        const QString e = str("\xc3\xa9");

        QTest::newRow("A utf-8") << a << 200 << QByteArray("application/json; charset=utf-8") << utf8E << normal
                                 << "ok" << e;
        // The parameter name is matched without regard to case, and quotes around the value are
        // taken off.
        QTest::newRow("A UTF-8 quoted") << a << 200 << QByteArray("text/plain; Charset=\"UTF-8\"") << utf8E
                                        << normal << "ok" << e;
        QTest::newRow("A iso-8859-1") << a << 200 << QByteArray("text/plain; charset=iso-8859-1") << latin1E
                                      << normal << "ok" << e;
        QTest::newRow("A us-ascii") << a << 200 << QByteArray("text/plain; charset=us-ascii")
                                    << QByteArray("{\"t\":\"a\"}") << normal << "ok" << "a";
        // 0xE9 lies above 0x7F and so is not ASCII. The answer is refused; the byte is not
        // replaced or read as ISO-8859-1.
        QTest::newRow("A us-ascii high byte") << a << 200 << QByteArray("text/plain; charset=us-ascii") << latin1E
                                              << normal << "charset" << "";
        // No charset: ISO-8859-1, so UTF-8 letters arrive as two characters each.
        QTest::newRow("A text/html no charset") << a << 200 << QByteArray("text/html") << utf8E << normal << "ok"
                                                << str("\xc3\x83\xc2\xa9");
        QTest::newRow("A no content type") << a << 200 << QByteArray() << utf8E << normal << "ok"
                                           << str("\xc3\x83\xc2\xa9");
        // A charset the client does not know is treated like none at all. The bytes C3 A9 become
        // the two characters U+00C3 and U+00A9, which written in UTF-8 are C3 83 C2 A9.
        QTest::newRow("A unknown charset") << a << 200 << QByteArray("text/plain; charset=windows-1252") << utf8E
                                           << normal << "ok" << str("\xc3\x83\xc2\xa9");
        // C3 announces one continuation byte, but 28 is an opening parenthesis.
        QTest::newRow("A invalid utf-8") << a << 200 << QByteArray("application/json; charset=utf-8")
                                         << QByteArray("{\"t\":\"\xc3\x28\"}") << normal << "charset" << "";
        // ED A0 80 has the shape of a three-byte sequence but works out to U+D800, a surrogate,
        // which UTF-8 does not allow.
        QTest::newRow("A utf-8 surrogate") << a << 200 << QByteArray("application/json; charset=utf-8")
                                           << QByteArray("{\"t\":\"\xed\xa0\x80\"}") << normal << "charset" << "";
        // FF never occurs in UTF-8. Style B keeps the rest of the text and puts U+FFFD, bytes EF
        // BF BD, in its place.
        QTest::newRow("B invalid utf-8 replaced") << b << 200 << QByteArray("application/json")
                                                  << QByteArray("{\"t\":\"a\xff\"}") << normal << "ok"
                                                  << str("a\xef\xbf\xbd");
        QTest::newRow("B ignores charset") << b << 200 << QByteArray("application/json; charset=iso-8859-1")
                                           << utf8E << normal << "ok" << e;
        // Style A takes 200 only, so even another 2xx with a readable body is a status failure.
        QTest::newRow("A 201") << a << 201 << QByteArray("application/json") << QByteArray("{}") << normal
                               << "status" << "";
        QTest::newRow("B 201 catalogue") << b << 201 << QByteArray("application/json") << QByteArray("{}") << normal
                                         << "status" << "";
        // Same style and status as the row above, but syncmedia accepts the whole 2xx range: the
        // rule belongs to the call, not to the style.
        QTest::newRow("B 201 backup") << b2xx << 201 << QByteArray("application/json")
                                      << QByteArray("{\"t\":\"x\"}") << normal << "ok" << "x";
        QTest::newRow("A 404") << a << 404 << QByteArray("text/html") << QByteArray("nope") << normal << "status"
                               << "";
        QTest::newRow("B 500") << b << 500 << QByteArray("application/json") << QByteArray("{}") << normal
                               << "status" << "";
        // A redirect status is reported as a failure like any other status that is not accepted.
        QTest::newRow("B 302") << b << 302 << QByteArray("text/html") << QByteArray("") << normal << "status" << "";
        QTest::newRow("A malformed json") << a << 200 << QByteArray("application/json; charset=utf-8")
                                          << QByteArray("{\"t\":") << normal << "json" << "";
        // Valid JSON is not enough: the top level has to be an object, and an array counts as a
        // JSON failure.
        QTest::newRow("B not an object") << b << 200 << QByteArray("application/json") << QByteArray("[1]")
                                         << normal << "json" << "";
        // An empty body with status 200 is a failure and does not pass for an empty object.
        QTest::newRow("A empty body") << a << 200 << QByteArray("application/json") << QByteArray() << normal
                                      << "json" << "";
        // Losing part of the body is a connection failure although the status line already said
        // 200.
        QTest::newRow("truncated body") << a << 200 << QByteArray("application/json")
                                        << QByteArray("{\"t\":\"0123456789\"}") << int(M::Truncated) << "connection"
                                        << "";
        // A body that ends when the connection closes has no length to be checked against. The cut
        // text passes for complete, and only the JSON parser notices.
        QTest::newRow("cut at close") << b << 200 << QByteArray("application/json")
                                      << QByteArray("{\"t\":\"0123") << int(M::CloseDelimited) << "json" << "";
        QTest::newRow("dropped") << a << 200 << QByteArray() << QByteArray() << int(M::Drop) << "connection" << "";
        // A GET may be repeated without side effects, so HTTP clients tend to resend it when a
        // connection is lost. This row makes sure that does not happen here either.
        QTest::newRow("dropped GET") << QStringLiteral("fetch_categories") << 200 << QByteArray() << QByteArray()
                                     << int(M::Drop) << "connection" << "";
    }
    // A success must leave the log empty; a failure must leave exactly one line and exactly one
    // request.
    void answers()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, mode);
        QFETCH(QString, result);
        QFETCH(QString, text);

        LoopbackServer server;
        // A close-delimited answer is sent a moment later, as a real server would: one that
        // answers and closes within microseconds of the request's last byte races the
        // client's own bookkeeping, and the client then reports a lost connection rather
        // than sending the call again.
        const auto m = LoopbackServer::Answer::Mode(mode);
        server.answer = {status, contentType, body, m, m == LoopbackServer::Answer::Mode::CloseDelimited ? 20 : 0};
        HttpApiClient client(server.base());
        LogCapture log;
        // The untyped call() stops at the JSON object, so these bodies need none of the fields
        // that a typed result would demand.
        const auto r = wait(client.call(endpoint, QJsonObject{{QStringLiteral("email"), QStringLiteral("null")}}));
        if (result == u"ok") {
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.error().toString()));
            QCOMPARE(r->value(QStringLiteral("t")).toString(), text);
            QVERIFY(log.captured.isEmpty());
            return;
        }
        QVERIFY(!r.ok());
        QVERIFY2(r.error().kindName() == result, qPrintable(r.error().toString()));
        // A status failure keeps the server's own code, so a caller can tell 404 from 500.
        if (result == u"status")
            QCOMPARE(r.error().httpStatus, status);
        // These failures come after the status was accepted, so they still carry 200.
        if (result == u"charset" || result == u"json")
            QCOMPARE(r.error().httpStatus, 200);
        // One log line per failure: "<endpoint> = <kind>: <message>".
        QCOMPARE(log.captured.size(), 1);
        QVERIFY2(log.captured.first().startsWith(endpoint + QStringLiteral(" = ") + result + QLatin1Char(':')),
                 qPrintable(log.captured.first()));
        // A dropped connection is not tried again.
        QCOMPARE(server.requests.size(), 1);
    }

    void connectionRefused()
    {
        quint16 port = 0;
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // this block, which leaves a port number nobody listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        HttpApiClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        LogCapture log;
        const auto r = wait(client.discover(QString()));
        QVERIFY(!r.ok());
        QCOMPARE(r.error().kind, ApiError::Kind::Connection);
        // No HTTP answer ever arrived, so there is no status to report.
        QCOMPARE(r.error().httpStatus, 0);
        QCOMPARE(log.captured.size(), 1);
    }

    // The calls run one after another, when a client that kept connections alive could reuse the
    // first.
    void oneConnectionPerCall()
    {
        LoopbackServer server;
        server.answer.body = "{\"media\": []}";
        HttpApiClient client(server.base());
        for (int page = 0; page < 3; ++page)
            QVERIFY(wait(client.fetchMedia(QString(), page)).ok());
        QCOMPARE(server.requests.size(), 3);
        QCOMPARE(server.connections, 3);
        // Connections are numbered from 1, so the third request came in on the third connection;
        // with reuse this would be 1.
        QCOMPARE(server.requests.at(2).connection, 3);
    }

    void serverBaseWithPath()
    {
        LoopbackServer server;
        server.answer.body = "{\"categories\": []}";
        // The base has both a path and a trailing slash. The path has to survive, and joining it
        // with "tonvela/" must not leave a double slash.
        HttpApiClient client(QUrl(server.base().toString() + QStringLiteral("/api/")));
        QVERIFY(wait(client.fetchCategories()).ok());
        QCOMPARE(server.requests.first().path, QByteArray("/api/tonvela/fetch_categories"));
    }

    // Lists which answers are decoded on another thread and which stay on the caller's. Moving an
    // endpoint from one group to the other means changing its row here.
    void longAnswersDecodeOffTheCallersThread_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("offThread");
        QTest::newRow("fetch_categories_media") << "fetch_categories_media" << true;
        QTest::newRow("search") << "search" << true;
        QTest::newRow("loadcomments") << "loadcomments" << true;
        QTest::newRow("loadreplies") << "loadreplies" << true;
        QTest::newRow("discover") << "discover" << false;
        QTest::newRow("fetch_media") << "fetch_media" << false;
        QTest::newRow("getmediatotallikesandcomments") << "getmediatotallikesandcomments" << false;
    }
    void longAnswersDecodeOffTheCallersThread()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, offThread);
        LoopbackServer server;
        // One body serves all seven endpoints: each call reads the keys it knows and passes over
        // the rest. The total of comments is sent as the string "2" and must still arrive as the
        // number 2.
        server.answer.body = "{\"media\":" + mediaArray(3) + ",\"subcategories\":[{\"id\":1,\"name\":\"a\"}]," +
                             "\"has_more\":true,\"comments\":[{\"id\":1}],\"categories\":[],\"livestreams\":[]," +
                             "\"slider_media\":[],\"latest_videos\":[],\"latest_audios\":[],\"trending_videos\":[]," +
                             "\"trending_audios\":[],\"total_comments\":\"2\",\"total_likes\":3,\"isLiked\":false}";
        HttpApiClient client(server.base());
        QThread *decodedOn = nullptr;
        // The observer runs on whichever thread does the decoding and notes it. The note is read
        // only after wait() has returned.
        client.setDecodeObserver([&](const ApiEndpoint &) { decodedOn = QThread::currentThread(); });

        // The typed results differ, so each endpoint has its own branch. Checking the content as
        // well shows that the answer made it back whole from the other thread.
        bool ok = false;
        if (endpoint == u"fetch_categories_media") {
            const auto r = wait(client.fetchCategoriesMedia({QString(), 1, 0, 0, true}));
            ok = r.ok() && r->media.size() == 3 && r->subcategories && r->subcategories->size() == 1;
        } else if (endpoint == u"search") {
            const auto r = wait(client.search(str("ave")));
            ok = r.ok() && r->size() == 3;
        } else if (endpoint == u"loadcomments") {
            const auto r = wait(client.loadComments(7, 0));
            ok = r.ok() && r->hasMore && r->comments.size() == 1;
        } else if (endpoint == u"loadreplies") {
            const auto r = wait(client.loadReplies(7, 0));
            ok = r.ok() && r->comments.size() == 1;
        } else if (endpoint == u"discover") {
            ok = wait(client.discover(QString())).ok();
        } else if (endpoint == u"fetch_media") {
            ok = wait(client.fetchMedia(QString(), 0)).ok();
        } else {
            const auto r = wait(client.getMediaTotalLikesAndComments(7, QString()));
            ok = r.ok() && r->totalComments == 2 && r->totalLikes == 3 && !r->isLiked;
        }
        QVERIFY(ok);
        // Without this check an observer that never ran would leave a null pointer, which differs
        // from the current thread and would pass the off-thread rows.
        QVERIFY(decodedOn);
        QCOMPARE(decodedOn != QThread::currentThread(), offThread);
    }

    void discoverMapsEverySection()
    {
        LoopbackServer server;
        // The media count is sent as a string here and has to map to the number 2.
        const QByteArray cat = j("[{'id': 1, 'name': 'Rock', 'thumbnail': 't', 'media_count': '2'}]");
        const QByteArray live = j("[{'id': 1, 'title': 'L', 'cover_photo': 'c', 'type': 'rtmp', 'source': 's',"
                                  " 'is_free': 0}]");
        // The five media sections get one to five items each, so two sections swapped in the
        // mapping show up as wrong sizes.
        server.answer.body = "{\"categories\":" + cat + ",\"livestreams\":" + live +
                             ",\"slider_media\":" + mediaArray(1) + ",\"latest_videos\":" + mediaArray(2) +
                             ",\"latest_audios\":" + mediaArray(3) + ",\"trending_videos\":" + mediaArray(4) +
                             ",\"trending_audios\":" + mediaArray(5) + "}";
        HttpApiClient client(server.base());
        LogCapture log;
        const auto r = wait(client.discover(QString()));
        QVERIFY(r.ok());
        QCOMPARE(r->categories.size(), 1);
        QCOMPARE(r->categories.first().mediaCount, 2);
        QCOMPARE(r->livestreams.first().type, QStringLiteral("rtmp"));
        QCOMPARE(r->sliderMedia.size(), 1);
        QCOMPARE(r->latestVideos.size(), 2);
        QCOMPARE(r->latestAudios.size(), 3);
        QCOMPARE(r->trendingVideos.size(), 4);
        QCOMPARE(r->trendingAudios.size(), 5);
        QCOMPARE(r->trendingAudios.last().id, 5);

        // A section never shown still has to be there.
        server.answer.body.replace("\"latest_videos\"", "\"latest_videos_x\"");
        // The key was renamed, not cut out, so the body is still valid JSON and the call fails in
        // the mapping and not in the parser.
        const auto broken = wait(client.discover(QString()));
        QVERIFY(!broken.ok());
        QCOMPARE(broken.error().kind, ApiError::Kind::Mapping);
        // The answer did arrive, so a mapping failure keeps its status of 200.
        QCOMPARE(broken.error().httpStatus, 200);
        QVERIFY2(broken.error().message.startsWith(QStringLiteral("latest_videos")),
                 qPrintable(broken.error().message));
        // The whole list is compared: the first discover() succeeded and logged nothing, so this
        // one line is all there may be.
        QCOMPARE(log.captured, QStringList{QStringLiteral("discover = mapping: ") + broken.error().message});
    }

    void subcategoriesReadOnlyWhenAsked()
    {
        LoopbackServer server;
        server.answer.contentType = "text/plain; charset=utf-8";
        // The body has no "subcategories" key. Whether that matters depends on the last argument
        // of the two calls below.
        server.answer.body = "{\"media\":" + mediaArray(2) + "}";
        HttpApiClient client(server.base());
        LogCapture log;
        const auto without = wait(client.fetchCategoriesMedia({QString(), 1, 0, 1, false}));
        QVERIFY(without.ok());
        // Not asked for, the key is not looked at, and the result holds no list at all, which is
        // different from an empty one.
        QVERIFY(!without->subcategories);
        const auto asked = wait(client.fetchCategoriesMedia({QString(), 1, 0, 0, true}));
        // Asked for, the same body fails, because the missing key is then a mapping error and not
        // an empty list.
        QVERIFY(!asked.ok());
        QCOMPARE(asked.error().kind, ApiError::Kind::Mapping);
        QVERIFY(asked.error().message.contains(QStringLiteral("subcategories")));
    }

    void accountFailuresNeverLogSecrets()
    {
        LoopbackServer server;
        // The error body repeats the password and the address, so a log line that quoted the
        // answer would be caught along with one that quoted the request.
        server.answer = {500, "text/plain", "hunter2 ana@x.br", LoopbackServer::Answer::Mode::Normal};
        HttpApiClient client(server.base());
        LogCapture log;
        QVERIFY(!wait(client.loginUser(str("ana@x.br"), str("hunter2"))).ok());
        QVERIFY(!wait(client.loginUser(GoogleLogin{str("ana@x.br"), str("Ana"), str("eyJsecret")})).ok());
        server.answer.status = 200;
        // The second half takes the JSON path: the status is fine, and the parse failure has the
        // password in the text it failed on.
        server.answer.body = "{bad json hunter2";
        QVERIFY(!wait(client.registerUser(str("ana@x.br"), str("Ana"), str("hunter2"))).ok());
        // Three failed calls must give three lines. This also keeps the loop below from passing
        // over an empty list.
        QCOMPARE(log.captured.size(), 3);
        for (const QString &line : std::as_const(log.captured)) {
            QVERIFY2(!line.contains(QStringLiteral("hunter2")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("eyJsecret")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("ana@x.br")), qPrintable(line));
        }
    }

    // The rows sit on the borders of valid UTF-8, where a loose check would go wrong.
    void utf8Validation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("abc") << true;
        QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << true;
        // F4 8F BF BF is U+10FFFF, the last code point there is.
        QTest::newRow("max code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        // EF BF BE is U+FFFE. Noncharacters are still valid in UTF-8, so this must pass.
        QTest::newRow("noncharacter") << QByteArray("\xef\xbf\xbe") << true;
        // One step past the last code point: F4 90 80 80 would be U+110000.
        QTest::newRow("above max") << QByteArray("\xf4\x90\x80\x80") << false;
        // C0 AF spreads the seven bits of "/", 0x2F, over two bytes. Only the shortest form counts
        // as valid, and the next row does the same with three bytes.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong 3") << QByteArray("\xe0\x80\xaf") << false;
        // ED B0 80 would be U+DC00, from the low half of the surrogates; the high half is covered
        // in answers_data().
        QTest::newRow("surrogate") << QByteArray("\xed\xb0\x80") << false;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
        // E2 announces three bytes and the text ends after two, so the check must not read past
        // the end.
        QTest::newRow("cut short") << QByteArray("a\xe2\x82") << false;
        // F5 would begin code points from U+140000 up, beyond the limit whatever follows it.
        QTest::newRow("f5 lead") << QByteArray("\xf5\x80\x80\x80") << false;
    }
    void utf8Validation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(ApiWire::isValidUtf8(bytes), valid);
    }

    // Covers the ways to configure the fake: a ready object, a queued failure and raw bytes. The
    // answers go through the same mapping as real ones, so a media item with only an id fails here
    // too.
    void fakeClientMapsLikeTheRealOne()
    {
        FakeApiClient fake;
        LogCapture log;
        fake.setAnswer(QStringLiteral("fetch_media"), obj("{\"media\":" + mediaArray(2) + "}"));
        fake.queueFailure(QStringLiteral("discover"), ApiError::Kind::Status, 500);
        fake.setRawAnswer(QStringLiteral("getTrendingMedia"), "{\"media\": [{\"id\": 1}]}");

        const auto media = wait(fake.fetchMedia(QString(), 1));
        QVERIFY(media.ok());
        QCOMPARE(media->size(), 2);
        QCOMPARE(fake.lastParams(QStringLiteral("fetch_media")).value(QStringLiteral("page")).toString(),
                 QStringLiteral("1"));
        const auto failed = wait(fake.discover(QString()));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().httpStatus, 500);
        QCOMPARE(wait(fake.getTrendingMedia(QString(), 0)).error().kind, ApiError::Kind::Mapping);
        // Nothing configured: a connection failure, as with no server at all.
        QCOMPARE(wait(fake.fetchCategories()).error().kind, ApiError::Kind::Connection);
        // All four calls are recorded, the one without a configured answer included.
        QCOMPARE(fake.calls.size(), 4);
        // One line for each of the three failed calls and none for the success, as with the real
        // client.
        QCOMPARE(log.captured.size(), 3);
    }

    void fakeClientHoldsAnswers()
    {
        FakeApiClient fake;
        // The hold is set before the call, so that the answer cannot slip through first.
        fake.hold(QStringLiteral("search"));
        fake.setAnswer(QStringLiteral("search"), obj("{\"media\": []}"));
        std::optional<ApiResult<QList<Media>>> result;
        // The coroutine starts at once and goes on after its task object is dropped. It writes
        // through the pointer later, so result has to live until the answer is released.
        storeWhenDone(fake.search(str("x")), &result);
        QTRY_COMPARE(fake.count(QStringLiteral("search")), 1);
        // Gives an answer that was not really held time to arrive before its absence is checked.
        QTest::qWait(20);
        QVERIFY(!result);
        // Changed while the call is waiting. One item at the end, not zero, shows that the answer
        // is taken at release and not when the call is made.
        fake.setAnswer(QStringLiteral("search"), obj("{\"media\":" + mediaArray(1) + "}"));
        fake.release(QStringLiteral("search"));
        QTRY_VERIFY(result.has_value());
        QVERIFY(result->ok());
        QCOMPARE((*result)->size(), 1);
    }
};

// No window system is needed, but sockets, timers and the awaited tasks need an event loop, which
// the core application object provides.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
