// A real sixel terminal: xterm as a VT340 on a virtual X server, showing the cable's cross-section of
// `lines`. Its screen must hold the picture pipe mode saves as PNG, at a whole scale, from the top-left
// cell, with nothing scrolled. Skipped where xterm, Xvfb or xdotool are not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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

#include "../support/png_file.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Compares what xterm draws on a virtual X server, pixel by pixel, with the PNG the same program
// writes in pipe mode. The order matters: the PNG comes first, then Xvfb has to report its display
// number, then xterm starts there and must show the menu before keys are sent. spawn() and stop()
// handle the child processes, Xvfb::shot() reads the screen from the server's framebuffer file,
// and eventually() repeats a check until it holds or time runs out.
bool on_path(const std::string& tool) { return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0; }

// A file that cannot be opened reads as empty, which shot() then treats as no picture.
std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The check comes before the clock, so it runs at least once even with a limit of zero.
        if (ok()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100ms);
    }
}

// Returns the child's pid, or -1 if fork fails, which stop() ignores. The child leaves through
// exec or _exit, so it never runs on into the test's code.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& dir, const std::string& display, int keep_fd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    // Set after the fork, so the test process keeps its own DISPLAY.
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // Drops descriptors inherited from the test, among them the read end of the Xvfb pipe; keep_fd
    // stays open because the server writes its display number there.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) ::close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

void stop(pid_t pid) {
    // kill() takes 0 and negative numbers as process groups, and -1 as every process it may
    // signal, so a failed spawn must not get that far.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // waitpid also reaps the child. One that ignores SIGTERM for five seconds is killed and then
    // waited for without a limit.
    if (!eventually([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, 5s)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// A virtual X server whose screen is also an XWD file in `dir`.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    fs::path dir;
    explicit Xvfb(const fs::path& d) : dir(d) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        // With -displayfd the server picks a free display itself and writes its number and a
        // newline to the pipe, so parallel runs do not collide.
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-fbdir",
                     dir.string(), "-nolisten", "tcp"},
                    dir, "", fds[1]);
        ::close(fds[1]);
        // The write end is closed on this side, so a server that dies ends the loop below with end
        // of file; one that stays silent ends it after ten seconds.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~Xvfb() { stop(pid); }
    // The screen as RGB.
    Image shot() const {
        Image s;
        // Width 0 tells the caller that there is no usable picture yet.
        s.width = s.height = 0;
        const std::string d = read_file(dir / "Xvfb_screen0");
        // The XWD header is read as big-endian 32-bit words, whatever the byte order of the
        // pixels.
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t{static_cast<unsigned char>(d[at])} << 24) |
                   (std::uint32_t{static_cast<unsigned char>(d[at + 1])} << 16) |
                   (std::uint32_t{static_cast<unsigned char>(d[at + 2])} << 8) |
                   std::uint32_t{static_cast<unsigned char>(d[at + 3])};
        };
        if (d.size() < 100) return s;
        const std::uint32_t header = be32(0), width = be32(16), height = be32(20), order = be32(28), bpp = be32(44),
                            stride = be32(48), ncolors = be32(76);
        // The pixels follow the header and a colour table of 12 bytes an entry.
        const std::size_t start = header + 12 * static_cast<std::size_t>(ncolors);
        if (bpp != 32 || d.size() < start + static_cast<std::size_t>(stride) * height) return s;
        s.width = static_cast<int>(width);
        s.height = static_cast<int>(height);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint32_t v = be32(start + static_cast<std::size_t>(y) * stride + 4 * x);
                // Order 0 stores the low byte first: BB GG RR 00 reads as 0xBBGGRR00 and swaps to
                // 0x00RRGGBB.
                if (order == 0) v = __builtin_bswap32(v);
                s.rgb.push_back(static_cast<std::uint8_t>(v >> 16));
                s.rgb.push_back(static_cast<std::uint8_t>(v >> 8));
                s.rgb.push_back(static_cast<std::uint8_t>(v));
            }
        return s;
    }
};

// The worst channel difference between `want` (the 640x400 picture) at `scale` / 2 and the screen
// from (ox, oy).
int difference(const Image& screen, const Image& want, int ox, int oy, int scale) {
    const int w = kPlotW * scale, h = kPlotH * scale;
    // 256 is more than two channels can differ, so a position where the plot does not fit loses to
    // any real comparison.
    if (ox + w > screen.width || oy + h > screen.height) return 256;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples every second pixel of `want`: at scale 2, screen column 7 belongs to plot
            // pixel 3 and is compared with column 6.
            const std::uint32_t a = screen.at(ox + x, oy + y), b = want.at(2 * (x / scale), 2 * (y / scale));
            for (int sh : {16, 8, 0}) worst = std::max(worst, std::abs(static_cast<int>((a >> sh) & 255) - static_cast<int>((b >> sh) & 255)));
            // Above 2 the position is rejected anyway, so the result is then only a lower bound of
            // the worst difference.
            if (worst > 2) return worst;
        }
    return worst;
}

}  // namespace

