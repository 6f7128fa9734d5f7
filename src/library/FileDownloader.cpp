/*
 * Downloads files over HTTP on one worker thread while callers hold request objects on the
 * downloader's own thread. The two sides share no locks: commands travel to the worker as queued
 * calls carrying a request id, and results return the same way through the deliver functions,
 * which update the request and emit its signals. The worker queues transfers, runs a limited
 * number at once and writes each to a part file that takes the final name only when complete.
 * Paused and failed transfers stay known to the worker, so they can be resumed; finished and
 * cancelled ones are forgotten.
 */
#include "library/FileDownloader.h"

#include "library/Downloads.h"
#include "shell/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <deque>
#include <memory>
#include <unordered_map>

using Failure = DownloadRequest::Failure;

// --- DownloadRequest

DownloadRequest::DownloadRequest(FileDownloader *owner, int id, const QString &address, const QString &destination)
    : QObject(owner), m_owner(owner), m_id(id), m_address(address), m_destination(destination)
{
}

// Only posts the wish. The request changes when the worker's answer arrives as a status; a
// transfer that is neither queued nor running ignores the call and sends no answer.
void DownloadRequest::pause()
{
    if (m_owner)
        m_owner->post(m_id, FileDownloader::Op::Pause);
}

// Serves paused and failed transfers alike; in other states the worker ignores it.
void DownloadRequest::resume()
{
    if (m_owner)
        m_owner->post(m_id, FileDownloader::Op::Resume);
}

void DownloadRequest::cancel()
{
    if (m_owner)
        m_owner->post(m_id, FileDownloader::Op::Cancel);
}

// --- the worker: every member below runs on the downloader's thread

namespace {

// Only web addresses that name a file are fetched (never file: or other schemes).
QString addressProblem(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QStringLiteral("not a web address");
    if (Downloads::lastSegment(url.toString()).isEmpty())
        return QStringLiteral("the address names no file");
    return {};
}

} // namespace

// Keeps one Transfer per id, from add() until it finishes or is cancelled. Since everything here
// runs on one thread, steps of different transfers never overlap and need no lock.
class TransferWorker : public QObject
{
public:
    TransferWorker(FileDownloader *owner, int maxParallel) : m_owner(owner), m_maxParallel(maxParallel) {}

    void add(int id, const QString &address, const QString &destination);
    void pause(int id);
    void resume(int id);
    void cancel(int id);
    void shutDown();

private:
    struct Transfer
    {
        // Only Running transfers count in m_running. Paused and Failed go back to Queued through
        // resume(); Done and Cancelled are set just before the transfer is erased.
        enum State { Queued, Running, Paused, Failed, Done, Cancelled };
        int id = 0;
        QUrl url;
        QString destination;
        State state = Queued;
        bool everStarted = false;
        bool rangesOffered = false; // the server answered with Accept-Ranges or a 206
        bool headersSeen = false;
        // Set only while an attempt is under way; stop() clears it, which also makes late signals
        // of an old reply recognisable.
        QNetworkReply *reply = nullptr;
        QFile file;
        qint64 askedFrom = 0; // bytes already in the part file when this attempt began
        qint64 written = 0;   // bytes in the part file now
        qint64 total = -1;    // the whole file's size, when the server said it
        // Starts at -1 so that a first step of 0 percent still counts as a change.
        int percent = -1;     // the last progress step announced
    };

    Transfer *find(int id)
    {
        auto it = m_transfers.find(id);
        return it == m_transfers.end() ? nullptr : it->second.get();
    }
    QNetworkAccessManager &network();
    void schedule();
    void start(Transfer &t);
    void onHeaders(Transfer &t);
    void onData(Transfer &t);
    void onFinished(Transfer &t);
    // Stops the network side and closes the part file; the file stays.
    void stop(Transfer &t);
    void fail(Transfer &t, Failure failure, const QString &message);
    void setRunning(int delta);

    void status(const Transfer &t, DownloadStatus s)
    {
        QMetaObject::invokeMethod(m_owner, [o = m_owner, id = t.id, s] { o->deliverStatus(id, s); },
                                  Qt::QueuedConnection);
    }

