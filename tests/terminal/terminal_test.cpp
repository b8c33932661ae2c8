// The terminal front-end: colours, the braille plot, the view of a small terminal, and the device on a
// pseudo-terminal (keys, bytes written, restoring the terminal on every way out).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "../support/term_images.hpp"
#include "shell/term_colours.hpp"
#include "shell/term_view.hpp"
#include "shell/terminal.hpp"

using term::Glyph;
using term::Look;

namespace {

void put(Machine& m, int row, int col, std::string_view text, int fg, int bg) {
    for (char32_t ch : from_utf8(text)) {
        m.cell(row, col++) = Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }
}

const Glyph& at(const term::Frame& f, int row, int col) {  // from 1, like the machine
    return f[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

}  // namespace

TEST(TerminalColours, TextPaletteBecomesAnsiOrder) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(term::ansi(c), expected[c]) << "text colour " << c;
}

TEST(TerminalColours, LookOnSixteenEightAndNoColours) {
    struct Case {
        int fg, bg, colours;
        Look look;
    };
    const Case cases[] = {
        {10, 1, 16, {10, 4, false, false, false}},  // the menu title: light green on blue
        {15, 3, 16, {15, 6, false, false, false}},  // the highlight: white on cyan
        {6, 15, 16, {3, 15, false, false, false}},  // brown on a white plot background
        {20, 0, 16, {1, 0, false, true, false}},    // 16-31 blink: 20 is blinking red
        {31, 5, 16, {15, 5, false, true, false}},
        {10, 1, 8, {2, 4, true, false, false}},     // bright by bold
        {6, 15, 8, {3, 7, false, false, false}},
        {28, 0, 8, {1, 0, true, true, false}},
        // no colours: the highlight (cyan) apart from the lines around it (magenta), and the rows of
        // the tables apart from each other (blue / red, green / cyan)
        {15, 3, 0, {-1, -1, true, false, true}},
        {15, 5, 0, {-1, -1, true, false, false}},
        {14, 1, 0, {-1, -1, true, false, false}},
        {14, 4, 0, {-1, -1, true, false, true}},
        {15, 2, 0, {-1, -1, true, false, false}},
        {23, 6, 0, {-1, -1, false, true, true}},
        {0, 7, 0, {-1, -1, false, false, true}},
        {7, 0, 0, {-1, -1, false, false, false}},
    };
    for (const Case& k : cases) {
        const Glyph g{U'x', static_cast<std::uint8_t>(k.fg), static_cast<std::uint8_t>(k.bg)};
        EXPECT_EQ(term::look(g, k.colours), k.look)
            << k.fg << " on " << k.bg << ", " << k.colours << " colours";
    }
}

TEST(TerminalColours, TextBackgroundsKeepTheirLowThreeBits) {
    Machine m;
    put(m, 7, 1, "Ж", 15, 11);
    put(m, 8, 1, "Ж", 15, 9);
    put(m, 9, 1, "Ж", 25, 5);
    const term::Frame f = term::frame(m);
    EXPECT_EQ(at(f, 7, 1), (Glyph{U'Ж', 15, 3}));
    EXPECT_EQ(at(f, 8, 1), (Glyph{U'Ж', 15, 1}));
    EXPECT_EQ(at(f, 9, 1), (Glyph{U'Ж', 25, 5}));
    EXPECT_EQ(at(f, 25, 80), (Glyph{U' ', 7, 0}));
}

// ---- the plot screen in braille

namespace {

struct PlotMachine {
    Machine m;
    explicit PlotMachine(int background = 0, int palette = 1, bool default_palette = true) {
        m.mode = Mode::Plot;
        m.plot.background = background;
        m.plot.palette = palette;
        m.plot.default_palette = default_palette;
    }
    void px(int x, int y, int c) { m.plot.at(x, y) = static_cast<std::uint8_t>(c); }
    std::uint8_t colour(int c) const { return static_cast<std::uint8_t>(plot_colour(m.plot, c)); }
};

}  // namespace

TEST(TerminalBraille, EachDotIsATwoByTwoPixelBlock) {
    struct Case {
        int x, y;         // one pixel, within the first cell (4x8 pixels)
        char32_t glyph;
    };
    const Case cases[] = {{0, 0, U'⠁'}, {1, 1, U'⠁'}, {2, 0, U'⠈'}, {0, 2, U'⠂'}, {0, 5, U'⠄'},
                          {3, 5, U'⠠'}, {1, 6, U'⡀'}, {3, 7, U'⢀'}};
    for (const Case& k : cases) {
        PlotMachine p;
        p.px(k.x, k.y, 1);
        const term::Frame f = term::frame(p.m);
        EXPECT_EQ(at(f, 1, 1), (Glyph{k.glyph, p.colour(1), p.colour(0)})) << k.x << "," << k.y;
        EXPECT_EQ(at(f, 1, 2).ch, U' ');
    }
}

TEST(TerminalBraille, ThinLinesAndTicksStayVisible) {
    PlotMachine p(15, 0, false);                      // white with green, red, brown
    for (int x = 0; x < kPlotW; ++x) p.px(x, 95, 3);  // an axis in the bottom dot row of text row 12
    for (int y = 0; y < kPlotH; ++y) p.px(61, y, 3);  // an axis in the left dots of column 16
    for (int y = 95; y <= 98; ++y) p.px(120, y, 3);   // a tick below the axis
    const term::Frame f = term::frame(p.m);
    EXPECT_EQ(at(f, 12, 1), (Glyph{U'⣀', 6, 15}));      // dots 7 and 8, brown on white
    EXPECT_EQ(at(f, 12, 80).ch, U'⣀');
    EXPECT_EQ(at(f, 1, 16).ch, U'⡇');                   // dots 1, 2, 3, 7
    EXPECT_EQ(at(f, 25, 16).ch, U'⡇');
    EXPECT_EQ(at(f, 12, 16).ch, U'⣇');                  // where they cross
    EXPECT_EQ(at(f, 13, 31).ch, U'⠃');                  // the tick's lower part: y 96-98
    EXPECT_EQ(at(f, 2, 1), (Glyph{U' ', 6, 15}));
}

TEST(TerminalBraille, CellTakesItsMostFrequentDrawingColour) {
    PlotMachine p(1, 1, false);  // blue with cyan, magenta, white
    p.px(0, 0, 1);
    p.px(0, 2, 2);
    p.px(1, 2, 2);
    p.px(0, 4, 2);
    const term::Frame f = term::frame(p.m);
    EXPECT_EQ(at(f, 1, 1), (Glyph{U'⠇', p.colour(2), 1}));
}

TEST(TerminalBraille, ColourEqualToTheBackgroundIsNotDrawn) {
    PlotMachine p(2, 0, false);  // green background, palette colour 1 is green too
    p.px(0, 0, 1);
    p.px(5, 0, 2);
    p.px(4, 8, 1);
    const term::Frame f = term::frame(p.m);
    EXPECT_EQ(at(f, 1, 1).ch, U' ');
    EXPECT_EQ(at(f, 1, 2), (Glyph{U'⠁', p.colour(2), 2}));
    EXPECT_EQ(at(f, 2, 2).ch, U' ');
}

TEST(TerminalBraille, TextGridCharactersReplaceTheBrailleInTheirTwoColumns) {
    PlotMachine p(15, 0, false);
    for (int x = 0; x < kPlotW; ++x)
        for (int y = 16; y < 24; ++y) p.px(x, y, 1);  // text row 3 all drawn
    p.m.cell(3, 5).ch = U'Ж';
    p.m.cell(3, 40).ch = U'9';
    p.m.cell(3, 41).ch = U'X';  // beyond the 40-column grid: not plot text
    const term::Frame f = term::frame(p.m);
    EXPECT_EQ(at(f, 3, 9), (Glyph{U'Ж', 6, 15}));
    EXPECT_EQ(at(f, 3, 10), (Glyph{U' ', 6, 15}));
    EXPECT_EQ(at(f, 3, 79).ch, U'9');
    EXPECT_EQ(at(f, 3, 80).ch, U' ');
    EXPECT_EQ(at(f, 3, 8), (Glyph{U'⣿', 2, 15}));
    EXPECT_EQ(at(f, 3, 11).ch, U'⣿');
}

TEST(TerminalView, SmallTerminalShowsTheRowsEndingWithTheCursor) {
    struct Case {
        int shown, total, cursor, start;
    };
    const Case cases[] = {{25, 25, 25, 0}, {40, 25, 25, 0}, {24, 25, 24, 0}, {24, 25, 25, 1},
                          {10, 25, 1, 0},  {10, 25, 10, 0}, {10, 25, 17, 7}, {10, 25, 25, 15},
                          {60, 80, 80, 20}, {60, 80, 30, 0}, {1, 25, 13, 12}};
    for (const Case& k : cases)
        EXPECT_EQ(term::view_start(k.shown, k.total, k.cursor), k.start)
            << k.shown << " of " << k.total << ", cursor " << k.cursor;
}

// ---- the device on a pseudo-terminal

namespace {

using namespace std::chrono_literals;

struct Pty {
    int master = -1, slave = -1;
    termios initial{};

