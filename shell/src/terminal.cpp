#include "shell/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

// The curses macros (erase, move, refresh ...) stay out of the rest of the code.
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace term {

namespace {

// Braille dot bits: dots 1-3 down the left column, 4-6 down the right, 7 and 8 the bottom row.
constexpr std::uint8_t kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

Frame plot_frame(const Machine& m) {
    const PlotScreen& p = m.plot;
    const auto bg = static_cast<std::uint8_t>(plot_colour(p, 0) & 15);
    std::uint8_t text[4];
    bool drawn[4];
    for (int c = 0; c < 4; ++c) {
        text[c] = static_cast<std::uint8_t>(plot_colour(p, c) & 15);
        // a drawing colour that equals the background is as invisible as the background itself
        drawn[c] = c != 0 && text[c] != bg;
    }
    Frame f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            int count[4] = {};
            std::uint8_t bits = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    bool on = false;
                    for (int py = 0; py < 2; ++py) {
                        for (int px = 0; px < 2; ++px) {
                            const int colour = p.at(4 * c + 2 * dx + px, 8 * r + 2 * dy + py) & 3;
                            if (drawn[colour]) {
                                on = true;
                                ++count[colour];
                            }
                        }
                    }
                    if (on) bits |= kDot[dy][dx];
                }
            }
            Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            if (bits == 0) {
                g = Glyph{U' ', text[3], bg};
                continue;
            }
            int best = 1;
            for (int colour = 2; colour < 4; ++colour)
                if (count[colour] > count[best]) best = colour;
            g = Glyph{static_cast<char32_t>(0x2800 + bits), text[best], bg};
        }
    }
    // The text grid: real characters read better than their braille rendering.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kPlotCols; ++c) {
            const char32_t ch = m.cell(r, c).ch;
            if (ch == U' ' || ch == 0) continue;
            const auto at = static_cast<std::size_t>((r - 1) * kCols + 2 * (c - 1));
            f[at] = Glyph{ch, text[3], bg};
            f[at + 1] = Glyph{U' ', text[3], bg};
        }
    }
    return f;
}

}  // namespace

Frame frame(const Machine& m) {
    if (m.mode == Mode::Plot) return plot_frame(m);
    Frame f;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Cell& c = m.cells[i];
        f[i] = Glyph{c.ch, c.fg, static_cast<std::uint8_t>(c.bg & 7)};
    }
    return f;
}

Look look(const Glyph& g, int colours) {
    Look l;
    l.blink = (g.fg & 16) != 0;
    const int fg = g.fg & 15;
    if (colours >= 16) {
        l.fg = ansi(fg);
        l.bg = ansi(g.bg & 15);
    } else if (colours >= 8) {
        l.fg = ansi(fg & 7);
        l.bold = (fg & 8) != 0;
        l.bg = ansi(g.bg & 7);
    } else {
        // Blue, green and magenta stay plain: each stands beside one of the reversed ones.
        constexpr bool kReverse[8] = {false, false, false, true, true, false, true, true};
        l.fg = l.bg = -1;
        l.bold = (fg & 8) != 0;
        l.reverse = kReverse[g.bg & 7];
    }
    return l;
}

int view_start(int shown, int total, int cursor) {
    if (shown >= total) return 0;
    return std::clamp(cursor - shown, 0, total - shown);
}

}  // namespace term

namespace {

// ---- what the signal handlers may touch

// 0: the program computes, the terminal is idle. 1: inside curses output or a wait, where a stop
// signal is only noted and acted on as soon as the call returns.
volatile std::sig_atomic_t g_busy = 0;
// The terminal is in curses mode and needs restoring.
volatile std::sig_atomic_t g_active = 0;
// A stop signal waiting to be acted on.
volatile std::sig_atomic_t g_signal = 0;
int g_wake[2] = {-1, -1};  // self-pipe: wakes the wait when a stop signal arrives
int g_out = -1;
int g_tty = -1;
termios g_saved{};  // the modes of g_tty before curses
bool g_have_saved = false;
char g_reset[512];  // attributes off, cursor on, keypad off, leave the alternate screen
std::size_t g_reset_len = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS};