    FileDownloader *m_owner; // lives on the UI thread: reached only through queued calls
    const int m_maxParallel;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unordered_map<int, std::unique_ptr<Transfer>> m_transfers;
    // Holds ids, not pointers, and is not tidied on pause or cancel: schedule() skips ids that are
    // gone or no longer Queued. With 1 and 2 waiting, pausing and resuming 1 gives 1, 2, 1; it
    // starts from its old place and the second 1 is skipped while it runs.
    std::deque<int> m_queue;
    int m_running = 0;
    QByteArray m_buffer;
};

QNetworkAccessManager &TransferWorker::network()
{
    // Made on first use and not in the constructor, which runs before the worker is moved to its
    // thread; the manager has to belong to the thread that uses it.
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        // Redirects are followed, except from https down to http.
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *m_network;
}

void TransferWorker::setRunning(int delta)
{
    m_running += delta;
    QMetaObject::invokeMethod(m_owner, [o = m_owner, n = m_running] { o->deliverRunning(n); },
                              Qt::QueuedConnection);
}

void TransferWorker::add(int id, const QString &address, const QString &destination)
{
    auto t = std::make_unique<Transfer>();
    t->id = id;
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it, so
    // addressProblem() can reject it.
    t->url = QUrl(address, QUrl::StrictMode);
    t->destination = destination;
    Transfer &ref = *t;
    // Stored before the address is checked, because a refused transfer stays in the map as Failed.
    m_transfers.emplace(id, std::move(t));

    if (const QString problem = addressProblem(ref.url); !problem.isEmpty()) {
        fail(ref, Failure::BadAddress, problem + QStringLiteral(": ") + address);
        return;
    }
    // Sent before schedule(), which may start the transfer at once; queued calls keep their order,
    // so `queued` arrives ahead of `started`.
    status(ref, DownloadStatus::queued);
    m_queue.push_back(id);
    schedule();
}

void TransferWorker::schedule()
{
    // start() may fail, and fail() calls schedule() again from inside this loop. That works
    // because the id is popped first and both conditions are read anew on each turn.
    while (m_running < m_maxParallel && !m_queue.empty()) {
        const int id = m_queue.front();
        m_queue.pop_front();
        if (Transfer *t = find(id); t && t->state == Transfer::Queued)
            start(*t);
    }
}