    explicit Pty(unsigned short rows = 25, unsigned short cols = 80) {
        ::alarm(30);  // a wait that never ends fails the run instead of hanging it
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        winsize ws{rows, cols, 0, 0};
        if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
        ::tcgetattr(slave, &initial);
    }
    ~Pty() {
        ::alarm(0);
        ::close(master);
        ::close(slave);
    }
    TerminalOptions options(bool signals = false) const {
        TerminalOptions o;
        o.term = "xterm-256color";
        o.in_fd = slave;
        o.out_fd = slave;
        o.signals = signals;
        o.colours = TermColours::C16;  // whatever COLORTERM says
        return o;
    }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the terminal was sent, up to a quiet spell of `quiet`.
    std::string output(std::chrono::milliseconds quiet = 100ms) const {
        std::string s;
        pollfd p{master, POLLIN, 0};
        char buf[4096];
        while (::poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<std::size_t>(n));
        }
        return s;
    }
    // Output up to and including `needle`, or everything within `limit`.
    std::string output_until(std::string_view needle, std::chrono::milliseconds limit = 3000ms) const {
        std::string s;
        const auto end = std::chrono::steady_clock::now() + limit;
        char buf[4096];
        while (s.find(needle) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<std::size_t>(n));
        }
        return s;
    }
    bool modes_restored() const {
        termios now{};
        ::tcgetattr(slave, &now);
        return now.c_lflag == initial.c_lflag && now.c_iflag == initial.c_iflag &&
               now.c_oflag == initial.c_oflag;
    }
};

