// SPDX-License-Identifier: MIT
// Times steps where a user sees them, for editor_x_steps.py: from the X input event that asks
// for a step (sent through XTest) to the XDamage event after which the window's pixels show
// the step's result. Commands, one a line on standard input, each answered with one line:
//   target WINDOW X Y [W H]   watch WINDOW (decimal id); the field's pixels, W x H (320 x
//                             320 unless given), start at (X, Y) inside it -> "ok"
//   expect PATH               the field's pixels to wait for: W x H RGBA bytes, rows top
//                             first; a pixel whose A is 0 is not looked at -> "ok"
//   capture PATH              writes the field's pixels as shown, in that form -> "ok"
//   focus                     gives WINDOW the keyboard                 -> "ok"
//   move X Y                  the pointer to (X, Y) inside WINDOW      -> "ok"
//   hold KEYSYM... / free KEYSYM...   presses / releases keys, untimed  -> "ok"
//   tap BUTTON                a press and release of a pointer button, untimed -> "ok"
//   key KEYSYM | click BUTTON the timed input: a press and its release; then waits for the
//                             expected pixels                  -> "us MICROSECONDS"
//   settle                    waits for the expected pixels, untimed    -> "ok"
// A wait that sees no such pixels within 30 s answers "timeout". KEYSYMs are hexadecimal.
// Requires: an X server with the XTEST and DAMAGE extensions, a 24-bit TrueColor screen.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

class Probe {
public:
    Probe() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("no display");
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        Reply<xcb_damage_query_version_reply_t> version(
            xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                           nullptr),
            &std::free);
        if (!version) throw std::runtime_error("no DAMAGE extension");
        damageEvent_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event;
        loadKeyboard(setup);
    }
    ~Probe() { xcb_disconnect(connection_); }

    void target(xcb_window_t window, int x, int y, int width, int height) {
        width_ = width;
        height_ = height;
        if (damage_ != 0) xcb_damage_destroy(connection_, damage_);
        window_ = window;
        fieldX_ = x;
        fieldY_ = y;
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        sync();
    }
    bool expect(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        expected_.assign(pixelCount() * 4, 0);
        in.read(reinterpret_cast<char*>(expected_.data()),
                static_cast<std::streamsize>(expected_.size()));
        return in.gcount() == static_cast<std::streamsize>(expected_.size());
    }
    void focus() {
        for (;;) {
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_,
                                XCB_CURRENT_TIME);
            Reply<xcb_get_input_focus_reply_t> now(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
                &std::free);
            if (now && now->focus == window_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void move(int x, int y) {
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(
                connection_,
                xcb_translate_coordinates(connection_, window_, root_, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y)),
                nullptr),
            &std::free);
        if (!at) return;
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at->dst_x,
                            at->dst_y, 0);
        sync();
    }
    bool keys(const std::vector<std::uint32_t>& keysyms, bool press) {
        for (std::uint32_t keysym : keysyms) {
            const xcb_keycode_t code = keycodeOf(keysym);
            if (code == 0) return false;
            xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                                XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        sync();
        return true;
    }

    void tap(int button) {
        const auto detail = static_cast<xcb_keycode_t>(button);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        sync();
    }

    // The timed input: `press`'s event and its release, then the wait for the pixels.
    // Microseconds, or -1 on a timeout.
    long long timed(std::uint8_t press, std::uint8_t release, xcb_keycode_t detail) {
        drainDamage();
        const Clock::time_point sent = Clock::now();
        xcb_test_fake_input(connection_, press, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, release, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
        const Clock::time_point shown = waitForPixels();
        if (shown == Clock::time_point{}) return -1;
        return std::chrono::duration_cast<std::chrono::microseconds>(shown - sent).count();
    }
    long long key(std::uint32_t keysym) {
        const xcb_keycode_t code = keycodeOf(keysym);
        return code == 0 ? -1 : timed(XCB_KEY_PRESS, XCB_KEY_RELEASE, code);
    }
    long long click(int button) {
        return timed(XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE, static_cast<xcb_keycode_t>(button));
    }
    bool capture(const std::string& path) {
        const Reply<xcb_get_image_reply_t> image = field();
        if (!image) return false;
        const std::uint8_t* got = xcb_get_image_data(image.get());
        std::vector<std::uint8_t> rgba(pixelCount() * 4);
        for (std::size_t i = 0; i < pixelCount(); ++i) {
            rgba[i * 4] = got[i * 4 + 2];
            rgba[i * 4 + 1] = got[i * 4 + 1];
            rgba[i * 4 + 2] = got[i * 4];
            rgba[i * 4 + 3] = 255;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rgba.data()),
                  static_cast<std::streamsize>(rgba.size()));
        return static_cast<bool>(out);
    }
    bool settle() {
        drainDamage();
        if (shows()) return true;
        return waitForPixels() != Clock::time_point{};
    }

private:
    void sync() {
        Reply<xcb_get_input_focus_reply_t> r(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
            &std::free);
    }
    void loadKeyboard(const xcb_setup_t* setup) {
        minKeycode_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> map(
            xcb_get_keyboard_mapping_reply(
                connection_,
                xcb_get_keyboard_mapping(connection_, minKeycode_, static_cast<uint8_t>(count)),
                nullptr),
            &std::free);
        if (!map) throw std::runtime_error("no keyboard mapping");
        perCode_ = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }
    // The keycode whose first keysym is `keysym`, or 0.
    xcb_keycode_t keycodeOf(std::uint32_t keysym) const {
        for (std::size_t i = 0; perCode_ > 0 && i < keysyms_.size(); i += perCode_) {
            if (keysyms_[i] == keysym)
                return static_cast<xcb_keycode_t>(minKeycode_ + i / perCode_);
        }
        return 0;
    }
    // Damage reported before the input belongs to what came before it.
    void drainDamage() {
        sync();
        while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(connection_), &std::free}) {
        }
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
        sync();
    }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    // The field's pixels as the server has them, or null.
    Reply<xcb_get_image_reply_t> field() {
        Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(
                connection_,
                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_,
                              static_cast<int16_t>(fieldX_), static_cast<int16_t>(fieldY_),
                              static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), ~0u),
                nullptr),
            &std::free);
        if (image &&
            static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < pixelCount() * 4)
            image.reset();
        return image;
    }
    bool shows() {
        const Reply<xcb_get_image_reply_t> image = field();
        if (!image) return false;
        const std::uint8_t* got = xcb_get_image_data(image.get());
        for (std::size_t i = 0; i < pixelCount(); ++i) {
            const std::uint8_t* want = &expected_[i * 4];
            if (want[3] == 0) continue;
            // Z pixmap words of a 24-bit TrueColor screen: blue, green, red, unused.
            if (got[i * 4] != want[2] || got[i * 4 + 1] != want[1] || got[i * 4 + 2] != want[0])
                return false;
        }
        return true;
    }
    // The time of the damage event after which the pixels are as expected, or none.
    Clock::time_point waitForPixels() {
        const Clock::time_point end = Clock::now() + kTimeout;
        while (Clock::now() < end) {
            Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_), &std::free};
            if (!event) {
                if (xcb_connection_has_error(connection_)) return {};
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            if ((event->response_type & 0x7f) != damageEvent_ + XCB_DAMAGE_NOTIFY) continue;
            const Clock::time_point at = Clock::now();
            // The next damage is reported again.
            xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
            if (shows()) return at;
        }
        return {};
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_damage_damage_t damage_ = 0;
    std::uint8_t damageEvent_ = 0;
    int fieldX_ = 0;
    int fieldY_ = 0;
    int width_ = 320;
    int height_ = 320;
    std::vector<std::uint8_t> expected_;
    xcb_keycode_t minKeycode_ = 0;
    std::size_t perCode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

