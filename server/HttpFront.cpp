/*
 * Puts an epoll thread and a worker pool between httplib's accept loop and its request handling,
 * so slow or idle clients do not each hold a thread. The polling thread gathers a request's head
 * and a first part of its body, then gives the connection to a worker, which reads the rest, runs
 * httplib on the bytes in memory and queues the connection back for its next request. A connection
 * belongs to one thread at a time, so its fields need no lock; the queues between the threads have
 * their own.
 */
#include "HttpFront.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tvs {

namespace {

using Clock = std::chrono::steady_clock;

// Bodies up to this size are gathered before a worker sees the request; larger
// ones are read by the worker, still under the request's deadline.
constexpr size_t kGatheredBody = 64 * 1024;

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has.
bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Returns a view into the same characters, so the result is good only as long as the caller's
// buffer.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Reads the request line and headers and builds a rewritten head for httplib, in which the framing
// headers are replaced by one Content-Length. The result ends without the blank line, which
// serve() adds. On a refusal it returns early with ok still unset and the status in refusal.
HeadInfo readHead(std::string_view head)
{
    HeadInfo info;
    bool haveLength = false;
    bool first = true;
    size_t pos = 0;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        if (first) {
            first = false;
            const size_t a = line.find(' ');
            // When there is no first space b becomes npos too, which avoids a search from npos +
            // 1, that is from 0. For "GET / HTTP/1.1" a is 3 and b is 5, giving GET and /.
            const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
            if (a == std::string_view::npos || b == std::string_view::npos) {
                info.refusal = 400;
                return info;
            }
            info.method = std::string(line.substr(0, a));
            info.target = std::string(line.substr(a + 1, b - a - 1));
            info.head.append(line).append("\r\n");
            continue;
        }
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            info.refusal = 400;
            return info;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (iequals(name, "Transfer-Encoding")) {
            // Only plain chunked framing: anything else could be read two ways.
            if (!iequals(value, "chunked") || info.chunked) {
                // A second "chunked" header gives 400; a different coding, such as "gzip,
                // chunked", gives 501.
                info.refusal = iequals(value, "chunked") ? 400 : 501;
                return info;
            }
            // The header is not passed on, because httplib gets the body already decoded.
            info.chunked = true;
            continue;
        }
        if (iequals(name, "Content-Length")) {
            // At most 18 digits always fit in 64 bits, so stoull cannot throw. The digit test also
            // refuses signs, as in +5 or -1.
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string_view::npos) {
                info.refusal = 400;
                return info;
            }
            const size_t n = std::stoull(std::string(value));
            // Equal repeated lengths are taken as one; two different ones leave the end of the
            // body unclear and are refused.
            if (haveLength && n != info.contentLength) {
                info.refusal = 400;
                return info;
            }
            haveLength = true;
            info.contentLength = n;
            continue;
        }
        if (iequals(name, "Expect")) {
            // progress() answers the expectation itself, so the header is not passed on.
            info.expectContinue = iequals(value, "100-continue");
            continue;
        }
        // Tonvela-Range is our own name for the client's Range header. One sent by the client is
        // dropped, so the value can come only from a real Range, and httplib sees no Range header
        // to act on.
        if (iequals(name, "Tonvela-Range"))
            continue;
        if (iequals(name, "Range")) {
            info.head.append("Tonvela-Range: ").append(value).append("\r\n");
            continue;
        }
        info.head.append(line).append("\r\n");
    }
    // Both framings at once is how requests are smuggled past proxies.
    if (info.chunked && haveLength) {
        info.refusal = 400;
        return info;
    }
    // A request without a length gets an explicit 0. For chunked ones the size is known only after
    // decoding, so serve() adds the line.
    if (!info.chunked)
        info.head.append("Content-Length: ").append(std::to_string(info.contentLength)).append("\r\n");
    info.ok = true;
    return info;
}