constexpr std::string_view kLeaveAltScreen = "\x1b[?1049l";

constexpr std::string_view kLine = "   Решение системы линейных алгебраических уравнений       ";

// A machine like the menu: 24 rows of 59 characters, one line highlighted.
Machine menu_like(int highlighted) {
    Machine m;
    const std::string_view top = "╔═════════════════════════════════════════════════════════╗";
    const std::string_view bottom = "╚═════════════════════════════════════════════════════════╝";
    put(m, 1, 1, top, 10, 1);
    for (int r = 2; r <= 4; ++r)
        put(m, r, 1, "║            Курсовое проектирование часть 1              ║", 10, 1);
    put(m, 5, 1, bottom, 10, 1);
    put(m, 6, 1, top, 15, 5);
    for (int r = 7; r <= 23; ++r) put(m, r, 1, kLine, 15, r == highlighted ? 11 : 5);
    put(m, 24, 1, bottom, 15, 5);
    m.row = 24;
    m.col = 60;
    return m;
}

}  // namespace

TEST(TerminalDevice, KeysOfTheTerminal) {
    struct Case {
        std::string_view bytes;
        Key key;
    };
    // Both forms of every cursor and editing key, whichever form the terminal type lists: SS3 for
    // xterm in application keypad mode, CSI and the numbered Home/End for the Linux console.
    const Case cases[] = {
        {"\x1bOA", keys::Up},         {"\x1b[A", keys::Up},         {"\x1bOB", keys::Down},
        {"\x1b[B", keys::Down},       {"\x1bOD", keys::Left},       {"\x1b[D", keys::Left},
        {"\x1bOC", keys::Right},      {"\x1b[C", keys::Right},      {"\x1bOH", keys::Home},
        {"\x1b[H", keys::Home},       {"\x1b[1~", keys::Home},      {"\x1b[7~", keys::Home},
        {"\x1bOF", keys::End},        {"\x1b[F", keys::End},        {"\x1b[4~", keys::End},
        {"\x1b[8~", keys::End},       {"\x1b[5~", keys::PgUp},      {"\x1b[6~", keys::PgDn},
        {"\x1b[2~", keys::Insert},    {"\x1b[3~", keys::Delete},    {"\x1bOP", keys::F(1)},
        {"\x1b[11~", keys::F(1)},     {"\x1bOS", keys::F(4)},       {"\x1b[14~", keys::F(4)},
        {"\x1b[15~", keys::F(5)},     {"\x1b[21~", keys::F(10)},    {"\x1b[23~", keys::F(11)},
        {"\x1b[24~", keys::F(12)},    {"\x1b[1;5A", keys::Up},      {"\x1b[1;2D", keys::Left},
        {"\x1b[1;2B", keys::Down},    {"\x1b[1;3C", keys::Right},   {"\x1b[1;5H", keys::Home},
        {"\x1b[3;5~", keys::Delete},  {"\r", keys::Enter},
        {"\n", keys::Enter},          {"\x7f", keys::Backspace},    {"\x08", keys::Backspace},
        {"\x1b", keys::Esc},          {"Ж", Key::chr(U'Ж')},        {"a", Key::chr(U'a')},
        {"\t", keys::Tab},            {"╬", Key::chr(U'╬')},
    };
    for (const char* type : {"xterm-256color", "linux"}) {
        Pty pty;
        TerminalOptions o = pty.options();
        o.term = type;
        auto dev = make_terminal_device(o);
        ASSERT_NE(dev, nullptr) << type;
        const Machine m;
        for (const Case& c : cases) {
            pty.type(c.bytes);
            EXPECT_EQ(dev->wait_key(m), c.key) << type << ": case " << (&c - cases);
        }
    }
}

