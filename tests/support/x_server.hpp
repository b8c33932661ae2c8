// A virtual X server for the tests that need a display (the window front-end, a real terminal), and
// the process helpers around it: start a program on the display, wait for something to happen, stop it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.hpp"

namespace x_server {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether `tool` is an executable in one of the PATH directories.
inline bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

using program_run::eventually;

// Starts argv (looked up on PATH) in `dir` with DISPLAY set (if not empty), standard input from
// /dev/null, standard output and error to `out` and `err` (/dev/null where empty). Every other
// descriptor is closed but `keep_fd`.
inline pid_t spawn(const std::vector<std::string>& argv, const fs::path& dir, const std::string& display,
                   const fs::path& out = {}, const fs::path& err = {}, int keep_fd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = out.empty() ? ::open("/dev/null", O_WRONLY) : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = err.empty() ? ::open("/dev/null", O_WRONLY) : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) ::close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// The exit status of pid (128 + the signal that ended it), or -1 if it has not ended within `limit`.
inline int wait_exit(pid_t pid, std::chrono::milliseconds limit) {
    int status = -1, result = -1;
    eventually(
        [&] {
            if (::waitpid(pid, &status, WNOHANG) != pid) return false;
            result = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
            return true;
        },
        limit);
    return result;
}

// SIGTERM, then SIGKILL if pid has not ended within five seconds.
inline void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (wait_exit(pid, 5s) < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// What `cmd` writes to standard output, run through the shell with DISPLAY=`display`.
inline std::string on_display(const std::string& display, const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(("DISPLAY=" + display + " " + cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// The screen as 0xRRGGBB pixels.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

// A virtual X server of one `screen` (WIDTHxHEIGHTxDEPTH) that is also a file (XWD) in `dir`, with
// its own output in xvfb.out and xvfb.err there. `display` stays empty if it did not start.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    fs::path dir;

    explicit Xvfb(const fs::path& d, const std::string& screen = "1400x850x24") : dir(d) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-fbdir", dir.string(),
                     "-nolisten", "tcp"},
                    dir, "", dir / "xvfb.out", dir / "xvfb.err", fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { stop(pid); }

    // The screen now; 0 x 0 while the file cannot be read as a 32-bit XWD.
    Shot shot() const {
        Shot s;
        const std::string d = program_run::slurp(dir / "Xvfb_screen0");
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t{static_cast<unsigned char>(d[at])} << 24) |
                   (std::uint32_t{static_cast<unsigned char>(d[at + 1])} << 16) |
                   (std::uint32_t{static_cast<unsigned char>(d[at + 2])} << 8) |
                   std::uint32_t{static_cast<unsigned char>(d[at + 3])};
        };
        if (d.size() < 100) return s;
        const std::uint32_t header = be32(0), width = be32(16), height = be32(20), order = be32(28),
                            bpp = be32(44), stride = be32(48), ncolors = be32(76);
        const std::size_t start = header + 12 * static_cast<std::size_t>(ncolors);
        if (bpp != 32 || d.size() < start + static_cast<std::size_t>(stride) * height) return s;
        s.width = static_cast<int>(width);
        s.height = static_cast<int>(height);
        s.px.resize(static_cast<std::size_t>(width) * height);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::size_t at = start + static_cast<std::size_t>(y) * stride + 4 * x;
                std::uint32_t v = be32(at);
                if (order == 0) v = __builtin_bswap32(v);  // least significant byte first
                s.px[static_cast<std::size_t>(y) * width + x] = v & 0xFFFFFF;
            }
        }
        return s;
    }
};

}  // namespace x_server
