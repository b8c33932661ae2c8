#include "input.hpp"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

#include "shell/device.hpp"
#include "shell/write_failure.hpp"
#include "temp_file.hpp"
#include "terminal_signals.hpp"

namespace term {

namespace {

// A lone ESC from the terminal is the Esc key when nothing follows within this time.
constexpr int kEscMs = 25;

}  // namespace

Input::~Input() { remove_file(query_file_); }

std::string Input::start_detection(bool kitty_query) {
    return detection_.start(std::chrono::steady_clock::now(), kitty_query, [this] {
        query_file_ = temp_graphics_file(std::string_view("\0\0\0", 3));  // the direct query's black pixel
        signals::set_remove(query_file_);
        return query_file_;
    });
}

// The terminal has read the query's file (and deleted it) or it never will: it goes.
void Input::detection_over() {
    if (detection_.due() || query_file_.empty()) return;
    signals::set_remove("");
    remove_file(query_file_);
    query_file_.clear();
}

void Input::stop_detection() {
    detection_.stop();
    detection_over();
}

bool Input::take(int timeout_ms) {
    pollfd fds[2] = {{::fileno(in_), POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
    const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    // no longer than the answers' time, so that what waits for its end (the query's file) does not
    // wait for a key
    if (detection_.due()) {
        const int left = static_cast<int>(detection_.left_ms(std::chrono::steady_clock::now())) + 1;
        if (timeout_ms < 0 || timeout_ms > left) timeout_ms = left;
    }
    // a sequence begun waits only so long for the rest of it
    if (detection_.holding() && (timeout_ms < 0 || timeout_ms > kEscMs)) timeout_ms = kEscMs;
    const bool busy = signals::set_busy(true);
    const int r = signals::pending_end() ? 0 : ::poll(fds, n, timeout_ms);
    signals::set_busy(busy);
    if (n == 2 && (fds[1].revents & POLLIN)) signals::drain_wake();
    if (signals::pending_end()) return false;  // the caller ends the program
    bool got = false;
    if (r == 0 && detection_.holding()) write_fully(keys_w_, detection_.flush());  // the Esc key alone
    if (r > 0) {
        const short ev = fds[0].revents;
        if (ev & (POLLERR | POLLNVAL | POLLHUP)) throw InputEnded{};
        if (ev & POLLIN) {
            char buf[4096];
            const ssize_t len = ::read(fds[0].fd, buf, sizeof buf);
            if (len == 0) throw InputEnded{};
            if (len > 0) {
                const std::string_view in(buf, static_cast<std::size_t>(len));
                write_fully(keys_w_, detection_.feed(in, std::chrono::steady_clock::now()));
                got = true;
            }
        }
    }
    detection_.tick(std::chrono::steady_clock::now());
    detection_over();
    return got;
}

void Input::finish_detection() {
    try {
        while (detection_.due() && !signals::pending_end())
            take(static_cast<int>(detection_.left_ms(std::chrono::steady_clock::now())) + 1);
    } catch (const InputEnded&) {
        detection_.stop();  // the next wait finds the end again
    }
    detection_over();
}

}  // namespace term