// Only async-signal-safe calls: one write and one tcsetattr.
void emergency_restore() {
    if (!g_active) return;
    g_active = 0;
    if (g_reset_len > 0) {
        const ssize_t n = ::write(g_out, g_reset, g_reset_len);
        (void)n;
    }
    if (g_have_saved) ::tcsetattr(g_tty, TCSANOW, &g_saved);
}

void on_stop_signal(int sig) {
    if (!g_busy) {
        // The program is computing (or the terminal is already restored): curses is not in the middle
        // of anything, so end right here.
        emergency_restore();
        ::_exit(128 + sig);
    }
    g_signal = sig;
    const int saved_errno = errno;
    const ssize_t n = ::write(g_wake[1], "s", 1);
    (void)n;
    errno = saved_errno;
}

void on_crash(int sig) {
    emergency_restore();
    // SA_RESETHAND has put back the default action: the re-raised signal ends the program on return.
    ::raise(sig);
}

// Appends terminfo string `cap` to the reset buffer, dropping "$<...>" padding.
void add_reset(const char* cap) {
    char* s = ::tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    for (; *s != '\0'; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end != nullptr) {
                s = const_cast<char*>(end);
                continue;
            }
        }
        if (g_reset_len < sizeof g_reset) g_reset[g_reset_len++] = *s;
    }
}

bool codeset_is_utf8() {
    const char* cs = ::nl_langinfo(CODESET);
    return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// The screens are Cyrillic and box drawing: the character type is UTF-8 whatever the locale says.
// Only LC_CTYPE changes, so number formatting and parsing elsewhere keep the C conventions.
void use_utf8() {
    std::setlocale(LC_CTYPE, "");
    if (codeset_is_utf8()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && codeset_is_utf8()) return;
    }
}

// What a cell may show: control characters as blanks, anything not one column wide as "?".
wchar_t displayable(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return L' ';
    const auto w = static_cast<wchar_t>(ch);
    return ::wcwidth(w) == 1 ? w : L'?';
}

std::optional<Key> key_of(int status, wint_t wc) {
    if (status == KEY_CODE_YES) {
        switch (static_cast<int>(wc)) {
            // the shifted keys count as the plain ones
            case KEY_UP: case KEY_SR: return keys::Up;
            case KEY_DOWN: case KEY_SF: return keys::Down;
            case KEY_LEFT: case KEY_SLEFT: return keys::Left;
            case KEY_RIGHT: case KEY_SRIGHT: return keys::Right;
            case KEY_HOME: case KEY_SHOME: case KEY_A1: case KEY_FIND: return keys::Home;
            case KEY_END: case KEY_SEND: case KEY_C1: case KEY_SELECT: case KEY_LL: return keys::End;
            case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: return keys::PgUp;
            case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: return keys::PgDn;
            case KEY_IC: case KEY_SIC: return keys::Insert;
            case KEY_DC: case KEY_SDC: return keys::Delete;
            case KEY_B2: return Key::ext(76);  // the keypad's centre key
            case KEY_BTAB: return Key::ext(15);
            case KEY_ENTER: return keys::Enter;
            case KEY_BACKSPACE: return keys::Backspace;
            default: break;
        }
        const int code = static_cast<int>(wc);
        if (code >= KEY_F0 + 1 && code <= KEY_F0 + 12) return keys::F(code - KEY_F0);
        // Cursor keys with Ctrl or Alt (xterm's kUP5 and the like) count as the plain key.
        if (const char* name = ::keyname(code)) {
            static constexpr struct {
                const char* prefix;
                Key key;
            } kModified[] = {{"kUP", keys::Up},    {"kDN", keys::Down},  {"kLFT", keys::Left},
                             {"kRIT", keys::Right}, {"kHOM", keys::Home}, {"kEND", keys::End},
                             {"kPRV", keys::PgUp},  {"kNXT", keys::PgDn}, {"kIC", keys::Insert},
                             {"kDC", keys::Delete}};
            for (const auto& m : kModified) {
                const std::size_t n = std::strlen(m.prefix);
                if (std::strncmp(name, m.prefix, n) == 0 && name[n] >= '0' && name[n] <= '9') return m.key;
            }
        }
        return std::nullopt;
    }
    switch (wc) {
        case L'\r': case L'\n': return keys::Enter;
        case 127: case 8: return keys::Backspace;
        case 0: return std::nullopt;  // a zero would read as the start of an extended key
        default: return Key::chr(static_cast<char32_t>(wc));
    }
}

