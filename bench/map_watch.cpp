// map_watch CMD [ARGS...]: starts CMD and prints how long the X server took to map
// its first top-level window ("map_ms=..."), timed from the spawn to the server's
// MapNotify rather than by polling, so nothing the command does slows the measure.
// Then it waits MAP_WATCH_HOLD_MS (default 1000) and ends the command's process group.
// Exit: 0 mapped, 1 no window within MAP_WATCH_TIMEOUT_MS (default 20000), 2 no display.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int envMs(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void endGroup(pid_t child)
{
    ::kill(-child, SIGTERM);
    for (int i = 0; i < 80; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return;
        ::usleep(100 * 1000);
    }
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch CMD [ARGS...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked and answered before the spawn, so no map can come before we listen.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    if (err) {
        std::fprintf(stderr, "map_watch: cannot watch the root window\n");
        return 2;
    }

    const auto t0 = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid(); // its own group, so the whole command (a session bus too) is ended
        ::execvp(argv[1], argv + 1);
        std::_Exit(127);
    }
    if (child < 0) {
        std::perror("map_watch: fork");
        return 2;
    }

    const int timeoutMs = envMs("MAP_WATCH_TIMEOUT_MS", 20000);
    double mapped = -1;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0 && msSince(t0) < timeoutMs) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const bool topLevelMap = (e->response_type & 0x7f) == XCB_MAP_NOTIFY
                                     && !reinterpret_cast<xcb_map_notify_event_t *>(e)->override_redirect;
            std::free(e);
            if (topLevelMap) {
                mapped = msSince(t0);
                break;
            }
        }
        if (mapped >= 0 || xcb_connection_has_error(c))
            break;
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "map_watch: the command ended before mapping a window\n");
            xcb_disconnect(c);
            return 1;
        }
        if (::poll(&pfd, 1, 50) < 0 && errno != EINTR)
            break;
    }
    if (mapped >= 0) {
        std::printf("map_ms=%.1f\n", mapped);
        std::fflush(stdout);
        ::usleep(static_cast<useconds_t>(envMs("MAP_WATCH_HOLD_MS", 1000)) * 1000);
    } else {
        std::fprintf(stderr, "map_watch: no window mapped within %d ms\n", timeoutMs);
    }
    endGroup(child);
    xcb_disconnect(c);
    return mapped >= 0 ? 0 : 1;
}