TEST(TerminalDevice, ShiftCtrlOrAltWithPgUpLooksBackThroughTheHistory) {
    Machine m;
    for (int i = 1; i <= 60; ++i) {
        History::Row row;
        const std::string text = "line " + std::to_string(i);
        for (std::size_t c = 0; c < text.size(); ++c) row.cells[c].ch = static_cast<char32_t>(text[c]);
        m.history.push(row);
    }
    // Shift as the terminal type lists it; Ctrl and Alt as xterm sends them (it keeps Shift for its
    // own scrollback)
    for (const char* term : {"xterm-256color", "linux"}) {
        for (const char mod : {'2', '5', '3'}) {
            const std::string back = std::string("\x1b[5;") + mod + "~", forward = std::string("\x1b[6;") + mod + "~";
            Pty pty;
            TerminalOptions o = pty.options();
            o.term = term;
            o.graphics = TermGraphics::Braille;  // no answers to wait for at the end
            auto dev = make_terminal_device(o);
            ASSERT_NE(dev, nullptr);
            dev->show(m);
            pty.output();
            pty.type(back + back + forward + "x");
            EXPECT_EQ(dev->wait_key(m), Key::chr(U'x'));
            const std::string out = pty.output();
            const std::string what = std::string(term) + " modifier " + mod;
            // the corner says how far back, curses writing only the digits that change
            const std::size_t one = out.find("[-24]"), two = out.find("48", one), again = out.find("24", two);
            EXPECT_NE(one, std::string::npos) << what << ": a page back";
            EXPECT_NE(two, std::string::npos) << what << ": two pages back";
            EXPECT_NE(again, std::string::npos) << what << ": one forward";
        }
    }
}

