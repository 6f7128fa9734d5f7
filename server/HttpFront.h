#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tvs {

struct FrontLimits
{
    size_t maxBody = 4 * 1024 * 1024;
    size_t maxHead = 32 * 1024;
    // From the first byte of a request until its last byte has arrived.
    std::chrono::milliseconds requestDeadline{15000};
    // A connection with no request under way is closed after this.
    std::chrono::milliseconds idleTimeout{5000};
    // No progress writing an answer for this long drops the connection.
    std::chrono::milliseconds writeTimeout{30000};
    size_t maxRequestsPerConnection = 100;
    size_t maxConnections = 4000;
    int workers = 16;
};

class Front;

// cpp-httplib routes and answers; the connections are ours. One thread waits on
// every open connection and hands a request to the workers only once it has
// arrived whole (small bodies included), so slow senders and idle kept-alive
// connections hold no worker. Bodies are counted as they arrive, chunked or not.
class HttpServer : public httplib::Server
{
public:
    explicit HttpServer(const FrontLimits &limits);
    ~HttpServer() override;

    // httplib listens with a backlog of 5; bursts of connections need a longer queue.
    void widenBacklog();
    // Runs one complete request through httplib on a stream of ours.
    bool serveRequest(httplib::Stream &stream, bool closeConnection, bool &connectionClosed);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::unique_ptr<Front> m_front;
};

// The parts of a request head the front acts on, and the head as httplib should see it.
struct HeadInfo
{
    bool ok = false;           // framing is understood
    int refusal = 0;           // else the status to refuse with (400, 501)
    bool chunked = false;
    size_t contentLength = 0;
    bool expectContinue = false;
    std::string method, target;
    // Header lines for httplib, each ending in CRLF, without the blank line: no
    // Transfer-Encoding (the body is passed on de-chunked), no Expect, and the
    // client's Range under the name Tonvela-Range so that only media answers read it.
    std::string head;
};
HeadInfo readHead(std::string_view head);

// Decodes a chunked body as it arrives and stops once it grows past a limit.
class ChunkedBody
{
public:
    enum State { Size, Data, DataEnd, Trailer, Done, Bad, TooBig };
    explicit ChunkedBody(size_t limit) : m_limit(limit) {}
    // Consumes what it can of `in` (dropping it from the front) and appends the payload to `out`.
    void feed(std::string &in, std::string &out);
    State state() const { return m_state; }

private:
    size_t m_limit;
    State m_state = Size;
    size_t m_left = 0;
};

} // namespace tvs
