// SPDX-License-Identifier: MIT
// Starts a program and reports how long its first window took to show its first frame on
// the X display, and the program's peak resident memory and CPU time.
// Usage: editor_startup_probe [--black-at X Y] program [args...]
// With --black-at, the first frame is the first in which the screen's pixel (X, Y) is black, as
// a map drawn there makes it on a white root (Xvfb -wr): the first frame with the map.
// Prints "<milliseconds to first frame> <peak RSS in KiB> <CPU milliseconds>
// <milliseconds to first map>".
// Requires: a server whose root window is black (Xvfb -br), so that a window mapped without
// a background shows black until the program draws into it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Time the program runs on after its window appears, so that the memory of its first
// paint counts too.
constexpr auto kSettle = std::chrono::milliseconds(500);
constexpr auto kTimeout = std::chrono::seconds(20);
// A point of every measured window that its first frame paints in the window's background
// colour: right of and below the editor's controls.
constexpr int16_t kProbeX = 635;
constexpr int16_t kProbeY = 415;

// The pixel at the probe point of `window`, or 0 (black) when it cannot be read yet.
uint32_t probePixel(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, kProbeX,
                                          kProbeY, 1, 1, 0x00ffffff),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0x00ffffff;
}

// The pixel at (x, y) of `window`, or white when it cannot be read.
uint32_t probePixelAt(xcb_connection_t* connection, xcb_window_t window, int16_t x, int16_t y) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, 0x00ffffff),
            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0x00ffffff;
    uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0x00ffffff;
}

}  // namespace

int main(int argc, char* argv[]) {
    int first = 1;
    bool blackAt = false;
    int16_t blackX = 0, blackY = 0;
    if (argc > 3 && std::strcmp(argv[1], "--black-at") == 0) {
        blackAt = true;
        blackX = static_cast<int16_t>(std::atoi(argv[2]));
        blackY = static_cast<int16_t>(std::atoi(argv[3]));
        first = 4;
    }
    if (argc < first + 1) {
        std::fprintf(stderr, "usage: %s [--black-at X Y] program [args...]\n", argv[0]);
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
        ::execvp(argv[first], argv + first);
        std::perror("execvp");
        ::_exit(127);
    }

    const auto sinceStart = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    double mappedMs = -1;
    xcb_window_t mapped = XCB_NONE;
    while (mappedMs < 0 && std::chrono::steady_clock::now() - start < kTimeout) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection)) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            mappedMs = sinceStart();
            mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window;
        }
    }
    // The first frame: the probe point stops being the black the root showed through.
    double frameMs = -1;
    while (mapped != XCB_NONE && std::chrono::steady_clock::now() - start < kTimeout) {
        const bool shown = blackAt ? probePixelAt(connection, root, blackX, blackY) == 0
                                   : probePixel(connection, mapped) != 0;
        if (shown) {
            frameMs = sinceStart();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(kSettle);
    ::kill(child, SIGTERM);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    if (frameMs < 0) {
        std::fprintf(stderr, "no window appeared or drew\n");
        return 1;
    }
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%.1f %ld %.1f %.1f\n", frameMs, usage.ru_maxrss, cpuMs, mappedMs);
    return 0;
}