void TransferWorker::start(Transfer &t)
{
    const QString part = FileDownloader::partPath(t.destination);
    const QFileInfo folder(QFileInfo(t.destination).absolutePath());
    if (!folder.isDir()) {
        fail(t, Failure::Folder, QStringLiteral("the downloads folder does not exist: ") + folder.filePath());
        return;
    }
    // Continue the part file only where the server said it can send the rest.
    const qint64 have = QFileInfo(part).size();
    // A new transfer begins with rangesOffered false, so a part file left by an earlier run is
    // truncated; only a later attempt of the same transfer can append.
    const bool append = t.rangesOffered && have > 0 && QFileInfo::exists(part);
    t.file.setFileName(part);
    if (!t.file.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(t, Failure::Folder, part + QStringLiteral(": ") + t.file.errorString());
        return;
    }
    t.askedFrom = append ? have : 0;
    t.written = t.askedFrom;
    t.headersSeen = false;

    QNetworkRequest request(t.url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Bytes as stored: a compressed answer would make lengths and ranges meaningless.
    request.setRawHeader("Accept-Encoding", "identity");
    // With 3000 bytes on disk the header reads "bytes=3000-", everything from offset 3000 on,
    // since offsets count from 0.
    if (t.askedFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(t.askedFrom) + '-');

    QNetworkReply *reply = network().get(request);
    // Back-pressure: a slow disk slows the socket instead of filling memory.
    reply->setReadBufferSize(1 << 20);
    t.reply = reply;
    const int id = t.id;
    // Wraps a step so that it looks the transfer up again by id and runs only if this reply is
    // still the current one. A signal from an earlier attempt, or for an erased transfer, then
    // does nothing.
    auto with = [this, id, reply](void (TransferWorker::*step)(Transfer &)) {
        return [this, id, reply, step] {
            Transfer *t = find(id);
            if (t && t->reply == reply)
                (this->*step)(*t);
        };
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, with(&TransferWorker::onHeaders));
    connect(reply, &QNetworkReply::readyRead, this, with(&TransferWorker::onData));
    connect(reply, &QNetworkReply::finished, this, with(&TransferWorker::onFinished));

    // Set only now: the failures above leave the state Queued, so fail() does not give back a slot
    // that was never taken.
    t.state = Transfer::Running;
    setRunning(+1);
    // `started` is sent once per transfer; later attempts are announced by the `resumed` from
    // resume().
    if (!t.everStarted) {
        t.everStarted = true;
        status(t, DownloadStatus::started);
    }
}

void TransferWorker::onHeaders(Transfer &t)
{
    const int code = t.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code == 0 || (code >= 300 && code < 400))
        return; // not the final answer yet
    if (t.headersSeen)
        return;
    t.headersSeen = true;
    QMetaObject::invokeMethod(m_owner, [o = m_owner, id = t.id, code, from = t.askedFrom] {
        o->deliverAnswer(id, code, from);
    }, Qt::QueuedConnection);

    // Refused here, before onData() can write the body of an error page into the part file.
    if (code != 200 && code != 206) {
        fail(t, Failure::Status, QStringLiteral("HTTP %1 for ").arg(code) + t.url.toString());
        return;
    }
    const QByteArray acceptRanges = t.reply->rawHeader("Accept-Ranges").trimmed().toLower();
    t.rangesOffered = code == 206 || acceptRanges == "bytes";
    const qint64 length = t.reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                              ? t.reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                              : -1;
    if (code == 206) {
        // "bytes FROM-TO/TOTAL": the part must start where the file ends.
        static const QRegularExpression re(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)$"));
        const auto m = re.match(QString::fromLatin1(t.reply->rawHeader("Content-Range").trimmed()));
        // Clearing rangesOffered makes the next start() truncate the part file and ask without a
        // Range header.
        if (!m.hasMatch() || m.captured(1).toLongLong() != t.askedFrom) {
            // Not the part asked for: start over with the whole file next time.
            t.rangesOffered = false;
            fail(t, Failure::Incomplete, QStringLiteral("the server sent another part than asked for"));
            return;
        }
        // Asked from 3000, "bytes 3000-9999/10000" gives 10000. With "*" as the total and a
        // Content-Length of 7000, 3000 + 7000 gives the same; with neither, the size stays unknown
        // as -1.
        t.total = m.captured(3) == u"*" ? (length >= 0 ? t.askedFrom + length : -1) : m.captured(3).toLongLong();
        return;
    }
    // 200: the whole file, whatever was asked.
    if (t.askedFrom > 0) {
        t.file.resize(0);
        t.file.seek(0);
        t.askedFrom = 0;
        t.written = 0;
    }
    // When this is -1, no percentages are announced before the final 100, and onFinished() cannot
    // check the length.
    t.total = length;
}

void TransferWorker::onData(Transfer &t)
{
    // Data may be handled before the header signal, so the headers are judged here first; if that
    // fails the transfer, its reply is already gone and must not be read.
    if (!t.headersSeen) {
        onHeaders(t);
        if (t.state != Transfer::Running)
            return;
    }
    if (m_buffer.size() < (256 << 10))
        m_buffer.resize(256 << 10);
    for (;;) {
        const qint64 n = t.reply->read(m_buffer.data(), m_buffer.size());
        if (n <= 0)
            break;
        if (t.file.write(m_buffer.constData(), n) != n) {
            fail(t, Failure::Disk, t.file.fileName() + QStringLiteral(": ") + t.file.errorString());
            return;
        }
        t.written += n;
    }
    // Also keeps an empty file, total 0, out of the division. 4500 of 10000 bytes gives 45, and an
    // event is sent only when the whole number changes, not for each read.
    if (t.total > 0) {
        const int percent = int(qMin<qint64>(100, t.written * 100 / t.total));
        if (percent != t.percent) {
            t.percent = percent;
            QMetaObject::invokeMethod(m_owner, [o = m_owner, id = t.id, f = percent / 100.0] {
                o->deliverProgress(id, f);
            }, Qt::QueuedConnection);
        }
    }
}