// Decodes as much as has arrived, appends it to out and removes it from in; call it again when
// more comes. "4\r\nabcd\r\n0\r\n\r\n" goes from Size to Data with 4 left, to DataEnd, back to
// Size, then Trailer on the 0, and Done on the blank line. Bytes after that stay in `in` for the
// next request.
void ChunkedBody::feed(std::string &in, std::string &out)
{
    size_t pos = 0;
    while (m_state != Done && m_state != Bad && m_state != TooBig) {
        if (m_state == Data) {
            const size_t n = std::min(m_left, in.size() - pos);
            // m_left is above 0 in this state, since a zero size goes to Trailer, so 0 here means
            // that the input has run out.
            if (n == 0)
                break;
            if (out.size() + n > m_limit) {
                m_state = TooBig;
                break;
            }
            out.append(in, pos, n);
            pos += n;
            m_left -= n;
            if (m_left == 0)
                m_state = DataEnd;
            continue;
        }
        const size_t eol = in.find("\r\n", pos);
        if (eol == std::string::npos) {
            // A size line or a trailer line has no reason to be long.
            if (in.size() - pos > 4096)
                m_state = Bad;
            break;
        }
        const std::string_view line(in.data() + pos, eol - pos);
        pos = eol + 2;
        if (m_state == DataEnd) {
            // The line break right after the data must stand alone; anything before it means the
            // size was wrong.
            m_state = line.empty() ? Size : Bad;
        } else if (m_state == Trailer) {
            // Trailer lines are read and thrown away up to the blank line.
            if (line.empty())
                m_state = Done;
        } else { // Size
            // Cuts off a chunk extension: "1a;x=y" is read as 1a, that is 26.
            const std::string_view hex = trim(line.substr(0, line.find(';')));
            // Fifteen hex digits stay below 2^60, so neither stoull nor the sum below can
            // overflow.
            if (hex.empty() || hex.size() > 15 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
                m_state = Bad;
                break;
            }
            m_left = std::stoull(std::string(hex), nullptr, 16);
            // A chunk that would pass the limit is refused on its announced size, before its data
            // arrives.
            if (out.size() + m_left > m_limit)
                m_state = TooBig;
            else
                m_state = m_left == 0 ? Trailer : Data;
        }
    }
    in.erase(0, pos);
}

namespace {

// One client connection with the request being gathered on it. It is shared by pointer between the
// map, the queues and the worker jobs; letting go of the last reference closes the socket, and the
// code below relies on that to end connections.
struct Conn
{
    int fd = -1;
    std::string ip, localIp;
    int port = 0, localPort = 0;
    std::string in;                 // received, not yet taken into a request
    Clock::time_point deadline;     // idle limit, or the request's deadline once it started
    bool started = false;           // a byte of the current request has arrived
    bool draining = false;          // refused: reading what the client still sends, then closing
    bool peerDone = false;          // the client has stopped sending (it may still read)
    size_t served = 0;
    // The current request once its head is in.
    bool haveHead = false;
    HeadInfo info;
    std::string body;
    // Set only for chunked requests; the tests for a complete body choose the framing by whether
    // it is null.
    std::unique_ptr<ChunkedBody> chunks;

