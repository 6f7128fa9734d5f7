// Start to first frame and peak memory of the program against a bare Qt Quick
// window, in the same run. Each iteration starts the program as a child process
// and times it until it reports its first frame (TONVELA_FIRST_FRAME_EXIT=1).
// Reported counters: rss_mb, the child's peak resident set at its first frame
// (its own reading when it gives one, else its peak over the whole run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Run
{
    double seconds = 0;
    double rssMb = 0;
    double frameRssMb = -1;
    bool ok = false;
};

Run startOnce(const char *binary)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    char *argv[] = {const_cast<char *>(binary), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, binary, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return {};
    }
    std::string out;
    char buf[256];
    Run run;
    for (;;) {
        const ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
        const auto at = out.find("first-frame");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = true;
            // The child's own reading at that frame, when it gives one.
            const auto rss = out.find("rss_kb=", at);
            if (rss != std::string::npos)
                run.frameRssMb = std::atof(out.c_str() + rss + 7) / 1024.0;
            break;
        }
    }
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.rssMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

void measure(benchmark::State &state, const char *binary)
{
    setenv("TONVELA_FIRST_FRAME_EXIT", "1", 1);
    double rss = 0;
    int n = 0;
    for (auto _ : state) {
        const Run r = startOnce(binary);
        if (!r.ok) {
            state.SkipWithError("child did not report a first frame");
            return;
        }
        state.SetIterationTime(r.seconds);
        rss = std::max(rss, r.frameRssMb >= 0 ? r.frameRssMb : r.rssMb);
        ++n;
    }
    state.counters["rss_mb"] = rss;
}

void BM_BareWindow(benchmark::State &state) { measure(state, BARE_WINDOW_BIN); }
void BM_Tonvela(benchmark::State &state) { measure(state, TONVELA_BIN); }

} // namespace

BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Tonvela)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_MAIN();