std::vector<std::uint32_t> keysymsOf(std::istringstream& words) {
    std::vector<std::uint32_t> all;
    std::string word;
    while (words >> word) all.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    return all;
}

}  // namespace

int main() {
    try {
        Probe probe;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            std::string answer = "ok";
            if (command == "target") {
                unsigned long window = 0;
                int x = 0, y = 0, width = 320, height = 320;
                words >> window >> x >> y;
                if (!(words >> width >> height)) width = height = 320;
                probe.target(static_cast<xcb_window_t>(window), x, y, width, height);
            } else if (command == "expect") {
                std::string path;
                words >> path;
                if (!probe.expect(path)) answer = "error: cannot read " + path;
            } else if (command == "capture") {
                std::string path;
                words >> path;
                if (!probe.capture(path)) answer = "error: cannot capture to " + path;
            } else if (command == "focus") {
                probe.focus();
            } else if (command == "move") {
                int x = 0, y = 0;
                words >> x >> y;
                probe.move(x, y);
            } else if (command == "hold" || command == "free") {
                if (!probe.keys(keysymsOf(words), command == "hold")) answer = "error: keysym";
            } else if (command == "tap") {
                int button = 1;
                words >> button;
                probe.tap(button);
            } else if (command == "key" || command == "click") {
                std::string arg;
                words >> arg;
                const long long us =
                    command == "key"
                        ? probe.key(static_cast<std::uint32_t>(std::stoul(arg, nullptr, 16)))
                        : probe.click(std::stoi(arg));
                answer = us < 0 ? "timeout" : "us " + std::to_string(us);
            } else if (command == "settle") {
                if (!probe.settle()) answer = "timeout";
            } else {
                answer = "error: unknown command " + command;
            }
            std::cout << answer << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "x_step_probe: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