    ~Conn()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Leaves `in` alone, because a client may send its next request before the answer to this one.
    // Such bytes mark the new request as started.
    void nextRequest(Clock::time_point idleUntil)
    {
        haveHead = false;
        info = HeadInfo();
        body.clear();
        chunks.reset();
        started = !in.empty();
        deadline = idleUntil;
    }
};

using ConnPtr = std::shared_ptr<Conn>;

const char *reason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

const char *message(int status)
{
    switch (status) {
    case 408: return "Requisição lenta demais";
    case 413: return "Corpo da requisição grande demais";
    case 431: return "Cabeçalhos da requisição grandes demais";
    case 501: return "Codificação da requisição não suportada";
    default: return "Requisição inválida";
    }
}

// Refused requests do not reach httplib, so they are logged here. The query is cut from the path,
// and "-" stands in when the head was not read yet.
void logRefusal(const Conn &c, int status)
{
    const QByteArray when = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    const std::string path = c.info.target.substr(0, c.info.target.find('?')).substr(0, 200);
    std::printf("%s %s %s %s %d 0\n", when.constData(), c.ip.c_str(), c.info.method.empty() ? "-" : c.info.method.c_str(),
                path.empty() ? "-" : path.c_str(), status);
    std::fflush(stdout);
}

// Best effort: the answer is small and the socket's buffer empty at this point.
void sendRefusal(Conn &c, int status)
{
    // The messages are fixed text without quotes or backslashes, so they need no JSON escaping.
    const std::string body = std::string("{\"status\":\"error\",\"message\":\"") + message(status) + "\"}";
    const std::string msg = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                            "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    [[maybe_unused]] const ssize_t n = ::send(c.fd, msg.data(), msg.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    logRefusal(c, status);
}

// A fixed set of threads taking jobs in the order they were posted.
class WorkerPool
{
public:
    void start(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_cv.notify_one();
    }
    // Jobs not started yet are dropped (their connections close with them).
    void stop()
    {
        // Declared outside the lock's scope, so the dropped jobs and the connections they hold are
        // destroyed after the threads have ended and without the mutex held.
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            dropped.swap(m_jobs);
        }
        m_cv.notify_all();
        for (auto &t : m_threads)
            t.join();
        m_threads.clear();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                // Tested before the queue, so a stop wins over waiting jobs; a job already running
                // is finished, and stop() waits for it.
                if (m_stopping)
                    return;
                // Moved out so that it runs without the lock. It is destroyed at the end of each
                // round, which lets go of its connection before the thread waits again.
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

} // namespace

// The request as httplib reads it (from memory) and the socket it answers on.
class RequestStream : public httplib::Stream
{
public:
    RequestStream(Conn &c, std::string bytes, const FrontLimits &limits, const std::atomic<bool> &stopping)
        : m_conn(c), m_bytes(std::move(bytes)), m_limits(limits), m_stopping(stopping)
    {
    }

    bool is_readable() const override { return m_pos < m_bytes.size(); }
    bool is_writable() const override
    {
        if (m_stopping)
            return false;
        // Room for the next block, or the buffered part can go out first.
        if (m_out.size() < kFlushAt)
            return true;
        // httplib declares this method const, but making room means sending, which changes the
        // buffer.
        return const_cast<RequestStream *>(this)->flush();
    }
    ssize_t read(char *ptr, size_t size) override
    {
        const size_t n = std::min(size, m_bytes.size() - m_pos);
        std::memcpy(ptr, m_bytes.data() + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }
    // Gathered and sent in large pieces: the head and a small body leave in one segment.
    ssize_t write(const char *ptr, size_t size) override
    {
        // A failure is final: after it, writes return -1 at once and flush() sends nothing more.
        if (m_failed)
            return -1;
        m_out.append(ptr, size);
        if (m_out.size() >= kFlushAt && !flush())
            return -1;
        // The bytes may still be in the buffer, so a send error can show up only at a later write
        // or at the last flush in serve().
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_conn.ip;
        port = m_conn.port;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_conn.localIp;
        port = m_conn.localPort;
    }
    socket_t socket() const override { return m_conn.fd; }

    // Sends the whole buffer or marks the stream as failed. The socket does not block, so a full
    // send buffer shows up as EAGAIN and is waited out with poll().
    bool flush()
    {
        size_t sent = 0;
        while (!m_failed && sent < m_out.size()) {
            const ssize_t n = ::send(m_conn.fd, m_out.data() + sent, m_out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                // In slices, so that a stop does not wait for a client that reads nothing.
                const auto until = Clock::now() + m_limits.writeTimeout;
                pollfd p{m_conn.fd, POLLOUT, 0};
                while (!m_stopping && Clock::now() < until && ::poll(&p, 1, 200) == 0) {
                }
                // An empty revents means that the time ran out. On POLLERR or POLLHUP the loop
                // goes back to send(), which reports the error.
                if (m_stopping || !(p.revents & (POLLOUT | POLLERR | POLLHUP)))
                    m_failed = true;
                continue;
            }
            m_failed = true;
        }
        // Emptied after a failure too, so a dead client's data does not pile up.
        m_out.clear();
        return !m_failed;
    }

private:
    static constexpr size_t kFlushAt = 64 * 1024;
    Conn &m_conn;
    std::string m_bytes;
    size_t m_pos = 0;
    std::string m_out;
    bool m_failed = false;
    const FrontLimits &m_limits;
    const std::atomic<bool> &m_stopping;
};

// Owns the polling thread, the workers and the connections. Waiting connections live in m_conns,
// touched only by the polling thread while it runs; a connection being served is held by its
// worker's job and comes back through m_incoming.
class Front
{
public:
    Front(HttpServer &server, const FrontLimits &limits) : m_server(server), m_limits(limits) {}
    ~Front() { stop(); }