TEST(TerminalDevice, AnswersOfTheTerminalAreNotKeys) {
    Pty pty;
    auto dev = make_terminal_device(pty.options());
    ASSERT_NE(dev, nullptr);
    const std::string queries = pty.output();
    EXPECT_NE(queries.find("\x1b[c"), std::string::npos) << "the device attributes asked";
    const Machine m;
    // answers before, between and after keys (one of them in two writes), and a late one
    pty.type("\x1b[6;16;8tx\x1b[?62;");
    pty.type("4;22c\x1bOBЖ");
    EXPECT_EQ(dev->wait_key(m), Key::chr(U'x'));
    EXPECT_EQ(dev->wait_key(m), keys::Down);
    EXPECT_EQ(dev->wait_key(m), Key::chr(U'Ж'));
    pty.type("\x1b_Gi=31;OK\x1b\\\x1b");
    EXPECT_EQ(dev->wait_key(m), keys::Esc) << "a lone ESC is still the Esc key";
}

TEST(TerminalDevice, DownInTheMenuCostsTwoRecolouredLines) {
    Pty pty;
    auto dev = make_terminal_device(pty.options());
    ASSERT_NE(dev, nullptr);
    dev->show(menu_like(23));
    const std::string first = pty.output();
    EXPECT_NE(first.find("Решение системы линейных алгебраических уравнений"), std::string::npos);

    dev->show(menu_like(23));
    EXPECT_LE(pty.output().size(), 8u) << "an unchanged picture";

    dev->show(menu_like(7));
    const std::string down = pty.output();
    const std::size_t line = kLine.size();
    EXPECT_LE(down.size(), 2 * line + 100) << "two lines of " << line << " bytes";
    EXPECT_GE(down.size(), 2 * line);
}

TEST(TerminalDevice, PauseLeavesTypedKeysForTheNextWait) {
    Pty pty;
    auto dev = make_terminal_device(pty.options());
    ASSERT_NE(dev, nullptr);
    const Machine m;
    pty.type("x");
    const auto t0 = std::chrono::steady_clock::now();
    dev->pause(m, 0.1);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
    EXPECT_EQ(dev->wait_key(m), Key::chr(U'x'));
}

TEST(TerminalDevice, ErrorStopLeavesItsLineAfterTheRestoredTerminal) {
    Pty pty;
    auto dev = make_terminal_device(pty.options());
    ASSERT_NE(dev, nullptr);
    Machine m;
    put(m, 4, 1, "Error 11  at pgm-ctr: 3 ", 7, 0);
    m.row = 4;
    dev->show(m);
    dev->error_stop(m);
    const std::string out = pty.output();
    const std::size_t leave = out.rfind(kLeaveAltScreen);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_NE(out.find("Error 11  at pgm-ctr: 3\r\n", leave), std::string::npos);
    EXPECT_TRUE(pty.modes_restored());
}

TEST(TerminalDevice, FailedExecGivesTheTerminalBack) {
    Pty pty;
    auto dev = make_terminal_device(pty.options());
    ASSERT_NE(dev, nullptr);
    Machine m = menu_like(23);
    dev->show(m);
    pty.output();
    dev->exec(m, "/nonexistent/trasn.exe");
    EXPECT_TRUE(pty.modes_restored()) << "handed back for the launcher";
    EXPECT_NE(pty.output().find(kLeaveAltScreen), std::string::npos);
    dev->show(m);
    EXPECT_NE(pty.output().find("Решение системы"), std::string::npos) << "the whole picture again";
    EXPECT_FALSE(pty.modes_restored());
}

