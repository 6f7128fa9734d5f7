// Throughput and latency of tonvela-server's catalogue calls under concurrent
// clients on loopback: 1, 16, 64 and 256 clients, each sending one call after
// another for a fixed time, either on a fresh connection per call or on one
// kept-alive connection. Prints requests per second and the 50th and 99th
// percentile latency per case. From build/:
//   TONVELA_SERVER_BIN=server/tonvela-server TONVELA_SERVER_DATA=server-test-data bench/bench_server_load
// BENCH_SECONDS sets the measured time per case (3), BENCH_CLIENTS the levels ("1,16,64,256").
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One prebuilt request, split so that wire() can slip the Connection header in. The head must end
// with the CRLF of its last header, without the blank line.
struct Call
{
    std::string head; // request line and headers, without Connection and the blank line
    std::string body;
};

std::vector<Call> catalogueCalls()
{
    // Content-Length is taken from the body's byte count, so a body can be edited without touching
    // the header.
    auto post = [](const char *endpoint, const std::string &body) {
        return Call{std::string("POST /tonvela/") + endpoint +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n",
                    body};
    };
    // The order sets where a client begins: client t starts at entry t % 4, so client 5 opens with
    // fetch_media and the four calls are mixed at any level above one client.
    return {
        post("discover", "{\"data\":{\"email\":\"null\",\"version\":\"v2\"}}"),
        post("fetch_media", "{\"data\":{\"email\":\"null\",\"page\":\"1\",\"media_type\":\"audio\"}}"),
        Call{"GET /tonvela/fetch_categories HTTP/1.1\r\nHost: 127.0.0.1\r\n", {}},
        post("search", "{\"data\":{\"query\":\"coracao\",\"offset\":0}}"),
    };
}

std::string wire(const Call &c, bool keepAlive)
{
    return c.head + (keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n") + c.body;
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Ten seconds for a blocking receive or send. When it runs out the call returns -1, which ends
    // the request as failed instead of holding the thread.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Sends small requests at once. Nagle's algorithm could hold segments back and add its own
    // delay to the measured latency.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The descriptor is closed here because the caller only gets -1, and the worker then tries a
    // new connection on its next call.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one answer; true for a 200 with its whole body. `rest` keeps what came after it;
// `closing` tells that the server ends the connection after this answer.
bool readAnswer(int fd, std::string &rest, bool &closing)
{
    // Bytes received past the previous answer are the start of this one, so they are parsed before
    // anything more is read.
    std::string in = std::move(rest);
    rest.clear();
    char buf[65536];
    size_t headEnd;
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero means the peer closed, negative an error or the time-out; both leave the answer
        // incomplete.
        if (n <= 0)
            return false;
        in.append(buf, size_t(n));
    }
    const bool ok = in.rfind("HTTP/1.1 200", 0) == 0;
    std::string head = in.substr(0, headEnd);
    // Header names are case-insensitive, so the searches below run on a lowercase copy. The
    // unsigned char parameter matters because std::tolower is undefined for negative values.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    closing = head.find("\r\nconnection: close") != std::string::npos;
    const size_t cl = head.find("\r\ncontent-length:");
    // Content-Length is the only framing understood here; an answer without it, such as a chunked
    // one, counts as failed.
    if (cl == std::string::npos)
        return false;
    // 17 is the length of "\r\ncontent-length:", so parsing starts right after the colon. strtoull
    // skips the space and stops at the line's CR.
    const size_t length = std::strtoull(head.c_str() + cl + 17, nullptr, 10);
    // headEnd points at the first of the four bytes that close the head. With headEnd 120 and a
    // length of 50, the answer ends at 174.
    const size_t end = headEnd + 4 + length;
    while (in.size() < end) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        in.append(buf, size_t(n));
    }
    rest = in.substr(end);
    return ok;
}