    void start()
    {
        std::lock_guard lock(m_lifecycle);
        if (m_running)
            return;
        m_stopping = false;
        // Both descriptors must exist before the threads start, since pollLoop() waits on one and
        // hand() writes to the other.
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = m_wake;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
        m_workers.start(m_limits.workers);
        m_poller = std::thread([this] { pollLoop(); });
        m_running = true;
    }

    void stop()
    {
        std::lock_guard lock(m_lifecycle);
        if (!m_running)
            return;
        // The order matters. The flag and the wake-up end the polling thread, and only after the
        // join may m_conns be touched here. The workers are joined before m_wake is closed,
        // because hand() may still write to it.
        m_stopping = true;
        wake();
        m_poller.join();
        m_workers.stop();
        {
            std::lock_guard q(m_queueMutex);
            m_incoming.clear();
        }
        m_conns.clear();
        ::close(m_epoll);
        ::close(m_wake);
        m_running = false;
    }

    // A connection httplib accepted (on its listening thread).
    void adopt(int fd)
    {
        auto c = std::make_shared<Conn>();
        // From here the Conn owns the descriptor, so every way out closes it.
        c->fd = fd;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            describe(addr, c->ip, c->port);
        len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            describe(addr, c->localIp, c->localPort);
        // Until its first byte arrives a connection is only idle; onReadable() then replaces this
        // with the request's deadline.
        c->deadline = Clock::now() + m_limits.idleTimeout;
        hand(std::move(c));
    }

private:
    static void describe(const sockaddr_storage &addr, std::string &ip, int &port)
    {
        char buf[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, buf, sizeof buf);
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, buf, sizeof buf);
            port = ntohs(a->sin6_port);
        }
        // An address of another family leaves the text empty and the port as it was.
        ip = buf;
    }