TEST(TerminalDevice, EndOfTheDeviceRestoresTheTerminal) {
    Pty pty;
    {
        auto dev = make_terminal_device(pty.options());
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(make_terminal_device(pty.options()), nullptr) << "one terminal at a time";
        dev->show(menu_like(7));
        EXPECT_FALSE(pty.modes_restored());
    }
    EXPECT_TRUE(pty.modes_restored());
    EXPECT_NE(pty.output().find(kLeaveAltScreen), std::string::npos);
}

// ---- signals and crashes, in a child process that owns the device

namespace {

enum class Then { Wait, Pause, Compute, Abort, Segfault, StackOverflow };

volatile int g_never = -1;

int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == g_never) return 0;
    return recurse(depth + 1) + frame[0];
}

struct Ending {
    bool signalled = false;
    int code = -1;  // exit code, or the signal
    std::string after;  // what the terminal got after the picture
    std::string query_file;  // the file the graphics query through a file named
};

// The child shows a marked picture, then does `then`; the parent sends `sig` once the picture is there,
// and `second` (if not 0) a moment later.
Ending run_child(Pty& pty, Then then, int sig, int second = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        auto dev = make_terminal_device(pty.options(true));
        if (!dev) ::_exit(90);
        Machine m;
        put(m, 1, 1, "READY", 7, 0);
        dev->show(m);
        switch (then) {
            case Then::Wait: dev->wait_key(m); break;
            case Then::Pause: dev->pause(m, 30); break;
            case Then::Compute: for (;;) ::pause();
            case Then::Abort: std::abort();
            case Then::Segfault: std::raise(SIGSEGV); break;
            case Then::StackOverflow: recurse(0); break;
        }
        ::_exit(91);
    }
    Ending e;
    const std::string before = pty.output_until("READY");
    if (before.find("READY") == std::string::npos) ADD_FAILURE() << "no picture";
    std::this_thread::sleep_for(50ms);  // into the wait
    if (sig != 0) ::kill(pid, sig);
    if (second != 0) {
        std::this_thread::sleep_for(100ms);
        ::kill(pid, second);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    e.after = (before + pty.output(100ms)).substr(before.find("READY") + 1);
    // the detection is not over yet: its file was still there
    const std::size_t q = before.find("\x1b_Gi=32,"), semi = before.find(';', q), st = before.find("\x1b\\", q);
    if (st != std::string::npos) e.query_file = term_images::unbase64(before.substr(semi + 1, st - semi - 1));
    e.signalled = WIFSIGNALED(status);
    e.code = e.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    return e;
}

}  // namespace