// Ends an attempt whose reply has finished: drains it, checks for errors and length, then closes
// and renames the file. Each failure goes through fail(), which keeps the part file for a later
// resume().
void TransferWorker::onFinished(Transfer &t)
{
    if (t.reply->error() == QNetworkReply::NoError)
        onData(t); // whatever is still buffered
    // The last onData() may have failed on a write, and fail() has then already cleared t.reply.
    if (t.state != Transfer::Running)
        return;
    QNetworkReply *reply = t.reply;
    if (reply->error() != QNetworkReply::NoError) {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code >= 400)
            fail(t, Failure::Status, QStringLiteral("HTTP %1 for ").arg(code) + t.url.toString());
        else
            fail(t, Failure::Connection, reply->errorString());
        return;
    }
    // With 9000 of 10000 bytes written this fails, although the network reported no error.
    if (t.total >= 0 && t.written != t.total) {
        fail(t, Failure::Incomplete,
             QStringLiteral("the answer ended after %1 of %2 bytes").arg(t.written).arg(t.total));
        return;
    }
    // Closed before the check because buffered bytes may fail to reach the disk only at the flush.
    // The state is still Running, so a fail() from here on gives the slot back.
    stop(t);
    if (t.file.error() != QFileDevice::NoError) {
        fail(t, Failure::Disk, t.file.fileName() + QStringLiteral(": ") + t.file.errorString());
        return;
    }
    // Only a complete file takes the final name.
    QFile::remove(t.destination);
    if (!QFile::rename(t.file.fileName(), t.destination)) {
        fail(t, Failure::Disk, QStringLiteral("cannot rename ") + t.file.fileName() + QStringLiteral(" to ") +
                                   t.destination);
        return;
    }
    t.state = Transfer::Done;
    setRunning(-1);
    // Covers files of unknown or zero size, which never reached 100 in onData(). It must precede
    // `finished`, after which deliverStatus() no longer knows the id.
    if (t.percent != 100) {
        t.percent = 100;
        QMetaObject::invokeMethod(m_owner, [o = m_owner, id = t.id] { o->deliverProgress(id, 1.0); },
                                  Qt::QueuedConnection);
    }
    status(t, DownloadStatus::finished);
    // Destroys the transfer that `t` refers to, so nothing below may use `t`.
    m_transfers.erase(t.id);
    schedule();
}

void TransferWorker::stop(Transfer &t)
{
    if (QNetworkReply *reply = t.reply) {
        // Cleared and disconnected before abort(), which emits `finished` itself and would
        // otherwise lead back into onFinished().
        t.reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        // Deferred because stop() is often reached from one of this reply's own signals.
        reply->deleteLater();
    }
    if (t.file.isOpen()) {
        t.file.flush();
        t.file.close();
    }
}

// Ends the attempt, keeps the transfer for resume() and passes the freed slot on. Callers return
// right after it, since the reply is gone and schedule() may have started other transfers.
void TransferWorker::fail(Transfer &t, Failure failure, const QString &message)
{
    // Read before the state changes: a queued or paused transfer holds no slot.
    const bool wasRunning = t.state == Transfer::Running;
    stop(t);
    t.state = Transfer::Failed;
    if (wasRunning)
        setRunning(-1);
    qCWarning(lcLibrary).noquote() << "download failed =" << message;
    QMetaObject::invokeMethod(m_owner, [o = m_owner, id = t.id, f = int(failure), message] {
        o->deliverError(id, f, message);
    }, Qt::QueuedConnection);
    schedule();
}

// A running transfer loses its connection but keeps its part file. resume() continues from there
// if the server offered ranges, and otherwise starts from the first byte.
void TransferWorker::pause(int id)
{
    Transfer *t = find(id);
    if (!t || (t->state != Transfer::Queued && t->state != Transfer::Running))
        return;
    const bool wasRunning = t->state == Transfer::Running;
    stop(*t);
    t->state = Transfer::Paused;
    if (wasRunning)
        setRunning(-1);
    status(*t, DownloadStatus::paused);
    schedule();
}

void TransferWorker::resume(int id)
{
    Transfer *t = find(id);
    if (!t || (t->state != Transfer::Paused && t->state != Transfer::Failed))
        return;
    // An address that names no file will not start to name one.
    if (const QString problem = addressProblem(t->url); !problem.isEmpty())
        return fail(*t, Failure::BadAddress, problem + QStringLiteral(": ") + t->url.toString());
    t->state = Transfer::Queued;
    // Means back in the queue, not yet running. It goes out before schedule() so that an immediate
    // failure arrives after it; deliverStatus() clears the stored failure on `resumed`.
    status(*t, DownloadStatus::resumed);
    m_queue.push_back(id);
    schedule();
}