    // Adds to the eventfd's counter, which makes epoll_wait() return. Several calls before the
    // next read merge into one wake-up.
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }

    // To the polling thread (from the listener or a worker).
    void hand(ConnPtr c)
    {
        {
            std::lock_guard lock(m_queueMutex);
            // After a stop nobody would take the connection from the queue, so it is let go here.
            if (m_stopping)
                return;
            m_incoming.push_back(std::move(c));
        }
        wake();
    }

    void pollLoop()
    {
        std::vector<epoll_event> events(256);
        auto nextSweep = Clock::now();
        while (!m_stopping) {
            // The 100 ms limit keeps the sweep below running when no socket has anything to say.
            const int n = ::epoll_wait(m_epoll, events.data(), int(events.size()), 100);
            for (int i = 0; i < n; ++i) {
                const int fd = events[size_t(i)].data.fd;
                if (fd == m_wake) {
                    uint64_t v;
                    // The read sets the counter back to zero; otherwise epoll would go on
                    // reporting it.
                    [[maybe_unused]] const ssize_t r = ::read(m_wake, &v, sizeof v);
                    continue;
                }
                // Looked up anew for each event, as handling an earlier one may have dropped this
                // connection.
                auto it = m_conns.find(fd);
                if (it != m_conns.end())
                    onReadable(it);
            }
            // Newcomers are parked after the events are handled. A new socket may reuse the number
            // of one just closed, and this way it cannot receive that one's leftover event.
            std::vector<ConnPtr> incoming;
            {
                std::lock_guard lock(m_queueMutex);
                incoming.swap(m_incoming);
            }
            for (ConnPtr &c : incoming)
                park(std::move(c));
            const auto now = Clock::now();
            // Limits the walk over all connections to about ten a second, however often the loop
            // wakes.
            if (now >= nextSweep) {
                sweep(now);
                nextSweep = now + std::chrono::milliseconds(100);
            }
        }
    }

    void park(ConnPtr c)
    {
        if (m_conns.size() >= m_limits.maxConnections) {
            // Full: the one that has been idle longest makes room, else the newcomer goes.
            auto victim = std::min_element(m_conns.begin(), m_conns.end(), [](const auto &a, const auto &b) {
                // Orders connections without a started request first, then by the earliest
                // deadline. If the best candidate has started, none is idle, and the newcomer is
                // closed as its pointer goes out of scope.
                return (!a.second->started && b.second->started) ||
                       (a.second->started == b.second->started && a.second->deadline < b.second->deadline);
            });
            if (victim == m_conns.end() || victim->second->started)
                return;
            drop(victim);
        }
        const int fd = c->fd;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0)
            return;
        auto [it, added] = m_conns.emplace(fd, std::move(c));
        // A kept-alive connection may already hold its next request.
        if (!it->second->in.empty() && !it->second->draining)
            progress(it);
    }

    // Stops watching before the map lets go, since erasing may close the socket. dispatch() holds
    // its own reference, so there the socket stays open for the worker.
    void drop(std::map<int, ConnPtr>::iterator it)
    {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
        m_conns.erase(it);
    }

    // Answer a refusal, stop sending, and read what is still on its way for a
    // moment: closing with unread data would reset the connection before the
    // client reads the answer.
    void refuse(std::map<int, ConnPtr>::iterator it, int status)
    {
        Conn &c = *it->second;
        sendRefusal(c, status);
        ::shutdown(c.fd, SHUT_WR);
        // From now on onReadable() throws away what arrives, until the client closes or sweep()
        // reaches the two-second deadline.
        c.draining = true;
        c.in.clear();
        c.body.clear();
        c.chunks.reset();
        c.deadline = Clock::now() + std::chrono::seconds(2);
    }

    // Reads until the socket has nothing more or the buffer is full, then lets progress() look at
    // the result.
    void onReadable(std::map<int, ConnPtr>::iterator it)
    {
        const ConnPtr keep = it->second; // a worker may own it once dispatched
        Conn &c = *keep;
        char buf[16384];
        for (;;) {
            // Never more than a head and a gathered body waiting in memory.
            if (!c.draining && c.in.size() >= m_limits.maxHead + kGatheredBody + 64)
                break;
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                drop(it);
                return;
            }
            if (n == 0) {
                // A client may send its request and close its side; it still gets the answer.
                c.peerDone = true;
                break;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (c.draining)
                continue;
            if (!c.started) {
                // The first byte swaps the idle limit for the request's deadline. Later bytes do
                // not extend it, so a client sending one byte at a time still runs out of time.
                c.started = true;
                c.deadline = Clock::now() + m_limits.requestDeadline;
            }
            c.in.append(buf, size_t(n));
        }
        // Copied before progress(), because afterwards a worker may already be changing the
        // connection.
        const int fd = c.fd;
        const bool peerDone = c.peerDone;
        if (!c.draining)
            progress(it);
        // Not handed to a worker: nothing more can come, so it ends here.
        if (peerDone) {
            // A dispatched connection is no longer in the map, so it is left to its worker and the
            // client still gets its answer.
            auto still = m_conns.find(fd);
            if (still != m_conns.end() && still->second == keep)
                drop(still);
        }
    }

    // Moves the request on with what has arrived; hands it to a worker once complete.
    void progress(std::map<int, ConnPtr>::iterator it)
    {
        Conn &c = *it->second;
        if (!c.haveHead) {
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                // No end of the head yet. More bytes than a whole head may have means it can only
                // end up too long.
                if (c.in.size() > m_limits.maxHead)
                    refuse(it, 431);
                return;
            }
            if (end + 4 > m_limits.maxHead)
                return refuse(it, 431);
            if (!c.started) {
                c.started = true;
                c.deadline = Clock::now() + m_limits.requestDeadline;
            }
            // Passes the last header's line break but not the blank line. readHead() copies what
            // it keeps, so erasing the buffer afterwards is fine.
            c.info = readHead(std::string_view(c.in).substr(0, end + 2));
            c.in.erase(0, end + 4);
            c.haveHead = true;
            if (!c.info.ok)
                return refuse(it, c.info.refusal);
            // A declared length is judged before the body is read, and before 100 Continue could
            // invite the client to send it.
            if (!c.info.chunked && c.info.contentLength > m_limits.maxBody)
                return refuse(it, 413);
            if (c.info.chunked)
                c.chunks = std::make_unique<ChunkedBody>(m_limits.maxBody);
            if (c.info.expectContinue) {
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] const ssize_t n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        bool complete = false;
        if (c.chunks) {
            c.chunks->feed(c.in, c.body);
            if (c.chunks->state() == ChunkedBody::TooBig)
                return refuse(it, 413);
            if (c.chunks->state() == ChunkedBody::Bad)
                return refuse(it, 400);
            complete = c.chunks->state() == ChunkedBody::Done;
        } else {
            // Takes only this request's bytes: with a length of 10, 4 gathered and 8 waiting, it
            // takes 6 and leaves 2 for the next request. A length of 0 is complete at once.
            const size_t take = std::min(c.info.contentLength - c.body.size(), c.in.size());
            c.body.append(c.in, 0, take);
            c.in.erase(0, take);
            complete = c.body.size() == c.info.contentLength;
        }
        // A large body goes to a worker unfinished, and readRest() reads the remainder there.
        if (complete || c.body.size() >= kGatheredBody)
            dispatch(it);
    }

    void dispatch(std::map<int, ConnPtr>::iterator it)
    {
        // Copied before drop(), which would otherwise let go of the last reference and close the
        // socket. The job then keeps it open, and a job dropped at a stop closes it.
        ConnPtr c = it->second;
        drop(it);
        m_workers.post([this, c] { serve(c); });
    }

    void sweep(Clock::time_point now)
    {
        for (auto it = m_conns.begin(); it != m_conns.end();) {
            // Taken before drop() erases the current entry; the other map iterators stay good.
            auto next = std::next(it);
            Conn &c = *it->second;
            if (now >= c.deadline) {
                // Only a request that has begun gets a 408. Idle and draining connections are
                // closed without a word.
                if (c.started && !c.draining)
                    sendRefusal(c, 408);
                drop(it);
            }
            it = next;
        }
    }

    // On a worker: the rest of a large body, then httplib, then back to waiting.
    void serve(const ConnPtr &shared)
    {
        Conn &c = *shared;
        if (!readRest(shared))
            return;
        std::string bytes = std::move(c.info.head);
        if (c.info.chunked)
            bytes.append("Content-Length: ").append(std::to_string(c.body.size())).append("\r\n");
        bytes.append("\r\n").append(c.body);
        // The body now lives in `bytes`, so this copy is freed before the handler runs.
        c.body.clear();
        c.body.shrink_to_fit();
        ++c.served;
        // Decided before httplib runs, so that it can tell the client that the connection will
        // close.
        const bool last = c.served >= m_limits.maxRequestsPerConnection || c.peerDone || m_stopping;
        bool closed = false;
        bool ok;
        {
            RequestStream stream(c, std::move(bytes), m_limits, m_stopping);
            ok = m_server.serveRequest(stream, last, closed);
            // flush() stands first so that buffered output goes out even when httplib reported a
            // failure.
            ok = stream.flush() && ok;
        }
        // Returning without hand() drops the job's reference, and that closes the connection.
        if (!ok || closed || last)
            return;
        c.nextRequest(Clock::now() + m_limits.idleTimeout);
        // Bytes of the next request are already here, so it gets the request's deadline instead of
        // the idle one.
        if (c.started)
            c.deadline = Clock::now() + m_limits.requestDeadline;
        // Back to the polling thread, which owns waiting connections.
        hand(shared);
    }

    // Reads until the body is complete, within the request's deadline; refuses and
    // closes on a body too large, a broken one, or time running out.
    bool readRest(const ConnPtr &shared)
    {
        Conn &c = *shared;
        auto complete = [&c] {
            return c.chunks ? c.chunks->state() == ChunkedBody::Done : c.body.size() == c.info.contentLength;
        };
        char buf[65536];
        while (!complete()) {
            if (c.chunks) {
                // Bytes taken in by the polling thread are decoded before waiting on the socket;
                // they may already hold the end of the body.
                c.chunks->feed(c.in, c.body);
                if (c.chunks->state() == ChunkedBody::TooBig || c.chunks->state() == ChunkedBody::Bad) {
                    refuseHere(shared, c.chunks->state() == ChunkedBody::TooBig ? 413 : 400);
                    return false;
                }
                if (complete())
                    break;
            } else if (!c.in.empty()) {
                const size_t take = std::min(c.info.contentLength - c.body.size(), c.in.size());
                c.body.append(c.in, 0, take);
                c.in.erase(0, take);
                continue;
            }
            // Worked out afresh each round against a fixed deadline, so data arriving slowly does
            // not buy more time.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - Clock::now());
            if (left.count() <= 0) {
                sendRefusal(c, 408);
                return false;
            }
            if (m_stopping)
                return false;
            pollfd p{c.fd, POLLIN, 0};
            // Waits at most 200 ms at a time, so that a stop is noticed soon.
            if (::poll(&p, 1, int(std::min<long long>(left.count(), 200))) <= 0)
                continue;
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            // The client closed or failed in the middle of its body, so there is no whole request
            // to answer.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
            if (n > 0)
                c.in.append(buf, size_t(n));
        }
        return true;
    }

    // As refuse(), on a worker: the draining is left to the polling thread.
    void refuseHere(const ConnPtr &c, int status)
    {
        sendRefusal(*c, status);
        ::shutdown(c->fd, SHUT_WR);
        c->draining = true;
        c->in.clear();
        c->in.shrink_to_fit();
        c->body.clear();
        c->body.shrink_to_fit();
        c->chunks.reset();
        c->deadline = Clock::now() + std::chrono::seconds(2);
        // park() sees the draining mark and only watches the socket, without trying to read a new
        // request from it.
        hand(c);
    }

    HttpServer &m_server;
    FrontLimits m_limits;
    // Held through the whole of start() and stop(), so the two cannot overlap.
    std::mutex m_lifecycle;
    bool m_running = false;
    std::atomic<bool> m_stopping{false};
    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_poller;
    WorkerPool m_workers;
    // Guards m_incoming, the one container that the listener, the workers and the polling thread
    // share.
    std::mutex m_queueMutex;
    std::vector<ConnPtr> m_incoming;
    std::map<int, ConnPtr> m_conns; // polling thread only
};

