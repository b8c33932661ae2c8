#include "shell/session_log.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/messages.hpp"
#include "shell/write_failure.hpp"

namespace {

// The log of this process, for the exit that a stop signal makes from inside a wait.
SessionLog* g_live = nullptr;

}  // namespace

int open_session_log(const std::string& path) {
    // Close-on-exec: the launcher does not inherit the log. Non-blocking for the open only: a FIFO
    // that nobody reads fails at once (ENXIO) instead of holding the program before its first screen.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

std::string session_heading(std::string_view program, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(program) + " " + stamp;
}

SessionLog::SessionLog(std::unique_ptr<Device> inner, int fd, std::string_view program,
                       std::string_view heading, std::string_view path)
    : inner_(std::move(inner)),
      fd_(fd),
      program_(program),
      path_(path) {
    std::string line(heading);
    line += '\n';
    if (!append(line)) {
        const int e = errno;
        ::close(fd_);
        throw WriteFailed{WriteFailed::File::Log, path_, e};
    }
    static const bool registered = std::atexit(at_exit) == 0;
    (void)registered;
    g_live = this;
}

SessionLog::~SessionLog() {
    g_live = nullptr;
    inner_.reset();
    ::close(fd_);
    // A failure in a write that could still throw has been reported by whoever caught it.
    if (error_ != 0 && !thrown_)
        std::fprintf(stderr, "%s: %s\n", program_.c_str(), write_failure_text(WriteFailed{WriteFailed::File::Log, path_, error_}).c_str());
}

std::string picture_line(const std::string& file_name) { return "[picture: " + shown_text(file_name) + "]"; }

int last_picture_beside(const std::string& log_path) {
    const std::size_t slash = log_path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : log_path.substr(0, slash + 1);
    const std::string prefix = log_path.substr(slash == std::string::npos ? 0 : slash + 1) + "-";
    int last = 0;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() < prefix.size() + 8 || name.substr(0, prefix.size()) != prefix ||
            name.substr(name.size() - 4) != ".png")
            continue;
        const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        int n = 0;
        for (char c : digits) n = n * 10 + (c - '0');
        last = std::max(last, n);
    }
    ::closedir(d);
    return last;
}

void SessionLog::pictures_beside(const std::string& log_path) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The log is appended to, so its pictures are too: the records already there keep theirs.
    const int before = last_picture_beside(log_path);
    pictures_ = std::make_unique<PagePictures>(
        [log_path, before](int, int picture) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, "-%04d.png", before + picture);
            return log_path + suffix;
        },
        false, true);
}

std::string SessionLog::picture_of(const Machine& m, bool may_throw) {
    if (!pictures_) return "";
    std::string path;
    try {
        path = pictures_->done(m);
    } catch (const WriteFailed&) {
        if (may_throw) throw;
    }
    return path;
}

bool SessionLog::append(std::string_view record) {
    // One write a record: with O_APPEND, sessions that share a file interleave only between records.
    const off_t start = ::lseek(fd_, 0, SEEK_END);
    std::size_t written = 0;
    if (write_fully(fd_, record, &written)) return true;
    const int e = errno;
    // A record cut short is taken back, as long as the end of the file is still its end: another
    // session's record after it stays.
    struct stat st {};
    if (written > 0 && start >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == start + static_cast<off_t>(written))
        (void)!::ftruncate(fd_, start);
    errno = e;
    return false;
}

void SessionLog::write_page(const Machine& m, bool may_throw) {
    if (error_ != 0) return;  // after a failure nothing more goes to the file
    const std::string picture = picture_of(m, may_throw);
    const std::string named =
        picture.empty() ? "" : picture_line(picture.substr(picture.find_last_of('/') + 1)) + "\n";
    if (append(named + transcript_.page(m))) return;
    error_ = errno;
    if (!picture.empty()) ::unlink(picture.c_str());  // no record names it; it is no other file (never replaced)
    if (!may_throw) return;
    thrown_ = true;
    throw WriteFailed{WriteFailed::File::Log, path_, error_};
}

void SessionLog::at_exit() {
    SessionLog* log = g_live;
    if (log == nullptr || log->ended_ || log->last_ == nullptr) return;
    log->ended_ = true;
    log->write_page(*log->last_, false);
}

Key SessionLog::wait_key(const Machine& m) {
    seen(m);
    if (pictures_) pictures_->waiting(m);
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
    ended_ = true;
    inner_->error_stop(m);
    write_page(m);
}
