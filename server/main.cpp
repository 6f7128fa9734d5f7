// tonvela-server: the reference service the Tonvela program runs and is tested against.
#include "Accounts.h"
#include "Api.h"
#include "Config.h"
#include "Db.h"
#include "Endpoints.h"
#include "Google.h"
#include "HttpFront.h"
#include "Schema.h"
#include "seed/Seeder.h"

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

using namespace tvs;

namespace {

const QString kDemoEmail = QStringLiteral("demo@example.com");

// The format must be a literal with at most three %s; arguments it does not use are ignored. The
// flush makes a line appear at once even when stdout is a pipe or a file, which are buffered in
// blocks.
void logLine(const char *fmt, const std::string &a, const std::string &b = {}, const std::string &c = {})
{
    std::printf(fmt, a.c_str(), b.c_str(), c.c_str());
    std::fflush(stdout);
}

void logRequest(const httplib::Request &req, const httplib::Response &res)
{
    // The text is kept in a local because printf gets a pointer into it. UTC keeps log times in
    // order across clock changes for summer time.
    const QByteArray when = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    // The path only: query strings may carry codes and tokens.
    std::printf("%s %s %s %s %d %zu\n", when.constData(), req.remote_addr.c_str(), req.method.c_str(),
                req.path.c_str(), res.status, res.body.empty() ? res.content_length_ : res.body.size());
    std::fflush(stdout);
}

// Picks one of three outcomes. A given password is set, replacing any earlier one; with none given
// and none stored, a random one is made; with none given and one stored, the account stays as it
// is.
void setUpDemoAccount(const QString &password)
{
    Stmt q("SELECT password_hash IS NOT NULL FROM users WHERE email = ?");
    q.args(ss(kDemoEmail));
    // False both when the user has no row and when the row has a NULL hash, so either case gets a
    // password.
    const bool hasPassword = q.step() && q.i64(0) != 0;
    QString chosen = password;
    if (chosen.isEmpty() && !hasPassword)
        chosen = randomDemoPassword();
    // The printed line is the place to learn a random password: at the next start a stored one is
    // found and only the note below is printed.
    if (!chosen.isEmpty()) {
        ensureAccount(kDemoEmail, QStringLiteral("Conta Demo"), chosen);
        logLine("demo account: %s  password: %s\n", ss(kDemoEmail), ss(chosen));
    } else {
        logLine("demo account: %s (password set earlier; --demo-password changes it)\n", ss(kDemoEmail));
    }
}

// Every open connection is a descriptor; the usual soft limit of 1024 is low for that.
size_t raiseDescriptorLimit()
{
    // Returns the limit in force, which the connection limit in main is worked out from.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return 1024;
    // A process may raise its soft limit up to the hard one without privileges. With 1024 soft and
    // 524288 hard, the request is for 65536. Reading the limit again gives the real figure even if
    // the change was refused.
    if (lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 65536);
        ::setrlimit(RLIMIT_NOFILE, &lim);
        ::getrlimit(RLIMIT_NOFILE, &lim);
    }
    return size_t(lim.rlim_cur);
}

// The database holds password hashes and the token signing secret: it and its
// -wal and -shm files are the owner's only, from the moment they exist (SQLite
// gives the companions the main file's mode).
bool restrictDatabaseFiles(const std::string &path)
{
    // The umask belongs to the whole process, so it is put back straight after the open, and this
    // has to run before other threads create files.
    const mode_t old = ::umask(077);
    // Without O_TRUNC an existing database keeps its contents. Call this before SQLite opens the
    // file: closing any descriptor of a file drops the POSIX locks the process holds on it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ::umask(old);
    if (fd < 0)
        return false;
    // The mode given to open applies to new files only; this corrects one that already existed.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    // Companions left by an earlier run may have a wider mode. Usually they do not exist, so
    // failures here are ignored.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        ::chmod((path + suffix).c_str(), 0600);
    return ok;
}

// Returns the exit code for start-up errors, so main can write return fail(...). Code 1 is left
// for a failed --seed run or a listener that ended badly.
int fail(const QString &message)
{
    std::fprintf(stderr, "tonvela-server: %s\n", qPrintable(message));
    return 2;
}

} // namespace

