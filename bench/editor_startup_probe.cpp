// Starts a program and reports how long its first window took to appear on the X display
// and the program's peak resident memory.
// Usage: editor_startup_probe program [args...]
// Prints "<milliseconds to first map> <peak RSS in KiB>".
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// Time the program runs on after its window appears, so that the memory of its first
// paint counts too.
constexpr auto kSettle = std::chrono::milliseconds(500);
constexpr auto kTimeout = std::chrono::seconds(20);

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [args...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // The server applies the mask before it answers this round trip.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror("execvp");
        ::_exit(127);
    }

    double mappedMs = -1;
    while (mappedMs < 0 && std::chrono::steady_clock::now() - start < kTimeout) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection)) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            mappedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
    }
    std::this_thread::sleep_for(kSettle);
    ::kill(child, SIGTERM);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    if (mappedMs < 0) {
        std::fprintf(stderr, "no window appeared\n");
        return 1;
    }
    std::printf("%.1f %ld\n", mappedMs, usage.ru_maxrss);
    return 0;
}
