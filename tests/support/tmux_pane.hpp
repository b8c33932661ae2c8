// A real terminal for the tests: one pane of a detached tmux server of its own (a socket per pane),
// started in a fresh directory, with its text and state read back through tmux.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.hpp"

// For a test that needs a pane: skipped where there is no tmux.
#define REQUIRE_TMUX() \
    if (!tmux_pane::have_tmux()) GTEST_SKIP() << "tmux is not installed"

namespace tmux_pane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string shell(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline bool have_tmux() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

using program_run::slurp;

inline std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::stringstream ss(s);
    for (std::string l; std::getline(ss, l);) v.push_back(l);
    return v;
}

inline void write_script(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, fs::perms::owner_all);
}

// Waits until `ready` holds or `within` has passed; the last answer of `ready`.
inline bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds within = 5000ms) {
    return program_run::eventually(ready, within, 25ms);
}

// The parent process id of `pid`, from /proc; -1 if it is gone.
inline int parent_of(int pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::stringstream ss(stat.substr(close + 2));
    char state;
    int ppid = -1;
    ss >> state >> ppid;
    return ppid;
}

// The process ids whose parent is `pid`.
inline std::vector<int> children_of(int pid) {
    std::vector<int> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int p = std::stoi(name);
        if (parent_of(p) == pid) out.push_back(p);
    }
    return out;
}

// One character of a captured line and how it shows: ANSI colour numbers (-1 the terminal's own;
// 256 a direct colour), bold, reverse video.
struct Cell {
    std::string ch;
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
};

// Reads the lines of capture("-e"). capture-pane writes only the changes, so the state carries over
// from line to line.
class StyleParser {
public:
    std::vector<Cell> line(const std::string& line) {
        std::vector<Cell> out;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b') {
                if (i + 1 < line.size() && line[i + 1] == '[') {
                    std::size_t j = i + 2;
                    while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
                    if (j < line.size() && line[j] == 'm') apply(line.substr(i + 2, j - i - 2));
                    i = j + 1;
                } else {
                    i += 3;  // a character set choice such as ESC ( B
                }
                continue;
            }
            const auto b = static_cast<unsigned char>(line[i]);
            const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
            Cell c = state_;
            c.ch = line.substr(i, n);
            out.push_back(std::move(c));
            i += n;
        }
        return out;
    }

private:
    void apply(const std::string& params) {
        std::vector<int> p;
        std::stringstream ss(params);
        for (std::string t; std::getline(ss, t, ';');) p.push_back(t.empty() ? 0 : std::stoi(t));
        if (p.empty()) p.push_back(0);
        Cell& s = state_;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            if (v == 0) s = Cell{};
            else if (v == 1) s.bold = true;
            else if (v == 22) s.bold = false;
            else if (v == 7) s.reverse = true;
            else if (v == 27) s.reverse = false;
            else if (v >= 30 && v <= 37) s.fg = v - 30;
            else if (v == 39) s.fg = -1;
            else if (v >= 40 && v <= 47) s.bg = v - 40;
            else if (v == 49) s.bg = -1;
            else if (v >= 90 && v <= 97) s.fg = v - 90 + 8;
            else if (v >= 100 && v <= 107) s.bg = v - 100 + 8;
            else if (v == 38 || v == 48) {
                int& colour = v == 38 ? s.fg : s.bg;
                if (i + 2 < p.size() && p[i + 1] == 5) {
                    colour = p[i + 2];
                    i += 2;
                } else {
                    colour = 256;  // 2;r;g;b
                    i += 4;
                }
            }
        }
    }
    Cell state_;
};

inline std::vector<std::vector<Cell>> styled_lines(const std::string& captured) {
    std::vector<std::vector<Cell>> v;
    StyleParser p;
    for (const auto& l : lines_of(captured)) v.push_back(p.line(l));
    return v;
}