void TransferWorker::cancel(int id)
{
    Transfer *t = find(id);
    if (!t || t->state == Transfer::Done || t->state == Transfer::Cancelled)
        return;
    const bool wasRunning = t->state == Transfer::Running;
    stop(*t);
    // Comes after stop(), because some platforms refuse to delete a file that is still open.
    QFile::remove(FileDownloader::partPath(t->destination));
    t->state = Transfer::Cancelled;
    if (wasRunning)
        setRunning(-1);
    status(*t, DownloadStatus::cancelled);
    m_transfers.erase(id);
    schedule();
}

// Runs on the worker's thread, where the replies and the manager must be destroyed. Replies are
// stopped before their manager goes; part files stay and no status is sent.
void TransferWorker::shutDown()
{
    m_queue.clear();
    for (auto &[id, t] : m_transfers)
        stop(*t);
    m_transfers.clear();
    m_network.reset();
}

// --- FileDownloader

FileDownloader::FileDownloader(QObject *parent, int maxParallel)
    : QObject(parent), m_thread(new QThread), m_worker(new TransferWorker(this, qMax(1, maxParallel)))
{
    m_thread->setObjectName(QStringLiteral("tonvela-downloads"));
    // From here on, calls queued to the worker run on the new thread; it must not be called
    // directly from this side.
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

FileDownloader::~FileDownloader()
{
    // Queued behind commands already posted, so those run first. Calling quit() from inside the
    // thread's event loop means it cannot come before that loop has started.
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker] {
            w->shutDown();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks until the worker has shut down. It uses this object as its owner up to then, and only
    // afterwards may it be deleted from here.
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

// Returns at once. Results come back as queued calls, so a caller on this object's thread can
// connect to the request's signals before the first one is emitted.
DownloadRequest *FileDownloader::download(const QString &address, const QString &destinationPath)
{
    const int id = m_nextId++;
    auto *request = new DownloadRequest(this, id, address, destinationPath);
    m_requests.insert(id, request);
    QMetaObject::invokeMethod(m_worker, [w = m_worker, id, address, destinationPath] {
        w->add(id, address, destinationPath);
    }, Qt::QueuedConnection);
    return request;
}

// Calls posted from one thread keep their order, so a command always reaches the worker after the
// add() that created its id.
void FileDownloader::post(int id, Op op)
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker, id, op] {
        switch (op) {
        case Op::Pause:
            w->pause(id);
            break;
        case Op::Resume:
            w->resume(id);
            break;
        case Op::Cancel:
            w->cancel(id);
            break;
        }
    }, Qt::QueuedConnection);
}

void FileDownloader::deliverStatus(int id, DownloadStatus status)
{
    // Fetched before the id is removed, so the last status still reaches its request. The request
    // object is not deleted here.
    DownloadRequest *r = m_requests.value(id);
    if (status == DownloadStatus::cancelled || status == DownloadStatus::finished)
        m_requests.remove(id);
    if (!r)
        return;
    r->m_status = status;
    // A new attempt drops the old failure before statusChanged is emitted, so listeners do not
    // read a stale reason.
    if (status == DownloadStatus::resumed || status == DownloadStatus::started) {
        r->m_failure = DownloadRequest::Failure::None;
        r->m_errorString.clear();
    }
    Q_EMIT r->statusChanged(status);
}

void FileDownloader::deliverProgress(int id, double fraction)
{
    if (DownloadRequest *r = m_requests.value(id)) {
        r->m_progress = fraction;
        Q_EMIT r->progressChanged(fraction);
    }
}

void FileDownloader::deliverError(int id, int failure, const QString &message)
{
    if (DownloadRequest *r = m_requests.value(id)) {
        r->m_failure = DownloadRequest::Failure(failure);
        r->m_errorString = message;
        Q_EMIT r->errorOccurred(r->m_failure, message);
    }
}

// Emits no signal. The worker posts it before any error for the same answer, so a listener to
// errorOccurred already finds the HTTP status set.
void FileDownloader::deliverAnswer(int id, int httpStatus, qint64 requestedFrom)
{
    if (DownloadRequest *r = m_requests.value(id)) {
        r->m_httpStatus = httpStatus;
        r->m_requestedFrom = requestedFrom;
    }
}

void FileDownloader::deliverRunning(int count)
{
    if (count == m_running)
        return;
    m_running = count;
    Q_EMIT runningChanged(count);
}
