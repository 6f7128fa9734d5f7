// Start-up with the home feed from the reference service (tonvela-server on a
// free port, its demo catalogue): each iteration starts the program as a child
// with TONVELA_FEED_SHOWN_EXIT=1 and times it from spawn to its first frame and to
// the first frame that shows the feed with every visible cover loaded.
// Counters: first_frame_ms, feed_ms (mean of the runs), rss_mb (resident set
// when the feed is shown) and peak_mb (peak resident set until then), both the
// largest of the runs. Cold: a fresh home each run (empty picture cache); warm:
// one home whose cache a first, untimed run filled.
// Env: TONVELA_SERVER_DATA, a seeded data folder (default: the one the server
// tests seed in the build folder; seeded here when missing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string dataDir()
{
    const char *env = std::getenv("TONVELA_SERVER_DATA");
    return env ? env : TONVELA_SERVER_TEST_DATA;
}

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv, int stdoutFd)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The given variables replace those of this process.
    std::vector<std::string> envStore = extraEnv;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto &x : extraEnv)
            replaced = replaced || x.compare(0, key.size(), key) == 0;
        if (!replaced)
            envStore.push_back(entry);
    }
    std::vector<char *> envp;
    for (auto &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The reference service on a free port for the whole run.
struct Server
{
    pid_t pid = -1;
    std::string base;
    std::string log;

    Server()
    {
        const std::string data = dataDir();
        struct stat st{};
        if (stat((data + "/tonvela-server.db").c_str(), &st) != 0) {
            const pid_t seeder = spawn({TONVELA_SERVER_BIN, "--seed", "--data", data}, {}, -1);
            int status = 0;
            waitpid(seeder, &status, 0);
        }
        char logName[] = "/tmp/tonvela-bench-server-XXXXXX";
        const int fd = mkstemp(logName);
        log = logName;
        pid = spawn({TONVELA_SERVER_BIN, "--port", "0", "--data", data}, {}, fd);
        close(fd);
        for (int i = 0; i < 300 && base.empty(); ++i) {
            std::ifstream in(log);
            std::string line;
            while (std::getline(in, line)) {
                const auto at = line.find("listening on ");
                if (at != std::string::npos)
                    base = line.substr(at + 13);
            }
            if (base.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        unlink(log.c_str());
    }
};

Server &server()
{
    static Server s;
    return s;
}

std::string makeHome()
{
    char dir[] = "/tmp/tonvela-bench-home-XXXXXX";
    if (!mkdtemp(dir))
        return {};
    const std::string home = dir;
    mkdir((home + "/.config").c_str(), 0700);
    mkdir((home + "/.config/Tonvela").c_str(), 0700);
    std::ofstream(home + "/.config/Tonvela/tonvela.ini") << "[General]\nuser_seen_onboarding_page=true\n";
    return home;
}

struct Run
{
    bool ok = false;
    double firstFrameMs = 0;
    double feedMs = 0;
    double rssMb = 0;
    double peakMb = 0;
};

Run startOnce(const std::string &home)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    const auto start = Clock::now();
    const pid_t pid = spawn({TONVELA_BIN, "--server", server().base},
                            {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "TONVELA_FEED_SHOWN_EXIT=1"}, pipefd[1]);
    close(pipefd[1]);
    Run run;
    std::string out;
    char buf[512];
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (pid > 0) {
        pollfd readable{pipefd[0], POLLIN, 0};
        if (poll(&readable, 1, 30000) <= 0)
            break; // no word for 30 s: a failed run
        const ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
        if (run.firstFrameMs == 0 && out.find("first-frame\n") != std::string::npos)
            run.firstFrameMs = ms();
        const auto at = out.find("feed-shown ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            run.feedMs = ms();
            long rss = 0, hwm = 0;
            std::sscanf(out.c_str() + at, "feed-shown rss_kb=%ld hwm_kb=%ld", &rss, &hwm);
            run.rssMb = double(rss) / 1024.0;
            run.peakMb = double(hwm) / 1024.0;
            run.ok = true;
            break;
        }
    }
    close(pipefd[0]);
    if (pid > 0) {
        // It leaves by itself; a run that failed is ended here.
        if (!run.ok)
            kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return run;
}

void measure(benchmark::State &state, bool warm)
{
    if (server().base.empty()) {
        state.SkipWithError("tonvela-server did not start");
        return;
    }
    std::string home = warm ? makeHome() : std::string();
    if (warm)
        startOnce(home); // fills the picture cache
    double firstFrame = 0, feed = 0, rss = 0, peak = 0;
    int n = 0;
    for (auto _ : state) {
        if (!warm)
            home = makeHome();
        const Run r = startOnce(home);
        if (!warm)
            std::filesystem::remove_all(home);
        if (!r.ok) {
            state.SkipWithError("the program did not report the feed");
            break;
        }
        state.SetIterationTime(r.feedMs / 1000.0);
        firstFrame += r.firstFrameMs;
        feed += r.feedMs;
        rss = std::max(rss, r.rssMb);
        peak = std::max(peak, r.peakMb);
        ++n;
    }
    if (warm)
        std::filesystem::remove_all(home);
    if (n == 0)
        return;
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["feed_ms"] = feed / n;
    state.counters["rss_mb"] = rss;
    state.counters["peak_mb"] = peak;
}

void BM_FeedColdCache(benchmark::State &state) { measure(state, false); }
void BM_FeedWarmCache(benchmark::State &state) { measure(state, true); }

} // namespace

BENCHMARK(BM_FeedColdCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FeedWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
