// The service under hostile clients: slow senders and idle kept-alive
// connections beside a client that must keep being answered, request
// deadlines, an endless chunked body, the database's file modes, and the
// account rules an attacker probes (Google linking, ID token claims, rate
// limits, sign-in timing, session lifetime). Loopback only; every loop is
// bounded in count and time.
#include "ServerHarness.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The audience claim in each ID token forged below.
const QString kClient = QStringLiteral("tonvela-desktop");
// Compared word for word. A wrong password and a reached limit both come back with status "error",
// so this text is what tells the two apart.
const QString kTooMany = QStringLiteral("Muitas tentativas. Aguarde alguns minutos e tente de novo.");

// A raw loopback connection, closed with its owner.
class Socket
{
public:
    // A failed connection leaves m_fd at -1 and throws nothing, so callers check ok() before they
    // rely on the socket.
    explicit Socket(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bounds a blocking send: if the server stops reading and the buffers fill, send() gives
        // up after five seconds and returns false rather than hanging the test.
        timeval tv{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        // A failed socket() ends up here too, because connect() on -1 fails.
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two copies would close the same descriptor twice. There is no move either, so the tests that
    // keep many sockets hold them by unique_ptr.
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    bool ok() const { return m_fd >= 0; }
    // Shuts only the sending side. The server sees the end of input while its answer can still be
    // read here.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }
    // Loops because the kernel may take only part of the data. With `wait` false a full buffer
    // counts as a failure instead of blocking. MSG_NOSIGNAL turns a write to a closed connection
    // into an error return; otherwise SIGPIPE would end the test process.
    bool send(const std::string &s, bool wait = true)
    {
        size_t sent = 0;
        while (m_fd >= 0 && sent < s.size()) {
            const ssize_t n = ::send(m_fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        // An empty string gets here without any system call and succeeds on an open socket. The
        // deadline rows that send nothing depend on that.
        return m_fd >= 0;
    }
    // Appends what arrives within `timeoutMs`; false once the connection has ended.
    bool receive(std::string &in, int timeoutMs)
    {
        // A timeout returns true, since the connection is still open, so callers loop against a
        // deadline of their own. The floor of 1 ms matters because poll() takes a negative timeout
        // as "wait for ever".
        pollfd p{m_fd, POLLIN, 0};
        if (m_closed || ::poll(&p, 1, std::max(1, timeoutMs)) <= 0)
            return !m_closed;
        char buf[65536];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // Zero is an orderly end and a negative result an error such as a reset. Both are final:
        // m_closed stays set, and closedByPeer() reports it from then on.
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        in.append(buf, size_t(n));
        return true;
    }
    // What arrives until `until` appears (or, without it, the connection ends) or time runs out.
    std::string read(int timeoutMs, const char *until = nullptr)
    {
        std::string in;
        // One deadline covers the whole read, however many pieces arrive. `until` is searched for
        // in all the text so far, so a marker split over two pieces is found; bytes that came in
        // after it are returned as well.
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && (!until || in.find(until) == std::string::npos) &&
               receive(in, int(std::max<qint64>(1, deadline.remainingTime())))) {
        }
        return in;
    }
    // One whole answer (head and Content-Length body): its status, 0 for none.
    int answer(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        std::string in;
        // npos means the head is not complete yet, which keeps the size test in the loop true
        // until the length is known.
        size_t want = std::string::npos;
        while (in.size() < want && !deadline.hasExpired() && receive(in, int(std::max<qint64>(1, deadline.remainingTime())))) {
            const size_t headEnd = in.find("\r\n\r\n");
            if (want == std::string::npos && headEnd != std::string::npos) {
                // Each header line is preceded by the CRLF of the line before it, so the pattern
                // matches only at a line start and not inside another header's name.
                const auto m = QRegularExpression(QStringLiteral("\r\ncontent-length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption)
                                   .match(QString::fromLatin1(in.substr(0, headEnd)));
                // With the blank line found at offset 100 and a Content-Length of 20, `want`
                // becomes 100 + 4 + 20 = 124. Without that header the answer is taken to end with
                // its head.
                want = headEnd + 4 + (m.hasMatch() ? m.captured(1).toULongLong() : 0);
            }
        }
        // If the head never came, `want` is still npos and the result is 0; a body cut short gives
        // 0 too. The status starts at offset 9, just after "HTTP/1.1 ", and atoi stops at the
        // space behind it.
        return in.size() >= want && in.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(in.c_str() + 9) : 0;
    }
    // Whether the server has ended the connection (nothing else waiting to be read).
    bool closedByPeer()
    {
        if (m_closed)
            return true;
        // A zero timeout makes this a snapshot: no event means the connection is still open at
        // this moment.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char c;
        // Peeking leaves the byte for a later receive(). If data is still unread, recv returns 1
        // and the connection counts as open even when the end is queued behind it, so callers
        // drain the answer first.
        const ssize_t n = ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN);
    }

private:
    int m_fd = -1;
    // Set by receive() at the first end or error and never cleared.
    bool m_closed = false;
};

// Reads the resident size from Linux's /proc; "VmRSS:   51200 kB" gives 51200. An unreadable file
// or a missing line gives 0, so a caller has to check its baseline before comparing with it.
qint64 residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Keeps only the JSON of the answer. The account tests judge a call by its "status" and "message"
// fields, not by the HTTP code.
QJsonObject call(const ServerHarness &s, const char *endpoint, const QJsonObject &data)
{
    return s.post(QLatin1String(endpoint), data).json;
}

// A missing field gives an empty string, which equals neither "success" nor "error", so a
// malformed answer fails either comparison.
QString statusOf(const QJsonObject &o)
{
    return o.value(QStringLiteral("status")).toString();
}

QJsonObject login(const ServerHarness &s, const QString &email, const QString &password)
{
    return call(s, "loginUser", {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

bool registerUser(const ServerHarness &s, const QString &email, const QString &password)
{
    return statusOf(call(s, "registerUser", {{QStringLiteral("email"), email}, {QStringLiteral("name"), QStringLiteral("Teste")},
                                              {QStringLiteral("password"), password}})) == u"success";
}

// Runs SQL with one text argument on the server's database (WAL: safe while it runs).
QString dbQuery(const QString &db, const char *sql, const QString &arg = {})
{
    // Each call opens and closes its own connection. The result is the first column of the first
    // row as text; no row, NULL and any failure all give an empty string.
    sqlite3 *h = nullptr;
    QString out;
    // Without SQLITE_OPEN_CREATE a wrong path is an error rather than a new empty database.
    if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The running server may hold the write lock, so an UPDATE waits up to five seconds for
        // it.
        sqlite3_busy_timeout(h, 5000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray a = arg.toUtf8();
            // Lets statements without a placeholder use the same function.
            if (sqlite3_bind_parameter_count(st) > 0)
                sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
            // This step also carries out an UPDATE, which yields no row and so leaves `out` empty.
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        // The statement has to go before the connection: sqlite3_close refuses to close while one
        // is still open. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// The encoding that JWTs use: the URL alphabet, without padding.
QByteArray b64url(const QByteArray &b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An ID token signed with the server's own secret, as its Google stand-in would.
QString forge(const ServerHarness &s, const QJsonObject &claims)
{
    // The key is stored as hex text in the database of the server under test, so it is read from
    // there for each token.
    const QByteArray secret = QByteArray::fromHex(dbQuery(s.dbPath(), "SELECT value FROM meta WHERE key = ?", QStringLiteral("id_token_secret")).toLatin1());
    const QByteArray head = b64url(QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}}).toJson(QJsonDocument::Compact));
    const QByteArray body = b64url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    // The signature covers the encoded head and body exactly as sent, so the same two strings are
    // signed and joined. Serializing the claims again could change the bytes and invalidate it.
    return QString::fromLatin1(head + '.' + body + '.' + b64url(QMessageAuthenticationCode::hash(head + '.' + body, secret, QCryptographicHash::Sha256)));
}

// The address travels twice, as the request's e-mail and as a claim inside the token. The tests
// below put the same one in both.
QJsonObject googleLogin(const ServerHarness &s, const QString &email, const QString &idToken)
{
    return call(s, "loginUser", {{QStringLiteral("email"), email}, {QStringLiteral("password"), QString()},
                                 {QStringLiteral("type"), QStringLiteral("google")}, {QStringLiteral("id_token"), idToken}});
}

// The mail folder lies beside the database file, so a server started on a folder of its own has
// its own outbox.
QString outbox(const ServerHarness &s)
{
    return QFileInfo(s.dbPath()).absolutePath() + QStringLiteral("/outbox");
}

// Names come back sorted by name, not by age, and a missing folder gives an empty list. New mail
// is therefore found by comparing two listings, not by position.
QStringList outboxFiles(const ServerHarness &s)
{
    return QDir(outbox(s)).entryList(QDir::Files);
}

// Asks for a reset link and follows the newest mail for `email` to set `password`.
bool resetThroughOutbox(const ServerHarness &s, const QString &email, const QString &password)
{
    // Has to be taken before the request, or the new mail could not be told from older ones. The
    // listing after the call does not wait, so the mail must be on disk by the time the answer
    // arrives.
    const QStringList before = outboxFiles(s);
    call(s, "resetPassword", {{QStringLiteral("email"), email}});
    for (const QString &name : outboxFiles(s)) {
        if (before.contains(name))
            continue;
        QFile mail(outbox(s) + u'/' + name);
        if (!mail.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(mail.readAll());
        const auto m = QRegularExpression(QStringLiteral("/account/reset\\?token=([A-Za-z0-9_-]+)")).match(text);
        // A new file counts only if it names this address and carries a link, so mail for another
        // account is passed over.
        if (!text.contains(email) || !m.hasMatch())
            continue;
        // Posts the token to the form the link points to; only a 200 counts as a changed password.
        // If no new mail matched, for example because the limit was reached, the function returns
        // false below.
        return s.postForm(QStringLiteral("/account/reset"), {{"token", m.captured(1).toStdString()}, {"password", password.toStdString()}}).status == 200;
    }
    return false;
}

// Takes a copy, so the caller's order survives the sort. For an even count it gives the upper of
// the two middle values: 10, 20, 30, 40 gives 30.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// Tests that need special flags, unused rate limits or a database of their own start their own
// ServerHarness. requestFraming, oddRangeHeaders and googleSignIn share m_accounts, which the
// first row to need it starts, so any of them can also be run alone. What one row does to that
// server stays for the rows after it.
class TestServerHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First 200 connections are answered once and left open, then 40 more send requests that never
    // finish, and then two ordinary clients are timed for three seconds. The expectations are
    // checked only after the sending thread has ended.
    void slowAndIdleClientsDoNotHoldUpOthers()
    {
        ServerHarness server;
        // Idle connections may stay a long time here: they must cost no request thread.
        QVERIFY2(server.start({QStringLiteral("--idle-timeout"), QStringLiteral("60")}), qPrintable(server.error()));
        const int port = server.port();

        // Each of these gets a full answer before it goes idle, so the server holds it as a
        // kept-alive connection and not as one that never spoke.
        constexpr int kIdle = 200;
        std::vector<std::unique_ptr<Socket>> idle;
        for (int i = 0; i < kIdle; ++i) {
            idle.push_back(std::make_unique<Socket>(port));
            QVERIFY(idle.back()->ok());
            QVERIFY(idle.back()->send("GET /tonvela/fetch_categories HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        }
        // One budget of 15 seconds for all the answers together. The requests are all out before
        // the first answer is read.
        QDeadlineTimer answered(15000);
        int idleAnswered = 0;
        for (auto &s : idle)
            idleAnswered += s->answer(int(std::max<qint64>(1, answered.remainingTime()))) == 200;
        QCOMPARE(idleAnswered, kIdle);

        // Half trickle their head, half a complete head and then the body, a byte at a time.
        constexpr int kSlow = 40;
        // Forty bytes long. At one byte every 250 ms about twelve go out during the three seconds
        // of probing, so no slow request comes near its end.
        const std::string body = "{\"data\":{\"email\":\"null\",\"version\":\"v2\"}}";
        const std::string head = "POST /tonvela/discover HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n";
        std::vector<std::unique_ptr<Socket>> slow;
        std::vector<std::string> pending;
        for (int i = 0; i < kSlow; ++i) {
            slow.push_back(std::make_unique<Socket>(port));
            QVERIFY(slow.back()->ok());
            if (i % 2 == 0) {
                // These send even their head byte by byte; the odd ones below have a complete head
                // accepted and leave only the body outstanding.
                pending.push_back(head + body);
            } else {
                QVERIFY(slow.back()->send(head));
                pending.push_back(body);
            }
        }
        // Both are atomic because the sending thread and the test thread use them at the same
        // time. `slow` and `pending` no longer change size once that thread runs.
        std::atomic<bool> stop{false};
        std::atomic<int> sendFailures{0};
        std::thread trickle([&] {
            QDeadlineTimer bound(20000);
            // Ends on `stop`, after 20 seconds or after 200 bytes per connection, whichever comes
            // first.
            for (size_t at = 0; !stop && !bound.hasExpired() && at < 200; ++at) {
                // The last byte of each request is held back by `at + 1 < size`, so none can
                // complete. The sends do not wait, so a single stuck connection cannot delay the
                // other 39; a closed or full one is counted as a failure.
                for (int i = 0; i < kSlow; ++i)
                    if (at + 1 < pending[size_t(i)].size() && !slow[size_t(i)]->send(pending[size_t(i)].substr(at, 1), false))
                        ++sendFailures;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });

        // A client on new connections and one on a kept-alive connection keep being answered.
        httplib::Client fresh("127.0.0.1", port), kept("127.0.0.1", port);
        // The timeouts turn a stalled server into a failed probe instead of a hung test.
        for (httplib::Client *c : {&fresh, &kept}) {
            c->set_connection_timeout(3, 0);
            c->set_read_timeout(3, 0);
        }
        kept.set_keep_alive(true);
        qint64 slowest = 0;
        int probes = 0, good = 0;
        QElapsedTimer phase;
        phase.start();
        while (phase.elapsed() < 3000 && probes < 400) {
            // Probes 0 to 3 are a search on `fresh`, a search on `kept`, then the categories on
            // `fresh` and on `kept`; then the pattern repeats. Both kinds of connection therefore
            // meet both kinds of request.
            httplib::Client &c = probes % 2 ? kept : fresh;
            QElapsedTimer t;
            t.start();
            const auto r = probes % 4 < 2 ? c.Post("/tonvela/search", "{\"data\":{\"query\":\"luar\",\"offset\":0}}", "text/plain")
                                          : c.Get("/tonvela/fetch_categories");
            slowest = std::max(slowest, t.elapsed());
            ++probes;
            good += r && r->status == 200;
        }
        // The hostile clients were all still there while the probe ran.
        int slowOpen = 0, idleOpen = 0;
        // Counted before `stop` is set, while the slow clients are still sending. No request
        // deadline is passed at the start, so they have to outlive the probing under the server's
        // default.
        for (auto &s : slow)
            slowOpen += !s->closedByPeer();
        for (auto &s : idle)
            idleOpen += !s->closedByPeer();
        stop = true;
        trickle.join();

        // Without a minimum, a run with hardly any probes could pass the next comparison while
        // showing nothing. A failing check returns from the function, which would end the process
        // if the thread were still joinable; hence the join above comes first.
        QVERIFY2(probes >= 10, qPrintable(QString::number(probes)));
        QCOMPARE(good, probes);
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("slowest answer %1 ms").arg(slowest)));
        QCOMPARE(sendFailures.load(), 0);
        QCOMPARE(slowOpen, kSlow);
        QCOMPARE(idleOpen, kIdle);
    }

    // Each row has one way of not finishing a request. The trickled bytes last well beyond the one
    // second deadline and never complete the request, so only the deadline can end it.
    void deadlinesEndSlowAndIdleConnections_data()
    {
        QTest::addColumn<QByteArray>("quickly");   // sent at once
        QTest::addColumn<QByteArray>("trickled");  // then a byte every 100 ms
        QTest::addColumn<bool>("answerFirst");     // a whole request is answered first
        QTest::addColumn<int>("status");           // what the server says before closing (0: nothing)
        QTest::newRow("slow head") << QByteArray("POST /tonvela/discover HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                                   << QByteArray("X-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n") << false << 408;
        // Sixty bytes of a promised hundred: six seconds at this pace, and still incomplete at the
        // end.
        QTest::newRow("slow body") << QByteArray("POST /tonvela/discover HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n")
                                   << QByteArray(60, ' ') << false << 408;
        // Each one-byte chunk takes six bytes on the wire, so eight of them last about 4.8
        // seconds. The closing zero chunk never comes.
        QTest::newRow("slow chunks") << QByteArray("POST /tonvela/discover HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                     << QByteArray("1\r\n \r\n1\r\n \r\n1\r\n \r\n1\r\n \r\n1\r\n \r\n1\r\n \r\n1\r\n \r\n1\r\n \r\n") << false << 408;
        // With no request begun there is nothing to answer, so these two rows expect the
        // connection to close without a word.
        QTest::newRow("silent") << QByteArray() << QByteArray() << false << 0;
        QTest::newRow("idle after an answer") << QByteArray() << QByteArray() << true << 0;
    }
    void deadlinesEndSlowAndIdleConnections()
    {
        QFETCH(QByteArray, quickly);
        QFETCH(QByteArray, trickled);
        QFETCH(bool, answerFirst);
        QFETCH(int, status);
        ServerHarness server;
        QVERIFY2(server.start({QStringLiteral("--request-deadline"), QStringLiteral("1"), QStringLiteral("--idle-timeout"), QStringLiteral("1")}),
                 qPrintable(server.error()));
        Socket s(server.port());
        QVERIFY(s.ok());
        // Leaves the connection kept alive with nothing pending, so that what follows measures the
        // idle timeout.
        if (answerFirst) {
            QVERIFY(s.send("GET /tonvela/fetch_categories HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            QCOMPARE(s.answer(5000), 200);
        }
        // Started after the first answer, so that the time spent on that request does not count.
        QElapsedTimer t;
        t.start();
        QVERIFY(s.send(quickly.toStdString()));
        std::string got;
        // read(100) both sets the pace and collects an early answer. It also notes the end of the
        // connection, which stops the loop.
        for (int i = 0; i < trickled.size() && !s.closedByPeer() && t.elapsed() < 5000; ++i) {
            // The result is ignored because the server may close between the check and this send,
            // which is the outcome being waited for.
            s.send(std::string(1, trickled[i]), false);
            got += s.read(100);
        }
        // Waits for the close within what is left of five seconds. It also takes in the rest of
        // the answer, without which closedByPeer() would still see unread data.
        got += s.read(int(std::max<qint64>(1, 5000 - t.elapsed())));
        const qint64 took = t.elapsed();
        QVERIFY2(s.closedByPeer(), "the connection is still open");
        // The limits are one second, with some slack below because the connection is a little
        // older than the timer. The upper bound shows that arriving bytes do not renew the
        // deadline: if each one did, "slow body" would stay open for more than six seconds.
        QVERIFY2(took >= 800 && took < 2500, qPrintable(QStringLiteral("closed after %1 ms").arg(took)));
        if (status)
            QVERIFY2(got.rfind("HTTP/1.1 " + std::to_string(status), 0) == 0, got.c_str());
        else
            QVERIFY2(got.empty(), got.c_str());
        // Ending one connection must leave the service answering others.
        QCOMPARE(server.get(QStringLiteral("/tonvela/fetch_categories")).status, 200);
    }

    void endlessChunkedBodyIsRefusedInLittleMemory()
    {
        ServerHarness server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // One ordinary request first, so that memory taken for the first answer is part of the
        // baseline.
        QCOMPARE(server.get(QStringLiteral("/tonvela/fetch_categories")).status, 200);
        const qint64 before = residentKb(server.pid());
        QVERIFY(before > 0);
        // Starts at the baseline, so the growth worked out later cannot be negative.
        std::atomic<qint64> peak{before};
        std::atomic<bool> done{false};
        std::thread sampler([&] {
            for (int i = 0; i < 2000 && !done; ++i) { // at most 40 s
                // Only this thread writes `peak`, so reading it and storing the larger value
                // cannot lose an update.
                peak = std::max(peak.load(), residentKb(server.pid()));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });

        // Must agree with the size line of `chunk`: 65536 is 10000 in hexadecimal.
        constexpr size_t kChunk = 64 * 1024;
        // 3200 chunks of 64 KB.
        constexpr size_t kChunks = 200 * 1024 * 1024 / kChunk; // 200 MB
        Socket s(server.port());
        QVERIFY(s.ok());
        bool sentAll = s.send("POST /tonvela/discover HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n");
        const std::string chunk = "10000\r\n" + std::string(kChunk, 'a') + "\r\n";
        QElapsedTimer t;
        t.start();
        // A server that cuts the connection makes send() fail, which ends the loop early. Thirty
        // seconds of sending count as not sent, too.
        for (size_t i = 0; sentAll && i < kChunks; ++i) {
            sentAll = s.send(chunk);
            if (t.elapsed() > 30000)
                sentAll = false;
        }
        sentAll = sentAll && s.send("0\r\n\r\n");
        // The head is enough, since only the status line is looked at.
        const std::string answer = s.read(5000, "\r\n\r\n");
        done = true;
        sampler.join();

        // Refused: a 413 once the client is done sending, or the connection cut while it still was.
        QVERIFY2(answer.rfind("HTTP/1.1 413", 0) == 0 || (!sentAll && answer.empty()), answer.substr(0, 100).c_str());
        // The allowance is 40 MB against 200 MB offered, so a server that kept the body in memory
        // would exceed it.
        const qint64 growthKb = peak - before;
        QVERIFY2(growthKb < 40 * 1024, qPrintable(QStringLiteral("resident memory grew by %1 MB").arg(growthKb / 1024)));
        // When the connection was cut the client may never see the status, so the server's own log
        // has to show that 413 was the reason.
        QVERIFY(server.log().contains(u"POST /tonvela/discover 413"));
        QCOMPARE(server.get(QStringLiteral("/tonvela/fetch_categories")).status, 200);
    }

    // Rows that succeed have to give the right search result. In the rows that are refused no
    // Connection: close is sent, so there the server has to end the connection by itself.
    void requestFraming_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("statuses"); // the status lines' codes, in order
        QTest::addColumn<bool>("halfClose");      // the client closes its side after sending
        // Ends without the blank line, so that each row can add its own framing headers.
        const QByteArray post = "POST /tonvela/search HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n";
        const QByteArray body = "{\"data\":{\"query\":\"luar\",\"offset\":0}}";
        const QByteArray close = "Connection: close\r\n";
        // The body is 36 bytes, split into 5 and 31, and the second size is written as 1f. The
        // search works only if the pieces are joined and the extension and trailer are left out.
        QTest::newRow("chunked, extension and trailer")
            << post + close + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\n" + body.left(5) + "\r\n" +
                   QByteArray::number(body.size() - 5, 16) + "\r\n" + body.mid(5) + "\r\n0\r\nX-Trailer: 1\r\n\r\n"
            << QByteArray("200") << false;
        // Only the second request asks for the close, so the first answer must leave the
        // connection, and the bytes already read from it, usable.
        QTest::newRow("two requests in one send")
            << post + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body + post + close +
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body
            << QByteArray("200 200") << false;
        // The body is sent without waiting, and the interim 100 is still expected ahead of the
        // 200.
        QTest::newRow("expects 100-continue")
            << post + close + "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body
            << QByteArray("100 200") << false;
        // No Connection: close here: the answer must still arrive after the client's side has
        // ended, and that end is what lets the server close.
        QTest::newRow("sent, then its side closed")
            << post + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body << QByteArray("200") << true;
        // The five bytes "0 CRLF CRLF" make a complete body under either header, so nothing is
        // missing and the refusal can only come from the two being sent together.
        QTest::newRow("both framings") << post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" << QByteArray("400") << false;
        // Six bytes follow, enough for either length, so it is the disagreement that is refused
        // and not a short body.
        QTest::newRow("two lengths") << post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef" << QByteArray("400") << false;
        QTest::newRow("other transfer coding") << post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" << QByteArray("501") << false;
        QTest::newRow("bad chunk size") << post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << QByteArray("400") << false;
        // No body byte is sent, so the refusal has to come from the declared length alone.
        QTest::newRow("length over the limit") << post + "Content-Length: 5000000\r\n\r\n" << QByteArray("413") << false;
        QTest::newRow("head too large") << post + "X-Big: " + QByteArray(40000, 'a') + "\r\n\r\n" << QByteArray("431") << false;
    }
    void requestFraming()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, statuses);
        QFETCH(bool, halfClose);
        if (!m_accounts.port())
            QVERIFY2(m_accounts.start(), qPrintable(m_accounts.error()));
        Socket s(m_accounts.port());
        QVERIFY(s.ok());
        QVERIFY(s.send(sent.toStdString()));
        if (halfClose)
            s.finishSending();
        // Every case ends with the server closing: a refusal, or Connection: close.
        const QString got = QString::fromLatin1(s.read(5000));
        // read() returns either at the end of the connection or after five seconds; this tells the
        // two apart.
        QVERIFY2(s.closedByPeer(), qPrintable(got.left(300)));
        QStringList codes;
        // Collects the status lines in the order they arrived, so "200 200" means that both
        // requests were answered.
        for (const auto &m : QRegularExpression(QStringLiteral("HTTP/1\\.1 (\\d{3}) ")).globalMatch(got))
            codes << m.captured(1);
        QCOMPARE(codes.join(u' '), QString::fromLatin1(statuses));
        // Also covers "100 200". The title must be in the result, which shows that the search text
        // came through the framing intact.
        if (statuses.endsWith("200"))
            QVERIFY(got.contains(u"Xote do Luar"));
    }

    // On a media file, a header that cannot be read as one single range is ignored and the whole
    // file is sent, while a readable range that selects nothing gets 416. API calls pay no
    // attention to Range.
    void oddRangeHeaders_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("onMedia");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentRange"); // LENGTH stands for the file's size
        QTest::newRow("unknown unit") << QStringLiteral("items=0-5") << true << 200 << QString();
        QTest::newRow("unit only") << QStringLiteral("bytes=") << true << 200 << QString();
        QTest::newRow("not numbers") << QStringLiteral("bytes=a-b") << true << 200 << QString();
        QTest::newRow("several ranges") << QStringLiteral("bytes=0-1,5-9") << true << 200 << QString();
        QTest::newRow("inverted") << QStringLiteral("bytes=500-100") << true << 416 << QStringLiteral("bytes */LENGTH");
        QTest::newRow("empty suffix") << QStringLiteral("bytes=-0") << true << 416 << QStringLiteral("bytes */LENGTH");
        // The unit is matched without regard to case, so this is an ordinary request for the first
        // ten bytes.
        QTest::newRow("upper-case unit") << QStringLiteral("BYTES=0-9") << true << 206 << QStringLiteral("bytes 0-9/LENGTH");
        QTest::newRow("on a call, inverted") << QStringLiteral("bytes=5-1") << false << 200 << QString();
        QTest::newRow("on a call, unknown unit") << QStringLiteral("items=0-5") << false << 200 << QString();
    }
    void oddRangeHeaders()
    {
        QFETCH(QString, range);
        QFETCH(bool, onMedia);
        QFETCH(int, status);
        QFETCH(QString, contentRange);
        if (!m_accounts.port())
            QVERIFY2(m_accounts.start(), qPrintable(m_accounts.error()));
        const QDir tracks(ServerHarness::dataDir() + QStringLiteral("/media/audio/1"));
        const QStringList files = tracks.entryList({QStringLiteral("*.mp3")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        // The size comes from the file on disk, so the table does not depend on which track is
        // first.
        const qint64 size = QFileInfo(tracks.filePath(files.first())).size();
        const auto r = m_accounts.get(onMedia ? QStringLiteral("/media/audio/1/") + files.first() : QStringLiteral("/tonvela/fetch_categories"),
                                      {{"Range", range.toStdString()}});
        QCOMPARE(r.status, status);
        // Rows answered with 200 expect this header to be empty. The copy is there because
        // replace() edits in place.
        QCOMPARE(r.header("Content-Range"), QString(contentRange).replace(QStringLiteral("LENGTH"), QString::number(size)));
        // A 200 must carry the whole file, not the part that was asked for.
        if (onMedia && status == 200)
            QCOMPARE(qint64(r.body.size()), size);
        if (!onMedia)
            QVERIFY(r.json.value(QStringLiteral("categories")).isArray());
    }

    void databaseFilesAreTheOwnersFromTheFirstStart()
    {
        QTemporaryDir folder;
        // Shared with the watching thread; counts each sighting of a file that others could open,
        // however brief.
        std::atomic<int> exposed{0};
        std::atomic<bool> watching{true};
        std::thread watcher([&] {
            // Every moment of the start counts, not only how it ends.
            for (int i = 0; i < 40000 && watching; ++i) {
                // The pattern takes in the database and the files SQLite puts beside it under the
                // same name, such as -wal and -shm.
                for (const QFileInfo &f : QDir(folder.path()).entryInfoList({QStringLiteral("fresh.db*")}, QDir::Files)) {
                    // A file may vanish between the listing and stat(), in which case it is
                    // skipped. The mask 077 picks out the group and other bits: 0644 gives 044 and
                    // counts, 0600 gives 0.
                    struct stat st{};
                    if (::stat(f.filePath().toLocal8Bit().constData(), &st) == 0 && (st.st_mode & 077))
                        ++exposed;
                }
                // With 40000 rounds of at least half a millisecond, the watch lasts 20 seconds or
                // more unless it is stopped.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        // A child process inherits the umask, so it is set before the server starts and put back
        // right after.
        const mode_t old = ::umask(022); // a usual umask: the server may not count on a stricter one
        ServerHarness server;
        const bool up = server.startFresh({}, folder.path());
        ::umask(old);
        // Writes to the database and sends one mail, so that the side files and the outbox exist
        // for the checks below. The results are kept and checked only once the watcher has been
        // joined.
        const bool used = up && registerUser(server, QStringLiteral("modo@example.com"), QStringLiteral("segredo123")) &&
                          resetThroughOutbox(server, QStringLiteral("modo@example.com"), QStringLiteral("segredo456"));
        watching = false;
        watcher.join();
        QVERIFY2(up, qPrintable(server.error()));
        QVERIFY(used);

        QCOMPARE(exposed.load(), 0);
        const QString db = server.dbPath();
        // The two side files exist while the database is in use, so these checks need the server
        // to be still running.
        for (const QString &path : QStringList{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")}) {
            struct stat st{};
            QVERIFY2(::stat(path.toLocal8Bit().constData(), &st) == 0, qPrintable(path));
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
        struct stat st{};
        QVERIFY(::stat((folder.path() + QStringLiteral("/outbox")).toLocal8Bit().constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        const QStringList mails = outboxFiles(server);
        // One reset was requested, so there is exactly one mail to check.
        QCOMPARE(mails.size(), 1);
        QVERIFY(::stat((folder.path() + QStringLiteral("/outbox/") + mails.first()).toLocal8Bit().constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // Each row changes an honest token in one respect, mostly, and names the account that exists
    // beforehand. A new account may come from a token that says nothing about verification; an
    // existing password account needs a reset link followed earlier and an explicit claim as well.
    void googleSignIn_data()
    {
        QTest::addColumn<QString>("account");   // "none", "password", "password, reset", "google"
        QTest::addColumn<QJsonObject>("claims"); // over an honest claim set; null removes a claim
        QTest::addColumn<QString>("status");
        // Taken once for the whole table, so the rows with times of their own are some moments
        // older than their token when they run.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject verified{{QStringLiteral("email_verified"), true}};
        QTest::newRow("new account") << QStringLiteral("none") << verified << QStringLiteral("success");
        QTest::newRow("new account, Google does not say") << QStringLiteral("none") << QJsonObject() << QStringLiteral("success");
        QTest::newRow("e-mail not verified by Google") << QStringLiteral("none") << QJsonObject{{QStringLiteral("email_verified"), false}} << QStringLiteral("error");
        QTest::newRow("verified as text") << QStringLiteral("none") << QJsonObject{{QStringLiteral("email_verified"), QStringLiteral("true")}} << QStringLiteral("success");
        QTest::newRow("existing Google account") << QStringLiteral("google") << verified << QStringLiteral("success");
        QTest::newRow("password account, never verified") << QStringLiteral("password") << verified << QStringLiteral("error");
        QTest::newRow("password account after a reset link") << QStringLiteral("password, reset") << verified << QStringLiteral("success");
        QTest::newRow("reset account, Google does not say") << QStringLiteral("password, reset") << QJsonObject() << QStringLiteral("error");
        // A null value tells the overlay loop to remove the claim.
        QTest::newRow("no issue time") << QStringLiteral("none") << QJsonObject{{QStringLiteral("iat"), QJsonValue()}} << QStringLiteral("error");
        // The expiry moves along, which keeps the lifetime at ten minutes, so the issue time is
        // the only thing wrong.
        QTest::newRow("issued in the future") << QStringLiteral("none") << QJsonObject{{QStringLiteral("iat"), now + 600}, {QStringLiteral("exp"), now + 1200}} << QStringLiteral("error");
        QTest::newRow("lives two hours") << QStringLiteral("none") << QJsonObject{{QStringLiteral("iat"), now}, {QStringLiteral("exp"), now + 7200}} << QStringLiteral("error");
        // Not expired yet, but the lifetime is 86400 + 600 = 87000 seconds.
        QTest::newRow("issued long ago, still valid") << QStringLiteral("none") << QJsonObject{{QStringLiteral("iat"), now - 86400}, {QStringLiteral("exp"), now + 600}} << QStringLiteral("error");
    }
    void googleSignIn()
    {
        QFETCH(QString, account);
        QFETCH(QJsonObject, claims);
        QFETCH(QString, status);
        if (!m_accounts.port())
            QVERIFY2(m_accounts.start(), qPrintable(m_accounts.error()));
        const ServerHarness &s = m_accounts;
        // Accounts stay on the shared server, so each row takes a fresh address: g1, g2 and so on.
        const QString email = QStringLiteral("g%1@example.com").arg(++m_row);
        const QString password = QStringLiteral("senha-do-dono");
        if (account.startsWith(u"password"))
            QVERIFY(registerUser(s, email, QStringLiteral("senha-inicial")));
        // The password that has to work at the end: the one set through the link if there was a
        // reset, otherwise the one from registration.
        const QString finalPassword = account == u"password, reset" ? password : QStringLiteral("senha-inicial");
        if (account == u"password, reset")
            QVERIFY(resetThroughOutbox(s, email, password));
        if (account == u"google")
            QCOMPARE(statusOf(googleLogin(s, email, forge(s, {{QStringLiteral("iss"), QStringLiteral("tonvela-server/google-stand-in")}, {QStringLiteral("aud"), kClient}, {QStringLiteral("sub"), QStringLiteral("77")}, {QStringLiteral("email"), email}, {QStringLiteral("email_verified"), true}, {QStringLiteral("iat"), QDateTime::currentSecsSinceEpoch()}, {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 600}}))), QStringLiteral("success"));

        // Taken again after the setup, which may have needed several calls, so the honest token is
        // fresh when it is used.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject token{{QStringLiteral("iss"), QStringLiteral("tonvela-server/google-stand-in")}, {QStringLiteral("aud"), kClient},
                          {QStringLiteral("sub"), QStringLiteral("77")}, {QStringLiteral("email"), email},
                          {QStringLiteral("iat"), now}, {QStringLiteral("exp"), now + 600}};
        // Lays the row's claims over the honest ones: null removes a claim, any other value
        // replaces or adds it.
        for (auto it = claims.begin(); it != claims.end(); ++it) {
            if (it.value().isNull())
                token.remove(it.key());
            else
                token.insert(it.key(), it.value());
        }
        const QJsonObject r = googleLogin(s, email, forge(s, token));
        QCOMPARE(statusOf(r), status);
        if (status == u"success") {
            QCOMPARE(r.value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString(), email);
        } else {
            // A refusal must give a reason and must not carry the account's data.
            QVERIFY(!r.value(QStringLiteral("message")).toString().isEmpty());
            QVERIFY(!r.contains(QStringLiteral("user")));
        }
        // A refused Google sign-in leaves a password account as it was.
        if (account.startsWith(u"password"))
            QCOMPARE(statusOf(login(s, email, finalPassword)), QStringLiteral("success"));
    }

    // `allowed` is the number of attempts that get an ordinary answer; the next one must be
    // refused.
    void signInAndResetLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("allowed");
        QTest::newRow("wrong passwords for one account") << QStringLiteral("wrong password") << 5;
        QTest::newRow("guesses at an unknown e-mail") << QStringLiteral("unknown e-mail") << 5;
        QTest::newRow("resets from one address") << QStringLiteral("resets") << 40;
    }
    void signInAndResetLimits()
    {
        QFETCH(QString, kind);
        QFETCH(int, allowed);
        // A server for each row, because the attempts counted in one would use up the allowance of
        // the next.
        ServerHarness s;
        QVERIFY2(s.start(), qPrintable(s.error()));
        const QString owner = QStringLiteral("alvo@example.com");
        QVERIFY(registerUser(s, owner, QStringLiteral("senha-certa")));
        // The first two kinds keep the e-mail fixed and vary the password. Resets use a new e-mail
        // each time, so no limit per e-mail can be reached and only the one for the sender's
        // address is left.
        auto attempt = [&](int i) {
            if (kind == u"wrong password")
                return login(s, owner, QStringLiteral("errada-%1").arg(i));
            if (kind == u"unknown e-mail")
                return login(s, QStringLiteral("ninguem@example.com"), QStringLiteral("errada-%1").arg(i));
            return call(s, "resetPassword", {{QStringLiteral("email"), QStringLiteral("quem%1@example.com").arg(i)}});
        };
        // Only the message is checked here, since a wrong password is an error as well. With
        // `allowed` at 5, attempts 0 to 4 pass through this loop and attempt 5, the sixth, is the
        // refused one.
        for (int i = 0; i < allowed; ++i) {
            const QJsonObject r = attempt(i);
            QVERIFY2(r.value(QStringLiteral("message")).toString() != kTooMany, qPrintable(QStringLiteral("attempt %1").arg(i + 1)));
        }
        const QJsonObject refused = attempt(allowed);
        QCOMPARE(statusOf(refused), QStringLiteral("error"));
        QCOMPARE(refused.value(QStringLiteral("message")).toString(), kTooMany);
        if (kind == u"wrong password") {
            // Even the right password waits now; another account does not.
            QCOMPARE(login(s, owner, QStringLiteral("senha-certa")).value(QStringLiteral("message")).toString(), kTooMany);
            QVERIFY(registerUser(s, QStringLiteral("outra@example.com"), QStringLiteral("senha-outra")));
            QCOMPARE(statusOf(login(s, QStringLiteral("outra@example.com"), QStringLiteral("senha-outra"))), QStringLiteral("success"));
        }
        if (kind == u"resets") // the address limit covers sign-in too
            QCOMPARE(login(s, owner, QStringLiteral("senha-certa")).value(QStringLiteral("message")).toString(), kTooMany);
    }

    void resetMailsAreLimitedAndNeverOverwritten()
    {
        ServerHarness s;
        QVERIFY2(s.start(), qPrintable(s.error()));
        const QString email = QStringLiteral("esquecido@example.com");
        QVERIFY(registerUser(s, email, QStringLiteral("senha-velha")));
        // At once, so that mails are written in the same millisecond: none may replace another.
        std::vector<std::thread> threads;
        // Sized before the threads start, so each writes to its own element and nothing is
        // reallocated under them.
        std::vector<QJsonObject> answers(5);
        for (size_t i = 0; i < 3; ++i)
            threads.emplace_back([&, i] { answers[i] = call(s, "resetPassword", {{QStringLiteral("email"), email}}); });
        for (auto &t : threads)
            t.join();
        // Three files show both that the first three requests were within the limit and that no
        // name was used twice.
        QCOMPARE(outboxFiles(s).size(), 3);
        // Past three for the address: the same answer as for an unknown one, and no mail.
        answers[3] = call(s, "resetPassword", {{QStringLiteral("email"), email}});
        answers[4] = call(s, "resetPassword", {{QStringLiteral("email"), QStringLiteral("ninguem@example.com")}});
        QCOMPARE(outboxFiles(s).size(), 3);
        // Whole objects are compared with the answer for the unknown address, so even an extra
        // field or a different wording would fail.
        for (const QJsonObject &a : answers) {
            QCOMPARE(statusOf(a), QStringLiteral("success"));
            QCOMPARE(a, answers[4]);
        }
    }

    void signInTakesAsLongForUnknownAddresses()
    {
        ServerHarness s;
        QVERIFY2(s.start(), qPrintable(s.error()));
        QVERIFY(registerUser(s, QStringLiteral("existe@example.com"), QStringLiteral("senha-certa")));
        std::vector<double> known, unknown;
        // The two kinds alternate, so that a change in machine load falls on both. The unknown
        // address is new each time, while the known one collects four failures, one below the
        // limit.
        for (int i = 0; i < 4; ++i) { // within the limit of wrong passwords per e-mail
            QElapsedTimer t;
            t.start();
            QCOMPARE(statusOf(login(s, QStringLiteral("existe@example.com"), QStringLiteral("errada"))), QStringLiteral("error"));
            known.push_back(double(t.nsecsElapsed()));
            t.restart();
            QCOMPARE(statusOf(login(s, QStringLiteral("nao-existe%1@example.com").arg(i), QStringLiteral("errada"))), QStringLiteral("error"));
            // With a known median of 40 ms, the unknown one has to exceed 20 ms. The comparison is
            // one-sided: a slower answer for unknown addresses passes.
            unknown.push_back(double(t.nsecsElapsed()));
        }
        // The password check dominates both (tens of milliseconds); without it an unknown address answers in well under one.
        QVERIFY2(median(unknown) > 0.5 * median(known),
                 qPrintable(QStringLiteral("known %1 ms, unknown %2 ms").arg(median(known) / 1e6).arg(median(unknown) / 1e6)));
    }

    void sessionsExpireUnlessUsed()
    {
        ServerHarness s;
        QVERIFY2(s.start({QStringLiteral("--require-token")}), qPrintable(s.error()));
        const QString email = QStringLiteral("sessao@example.com");
        QVERIFY(registerUser(s, email, QStringLiteral("senha-sessao")));
        const QString token = login(s, email, QStringLiteral("senha-sessao")).value(QStringLiteral("user")).toObject().value(QStringLiteral("token")).toString();
        QVERIFY(!token.isEmpty());
        // The sessions table is keyed by the SHA-256 of the token in hex, so the test needs the
        // hash to find its row.
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
        auto like = [&] {
            return call(s, "likeunlikemedia", {{QStringLiteral("media"), 1}, {QStringLiteral("action"), QStringLiteral("like")},
                                               {QStringLiteral("email"), email}, {QStringLiteral("token"), token}});
        };
        // Moves the session's last use back in the database instead of waiting. The time is put
        // into the SQL text and the hash is bound to the placeholder.
        auto setLastUse = [&](qint64 daysAgo) {
            dbQuery(s.dbPath(), qPrintable(QStringLiteral("UPDATE sessions SET last_used = %1 WHERE token_hash = ?")
                                               .arg(QDateTime::currentSecsSinceEpoch() - daysAgo * 86400)), hash);
        };
        auto lastUse = [&] { return dbQuery(s.dbPath(), "SELECT last_used FROM sessions WHERE token_hash = ?", hash).toLongLong(); };

        // Used 29 days ago: still good, and the use renews it.
        setLastUse(29);
        QCOMPARE(statusOf(like()), QStringLiteral("ok"));
        // Without the renewal the column would still hold the date 29 days ago; 60 seconds leave
        // room for a slow run.
        QVERIFY(lastUse() >= QDateTime::currentSecsSinceEpoch() - 60);
        // Unused for 31 days: expired, and gone at the next sign-in.
        setLastUse(31);
        const QJsonObject expired = like();
        QCOMPARE(statusOf(expired), QStringLiteral("error"));
        QCOMPARE(expired.value(QStringLiteral("message")).toString(), QStringLiteral("Sessão expirada. Faça login novamente"));
        // This sign-in is what clears the expired row, so it has to come before the count.
        QCOMPARE(statusOf(login(s, email, QStringLiteral("senha-sessao"))), QStringLiteral("success"));
        // count(*) always returns a row, so "0" means the session is gone, while a failed query
        // would give an empty string.
        QCOMPARE(dbQuery(s.dbPath(), "SELECT count(*) FROM sessions WHERE token_hash = ?", hash), QStringLiteral("0"));
    }

    // Qt Test runs this once, after the last test, so the shared server lasts through all the rows
    // that use it.
    void cleanupTestCase() { m_accounts.stop(); }

private:
    ServerHarness m_accounts;
    // Counts the googleSignIn rows to make their addresses distinct.
    int m_row = 0;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestServerHostile)
#include "tst_server_hostile.moc"