bool sendAll(int fd, const std::string &s)
{
    size_t sent = 0;
    while (sent < s.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the
        // benchmark.
        const ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

struct Result
{
    size_t answered = 0;
    size_t failed = 0;
    int unanswered = 0; // clients with no answer to a call started in the measured time
    // Length of the measuring window, without the wait for late calls; main divides by it for
    // requests per second.
    double seconds = 0;
    double p50 = 0, p99 = 0; // ms
};

// Runs one thread per client. Each writes only its own slot in latencies and failures, so no lock
// is needed; the slots are merged after the join.
Result runCase(int port, int clients, bool keepAlive, double seconds)
{
    const std::vector<Call> calls = catalogueCalls();
    std::vector<std::string> wires;
    for (const Call &c : calls)
        wires.push_back(wire(c, keepAlive));
    // Sized before the first thread starts and not resized afterwards, because the workers hold
    // references into it.
    std::vector<std::vector<float>> latencies(static_cast<size_t>(clients));
    std::vector<size_t> failures(static_cast<size_t>(clients), 0);
    std::atomic<bool> measuring{false}, done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            auto &mine = latencies[size_t(t)];
            mine.reserve(1 << 14);
            int fd = -1;
            std::string rest;
            // Bounded by time and by count, whatever the server does.
            for (size_t i = size_t(t); !done && i < size_t(t) + 2'000'000; ++i) {
                // A call started while measuring counts however long it takes.
                const bool counted = measuring;
                // Taken before connecting, so in the per-call case the latency includes the TCP
                // connect and the close.
                const auto start = Clock::now();
                if (fd < 0)
                    fd = connectTo(port);
                bool closing = true;
                const bool ok = fd >= 0 && sendAll(fd, wires[i % wires.size()]) && readAnswer(fd, rest, closing);
                // After a failure the position in the stream is unknown, so even a kept-alive
                // connection is dropped, and rest is emptied so old bytes cannot be read as the
                // next answer.
                if (!keepAlive || !ok || closing) {
                    if (fd >= 0)
                        ::close(fd);
                    fd = -1;
                    rest.clear();
                }
                const float ms = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
                if (!counted)
                    continue;
                // Failed calls stay out of the percentiles; a 10 s time-out shows up under failed,
                // not in p99.
                if (ok)
                    mine.push_back(ms);
                else
                    ++failures[size_t(t)];
            }
            if (fd >= 0)
                ::close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // warm-up
    measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Cleared before done is set, so a worker that slips into one more call between the two lines
    // does not count it.
    measuring = false;
    done = true;
    // Calls still running end within the sockets' 10 s time-out.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The workers use this function's locals by reference and write their slots without locks, so
    // the results may be read only after every join.
    for (auto &th : threads)
        th.join();

    Result r;
    std::vector<float> all;
    for (size_t t = 0; t < latencies.size(); ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        r.failed += failures[t];
        if (latencies[t].empty())
            ++r.unanswered;
    }
    r.answered = all.size();
    r.seconds = elapsed;
    if (!all.empty()) {
        std::sort(all.begin(), all.end());
        r.p50 = all[all.size() / 2];
        // Index into the sorted list: 250 samples give p50 at index 125 and p99 at 247. The min
        // keeps the index inside the list.
        r.p99 = all[std::min(all.size() - 1, size_t(double(all.size()) * 0.99))];
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServerProcess server;
    if (!server.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error));
        return 1;
    }
    bool ok = false;
    double seconds = qEnvironmentVariable("BENCH_SECONDS").toDouble(&ok);
    // Out-of-range values fall back to 3 rather than being clamped: 0.5 is kept, 90 becomes 3.
    if (!ok || seconds <= 0 || seconds > 60)
        seconds = 3;
    std::vector<int> levels;
    const QString wanted = qEnvironmentVariable("BENCH_CLIENTS", QStringLiteral("1,16,64,256"));
    // Entries that are not numbers from 1 to 1024 are skipped, so "16,x,2000" runs only 16. If
    // none is left, just the table head is printed.
    for (const QString &s : wanted.split(u',')) {
        const int n = s.toInt(&ok);
        if (ok && n >= 1 && n <= 1024)
            levels.push_back(n);
    }
    std::printf("catalogue calls (discover, fetch_media, fetch_categories, search in turn), %.0f s per case\n",
                seconds);
    std::printf("%-11s %8s %9s %10s %9s %9s %7s %11s\n", "connection", "clients", "answered", "req/s", "p50 ms",
                "p99 ms", "failed", "unanswered");
    for (const bool keepAlive : {false, true})
        for (const int clients : levels) {
            const Result r = runCase(server.port, clients, keepAlive, seconds);
            std::printf("%-11s %8d %9zu %10.0f %9.2f %9.2f %7zu %11d\n", keepAlive ? "kept-alive" : "per call",
                        clients, r.answered, double(r.answered) / r.seconds, r.p50, r.p99, r.failed, r.unanswered);
            // Shows each row as soon as its case ends, also when stdout is a pipe or a file.
            std::fflush(stdout);
        }
    return 0;
}