class TerminalDevice final : public Device {
public:
    explicit TerminalDevice(const TerminalOptions& o) : opt_(o) {}
    ~TerminalDevice() override;

    bool start();

    Key wait_key(const Machine& m) override;
    void pause(const Machine& m, double seconds) override;
    void show(const Machine& m) override { present(m); }
    void exec(const Machine& m, const std::string& path) override;
    void error_stop(const Machine& m) override;

private:
    void present(const Machine& m);
    void draw(int y, int x, const term::Glyph& g);
    short pair_for(int fg, int bg);
    void suspend();
    void resume();
    void act_on_signal();
    void wait_readable();
    void install_signals();
    void remove_signals();

    TerminalOptions opt_;
    SCREEN* screen_ = nullptr;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    int colours_ = 0;
    short pairs_[256] = {};  // (fg * 16 + bg) -> colour pair, 0: none yet
    short next_pair_ = 1;
    bool suspended_ = false;  // endwin has handed the terminal back (launcher, error stop)
    bool ended_ = false;      // the error stop has been shown: nothing more to draw

    // The last frame written, at terminal positions; valid_ false forces a full repaint.
    term::Frame shown_{};
    bool valid_ = false;
    int rows_ = 0, cols_ = 0, top_ = 0, left_ = 0;
    int cursor_ = -1;  // the curs_set state, -1 unknown

    struct sigaction old_stop_[std::size(kStopSignals)] = {};
    struct sigaction old_crash_[std::size(kCrashSignals)] = {};
    bool signals_ = false;
};

bool g_device_exists = false;
std::string g_error;  // why the last start failed

// The terminal type named in messages.
std::string term_name(const char* term) {
    if (term == nullptr) term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

bool TerminalDevice::start() {
    use_utf8();
    g_tty = ::isatty(opt_.out_fd) ? opt_.out_fd : opt_.in_fd;
    g_have_saved = ::tcgetattr(g_tty, &g_saved) == 0;
    g_out = opt_.out_fd;

    const int out_fd = ::fcntl(opt_.out_fd, F_DUPFD_CLOEXEC, 3);
    const int in_fd = ::fcntl(opt_.in_fd, F_DUPFD_CLOEXEC, 3);
    out_ = out_fd >= 0 ? ::fdopen(out_fd, "w") : nullptr;
    in_ = in_fd >= 0 ? ::fdopen(in_fd, "r") : nullptr;
    if (out_ == nullptr || in_ == nullptr) {
        g_error = std::string("the terminal cannot be opened: ") + std::strerror(errno);
        if (out_ == nullptr && out_fd >= 0) ::close(out_fd);
        if (in_ == nullptr && in_fd >= 0) ::close(in_fd);
        return false;
    }
    // Stop signals before curses starts, so that curses leaves them to us.
    if (opt_.signals) install_signals();
    const std::string name = term_name(opt_.term);
    if (name.empty()) {
        g_error = "TERM is not set, so the terminal type is not known";
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    // For a type the terminfo database does not know, newterm keeps memory that nothing can give
    // back; the program ends right after.
    __lsan_disable();
#endif
    screen_ = ::newterm(opt_.term, out_, in_);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (screen_ == nullptr) {
        g_error = "unknown terminal type '" + name + "' (TERM)";
        return false;
    }
    ::set_term(screen_);
    g_active = 1;
    const char* cup = ::tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
        suspend();  // a terminal that cannot place the cursor cannot show a screen
        g_error = "the terminal type '" + name + "' (TERM) cannot place the cursor";
        return false;
    }

    g_reset_len = 0;
    add_reset("sgr0");
    add_reset("cnorm");
    add_reset("rmkx");
    add_reset("rmcup");

    ::cbreak();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);  // the waits block in poll(), where a signal can wake them
    ::set_escdelay(25);
    if (opt_.colour && ::has_colors()) {
        ::start_color();
        // beyond 80x25 the terminal keeps its own colours; every machine cell has a pair of its own
        ::use_default_colors();
        colours_ = ::COLORS >= 16 ? 16 : ::COLORS >= 8 ? 8 : 0;
    }
    return true;
}

