// What the terminal front-end writes for one Down key in the menu of the real `circuits` program, run on
// a pseudo-terminal of 80x25. The figure that matters is the counter bytes_per_key: about two menu lines
// recoloured (2 x 59 characters, most of them two-byte Cyrillic) plus a few escape sequences; in true
// colour each change of colours costs two RGB triples.
// And what one plot page costs in each way of showing it: the cable's cross-section of `lines`, from
// the Enter that starts it until the program is quiet, on a terminal that answers like one with 8x16
// pixel cells (counter plot_page_bytes). And an animated plot page: the harmonics drawn curve by curve
// (BM_AnimatedPlotBytes). The kitty cases also where the terminal answers that it reads our
// temporary files (kitty_files): each picture is then a short escape naming its file.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/term_images.hpp"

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

pid_t start(const std::string& bin, const char* term, const char* colorterm, const char* option, int& master) {
    winsize ws{25, 80, 0, 0};
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        ::setenv("TERM", term, 1);
        if (colorterm != nullptr) ::setenv("COLORTERM", colorterm, 1);
        else ::unsetenv("COLORTERM");
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        const std::string name = bin.substr(bin.find_last_of('/') + 1);
        ::execl(bin.c_str(), name.c_str(), option, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

void BM_TerminalBytesPerDown(benchmark::State& state, const char* term, const char* colorterm) {
    const std::string bin = sibling("circuits");
    if (::access(bin.c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + bin).c_str());
        return;
    }
    int master = -1;
    const pid_t pid = start(bin, term, colorterm, nullptr, master);
    if (pid < 0) {
        state.SkipWithError("forkpty failed");
        return;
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

// Deletes the temporary files that the graphics escapes in `out` name (t=t), as the terminal does
// once it has read them.
void delete_named_files(const std::string& out) {
    for (std::size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
        const std::size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
        if (semi == std::string::npos || end == std::string::npos || semi > end) continue;
        if (out.substr(at, semi - at).find("t=t") != std::string::npos)
            ::unlink(term_images::unbase64(out.substr(semi + 1, end - semi - 1)).c_str());
    }
}

// Reads the detection queries and answers them like a terminal of 8x16 pixel cells that shows sixel and
// kitty images (`files`: and reads our temporary files); then everything until quiet.
std::size_t answer_and_drain(int fd, int quiet_ms, bool files = false) {
    std::string seen;
    char buf[8192];
    pollfd p{fd, POLLIN, 0};
    bool answered = false;
    while (::poll(&p, 1, quiet_ms) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (!answered && seen.find("\x1b[c") != std::string::npos) {
            const bool file_query = files && seen.find("\x1b_Gi=32,") != std::string::npos;
            const std::string a = std::string("\x1b_Gi=31;OK\x1b\\") + (file_query ? "\x1b_Gi=32;OK\x1b\\" : "") +
                                  "\x1b[6;16;8t\x1b[?62;4;22c";
            answered = ::write(fd, a.data(), a.size()) == static_cast<ssize_t>(a.size());
        }
    }
    delete_named_files(seen);
    return seen.size();
}

// Everything until quiet for `quiet_ms`, as text.
std::string read_quiet(int fd, int quiet_ms) {
    std::string s;
    char buf[8192];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, quiet_ms) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

void BM_PlotPageBytes(benchmark::State& state, const char* option, const char* colorterm, bool files) {
    const std::string bin = sibling("lines");
    if (::access(bin.c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + bin).c_str());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        int master = -1;
        const pid_t pid = start(bin, "xterm-256color", colorterm, option, master);
        if (pid < 0) {
            state.SkipWithError("forkpty failed");
            return;
        }
        answer_and_drain(master, 300, files);
        // menu line 8: the cross-section
        std::string keys;
        for (int i = 0; i < 8; ++i) keys += "\x1bOB";
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
        drain(master, 200);
        if (::write(master, "\r", 1) != 1) break;
        const std::string page = read_quiet(master, 300);
        bytes += page.size();
        delete_named_files(page);
        ::kill(pid, SIGTERM);
        drain(master, 100);
        ::waitpid(pid, nullptr, 0);
        ::close(master);
    }
    state.counters["plot_page_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The pictures in `out`: each sixel string, each kitty image from its first chunk to its last.
std::vector<std::size_t> pictures(const std::string& out) {
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; (at = out.find("\x1b", at)) != std::string::npos;) {
        const bool sixel = out.compare(at, 2, "\x1bP") == 0, kitty = out.compare(at, 6, "\x1b_Ga=T") == 0;
        if (!sixel && !kitty) {
            ++at;
            continue;
        }
        std::size_t end = out.find("\x1b\\", at);
        if (kitty)
            while (end != std::string::npos && out.rfind("m=1;", end) > out.rfind("\x1b_G", end) &&
                   out.rfind("m=1;", end) != std::string::npos)
                end = out.find("\x1b\\", end + 2);
        if (end == std::string::npos) break;
        sizes.push_back(end + 2 - at);
        at = end + 2;
    }
    return sizes;
}

// The harmonics page of `circuits` (menu line 1), drawn curve by curve with a pause of 2 s after each
// (so a run takes about 12 s): what the page costs in all (page_bytes), the number of pictures sent
// (frames) and their mean (bytes_per_frame), and the final picture sent whole, as after a resize
// (final_picture_bytes); page_to_final is the ratio of the two.
void BM_AnimatedPlotBytes(benchmark::State& state, const char* option, bool files) {
    const std::string bin = sibling("circuits");
    if (::access(bin.c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + bin).c_str());
        return;
    }
    std::size_t page = 0, frames = 0, final_picture = 0;
    for (auto _ : state) {
        int master = -1;
        const pid_t pid = start(bin, "xterm-256color", nullptr, option, master);
        if (pid < 0) {
            state.SkipWithError("forkpty failed");
            return;
        }
        answer_and_drain(master, 300, files);
        std::string keys = "\x1bOB\r";
        // a constant and three harmonics, the values from 0 to -1 (-1 ends them), no table, the plot
        for (const char* a : {"1", "2", "90", "1", "0", "0.5", "-30", "-1", "0", "1"}) keys += std::string(a) + "\r";
        for (char c : keys) {
            if (::write(master, &c, 1) != 1) break;
            if (c == '\r') drain(master, 100);
        }
        drain(master, 300);
        if (::write(master, "4\r", 2) != 2) break;  // Ymax
        const std::string out = read_quiet(master, 3000);
        page += out.size();
        frames += pictures(out).size();
        delete_named_files(out);
        winsize ws{25, 81, 0, 0};
        ::ioctl(master, TIOCSWINSZ, &ws);
        const std::string resized = read_quiet(master, 500);
        const std::vector<std::size_t> again = pictures(resized);
        if (!again.empty()) final_picture += again.back();
        delete_named_files(resized);
        ::kill(pid, SIGTERM);
        drain(master, 100);
        ::waitpid(pid, nullptr, 0);
        ::close(master);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["page_bytes"] = static_cast<double>(page) / n;
    state.counters["frames"] = static_cast<double>(frames) / n;
    state.counters["bytes_per_frame"] = frames ? static_cast<double>(page) / static_cast<double>(frames) : 0.0;
    state.counters["final_picture_bytes"] = static_cast<double>(final_picture) / n;
    state.counters["page_to_final"] = final_picture ? static_cast<double>(page) / static_cast<double>(final_picture) : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_TerminalBytesPerDown, xterm_256color, "xterm-256color", nullptr)->Iterations(34);
BENCHMARK_CAPTURE(BM_TerminalBytesPerDown, screen_8_colours, "screen", nullptr)->Iterations(34);
BENCHMARK_CAPTURE(BM_TerminalBytesPerDown, truecolor, "xterm-256color", "truecolor")->Iterations(34);

// without an option: the answers decide (kitty here); before the detection existed, braille
BENCHMARK_CAPTURE(BM_PlotPageBytes, auto, nullptr, nullptr, false)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, braille, "--graphics=braille", nullptr, false)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, blocks, "--graphics=blocks", nullptr, false)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, sixel, "--graphics=sixel", nullptr, false)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, kitty, "--graphics=kitty", nullptr, false)->Iterations(1);
// the answers decide, and the terminal reads our files: kitty images through temporary files
BENCHMARK_CAPTURE(BM_PlotPageBytes, kitty_files, nullptr, nullptr, true)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, braille_truecolor, "--graphics=braille", "truecolor", false)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlotPageBytes, blocks_truecolor, "--graphics=blocks", "truecolor", false)->Iterations(1);
// the harmonics drawn curve by curve: only what changed goes out
BENCHMARK_CAPTURE(BM_AnimatedPlotBytes, sixel, "--graphics=sixel", false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnimatedPlotBytes, kitty, "--graphics=kitty", false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnimatedPlotBytes, kitty_files, nullptr, true)->Iterations(1)->Unit(benchmark::kSecond);
