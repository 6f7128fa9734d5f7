// Requests per second of tonvela-server on loopback, each request on its own
// connection as the client makes them. Needs a seeded data folder (the test
// fixture's, or one made with tonvela-server --seed --data DIR), from build/:
//   TONVELA_SERVER_BIN=server/tonvela-server TONVELA_SERVER_DATA=server-test-data bench/bench_server_requests
#include "ServerHarness.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// Started once, on first use, as the server tests start it.
ServerHarness &server()
{
    static ServerHarness s;
    static const bool started = s.start();
    Q_UNUSED(started);
    return s;
}

// One request on a fresh connection; true for a 200 answer read to its end.
bool request(const std::string &head, const std::string &body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(server().port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    const std::string msg = head + "Host: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, msg.data(), msg.size(), 0);
    char buf[65536];
    std::string first;
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        if (first.size() < 12)
            first.append(buf, size_t(std::min<ssize_t>(n, 12)));
    ::close(fd);
    return first.rfind("HTTP/1.1 20", 0) == 0;
}

void post(benchmark::State &state, const char *endpoint, const char *body)
{
    if (!server().error().isEmpty()) {
        state.SkipWithError(qPrintable(server().error()));
        return;
    }
    const std::string head = std::string("POST /tonvela/") + endpoint + " HTTP/1.1\r\nContent-Type: text/plain; charset=utf-8\r\n";
    for (auto _ : state)
        if (!request(head, body))
            state.SkipWithError("request failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_Discover(benchmark::State &s) { post(s, "discover", "{\"data\":{\"email\":\"null\",\"version\":\"v2\"}}"); }
void BM_FetchMediaPage(benchmark::State &s) { post(s, "fetch_media", "{\"data\":{\"email\":\"null\",\"page\":\"1\",\"media_type\":\"audio\"}}"); }
void BM_Search(benchmark::State &s) { post(s, "search", "{\"data\":{\"query\":\"coracao\",\"offset\":0}}"); }
void BM_LoadComments(benchmark::State &s) { post(s, "loadcomments", "{\"data\":{\"id\":0,\"media\":1}}"); }
void BM_CountView(benchmark::State &s) { post(s, "update_media_total_views", "{\"data\":{\"media\":2}}"); }

void BM_AudioRange(benchmark::State &state)
{
    if (!server().error().isEmpty()) {
        state.SkipWithError(qPrintable(server().error()));
        return;
    }
    // A 64 KB seek into a track, as the player asks while seeking.
    const QString data = qEnvironmentVariable("TONVELA_SERVER_DATA");
    QString rel;
    for (const QString &name : QDir(data + QStringLiteral("/media/audio/1")).entryList(QDir::Files))
        rel = QStringLiteral("audio/1/") + name;
    const std::string head = "GET /media/" + rel.toStdString() + " HTTP/1.1\r\nRange: bytes=65536-131071\r\n";
    for (auto _ : state)
        if (!request(head, {}))
            state.SkipWithError("request failed");
    state.SetBytesProcessed(state.iterations() * 65536);
}

} // namespace

BENCHMARK(BM_Discover)->UseRealTime();
BENCHMARK(BM_Discover)->UseRealTime()->Threads(8);
BENCHMARK(BM_FetchMediaPage)->UseRealTime();
BENCHMARK(BM_FetchMediaPage)->UseRealTime()->Threads(8);
BENCHMARK(BM_Search)->UseRealTime();
BENCHMARK(BM_LoadComments)->UseRealTime();
BENCHMARK(BM_CountView)->UseRealTime()->Threads(8);
BENCHMARK(BM_AudioRange)->UseRealTime()->Threads(8);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