TerminalDevice::~TerminalDevice() {
    if (screen_ != nullptr) {
        if (!suspended_) {
            g_busy = 1;
            g_active = 0;
            ::endwin();
            g_busy = 0;
        }
        ::delscreen(screen_);
    }
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
    remove_signals();
    g_device_exists = false;
}

void TerminalDevice::install_signals() {
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = 0;  // no SA_RESTART: a wait returns to look at the flag
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        // an ignored signal (nohup) stays ignored
        ::sigaction(kStopSignals[i], nullptr, &old_stop_[i]);
        if (old_stop_[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &sa, nullptr);
    }
    // a stack of its own, so that a stack overflow is restored from too
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    const bool on_stack = ::sigaltstack(&ss, nullptr) == 0;
    sa.sa_handler = on_crash;
    sa.sa_flags = SA_RESETHAND | (on_stack ? SA_ONSTACK : 0);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &sa, &old_crash_[i]);
    signals_ = true;
}

void TerminalDevice::remove_signals() {
    if (!signals_) return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &old_stop_[i], nullptr);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &old_crash_[i], nullptr);
    ::close(g_wake[0]);
    ::close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
    signals_ = false;
}

// A stop signal noted during a wait or while drawing: restore the terminal and end.
void TerminalDevice::act_on_signal() {
    const int sig = g_signal;
    if (sig == 0) return;
    suspend();
    std::exit(128 + sig);
}

void TerminalDevice::suspend() {
    if (suspended_ || screen_ == nullptr) return;
    g_busy = 1;
    g_active = 0;
    ::endwin();
    suspended_ = true;
    g_busy = 0;
}

void TerminalDevice::resume() {
    if (!suspended_) return;
    suspended_ = false;
    g_active = 1;
    ::clearok(::curscr, TRUE);
    valid_ = false;
}

short TerminalDevice::pair_for(int fg, int bg) {
    const int key = fg * 16 + bg;
    if (pairs_[key] != 0) return pairs_[key];
    if (next_pair_ < ::COLOR_PAIRS &&
        ::init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
        pairs_[key] = next_pair_++;
        return pairs_[key];
    }
    // Out of pairs (8-colour terminals have 63): keep at least the background right.
    for (int f = 0; f < 16; ++f) {
        if (pairs_[f * 16 + bg] != 0) return pairs_[f * 16 + bg];
    }
    return 0;
}

void TerminalDevice::draw(int y, int x, const term::Glyph& g) {
    const term::Look l = term::look(g, colours_);
    attr_t a = A_NORMAL;
    if (l.bold) a |= A_BOLD;
    if (l.blink) a |= A_BLINK;
    if (l.reverse) a |= A_REVERSE;
    const short pair = colours_ > 0 ? pair_for(l.fg, l.bg) : 0;
    const wchar_t text[2] = {displayable(g.ch), L'\0'};
    cchar_t cc;
    ::setcchar(&cc, text, a, pair, nullptr);
    // The bottom-right cell reports ERR (the cursor cannot move on) but is written all the same.
    ::mvwadd_wch(stdscr, y, x, &cc);
}

