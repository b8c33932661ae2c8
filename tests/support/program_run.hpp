// Runs a built program as a user would: through the shell with files for its streams, or on a
// pseudo-terminal of 80x25, and returns its exit status and output; with the small pieces the tests
// around such runs share (a file read whole, a fresh directory, the pages of pipe mode, a wait).
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Asks `ok` every `step` until it says yes (true) or `limit` has passed (false).
inline bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit = std::chrono::seconds(10),
                       std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ok()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(step);
    }
}

// An empty directory of its own under the tests' output directory.
inline fs::path fresh_dir(const std::string& what) {
    static int n = 0;
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) /
                         (what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Result {
    int status = -1;
    std::string out, err;
};

// `command` through the shell in `dir` with standard input from `input` (written to in.txt first) and
// `redirect` for its other streams; out and err are what out.txt and err.txt then hold.
inline Result run(const fs::path& dir, const std::string& command, const std::string& input = "",
                  const std::string& redirect = "> out.txt 2> err.txt") {
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    const std::string cmd = "cd '" + dir.string() + "' && " + command + " < in.txt " + redirect;
    Result r;
    const int w = std::system(cmd.c_str());
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    r.out = slurp(dir / "out.txt");
    r.err = slurp(dir / "err.txt");
    return r;
}

// The pages of pipe-mode output: each record ends with a form feed and a newline (an unfinished
// last one is left out).
inline std::vector<std::string> pages_of(const std::string& out) {
    std::vector<std::string> pages;
    for (std::size_t at = 0, ff; (ff = out.find("\f\n", at)) != std::string::npos; at = ff + 2)
        pages.push_back(out.substr(at, ff - at));
    return pages;
}

struct PtyRun {
    std::vector<std::string> argv;
    fs::path dir;
    std::string term = "xterm-256color";  // "" runs it without TERM
    bool as_nobody = false;  // when run by root: as the user nobody, whom permissions apply to
};

// `p.argv` on a pseudo-terminal of 80x25: its exit status and all it wrote to the terminal (standard
// output and standard error both). Status 127: the program could not be started.
inline Result run_on_pty(const PtyRun& p) {
    int master = -1;
    winsize ws{25, 80, 0, 0};
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        if (p.term.empty()) ::unsetenv("TERM");
        else ::setenv("TERM", p.term.c_str(), 1);
        ::unsetenv("NO_COLOR");
        if (::chdir(p.dir.c_str()) != 0) ::_exit(127);
        if (p.as_nobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(127);
        std::vector<char*> args;
        for (const std::string& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    Result r;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty";
        return r;
    }
    // A program that waits for keys instead of ending is stopped after a while.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd pfd{master, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO: the program has ended and closed the terminal
        r.out.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        ::usleep(10000);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << p.argv[0] << " did not end:\n" << r.out;
    }
    ::close(master);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace program_run
