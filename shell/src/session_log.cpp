/*
 * Keeps a text log of the session by standing between the console and the real device. Calls are
 * noted with seen and passed to the inner device; finished pages and the error stop are also
 * appended to the file. An exit from inside a wait skips the destructors of local objects, so an
 * atexit handler writes the last page through g_live.
 */
#include "shell/session_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The log of this process, for the exit that a stop signal makes from inside a wait.
SessionLog* g_live = nullptr;

}  // namespace

int open_session_log(const std::string& path) {
    // Close-on-exec: the launcher does not inherit the log.
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

std::string session_heading(std::string_view program, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(program) + " " + stamp;
}

SessionLog::SessionLog(std::unique_ptr<Device> inner, int fd, std::string_view program,
                       std::string_view heading)
    : inner_(std::move(inner)), fd_(fd), program_(program) {
    std::string line(heading);
    line += '\n';
    // One write a page: with O_APPEND, sessions that share a file interleave only between pages.
    const ssize_t n = ::write(fd_, line.data(), line.size());
    // A short write sets no errno, so it is recorded as a full disk. Once error_ is set,
    // write_page writes nothing more.
    if (n != static_cast<ssize_t>(line.size())) error_ = n < 0 ? errno : ENOSPC;
    static const bool registered = std::atexit(at_exit) == 0;
    (void)registered;
    g_live = this;
}

SessionLog::~SessionLog() {
    g_live = nullptr;
    // The inner device goes first, so that a terminal is restored before the message below is
    // printed.
    inner_.reset();
    ::close(fd_);
    if (error_ != 0)
        std::fprintf(stderr, "%s: the session log could not be written: %s\n", program_.c_str(),
                     std::strerror(error_));
}

void SessionLog::write_page(const Machine& m) {
    const std::string page = m.page_text() + "\f\n";
    std::size_t done = 0;
    while (error_ == 0 && done < page.size()) {
        const ssize_t n = ::write(fd_, page.data() + done, page.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
}

void SessionLog::at_exit() {
    SessionLog* log = g_live;
    if (log == nullptr || log->ended_ || log->last_ == nullptr) return;
    log->ended_ = true;
    log->write_page(*log->last_);
}

Key SessionLog::wait_key(const Machine& m) {
    // Must precede the wait: on a stop signal the terminal device calls std::exit inside it, and
    // nothing after the call would run.
    seen(m);
    return inner_->wait_key(m);
}

void SessionLog::pause(const Machine& m, double seconds) {
    seen(m);
    inner_->pause(m, seconds);
}

void SessionLog::page_done(const Machine& m) {
    seen(m);
    inner_->page_done(m);
    write_page(m);
}

void SessionLog::show(const Machine& m) {
    seen(m);
    inner_->show(m);
}

void SessionLog::exec(const Machine& m, const std::string& path) {
    seen(m);
    inner_->exec(m, path);
}

void SessionLog::error_stop(const Machine& m) {
    seen(m);
    // Set so that at_exit does not write the page below a second time.
    ended_ = true;
    inner_->error_stop(m);
    write_page(m);
}