namespace {

// httplib's accept loop hands each socket to its task queue; ours passes it
// straight to the front, which owns the threads.
class FrontQueue : public httplib::TaskQueue
{
public:
    explicit FrontQueue(Front &front) : m_front(front) { m_front.start(); }
    // Runs the job at once on the accepting thread. That is cheap, because it ends in adopt(),
    // which only prepares the socket and queues it.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { m_front.stop(); }

private:
    Front &m_front;
};

} // namespace

HttpServer::HttpServer(const FrontLimits &limits) : m_front(std::make_unique<Front>(*this, limits))
{
    // httplib asks for a task queue when it starts listening, and making ours starts the front's
    // threads. httplib deletes the queue, while the front stays with the server.
    new_task_queue = [this] { return new FrontQueue(*m_front); };
}

// Defined here because destroying the unique_ptr needs the complete Front type.
HttpServer::~HttpServer() = default;

void HttpServer::widenBacklog()
{
    ::listen(svr_sock_, 1024);
}

// Lets Front reach httplib's own request handling. `connectionClosed` reports back whether the
// connection must end.
bool HttpServer::serveRequest(httplib::Stream &stream, bool closeConnection, bool &connectionClosed)
{
    return process_request(stream, closeConnection, connectionClosed, nullptr);
}

// Called by httplib for each accepted socket. Nothing is processed or closed here: the front takes
// over the descriptor, and the accept loop can go on at once.
bool HttpServer::process_and_close_socket(socket_t sock)
{
    m_front->adopt(sock);
    return true;
}

} // namespace tvs