// Runs the start in an order the steps depend on: options are checked before anything is created,
// signals are blocked before threads start, the database file gets its mode before it is opened,
// tables exist before seeding, and routes are registered before the port is bound. It then blocks
// in the listener until a stop signal.
int main(int argc, char **argv)
{
    // No application object exists yet, so the arguments are converted by hand and given to
    // parse(), which reports errors and leaves printing and exiting to the code below.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tonvela reference service"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Address to bind (127.0.0.1)."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (8470; 0 picks a free one)."),
                                  QStringLiteral("n"), QStringLiteral("8470"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data folder (catalogue, media, database)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Database file (<data>/tonvela-server.db)."),
                                QStringLiteral("file"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Generate the demo catalogue (what is missing of it) and exit."));
    const QCommandLineOption demoPassword(QStringLiteral("demo-password"),
                                          QStringLiteral("Password of the demo account demo@example.com."),
                                          QStringLiteral("text"));
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Address media links start with (http://address:port)."),
                                       QStringLiteral("url"));
    const QCommandLineOption clientId(QStringLiteral("google-client-id"),
                                      QStringLiteral("Client id the Google sign-in stand-in accepts."),
                                      QStringLiteral("id"), QStringLiteral("tonvela-desktop"));
    const QCommandLineOption requireToken(QStringLiteral("require-token"),
                                          QStringLiteral("Account calls must carry the session token of loginUser "
                                                         "(the default)."));
    const QCommandLineOption allowEmailOnly(
        QStringLiteral("allow-email-only"),
        QStringLiteral("Let account calls without a session token act for the e-mail they name (older clients)."));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Request threads (16)."),
                                     QStringLiteral("n"), QStringLiteral("16"));
    const QCommandLineOption requestDeadline(
        QStringLiteral("request-deadline"),
        QStringLiteral("Seconds a client has to send a whole request, from its first byte (15)."),
        QStringLiteral("s"), QStringLiteral("15"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
                                         QStringLiteral("Seconds an idle kept-alive connection stays open (5)."),
                                         QStringLiteral("s"), QStringLiteral("5"));
    parser.addOptions({help, address, port, data, db, seed, demoPassword, publicUrl, clientId, requireToken,
                       allowEmailOnly, threads, requestDeadline, idleTimeout});
    if (!parser.parse(args))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    Config &c = config();
    bool ok = false;
    c.address = ss(parser.value(address));
    // An ok of false means the text is not a whole number. Zero passes the check and later lets
    // the system pick a port.
    c.port = parser.value(port).toInt(&ok);
    if (!ok || c.port < 0 || c.port > 65535)
        return fail(QStringLiteral("--port must be 0 to 65535"));
    const int threadCount = parser.value(threads).toInt(&ok);
    if (!ok || threadCount < 1 || threadCount > 256)
        return fail(QStringLiteral("--threads must be 1 to 256"));
    const double deadlineSeconds = parser.value(requestDeadline).toDouble(&ok);
    if (!ok || deadlineSeconds < 0.1 || deadlineSeconds > 3600)
        return fail(QStringLiteral("--request-deadline must be 0.1 to 3600 seconds"));
    const double idleSeconds = parser.value(idleTimeout).toDouble(&ok);
    if (!ok || idleSeconds < 0.1 || idleSeconds > 3600)
        return fail(QStringLiteral("--idle-timeout must be 0.1 to 3600 seconds"));
    QString dataDir = parser.value(data);
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/tonvela-server");
    if (!QDir().mkpath(dataDir))
        return fail(QStringLiteral("cannot create the data folder ") + dataDir);
    // Made absolute so the paths built from it do not depend on the working directory. A --db path
    // is used as given.
    dataDir = QDir(dataDir).absolutePath();
    c.dataDir = ss(dataDir);
    c.mediaDir = c.dataDir + "/media";
    c.dbPath = parser.isSet(db) ? ss(parser.value(db)) : c.dataDir + "/tonvela-server.db";
    c.publicUrl = ss(parser.value(publicUrl));
    // Drops every trailing slash, so 'base//' becomes 'base'; an empty value stays empty.
    while (!c.publicUrl.empty() && c.publicUrl.back() == '/')
        c.publicUrl.pop_back();
    c.googleClientId = parser.value(clientId);
    // Tokens are required by default, so --require-token changes nothing by itself; it is looked
    // at only to refuse the contradictory pair.
    if (parser.isSet(requireToken) && parser.isSet(allowEmailOnly))
        return fail(QStringLiteral("--require-token and --allow-email-only exclude each other"));
    c.requireToken = !parser.isSet(allowEmailOnly);

    // Block the stop signals in every thread; one thread waits for them below.
    sigset_t stopSignals;
    // New threads inherit the mask of the thread that starts them, so this must come before Qt,
    // the seeder or the server can start any. A thread without it could receive the signal and end
    // the process at once.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just returns an error.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        if (!restrictDatabaseFiles(c.dbPath))
            return fail(QStringLiteral("cannot create the database ") + qs(c.dbPath));
        // Has to come before createSchema, which runs the first statements.
        Db::setPath(c.dbPath);
        createSchema();
        loadSigningSecret();

        const bool seedOnly = parser.isSet(seed);
        if (seedOnly || !seed::isComplete()) {
            // Drawing covers needs fonts, so a GUI application without a screen.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Qt is told of the program name alone, so it does not try to read the service's
            // options. It keeps a reference to this count, which therefore must outlive app. Both
            // go at the end of the block, before the server starts.
            int appArgc = 1;
            QGuiApplication app(appArgc, argv);
            const seed::Report r = seed::run();
            logLine("%s\n", ss(r.summary()));
            if (seedOnly) {
                // A seed-only run touches the demo account only when a password was given; it does
                // not make up a random one.
                if (parser.isSet(demoPassword))
                    setUpDemoAccount(parser.value(demoPassword));
                return r.ok ? 0 : 1;
            }
            if (!r.ok)
                return fail(QStringLiteral("seeding failed"));
        }
        // Reached when the service goes on to serve. Without --demo-password the value is empty,
        // and the function decides by what is stored.
        setUpDemoAccount(parser.value(demoPassword));
    } catch (const DbError &e) {
        return fail(QStringLiteral("database: ") + QString::fromUtf8(e.what()));
    }

    FrontLimits limits;
    limits.maxBody = c.maxBody;
    limits.workers = threadCount;
    // Converted to whole milliseconds, with any fraction cut off: 0.25 seconds gives 250.
    limits.requestDeadline = std::chrono::milliseconds(qint64(deadlineSeconds * 1000));
    limits.idleTimeout = std::chrono::milliseconds(qint64(idleSeconds * 1000));
    // Descriptors are left over for the database, media files and the seeder's pipes.
    const size_t descriptors = raiseDescriptorLimit();
    // With 1024 descriptors this allows 960 connections, with 65536 the cap of 10000. At 128 or
    // fewer it is a flat 64, so the subtraction cannot wrap round.
    limits.maxConnections = descriptors > 128 ? std::min<size_t>(descriptors - 64, 10000) : 64;
    HttpServer server(limits);
    server.set_payload_max_length(c.maxBody);
    // Only what the Keep-Alive answer header announces; the front enforces them.
    server.set_keep_alive_max_count(limits.maxRequestsPerConnection);
    // The header works in whole seconds: 5.9 is announced as 5, and 0.5 would become 0, so it is
    // raised to 1.
    server.set_keep_alive_timeout(std::max<time_t>(1, time_t(idleSeconds)));
    server.set_logger(logRequest);
    // Answers with a general message; the exception's own text does not reach the client.
    server.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        setJson(res, 500, errorBody(QStringLiteral("Erro interno do servidor")));
    });
    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // A handler that wrote its own error, such as the embed page's 404, keeps it. Just the
        // bare statuses get a JSON body.
        if (!res.body.empty() || res.content_length_ > 0)
            return;
        const QString message = res.status == 404   ? QStringLiteral("Endereço não encontrado")
                                : res.status == 413 ? QStringLiteral("Corpo da requisição grande demais")
                                : res.status == 416 ? QStringLiteral("Intervalo pedido fora do arquivo")
                                                    : QStringLiteral("Requisição inválida");
        setJson(res, res.status, errorBody(message));
    });

    registerCatalogue(server);
    registerComments(server);
    registerAccounts(server);
    registerBackup(server);
    registerGoogle(server);
    registerMediaFiles(server);
    registerYoutubeStandIn(server);

    int bound = c.port;
    // This call returns the port it got or a negative number, the other one true or false; both
    // are brought down to one value, where zero or less means failure.
    if (c.port == 0)
        bound = server.bind_to_any_port(c.address);
    else if (!server.bind_to_port(c.address, c.port))
        bound = -1;
    if (bound <= 0)
        return fail(QStringLiteral("cannot listen on %1:%2").arg(qs(c.address)).arg(c.port));
    // From here the configuration holds the real port, also when 0 was asked for.
    c.port = bound;
    server.widenBacklog();

    // Takes the blocked signal in an ordinary thread, where stop() may be called; a signal handler
    // could not do so safely. stop() makes listen_after_bind below return.
    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    // Not joined: if the listener ends by itself, this thread is still waiting for a signal and a
    // join would hang.
    stopper.detach();

    // An IPv6 address needs brackets before the port, so ::1 is printed as [::1].
    const bool v6 = c.address.find(':') != std::string::npos;
    std::printf("listening on http://%s%s%s:%d\n", v6 ? "[" : "", c.address.c_str(), v6 ? "]" : "", bound);
    // With --port 0 this line tells which port was chosen, so a program reading it through a pipe
    // must get it now.
    std::fflush(stdout);
    const bool clean = server.listen_after_bind();
    std::printf("stopped\n");
    std::fflush(stdout);
    return clean ? 0 : 1;
}