TEST(TerminalRestore, EverySignalAndCrashRestoresTheTerminal) {
    struct Case {
        const char* name;
        Then then;
        int sig;
        bool signalled;
        int code;
        int second = 0;  // sent after sig
    };
    const Case cases[] = {
        {"SIGTERM in a key wait", Then::Wait, SIGTERM, false, 128 + SIGTERM},
        {"SIGINT in a pause", Then::Pause, SIGINT, false, 128 + SIGINT},
        {"SIGHUP while computing", Then::Compute, SIGHUP, false, 128 + SIGHUP},
        {"SIGQUIT in a key wait", Then::Wait, SIGQUIT, false, 128 + SIGQUIT},
        {"SIGUSR1 in a pause", Then::Pause, SIGUSR1, false, 128 + SIGUSR1},
        {"SIGUSR2 while computing", Then::Compute, SIGUSR2, false, 128 + SIGUSR2},
        {"SIGALRM in a key wait", Then::Wait, SIGALRM, false, 128 + SIGALRM},
        {"SIGVTALRM while computing", Then::Compute, SIGVTALRM, false, 128 + SIGVTALRM},
        {"SIGXCPU in a pause", Then::Pause, SIGXCPU, false, 128 + SIGXCPU},
        {"SIGPROF in a key wait", Then::Wait, SIGPROF, false, 128 + SIGPROF},
        {"SIGIO while computing", Then::Compute, SIGIO, false, 128 + SIGIO},
        {"SIGPWR in a key wait", Then::Wait, SIGPWR, false, 128 + SIGPWR},
        {"SIGRTMIN in a key wait", Then::Wait, SIGRTMIN, false, 128 + SIGRTMIN},
        {"SIGRTMAX while computing", Then::Compute, SIGRTMAX, false, 128 + SIGRTMAX},
        // a fault signal sent from outside ends the program as the fault would, with the terminal restored
        {"SIGILL sent in a key wait", Then::Wait, SIGILL, true, SIGILL},
        {"SIGFPE sent while computing", Then::Compute, SIGFPE, true, SIGFPE},
        {"SIGTRAP sent in a pause", Then::Pause, SIGTRAP, true, SIGTRAP},
        // SIGPIPE and SIGXFSZ only make their write fail: the program goes on until the SIGTERM
        {"SIGPIPE in a key wait", Then::Wait, SIGPIPE, false, 128 + SIGTERM, SIGTERM},
        {"SIGXFSZ while computing", Then::Compute, SIGXFSZ, false, 128 + SIGTERM, SIGTERM},
        {"abort", Then::Abort, 0, true, SIGABRT},
        {"SIGSEGV", Then::Segfault, 0, true, SIGSEGV},
        {"stack overflow", Then::StackOverflow, 0, true, SIGSEGV},
    };
    for (const Case& k : cases) {
        Pty pty;
        const Ending e = run_child(pty, k.then, k.sig, k.second);
        EXPECT_EQ(e.signalled, k.signalled) << k.name;
        EXPECT_EQ(e.code, k.code) << k.name;
        EXPECT_NE(e.after.find(kLeaveAltScreen), std::string::npos) << k.name;
        EXPECT_TRUE(pty.modes_restored()) << k.name;
        EXPECT_NE(e.query_file.find("tty-graphics-protocol"), std::string::npos) << k.name;
        EXPECT_FALSE(std::filesystem::exists(e.query_file)) << k.name << ": the query's file is left";
    }
}

TEST(TerminalRestore, FaultInTheMiddleOfASixelImageEndsItAndItsModes) {
    for (const int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        Pty pty;
        // cells of 16x32 pixels: the plot at scale 4, megabytes of sixels that the terminal (which
        // does not read) holds up
        const winsize ws{25, 80, 80 * 16, 25 * 32};
        ::ioctl(pty.master, TIOCSWINSZ, &ws);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            TerminalOptions o = pty.options(true);
            o.graphics = TermGraphics::Sixel;
            auto dev = make_terminal_device(o);
            if (!dev) ::_exit(90);
            Machine m;
            m.mode = Mode::Plot;
            for (int y = 0; y < kPlotH; ++y)
                for (int x = 0; x < kPlotW; ++x) m.plot.at(x, y) = static_cast<std::uint8_t>((x ^ y) & 3);
            dev->show(m);
            ::_exit(91);
        }
        std::string out = pty.output_until("\x1b[c");
        pty.type("\x1b[?62;4c");  // a sixel terminal, answering at once
        out += pty.output_until("\x1bP");
        ASSERT_NE(out.find("\x1bP"), std::string::npos) << "the image begun";
        std::this_thread::sleep_for(100ms);  // the image's write held up
        ::kill(pid, sig);
        out += pty.output(300ms);
        int status = 0;
        ::waitpid(pid, &status, 0);
        out += pty.output(50ms);
        const std::string what = ::strsignal(sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": " << status;
        // the first string terminator after the image's start is the reset's, the sixel modes next
        const std::size_t st = out.find("\x1b\\", out.find("\x1bP"));
        ASSERT_NE(st, std::string::npos) << what;
        EXPECT_EQ(out.compare(st, 16, "\x1b\\\x1b[?8452l\x1b[?80l"), 0) << what << ": " << out.substr(st, 40);
        EXPECT_NE(out.find(kLeaveAltScreen, st), std::string::npos) << what;
        EXPECT_NE(out.find("\x1b[?1l", st), std::string::npos) << what << ": the keypad";
        EXPECT_TRUE(pty.modes_restored()) << what;
    }
}