void TerminalDevice::present(const Machine& m) {
    if (ended_ || screen_ == nullptr) return;
    g_busy = 1;
    resume();
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (rows != rows_ || cols != cols_) {
        rows_ = rows;
        cols_ = cols;
        ::werase(stdscr);
        ::clearok(::curscr, TRUE);
        valid_ = false;
    }
    const bool plot = m.mode == Mode::Plot;
    const int cursor_col = plot ? 2 * std::min(m.col, kPlotCols) - 1 : std::min(m.col, kCols);
    const int top = term::view_start(rows, kRows, m.row);
    const int left = term::view_start(cols, kCols, cursor_col);
    if (top != top_ || left != left_) valid_ = false;
    top_ = top;
    left_ = left;

    const term::Frame f = term::frame(m);
    const int h = std::min(rows, kRows), w = std::min(cols, kCols);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const term::Glyph& g = f[static_cast<std::size_t>((y + top) * kCols + x + left)];
            term::Glyph& was = shown_[static_cast<std::size_t>(y * kCols + x)];
            if (valid_ && g == was) continue;
            draw(y, x, g);
            was = g;
        }
    }
    valid_ = true;

    // The hardware cursor stands where the next character goes; the plot screen has none.
    const int cy = m.row - 1 - top, cx = cursor_col - 1 - left;
    const int want = !plot && cy >= 0 && cy < h && cx >= 0 && cx < w ? 1 : 0;
    if (want != cursor_) {
        if (::curs_set(want) != ERR) cursor_ = want;
    }
    if (want) ::wmove(stdscr, cy, cx);
    ::wrefresh(stdscr);
    g_busy = 0;
    act_on_signal();
}

// Blocks until input is there or a stop signal arrives. Input that has ended counts as the end of
// the program's input.
void TerminalDevice::wait_readable() {
    pollfd fds[2] = {{::fileno(in_), POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const nfds_t n = g_wake[0] >= 0 ? 2 : 1;
    g_busy = 1;
    const int r = g_signal ? 0 : ::poll(fds, n, -1);
    g_busy = 0;
    if (n == 2 && (fds[1].revents & POLLIN)) {
        char buf[16];
        while (::read(g_wake[0], buf, sizeof buf) > 0) {
        }
    }
    act_on_signal();
    if (r <= 0) return;  // EINTR: a resize, or some other signal
    const short ev = fds[0].revents;
    if (ev & (POLLERR | POLLNVAL)) throw InputEnded{};
    int avail = 0;
    if ((ev & POLLHUP) || ((ev & POLLIN) && ::ioctl(fds[0].fd, FIONREAD, &avail) == 0 && avail == 0))
        throw InputEnded{};
}

Key TerminalDevice::wait_key(const Machine& m) {
    if (ended_) throw InputEnded{};
    present(m);
    for (;;) {
        wint_t wc = 0;
        g_busy = 1;
        const int status = ::wget_wch(stdscr, &wc);
        g_busy = 0;
        act_on_signal();
        if (status == ERR) {
            wait_readable();
            continue;
        }
        if (status == KEY_CODE_YES && wc == KEY_RESIZE) {
            present(m);
            continue;
        }
        if (auto k = key_of(status, wc)) return *k;
    }
}

// Keys typed meanwhile stay in the terminal's queue for the next wait.
void TerminalDevice::pause(const Machine& m, double seconds) {
    present(m);
    if (!(seconds > 0)) return;
    seconds = std::min(seconds, 1e6);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    g_busy = 1;
    while (::nanosleep(&ts, &ts) == -1 && errno == EINTR && !g_signal) {
    }
    g_busy = 0;
    act_on_signal();
}

void TerminalDevice::exec(const Machine&, const std::string& path) {
    suspend();
    std::fflush(stdout);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    char* const argv[] = {const_cast<char*>(base.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    // Not started: the terminal comes back with the next picture (the caller's error stop).
}

void TerminalDevice::error_stop(const Machine& m) {
    suspend();
    ended_ = true;
    // The picture goes with the alternate screen; the error line stays in the terminal.
    const std::string line = m.row_text(m.row) + "\n";
    std::fflush(stdout);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(opt_.out_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::unique_ptr<Device> make_terminal_device(const TerminalOptions& options) {
    g_error.clear();
    // The restore state is process-wide: one terminal at a time.
    if (g_device_exists) {
        g_error = "the terminal is in use";
        return nullptr;
    }
    g_device_exists = true;
    auto dev = std::make_unique<TerminalDevice>(options);
    if (!dev->start()) return nullptr;
    return dev;
}

std::string terminal_error() { return g_error; }