class Pane {
public:
    // A `width` x `height` pane; nothing runs in it before start().
    Pane(const std::string& name, int width, int height) : width_(width), height_(height) {
        static int n = 0;
        const std::string id = name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
        socket_ = "ct-" + id;
        dir = fs::path(TEST_OUTPUT_DIR) / ("tmux-" + id);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Pane() {
        shell(tmux() + " kill-server");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // Runs `command` (a shell command line) as the pane's command in `dir`. The pane stays when it
    // ends, but what was written just before the end may be lost with the terminal: a test that reads
    // the last picture keeps a shell running after the program (then_report).
    void start(const std::string& command) {
        // COLORTERM from the developer's own terminal would turn true colour on in the pane
        shell("env -u COLORTERM " + tmux() + " -f /dev/null new-session -d -x " + std::to_string(width_) + " -y " + std::to_string(height_) +
              " -c " + quoted(dir.string()) + " " + quoted(command) + " \\; set-option -g remain-on-exit on");
    }
    // Runs the shell script `text` (written to dir/run.sh) as the pane's command.
    void start_script(const std::string& text) {
        write_script(dir / "run.sh", text);
        start("exec sh ./run.sh");
    }

    void keys(const std::string& names) { shell(tmux() + " send-keys " + names); }
    // The terminal goes away, as when its window is closed.
    void close() { shell(tmux() + " kill-server"); }
    // Typed as it stands; a text that starts with "-" is not read as an option.
    void type(const std::string& text) { shell(tmux() + " send-keys -l -- " + quoted(text)); }
    void resize(int width, int height) {
        shell(tmux() + " resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
    }

    // What capture-pane -p prints with `options` ("-e" adds the escape sequences of the colours).
    std::string capture(const std::string& options = "") { return shell(tmux() + " capture-pane -p " + options); }
    std::vector<std::string> text() { return lines_of(capture()); }
    std::string screen() {
        std::string s;
        for (const auto& l : text()) s += l + "\n";
        return s;
    }
    bool shows(const std::string& part) { return screen().find(part) != std::string::npos; }
    bool wait_shows(const std::string& part, std::chrono::milliseconds within = 5000ms) {
        return eventually([&] { return shows(part); }, within);
    }
    // Waits until row `row` (from 1) starts with `start`.
    bool wait_row(int row, const std::string& start, std::chrono::milliseconds within = 5000ms) {
        return eventually(
            [&] {
                const auto t = text();
                const auto at = static_cast<std::size_t>(row - 1);
                return t.size() > at && t[at].rfind(start, 0) == 0;
            },
            within);
    }
    // For a program run under then_report: waits until it has ended; its exit status, or "" if it has not.
    std::string wait_end(std::chrono::milliseconds within = 5000ms) {
        std::string status;
        eventually(
            [&] {
                for (const auto& l : text())
                    if (l.rfind("ended ", 0) == 0) {
                        status = l.substr(6);
                        return true;
                    }
                return false;
            },
            within);
        return status;
    }
    std::string format(const std::string& f) {
        std::string s = shell(tmux() + " display -p " + quoted(f));
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    int pane_pid() {
        const std::string s = format("#{pane_pid}");
        return s.empty() ? -1 : std::atoi(s.c_str());
    }
    std::string file(const std::string& name) const { return slurp(dir / name); }
    bool wait_file(const std::string& name, std::chrono::milliseconds within = 5000ms) const {
        return eventually([&] { return fs::exists(dir / name); }, within);
    }

    fs::path dir;

private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
    int width_, height_;
};

// A script for start_script(): runs `command` under a shell that outlives it (a Ctrl-C meant for the
// program does not end the shell), then records the exit status in status.txt and the terminal
// modes left behind in stty.txt, and stays, so that the pane keeps its last picture.
inline std::string then_report(const std::string& command) {
    return "trap : INT\n" + command +
           "\nstatus=$?\nstty -a > stty.tmp; mv stty.tmp stty.txt\necho \"ended $status\"\n"
           "echo $status > status.tmp; mv status.tmp status.txt\nexec sleep 600\n";
}

// Has process `pid` ended (gone, or a zombie nobody has collected yet)?
inline bool ended(int pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return true;
    return stat[close + 2] == 'Z' || stat[close + 2] == 'X';
}

// The terminal modes `stty -a` lists ("-icanon" when off): is `mode` on?
inline bool mode_on(const std::string& stty, const std::string& mode) {
    std::stringstream words(stty);
    for (std::string w; words >> w;)
        if (w == mode) return true;
    return false;
}

// What a program finds after ours: the line discipline as a shell leaves it.
inline constexpr const char* kSaneModes[] = {"icanon", "echo", "isig", "icrnl", "opost"};

}  // namespace tmux_pane
