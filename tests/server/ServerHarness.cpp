/*
 * Runs the server binary as a child process on a private database and talks to it over loopback
 * HTTP. start and startFresh pick a database path, startSibling borrows another instance's, and
 * all three end in launch, which spawns the process and polls its log file until the listening
 * port shows up. The request methods build on that port, so a start must have succeeded before
 * they are used. Each request opens its own client, and convert turns the outcome into a Reply.
 */
#include "ServerHarness.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

QString ServerHarness::Reply::header(const char *name) const
{
    // The map compares keys by case, so the name must be spelt as the server sent it. A missing
    // header gives a null string.
    auto it = headers.find(name);
    return it == headers.end() ? QString() : QString::fromStdString(it->second);
}

ServerHarness::~ServerHarness()
{
    stop();
}

QString ServerHarness::dataDir()
{
    return qEnvironmentVariable("TONVELA_SERVER_DATA");
}

QString ServerHarness::serverBinary()
{
    return qEnvironmentVariable("TONVELA_SERVER_BIN");
}

QString ServerHarness::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString ServerHarness::log() const
{
    QFile f(m_logPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool ServerHarness::start(const QStringList &extraArgs)
{
    if (dataDir().isEmpty() || serverBinary().isEmpty()) {
        m_error = QStringLiteral("TONVELA_SERVER_DATA and TONVELA_SERVER_BIN must be set");
        return false;
    }
    // Replacing the pointer drops only this instance's share; a sibling still holding the old
    // directory keeps it on disk.
    m_dir = std::make_shared<QTemporaryDir>();
    m_dbPath = m_dir->filePath(QStringLiteral("server.db"));
    const QString seeded = dataDir() + QStringLiteral("/tonvela-server.db");
    if (!QFile::copy(seeded, m_dbPath)) {
        m_error = QStringLiteral("cannot copy ") + seeded;
        return false;
    }
    // SQLite may hold committed rows only in the -wal file, so a copy without it could miss seeded
    // data. The copy must keep the database's name plus the suffix to be found.
    if (QFile::exists(seeded + QStringLiteral("-wal")))
        QFile::copy(seeded + QStringLiteral("-wal"), m_dbPath + QStringLiteral("-wal"));
    return launch(extraArgs);
}

bool ServerHarness::startFresh(const QStringList &extraArgs, const QString &folder)
{
    if (dataDir().isEmpty() || serverBinary().isEmpty()) {
        m_error = QStringLiteral("TONVELA_SERVER_DATA and TONVELA_SERVER_BIN must be set");
        return false;
    }
    m_dir = std::make_shared<QTemporaryDir>();
    // Only the database goes into the caller's folder; the log still lands in m_dir.
    m_dbPath = (folder.isEmpty() ? m_dir->path() : folder) + QStringLiteral("/fresh.db");
    return launch(extraArgs);
}

qint64 ServerHarness::pid() const
{
    return m_process ? m_process->processId() : 0;
}

bool ServerHarness::startSibling(ServerHarness &other, const QStringList &extraArgs) const
{
    // Sharing ownership keeps the directory alive until both harnesses are gone, whichever ends
    // first.
    other.m_dir = m_dir;
    other.m_dbPath = m_dbPath;
    return other.launch(extraArgs);
}

bool ServerHarness::launch(const QStringList &extra)
{
    // The object's address keeps siblings in one directory from writing to the same log.
    m_logPath = m_dir->filePath(QStringLiteral("server-%1.log").arg(quintptr(this)));
    m_process = std::make_unique<QProcess>();
    // Output goes to a file: a pipe nobody drains would block the server's log.
    m_process->setStandardOutputFile(m_logPath);
    // Append, so that opening the file a second time does not truncate it.
    m_process->setStandardErrorFile(m_logPath, QIODevice::Append);
    // A test that crashes must not leave its server running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 lets the system pick a free port, which is why the real one has to be read from the
    // log.
    m_process->start(serverBinary(), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                                 dataDir(), QStringLiteral("--db"), m_dbPath} +
                                         extra);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot run ") + serverBinary();
        return false;
    }
    static const QRegularExpression re(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const auto m = re.match(log());
        if (m.hasMatch()) {
            m_port = m.captured(1).toInt();
            return true;
        }
        // A server that dies early ends the wait at once, with its log as the reason, instead of
        // after 30 seconds.
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("server exited: ") + log();
            return false;
        }
        QThread::msleep(20);
    }
    m_error = QStringLiteral("server did not report its port: ") + log();
    return false;
}

void ServerHarness::stop()
{
    if (!m_process)
        return;
    // SIGTERM gives the server 10 seconds to shut down in order before it is killed. The reset
    // afterwards makes a second stop, such as the destructor's, do nothing.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

namespace {

ServerHarness::Reply convert(const httplib::Result &r)
{
    ServerHarness::Reply out;
    if (!r)
        return out;
    out.status = r->status;
    out.body = QByteArray::fromStdString(r->body);
    for (const auto &[k, v] : r->headers)
        out.headers.emplace(k, v);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(out.body, &err);
    // Valid JSON that is not an object, such as an array, counts as not JSON here and leaves json
    // empty.
    out.isJson = err.error == QJsonParseError::NoError && doc.isObject();
    out.json = doc.object();
    return out;
}

} // namespace

ServerHarness::Reply ServerHarness::post(const QString &endpoint, const QJsonObject &data, bool styleA) const
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
    return postRaw(QStringLiteral("/tonvela/") + endpoint, body,
                   styleA ? "text/plain; charset=utf-8" : "application/json");
}

ServerHarness::Reply ServerHarness::postRaw(const QString &path, const QByteArray &body, const char *contentType) const
{
    httplib::Client c("127.0.0.1", m_port);
    c.set_read_timeout(30, 0);
    return convert(c.Post(path.toStdString(), body.constData(), size_t(body.size()), contentType));
}

ServerHarness::Reply ServerHarness::get(const QString &path, const std::multimap<std::string, std::string> &headers) const
{
    httplib::Client c("127.0.0.1", m_port);
    c.set_read_timeout(30, 0);
    httplib::Headers h;
    for (const auto &[k, v] : headers)
        h.emplace(k, v);
    return convert(c.Get(path.toStdString(), h));
}

ServerHarness::Reply ServerHarness::postForm(const QString &path, const std::multimap<std::string, std::string> &fields) const
{
    httplib::Client c("127.0.0.1", m_port);
    // httplib URL-encodes the fields, so callers pass them raw.
    httplib::Params params;
    for (const auto &[k, v] : fields)
        params.emplace(k, v);
    return convert(c.Post(path.toStdString(), params));
}
