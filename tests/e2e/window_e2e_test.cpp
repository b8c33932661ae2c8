// The window of the real program under a virtual X server: keys typed with xdotool reach the program
// as the terminal's keys, the window shows the picture the pipe mode writes for the same keys, pixel
// for pixel at 4:3 (nearest neighbour) in any size of window, F12 saves that picture, and closing the
// window ends the program as SIGTERM does.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define HAVE_XLIB_HEADERS 1
#endif

#include "shell/render.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/x_server.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using png_file::hex;
using png_file::read_png;
using program_run::slurp;
using x_server::eventually;
using x_server::on_display;
using x_server::on_path;
using x_server::Shot;
using x_server::spawn;
using x_server::stop;
using x_server::wait_exit;
using x_server::Xvfb;

// Waits for the window of `prog` on `display`: true with its id in `id`, or true with `prog` set to
// -1 when the program ended first; false when neither happened in time.
bool window_or_end(const std::string& display, pid_t& prog, std::string& id) {
    return eventually([&] {
        id = on_display(display, "xdotool search --onlyvisible --name '^circuits$'");
        if (const auto nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
        int status = 0;
        if (::waitpid(prog, &status, WNOHANG) == prog) {
            prog = -1;
            return true;
        }
        return !id.empty();
    });
}

// The picture of the last page that the pipe mode writes for `input`.
Image pipe_picture(const fs::path& dir, const std::string& input) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    const std::string cmd =
        "cd '" + dir.string() + "' && '" CIRCUITS_BIN "' --png . < in.txt > out.txt 2> err.txt";
    if (std::system(cmd.c_str()) != 0) return {};
    fs::path last;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png" && e.path() > last) last = e.path();
    return read_png(last);
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the window puts the picture at g: the largest 4:3 rectangle, centred (multiples of 1600x1200
// where they fit); picture pixel x, y covers left(x)..left(x+1)-1, top(y)..top(y+1)-1.
struct Placement {
    int x, y, w, h;
    int left(int px) const { return x + px * w / kImageW; }
    int top(int py) const { return y + py * h / kImageH; }
};
// With `square` (Ctrl-Shift-A): square pixels at the largest whole scale.
Placement placement(const Geometry& g, bool square = false) {
    int pw, ph;
    if (square) {
        const int s = std::max(1, std::min(g.w / kImageW, g.h / kImageH));
        pw = s * kImageW;
        ph = s * kImageH;
    } else if (const int n = std::min(g.w / 1600, g.h / 1200); n >= 1) {
        pw = 1600 * n;
        ph = 1200 * n;
    } else {
        pw = std::max(4, std::min(g.w, g.h * 4 / 3) / 4 * 4);
        ph = pw * 3 / 4;
    }
    return {g.x + (g.w - pw) / 2, g.y + (g.h - ph) / 2, pw, ph};
}

// The picture in the window at g, one pixel for each of its rectangles.
Image picture_in(const Shot& s, const Geometry& g) {
    Image img;
    const Placement at = placement(g);
    img.rgb.resize(3 * static_cast<std::size_t>(kImageW) * kImageH);
    for (int y = 0; y < kImageH; ++y) {
        for (int x = 0; x < kImageW; ++x) {
            const int sx = at.left(x), sy = at.top(y);
            const std::uint32_t v = sx < s.width && sy < s.height ? s.at(sx, sy) : 0;
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * kImageW + static_cast<std::size_t>(x));
            img.rgb[i] = static_cast<std::uint8_t>(v >> 16);
            img.rgb[i + 1] = static_cast<std::uint8_t>(v >> 8);
            img.rgb[i + 2] = static_cast<std::uint8_t>(v);
        }
    }
    return img;
}

// Whether the window at g shows `img` at 4:3 by nearest neighbour (or with square pixels), centred,
// with black around it.
::testing::AssertionResult shows(const Shot& s, const Geometry& g, const Image& img, bool square = false) {
    const Placement at = placement(g, square);
    if (at.w < kImageW || s.width < g.x + g.w || s.height < g.y + g.h) return ::testing::AssertionFailure() << "no window";
    for (int y = 0; y < kImageH; ++y)
        for (int x = 0; x < kImageW; ++x)
            for (int sy = at.top(y); sy < at.top(y + 1); ++sy)
                for (int sx = at.left(x); sx < at.left(x + 1); ++sx)
                    if (s.at(sx, sy) != img.at(x, y))
                        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " at " << sx << "," << sy
                                                             << ": " << hex(s.at(sx, sy)) << " instead of "
                                                             << hex(img.at(x, y));
    if ((at.x > g.x || at.y > g.y) && s.at(g.x, g.y) != 0) return ::testing::AssertionFailure() << "no black border";
    return ::testing::AssertionSuccess();
}

// Asks the window to close, as a window manager's close button does.
bool close_window(const std::string& display, unsigned long window) {
#if HAVE_XLIB_HEADERS
    // libX11 comes with SDL2; it is loaded here so that the tests need no X11 library to link.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr) return false;
    auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(::dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(::dlsym(x11, "XSendEvent"));
    auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
    Display* d = open && atom && send && close ? open(display.c_str()) : nullptr;
    if (d == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = send(d, window, False, NoEventMask, &e) != 0;
    close(d);  // flushes
    return sent;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

}  // namespace

TEST(WindowE2E, KeysPicturesScreenshotsResizeAndClose) {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "run");
    Xvfb x(dir / "x");
    ASSERT_FALSE(x.display.empty()) << slurp(dir / "x" / "xvfb.err");

    pid_t prog = spawn({CIRCUITS_BIN, "--window"}, dir / "run", x.display, dir / "run" / "out.txt",
                       dir / "run" / "err.txt");
    std::string id;
    const bool found = window_or_end(x.display, prog, id);
    if (prog < 0) {
        const std::string err = slurp(dir / "run" / "err.txt");
        if (err.find("not available in this build") != std::string::npos) GTEST_SKIP() << err;
        FAIL() << "the program ended: " << err;
    }
    ASSERT_TRUE(found) << "no window";
    struct Guard {
        pid_t& pid;
        ~Guard() { stop(pid); }
    } guard{prog};

    auto geometry = [&] {
        Geometry g;
        std::stringstream ss(on_display(x.display, "xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(ss, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int v = std::atoi(line.c_str() + eq + 1);
            if (key == "X") g.x = v;
            if (key == "Y") g.y = v;
            if (key == "WIDTH") g.w = v;
            if (key == "HEIGHT") g.h = v;
        }
        return g;
    };
    on_display(x.display, "xdotool windowfocus --sync " + id);

    // Each step: xdotool's keys, and the same keys as pipe-mode bytes. xdotool types a letter that
    // the keyboard map lacks by mapping it onto a spare key for a moment, and a busy machine can
    // see the key before the new map, as no key at all: such a step is sent again while the window
    // still shows the picture before it.
    struct Step {
        std::string xdotool, bytes;
        bool remapped = false;
    };
    const Step steps[] = {
        {"key --delay 20 End Up Up Prior Down Down", "\033[F\033[A\033[A\033[5~\033[B\033[B"},  // menu line 3
        {"key Return", "\r"},                                       // its first entry prompt
        {"type 'Ж'", "Ж", true},                                    // Cyrillic through text input
        {"type 'ж'", "ж", true},
        {"type --delay 20 '1,5'", "1,5"},
        {"key --delay 20 BackSpace BackSpace Home", "\x7f\x7f\033[H"},
    };
    std::string bytes;
    Image before;
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        bytes += step.bytes;
        const Image want = pipe_picture(dir / ("pipe-" + std::to_string(n)), bytes);
        ASSERT_EQ(want.width, kImageW) << "no pipe picture for step " << n;
        // the cursor blinks: the picture without it comes round twice a quarter second
        const Geometry g = geometry();
        ::testing::AssertionResult last = ::testing::AssertionFailure();
        Shot shot;
        for (int attempt = 0; attempt < 3; ++attempt) {
            on_display(x.display, "xdotool " + step.xdotool);
            const auto sent = std::chrono::steady_clock::now();
            bool lost = false;
            eventually(
                [&] {
                    if ((last = shows(shot = x.shot(), g, want))) return true;
                    lost = step.remapped && !before.rgb.empty() && std::chrono::steady_clock::now() - sent > 2s &&
                           shows(shot, g, before);
                    return lost;
                },
                5s);
            if (!lost) break;
        }
        EXPECT_TRUE(last) << "step " << n << ": " << step.xdotool;
        if (!last) {
            write_png(want, (dir / ("want-" + std::to_string(n) + ".png")).string());
            write_png(picture_in(shot, g), (dir / ("shown-" + std::to_string(n) + ".png")).string());
        }
        before = want;

        if (n == 1) {
            // opened at 4:3, at the largest whole scale of 640x480 that fits the screen
            EXPECT_EQ(g.w, kImageW);
            EXPECT_EQ(g.h, kImageW * 3 / 4);

            // F12: the picture as a file named by the time
            on_display(x.display, "xdotool key F12");
            fs::path saved;
            eventually([&] {
                for (const auto& e : fs::directory_iterator(dir / "run"))
                    if (e.path().extension() == ".png") saved = e.path();
                return !saved.empty() && read_png(saved).width == kImageW;
            });
            ASSERT_FALSE(saved.empty()) << "F12 saved nothing";
            EXPECT_TRUE(std::regex_match(saved.filename().string(), std::regex(R"(screen-\d{8}-\d{6}-\d{3}\.png)")))
                << saved;
            EXPECT_EQ(read_png(saved), want);

            // a larger window shows the picture larger, centred, still at 4:3
            on_display(x.display, "xdotool windowmove --sync " + id + " 0 0 windowsize --sync " + id + " 1300 830");
            const Geometry big = geometry();
            ASSERT_EQ(big.w, 1300);
            eventually([&] { return bool(last = shows(x.shot(), big, want)); }, 5s);
            EXPECT_TRUE(last) << "at 1300x830";

            // Ctrl-Shift-A: square pixels, twice the size, in the same window; and back
            on_display(x.display, "xdotool key ctrl+shift+a");
            eventually([&] { return bool(last = shows(x.shot(), big, want, true)); }, 5s);
            EXPECT_TRUE(last) << "square pixels at 1300x830";
            EXPECT_EQ(geometry().w, 1300);
            on_display(x.display, "xdotool key ctrl+shift+a");
            eventually([&] { return bool(last = shows(x.shot(), big, want)); }, 5s);
            EXPECT_TRUE(last) << "4:3 again";
        }
    }

#if HAVE_XLIB_HEADERS
    ASSERT_TRUE(close_window(x.display, std::stoul(id)));
    EXPECT_EQ(wait_exit(prog, 5s), 128 + SIGTERM);
    prog = -1;
#endif
}

// Looking back in the window (Shift+PgUp, the wheel), Ctrl+Shift+C copying what the window shows,
// and --png-all writing the text pages as well.
TEST(WindowE2E, ScrollbackCopyAndPictures) {
    if (!on_path("Xvfb") || !on_path("xdotool") || !on_path("xclip")) GTEST_SKIP() << "needs Xvfb, xdotool and xclip";
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("window-scroll-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "run" / "pngs");
    std::unique_ptr<Xvfb> server;
    pid_t prog = -1;
    std::string id;
    // A virtual server started by another test at the same moment can leave this one without a
    // display: then again on a fresh one.
    for (int attempt = 0; attempt < 3 && id.empty(); ++attempt) {
        server.reset();
        server = std::make_unique<Xvfb>(dir / "x");
        ASSERT_FALSE(server->display.empty()) << slurp(dir / "x" / "xvfb.err");
        prog = spawn({CIRCUITS_BIN, "--window", "--png-all", "pngs"}, dir / "run", server->display,
                     dir / "run" / "out.txt", dir / "run" / "err.txt");
        window_or_end(server->display, prog, id);
        if (prog >= 0) break;
        id.clear();
        const std::string err = slurp(dir / "run" / "err.txt");
        if (err.find("not available in this build") != std::string::npos) GTEST_SKIP() << err;
        if (err.find("no display could be reached") == std::string::npos) FAIL() << "the program ended: " << err;
    }
    if (id.empty()) stop(prog);
    ASSERT_FALSE(id.empty()) << "no window: " << slurp(dir / "run" / "err.txt");
    const Xvfb& x = *server;
    struct Guard {
        pid_t& pid;
        ~Guard() { stop(pid); }
    } guard{prog};
    on_display(x.display, "xdotool windowfocus --sync " + id + " mousemove --window " + id + " 300 200");

    std::string clip;
    // Copies the window's text until it holds `part` (a key can arrive before the picture it makes).
    auto copied = [&](const std::string& part) {
        return eventually(
            [&] {
                on_display(x.display, "xdotool key ctrl+shift+c");
                clip = on_display(x.display, "xclip -o -selection clipboard");
                return clip.find(part) != std::string::npos;
            },
            10s);
    };
    ASSERT_TRUE(copied("Выход")) << clip;
    EXPECT_NE(clip.back(), '\n') << "no blank rows at the end";
    EXPECT_EQ(clip.find(" \n"), std::string::npos) << "no trailing blanks";

    // circuits line 3: the order-55 filter, whose poles scroll the page
    on_display(x.display, "xdotool key --delay 20 Down Down Down Return");
    for (const char* a : {"1", "1.2", "1", "80"}) {
        on_display(x.display, std::string("xdotool type --delay 20 '") + a + "'");
        on_display(x.display, "xdotool key Return");
    }
    ASSERT_TRUE(copied("S( 55 )=")) << clip;
    EXPECT_EQ(clip.find("S( 1 )="), std::string::npos) << clip;
    on_display(x.display, "xdotool key --delay 20 shift+Prior shift+Prior shift+Prior");
    ASSERT_TRUE(copied("S( 1 )=")) << clip;
    EXPECT_EQ(clip.rfind("         ФНЧ - БАТТЕРВОРТА:", 0), 0u) << clip;
    EXPECT_NE(clip.find("[-44]"), std::string::npos) << clip;
    on_display(x.display, "xdotool click 5");  // the wheel, forward by three rows
    EXPECT_TRUE(copied("[-41]")) << clip;
    // any other key: the screen again, and the key counts
    on_display(x.display, "xdotool type 0");
    ASSERT_TRUE(copied("(Да-1, Нет-0)? 0")) << clip;
    EXPECT_EQ(clip.find("[-"), std::string::npos) << clip;
    EXPECT_TRUE(fs::exists(dir / "run" / "pngs" / "page-0001.png")) << "the menu, a text page";
}

namespace {

Geometry geometry_of(const std::string& display, const std::string& id) {
    Geometry g;
    std::stringstream ss(on_display(display, "xdotool getwindowgeometry --shell " + id));
    for (std::string line; std::getline(ss, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int v = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = v;
        if (key == "Y") g.y = v;
        if (key == "WIDTH") g.w = v;
        if (key == "HEIGHT") g.h = v;
    }
    return g;
}

}  // namespace

// "Выход" where there is no launcher: the error line stays in the window until a key or the close
// of the window, and the program ends with the error's status. A window destroyed by another client
// (no window manager to ask) ends the program as a close does, without an X error.
TEST(WindowE2E, ErrorStopStaysUntilAKeyOrTheCloseAndDestroyedWindowsEndQuietly) {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("window-stop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "x");
    auto server = std::make_unique<Xvfb>(dir / "x");
    ASSERT_FALSE(server->display.empty()) << slurp(dir / "x" / "xvfb.err");
    // the page of the error line, as pipe mode pictures it
    fs::create_directories(dir / "pipe");
    ASSERT_EQ(program_run::run(dir / "pipe", "'" CIRCUITS_BIN "' --png .", "\r").status, 53);
    const Image error_page = read_png(dir / "pipe" / "page-0002.png");
    ASSERT_FALSE(error_page.rgb.empty());

    enum class End { Key, Close, Destroy, DestroyAtTheMenu };
    const struct {
        const char* what;
        End end;
        int status;
    } cases[] = {
        {"a key", End::Key, 53},
        {"the window closed", End::Close, 53},
        {"the window destroyed", End::Destroy, 53},
        {"the window destroyed at the menu", End::DestroyAtTheMenu, 128 + SIGTERM},
    };
    for (const auto& k : cases) {
        const fs::path run = dir / ("run-" + std::to_string(static_cast<int>(k.end)));
        fs::create_directories(run);
        pid_t prog = -1;
        struct Guard {
            pid_t& pid;
            ~Guard() { stop(pid); }
        } guard{prog};
        std::string id;
        bool found = false;
        // A virtual server started by another test at the same moment can leave this one without a
        // display: then again on a fresh one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                server.reset();
                server = std::make_unique<Xvfb>(dir / "x");
                ASSERT_FALSE(server->display.empty()) << slurp(dir / "x" / "xvfb.err");
            }
            prog = spawn({CIRCUITS_BIN, "--window"}, run, server->display, run / "out.txt", run / "err.txt");
            found = window_or_end(server->display, prog, id);
            if (prog >= 0) break;
            const std::string err = slurp(run / "err.txt");
            if (err.find("not available in this build") != std::string::npos) GTEST_SKIP() << err;
            if (err.find("no display could be reached") == std::string::npos)
                FAIL() << k.what << ": the program ended: " << err;
        }
        ASSERT_GE(prog, 0) << k.what << ": no display";
        ASSERT_TRUE(found) << k.what << ": no window";
        const Xvfb& x = *server;
        if (k.end != End::DestroyAtTheMenu) {
            on_display(x.display, "xdotool windowfocus --sync " + id + " key Return");
            // the window goes for the launcher and opens again with the error line
            ::testing::AssertionResult shown = ::testing::AssertionFailure();
            eventually(
                [&] {
                    id = on_display(x.display, "xdotool search --onlyvisible --name '^circuits$'");
                    if (const auto nl = id.find('\n'); nl != std::string::npos) id.resize(nl);
                    return !id.empty() && (shown = shows(x.shot(), geometry_of(x.display, id), error_page));
                },
                10s);
            ASSERT_TRUE(shown) << k.what;
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(wait_exit(prog, 0ms), -1) << k.what << ": the window waits";
        }
        if (k.end == End::Key) on_display(x.display, "xdotool windowfocus --sync " + id + " key space");
#if HAVE_XLIB_HEADERS
        if (k.end == End::Close) {
            ASSERT_TRUE(close_window(x.display, std::stoul(id)));
        }
#else
        if (k.end == End::Close) continue;
#endif
        if (k.end == End::Destroy || k.end == End::DestroyAtTheMenu) on_display(x.display, "xdotool windowclose " + id);
        EXPECT_EQ(wait_exit(prog, 5s), k.status) << k.what << "\n" << slurp(run / "err.txt");
        prog = -1;
        EXPECT_EQ(slurp(run / "err.txt").find("X Error"), std::string::npos) << k.what;
        if (k.status == 53) {
            EXPECT_EQ(slurp(run / "out.txt"), "Error 53  at pgm-ctr: 0\n") << k.what;
        }
    }
}
