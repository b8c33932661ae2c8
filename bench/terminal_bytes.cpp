// What the terminal front-end writes for one Down key in the menu of the real `circuits` program, run on
// a pseudo-terminal of 80x25. The figure that matters is the counter bytes_per_key: about two menu lines
// recoloured (2 x 59 characters, most of them two-byte Cyrillic) plus a few escape sequences.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The programs are built next to the benchmarks.
std::string sibling(const char* name) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string dir(self, static_cast<std::size_t>(n));
    return dir.substr(0, dir.find_last_of('/') + 1) + name;
}

// Everything the program writes until it has been quiet for `quiet_ms`.
std::size_t drain(int fd, int quiet_ms) {
    std::size_t total = 0;
    char buf[8192];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, quiet_ms) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

void BM_TerminalBytesPerDown(benchmark::State& state, const char* term) {
    const std::string bin = sibling("circuits");
    if (::access(bin.c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + bin).c_str());
        return;
    }
    winsize ws{25, 80, 0, 0};
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        state.SkipWithError("forkpty failed");
        return;
    }
    if (pid == 0) {
        ::setenv("TERM", term, 1);
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        ::execl(bin.c_str(), "circuits", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::size_t first = drain(master, 300);
    std::size_t bytes = 0, keys = 0;
    for (auto _ : state) {
        // Down in the keypad mode the front-end switches on (the same for both terminal types)
        if (::write(master, "\x1bOB", 3) != 3) break;
        bytes += drain(master, 40);
        ++keys;
    }
    state.counters["first_screen_bytes"] = static_cast<double>(first);
    state.counters["bytes_per_key"] = keys ? static_cast<double>(bytes) / static_cast<double>(keys) : 0.0;
    ::kill(pid, SIGTERM);
    drain(master, 100);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
}

}  // namespace

BENCHMARK_CAPTURE(BM_TerminalBytesPerDown, xterm_256color, "xterm-256color")->Iterations(34);
BENCHMARK_CAPTURE(BM_TerminalBytesPerDown, screen_8_colours, "screen")->Iterations(34);