TEST(XtermSixel, Vt340ShowsTheExactPlotFromTheTopLeft) {
    for (const char* tool : {"xterm", "Xvfb", "xdotool"})
        if (!on_path(tool)) GTEST_SKIP() << "needs xterm, Xvfb and xdotool: " << tool << " is not installed";
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("xterm-sixel-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // the page as pipe mode saves it
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && printf '"
                           "\\033[B\\033[B\\033[B\\033[B\\033[B\\033[B\\033[B\\033[B\\n' | '" LINES_BIN
                           "' --png . > /dev/null")
                              .c_str()),
              0);
    const Image want = png_file::read_png(dir / "page-0002.png");
    ASSERT_EQ(want.width, 640);

    Xvfb x(dir);
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    std::ofstream(dir / "run.sh") << "exec '" LINES_BIN "'\n";
    // 8x16 cells: the plot at twice its size fills all 25 rows, the case where a terminal would scroll
    const pid_t term = spawn({"xterm", "-ti", "vt340", "-fn", "8x16", "-geometry", "80x25+0+0", "-xrm",
                              "XTerm*allowSendEvents: true", "-e", "sh", "run.sh"},
                             dir, x.display);
    std::string window;
    const bool up = eventually(
        [&] {
            std::FILE* p = ::popen(("DISPLAY=" + x.display + " xdotool search --class xterm 2>/dev/null").c_str(), "r");
            char buf[64] = {};
            if (p != nullptr) {
                if (std::fgets(buf, sizeof buf, p) == nullptr) buf[0] = '\0';
                ::pclose(p);
            }
            window = buf;
            while (!window.empty() && (window.back() == '\n')) window.pop_back();
            return !window.empty();
        },
        15s);
    // No destructor stops xterm, so it has to be ended by hand before the skip returns.
    if (!up) {
        stop(term);
        GTEST_SKIP() << "xterm did not start on the virtual display";
    }
    // the menu's magenta
    EXPECT_TRUE(eventually(
        [&] {
            const Image s = x.shot();
            for (int y = 150; y < 300 && s.width > 0; y += 10) {
                const std::uint32_t v = s.at(100, y);
                if ((v >> 16) > 150 && ((v >> 8) & 255) < 60 && (v & 255) > 150) return true;
            }
            return false;
        },
        15s));
    // the pointer off the picture: xterm keeps it shown while the program takes the mouse wheel
    std::system(("DISPLAY=" + x.display + " xdotool mousemove 790 590 2>/dev/null").c_str());
    std::string keys;
    // The same eight Downs and Enter that the pipe run received, so both show the same page.
    for (int i = 0; i < 8; ++i) keys += " Down";
    // Keys sent with --window are synthetic events, which xterm accepts because of allowSendEvents
    // above.
    std::system(("DISPLAY=" + x.display + " xdotool key --window " + window + keys + " Return 2>/dev/null").c_str());
    int best = 256, at_x = -1, at_y = -1, at_scale = 0;
    eventually(
        [&] {
            const Image s = x.shot();
            if (s.width == 0) return false;
            // The width of xterm's inner border is not assumed; offsets 0 to 4 are tried in both
            // directions. `best` is kept from one shot to the next, and on a tie the first
            // position found stays.
            for (int scale : {2, 1})
                for (int oy = 0; oy <= 4; ++oy)
                    for (int ox = 0; ox <= 4; ++ox) {
                        const int d = difference(s, want, ox, oy, scale);
                        if (d < best) {
                            best = d;
                            at_x = ox;
                            at_y = oy;
                            at_scale = scale;
                        }
                    }
            return best <= 2;
        },
        20s);
    EXPECT_LE(best, 2) << "the plot is not on the screen as the PNG shows it";
    EXPECT_EQ(at_scale, 2) << "8x16 cells take the plot at twice its size";
    // The inner border is as wide on the left as at the top, so a picture in the top-left cell has
    // equal offsets.
    EXPECT_EQ(at_y, at_x) << "at the top-left cell, inside the same border on both sides: nothing scrolled";
    // Ends xterm while its X server still runs; the server stops when `x` goes out of scope.
    stop(term);
}
