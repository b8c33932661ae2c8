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
#include "../support/x_server.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using x_server::eventually;
using x_server::on_display;
using x_server::on_path;
using x_server::Shot;
using x_server::spawn;
using x_server::stop;
using x_server::Xvfb;

// The worst channel difference between `want` (the 640x400 picture) at `scale` / 2 and the screen
// from (ox, oy).
int difference(const Shot& screen, const Image& want, int ox, int oy, int scale) {
    const int w = kPlotW * scale, h = kPlotH * scale;
    if (ox + w > screen.width || oy + h > screen.height) return 256;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = screen.at(ox + x, oy + y), b = want.at(2 * (x / scale), 2 * (y / scale));
            for (int sh : {16, 8, 0}) worst = std::max(worst, std::abs(static_cast<int>((a >> sh) & 255) - static_cast<int>((b >> sh) & 255)));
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

    Xvfb x(dir, "800x600x24");
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    std::ofstream(dir / "run.sh") << "exec '" LINES_BIN "'\n";
    // 8x16 cells: the plot at twice its size fills all 25 rows, the case where a terminal would scroll
    const pid_t term = spawn({"xterm", "-ti", "vt340", "-fn", "8x16", "-geometry", "80x25+0+0", "-xrm",
                              "XTerm*allowSendEvents: true", "-e", "sh", "run.sh"},
                             dir, x.display);
    std::string window;
    const bool up = eventually(
        [&] {
            window = on_display(x.display, "xdotool search --class xterm");
            if (const auto nl = window.find('\n'); nl != std::string::npos) window.resize(nl);
            return !window.empty();
        },
        15s, 100ms);
    if (!up) {
        stop(term);
        GTEST_SKIP() << "xterm did not start on the virtual display";
    }
    // the menu's magenta
    EXPECT_TRUE(eventually(
        [&] {
            const Shot s = x.shot();
            for (int y = 150; y < 300 && s.width > 0; y += 10) {
                const std::uint32_t v = s.at(100, y);
                if ((v >> 16) > 150 && ((v >> 8) & 255) < 60 && (v & 255) > 150) return true;
            }
            return false;
        },
        15s, 100ms));
    // the pointer off the picture: xterm keeps it shown while the program takes the mouse wheel
    std::system(("DISPLAY=" + x.display + " xdotool mousemove 790 590 2>/dev/null").c_str());
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += " Down";
    std::system(("DISPLAY=" + x.display + " xdotool key --window " + window + keys + " Return 2>/dev/null").c_str());
    int best = 256, at_x = -1, at_y = -1, at_scale = 0;
    eventually(
        [&] {
            const Shot s = x.shot();
            if (s.width == 0) return false;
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
        20s, 100ms);
    EXPECT_LE(best, 2) << "the plot is not on the screen as the PNG shows it";
    EXPECT_EQ(at_scale, 2) << "8x16 cells take the plot at twice its size";
    EXPECT_EQ(at_y, at_x) << "at the top-left cell, inside the same border on both sides: nothing scrolled";
    stop(term);
}
