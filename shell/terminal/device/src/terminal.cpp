#include "shell/terminal.hpp"

#include "shell/term_graphics.hpp"
#include "terminal_signals.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include <string_view>
#include <unordered_map>
#include <utility>

// The curses macros (erase, move, refresh ...) stay out of the rest of the code.
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "shell/messages.hpp"
#include "shell/process.hpp"
#include "shell/scrollback.hpp"
#include "shell/write_failure.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace signals = term::signals;

// How long the terminal has to answer the detection queries.
constexpr auto kDetectWait = std::chrono::milliseconds(1000);
// A lone ESC from the terminal is the Esc key when nothing follows within this time.
constexpr int kEscMs = 25;
// The one image the plot page shows (kitty's image number).
constexpr int kImageId = 1;

// Appends terminfo string `cap` to `out`, dropping "$<...>" padding.
void add_cap(std::string& out, const char* cap) {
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
        out += *s;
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
            case KEY_PPAGE: case KEY_A3: return keys::PgUp;
            case KEY_NPAGE: case KEY_C3: return keys::PgDn;
            // Shift+PgUp and Shift+PgDn look back through the history
            case KEY_SPREVIOUS: return scroll_keys::PageBack;
            case KEY_SNEXT: return scroll_keys::PageForward;
            case KEY_IC: case KEY_SIC: return keys::Insert;
            case KEY_DC: case KEY_SDC: return keys::Delete;
            case KEY_B2: return Key::ext(76);  // the keypad's centre key
            case KEY_BTAB: return Key::ext(15);
            case KEY_MOUSE: {
                MEVENT e{};
                if (::getmouse(&e) != OK) return std::nullopt;
                if (e.bstate & BUTTON4_PRESSED) return scroll_keys::WheelBack;
                if (e.bstate & BUTTON5_PRESSED) return scroll_keys::WheelForward;
                return std::nullopt;
            }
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
    void end_on_signal();
    bool act_on_signal();
    bool wait_readable();
    // terminal input: answers to the detection queries taken out, keys passed on to curses
    bool take_input(int timeout_ms);
    void pass_keys(const std::string& keys);
    void finish_detection();
    TermGraphics plot_mode();
    int image_scale() const;
    void paint(int y, int x, const term::Glyph& g);
    void show_image(const Machine& m, TermGraphics mode);
    void leave_image();
    void send(const std::string& bytes);
    std::pair<int, int> cell_size() const;

    TerminalOptions opt_;
    SCREEN* screen_ = nullptr;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;   // the terminal's input, read here
    std::FILE* keys_ = nullptr; // what curses reads: the terminal's input without the answers
    int keys_w_ = -1;
    term::ReplyReader replies_;
    bool detecting_ = false;   // the answers are due
    bool answered_ = false;    // the device attributes came, and graphics_ follows the answers
    std::chrono::steady_clock::time_point detect_end_{};
    TermGraphics graphics_ = TermGraphics::Braille;
    TermGraphics fallback_ = TermGraphics::Braille;  // where an image cannot be shown
    bool rgb_ = false;           // cells written with 24-bit colours by painter_, not by curses
    term::RgbPainter painter_;
    // the image on the screen (sixel or kitty) and its pixels
    TermGraphics image_ = TermGraphics::Braille;
    term::Indexed image_px_;
    int colours_ = 0;
    std::unordered_map<int, short> pairs_;  // (fg * 256 + bg) -> colour pair
    short next_pair_ = 1;
    bool suspended_ = false;  // endwin has handed the terminal back (launcher, error stop)
    bool ended_ = false;      // the error stop has been shown: nothing more to draw
    Scrollback scrollback_;

    // The last frame written, at terminal positions; valid_ false forces a full repaint.
    term::Frame shown_{};
    bool valid_ = false;
    int rows_ = 0, cols_ = 0, top_ = 0, left_ = 0;
    bool cut_ = false;
    int cursor_ = -1;  // the curs_set state, -1 unknown

    bool signals_ = false;
};

bool g_device_exists = false;
// Why the last start failed, put into words by terminal_error(): in the user's language and
// character set when it is told, which may not be those in force when it failed.
struct StartError {
    const char* text = nullptr;  // marked for translation; its "%s" is `term`, or strerror(err)
    std::string term;
    std::optional<int> err;
};
StartError g_error;

// The terminal type named in messages.
std::string term_name(const char* term) {
    if (term == nullptr) term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

bool TerminalDevice::start() {
    use_utf8();
    const int tty = ::isatty(opt_.out_fd) ? opt_.out_fd : opt_.in_fd;
    signals::save_modes(tty, opt_.out_fd);

    const int out_fd = ::fcntl(opt_.out_fd, F_DUPFD_CLOEXEC, 3);
    const int in_fd = ::fcntl(opt_.in_fd, F_DUPFD_CLOEXEC, 3);
    out_ = out_fd >= 0 ? ::fdopen(out_fd, "w") : nullptr;
    in_ = in_fd >= 0 ? ::fdopen(in_fd, "r") : nullptr;
    int key_pipe[2] = {-1, -1};
    if (out_ != nullptr && in_ != nullptr && ::pipe2(key_pipe, O_CLOEXEC) == 0) {
        keys_ = ::fdopen(key_pipe[0], "r");
        keys_w_ = key_pipe[1];
        if (keys_ == nullptr) ::close(key_pipe[0]);
    }
    if (out_ == nullptr || in_ == nullptr || keys_ == nullptr) {
        g_error = {N_("the terminal cannot be opened: %s"), "", errno};
        if (out_ == nullptr && out_fd >= 0) ::close(out_fd);
        if (in_ == nullptr && in_fd >= 0) ::close(in_fd);
        return false;
    }
    // The handlers before curses starts, so that curses leaves the signals to us.
    if (opt_.signals) signals_ = signals::install();
    const std::string name = term_name(opt_.term);
    if (name.empty()) {
        g_error = {N_("TERM is not set, so the terminal type is not known"), "", std::nullopt};
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    // For a type the terminfo database does not know, newterm keeps memory that nothing can give
    // back; the program ends right after.
    __lsan_disable();
#endif
    screen_ = ::newterm(opt_.term, out_, keys_);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (screen_ == nullptr) {
        g_error = {N_("unknown terminal type '%s' (TERM)"), name, std::nullopt};
        return false;
    }
    ::set_term(screen_);
    signals::set_active(true);
    const char* cup = ::tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
        suspend();  // a terminal that cannot place the cursor cannot show a screen
        g_error = {N_("the terminal type '%s' (TERM) cannot place the cursor"), name, std::nullopt};
        return false;
    }

    std::string reset;
    for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) add_cap(reset, cap);
    signals::set_reset(reset);

    ::cbreak();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);  // the waits block in poll(), where a signal can wake them
    ::set_escdelay(25);
    // Keys typed after a Ctrl-Z stay queued for after the continue (the line discipline would flush
    // what it holds); curses keeps this in its program modes.
    termios modes{};
    if (::tcgetattr(tty, &modes) == 0) {
        modes.c_lflag |= NOFLSH;
        ::tcsetattr(tty, TCSANOW, &modes);
        ::def_prog_mode();
    }
    // Shift+PgUp and Shift+PgDn as xterm sends them, where the terminal type does not say
    if (::key_defined("\033[5;2~") == 0) ::define_key("\033[5;2~", KEY_SPREVIOUS);
    if (::key_defined("\033[6;2~") == 0) ::define_key("\033[6;2~", KEY_SNEXT);
    // The wheel only: the terminal's own selection keeps working with Shift.
    if (::mousemask(BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr) != 0) {
        ::mouseinterval(0);
        signals::set_reset(reset + "\033[?1000l\033[?1006l");
    }
    if (opt_.colour && ::has_colors()) {
        ::start_color();
        // beyond 80x25 the terminal keeps its own colours; every machine cell has a pair of its own
        ::use_default_colors();
        colours_ = ::COLORS >= 16 ? 16 : ::COLORS >= 8 ? 8 : 0;
    }
    if (opt_.colour) {
        const bool rgb_cap = ::tigetflag("RGB") > 0 || ::tigetflag("Tc") > 0;
        const TermColours c = term::resolve_colours(opt_.colours, std::getenv("COLORTERM"), rgb_cap, ::COLORS);
        rgb_ = c == TermColours::Truecolor;
        if (c == TermColours::C256 && colours_ > 0) colours_ = 256;
        // curses keeps out of the cursor's way: the painter places it
        if (rgb_) ::leaveok(stdscr, TRUE);
    }
    const bool console = is_linux_console(name);
    fallback_ = console || opt_.graphics == TermGraphics::Blocks ? TermGraphics::Blocks : TermGraphics::Braille;
    graphics_ = term::resolve_graphics(opt_.graphics, replies_.report(), name);
    const bool images = opt_.graphics == TermGraphics::Auto || opt_.graphics == TermGraphics::Sixel ||
                        opt_.graphics == TermGraphics::Kitty;
    if (images && !console) {
        // Asked now, answered while the menu is up; only a plot page shown before the answers waits
        // for them. (GNU screen would take the graphics query for its status line.)
        send(term::detection_queries(opt_.graphics == TermGraphics::Auto && std::getenv("STY") == nullptr));
        detecting_ = true;
        detect_end_ = std::chrono::steady_clock::now() + kDetectWait;
    }
    return true;
}

TerminalDevice::~TerminalDevice() {
    if (screen_ != nullptr) {
        if (!suspended_) {
            if (detecting_) finish_detection();  // the terminal's answers are not the shell's input
            if (image_ != TermGraphics::Braille) leave_image();
            signals::set_busy(true);
            signals::set_active(false);
            ::endwin();
            signals::set_busy(false);
        }
        ::delscreen(screen_);
    }
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
    if (keys_ != nullptr) std::fclose(keys_);
    if (keys_w_ >= 0) ::close(keys_w_);
    if (signals_) signals::uninstall();
    g_device_exists = false;
}

// A signal that ends the program, noted during a wait or while drawing: restore the terminal and end.
void TerminalDevice::end_on_signal() {
    const int sig = signals::pending_end();
    if (sig == 0) return;
    detecting_ = false;  // no waiting for the terminal's answers now
    suspend();
    std::exit(128 + sig);
}

// Any signal noted during a wait or while drawing. A stop hands the terminal back until the program
// is continued: true, the screen is to be drawn again (also after a stop that was not ours).
bool TerminalDevice::act_on_signal() {
    end_on_signal();
    if (!signals::take_stop()) return signals::continued();
    suspend();
    signals::stop_process();
    return true;
}

void TerminalDevice::suspend() {
    if (suspended_ || screen_ == nullptr) return;
    // answers still on their way would reach the shell (or the launcher) as typed text
    if (detecting_) finish_detection();
    if (image_ != TermGraphics::Braille) leave_image();  // no picture left over the terminal's lines
    signals::set_busy(true);
    signals::set_active(false);
    ::endwin();
    suspended_ = true;
    signals::set_busy(false);
}

void TerminalDevice::resume() {
    if (!suspended_) return;
    suspended_ = false;
    signals::set_active(true);
    ::clearok(::curscr, TRUE);
    valid_ = false;
}

short TerminalDevice::pair_for(int fg, int bg) {
    const int key = fg * 256 + bg;
    if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    if (next_pair_ < ::COLOR_PAIRS &&
        ::init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
        pairs_[key] = next_pair_;
        return next_pair_++;
    }
    // Out of pairs (8-colour terminals have 63): keep at least the background right.
    for (const auto& [k, pair] : pairs_)
        if (k % 256 == bg) return pair;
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

void TerminalDevice::paint(int y, int x, const term::Glyph& g) {
    if (!rgb_) return draw(y, x, g);
    term::Glyph shown = g;
    shown.ch = static_cast<char32_t>(displayable(g.ch));
    painter_.cell(y, x, shown);
}

void TerminalDevice::send(const std::string& bytes) {
    std::fflush(out_);
    const int fd = ::fileno(out_);
    write_fully(fd, bytes);  // not checked: a terminal that goes away sends SIGHUP
}

// How the plot page shows: an image where it fits the terminal at a whole scale.
TermGraphics TerminalDevice::plot_mode() {
    finish_detection();
    const bool image = graphics_ == TermGraphics::Sixel || graphics_ == TermGraphics::Kitty;
    return image && image_scale() == 0 ? fallback_ : graphics_;
}

int TerminalDevice::image_scale() const {
    const auto [cell_w, cell_h] = cell_size();
    return term::image_scale(cell_w, cell_h, rows_, cols_);
}

void TerminalDevice::leave_image() {
    if (image_ == TermGraphics::Kitty) send(term::kitty_delete(kImageId));
    // sixel pixels stay until their cells are written: the whole screen again
    if (image_ == TermGraphics::Sixel) {
        ::clearok(::curscr, TRUE);
        valid_ = false;
    }
    image_ = TermGraphics::Braille;
    image_px_ = term::Indexed{};
}

// The cell size in pixels: as the terminal answered, else from its text area, else from the kernel's
// window size; 0 x 0 when nothing says.
std::pair<int, int> TerminalDevice::cell_size() const {
    const term::TerminalReport& r = replies_.report();
    if (r.cell_w > 0 && r.cell_h > 0) return {r.cell_w, r.cell_h};
    if (r.win_w > 0 && r.win_h > 0 && cols_ > 0 && rows_ > 0) return {r.win_w / cols_, r.win_h / rows_};
    winsize ws{};
    if (::ioctl(opt_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
        return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
    return {0, 0};
}

// The plot's picture over its cells (the cursor put back where curses left it). A changed sixel picture
// is sent again from its first changed row down.
void TerminalDevice::show_image(const Machine& m, TermGraphics mode) {
    term::Indexed p = term::plot_picture(m, image_scale());
    // the kitty image goes at the top-left cell; the sixel one is put there by the display mode
    const bool same = image_ == mode && p.width == image_px_.width && p.palette == image_px_.palette;
    if (same && p.px == image_px_.px) return;
    std::string s = "\x1b" "7";
    if (mode == TermGraphics::Kitty) {
        if (image_ == mode) s += term::kitty_delete(kImageId);
        s += "\x1b[1;1H" + term::kitty_image(p, kImageId);
    } else {
        // from the first row that changed
        int y0 = 0;
        const auto w = static_cast<std::ptrdiff_t>(p.width);
        if (same)
            while (y0 < p.height &&
                   std::equal(p.px.begin() + y0 * w, p.px.begin() + (y0 + 1) * w, image_px_.px.begin() + y0 * w))
                ++y0;
        // ?80 (sixel display mode): the image at the top-left, the screen not scrolled even where the
        // image reaches the last row; ?8452 for terminals without it: the cursor beside the image,
        // not below it.
        s += "\x1b[?80h\x1b[?8452h\x1b[1;1H" + term::sixel_image(p, y0, p.height) + "\x1b[?8452l\x1b[?80l";
    }
    s += "\x1b" "8";
    send(s);
    image_ = mode;
    image_px_ = std::move(p);
}

void TerminalDevice::present(const Machine& live) {
    // Stopped and continued while computing: the handler gave the terminal back behind curses' back.
    const bool continued = signals::take_continued();
    if (ended_ || screen_ == nullptr) return;
    if (continued) suspend();
    const Machine& m = scrollback_.view(live);
    const bool back = scrollback_.offset() > 0;
    signals::set_busy(true);
    resume();
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (rows != rows_ || cols != cols_) {
        rows_ = rows;
        cols_ = cols;
        ::werase(stdscr);
        ::clearok(::curscr, TRUE);
        valid_ = false;
        image_px_ = term::Indexed{};  // cleared with the screen
    }
    const bool plot = m.mode == Mode::Plot;
    const int cursor_col = plot ? 2 * std::min(m.col, kPlotCols) - 1 : std::min(m.col, kCols);
    const TermGraphics mode = plot ? plot_mode() : TermGraphics::Braille;
    const bool image = mode == TermGraphics::Sixel || mode == TermGraphics::Kitty;
    if (image_ != TermGraphics::Braille && (!image || mode != image_)) leave_image();
    // under an image the plot's background; the image shows whole, so nothing is cut
    const term::Frame f = !plot                          ? term::frame(m)
                          : image                        ? term::blank_plot_frame(m)
                          : mode == TermGraphics::Blocks ? term::blocks_frame(m)
                                                         : term::frame(m);
    const term::View v =
        image ? term::View{std::min(rows, kRows), std::min(cols, kCols), 0, 0, false} : term::view_of(rows, cols, m.row, cursor_col, f);
    if (v.top != top_ || v.left != left_ || v.cut != cut_) valid_ = false;
    top_ = v.top;
    left_ = v.left;
    cut_ = v.cut;
    // curses first (the clear after a resize), then the painter's cells over it
    if (rgb_) ::wrefresh(stdscr);
    const int h = v.rows + (v.cut ? 1 : 0), w = v.cols;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const term::Glyph g = term::view_glyph(v, f, rows, cols, y, x);
            term::Glyph& was = shown_[static_cast<std::size_t>(y * kCols + x)];
            if (valid_ && g == was) continue;
            paint(y, x, g);
            was = g;
        }
    }
    valid_ = true;

    // The hardware cursor stands where the next character goes; the plot screen has none.
    const int cy = m.row - 1 - v.top, cx = cursor_col - 1 - v.left;
    const int want = !plot && !back && cy >= 0 && cy < v.rows && cx >= 0 && cx < w ? 1 : 0;
    if (want != cursor_) {
        if (::curs_set(want) != ERR) cursor_ = want;
    }
    if (rgb_) {
        if (want) painter_.cursor(cy, cx);
        send(painter_.take());
    } else {
        if (want) ::wmove(stdscr, cy, cx);
        ::wrefresh(stdscr);
    }
    if (image) show_image(m, mode);
    signals::set_busy(false);
    if (act_on_signal()) present(m);  // after a stop, the whole picture again
}

// Blocks until input is there or a signal arrives; true if the picture is to be drawn again (after a
// stop). Input that has ended counts as the end of the program's input.
bool TerminalDevice::wait_readable() {
    take_input(-1);
    return act_on_signal();
}

// Waits up to `timeout_ms` (-1: no limit) for the terminal's input and passes it on: the answers to the
// detection queries taken out, everything else to curses as keys. False when nothing was read.
bool TerminalDevice::take_input(int timeout_ms) {
    pollfd fds[2] = {{::fileno(in_), POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
    const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    // a sequence begun waits only so long for the rest of it
    if (replies_.holding() && (timeout_ms < 0 || timeout_ms > kEscMs)) timeout_ms = kEscMs;
    const bool busy = signals::set_busy(true);
    const int r = signals::pending_end() ? 0 : ::poll(fds, n, timeout_ms);
    signals::set_busy(busy);
    if (n == 2 && (fds[1].revents & POLLIN)) signals::drain_wake();
    // a stop waits for the caller: this may be the middle of a picture
    end_on_signal();
    bool got = false;
    if (r == 0 && replies_.holding()) pass_keys(replies_.flush());  // the Esc key alone
    if (r > 0) {
        const short ev = fds[0].revents;
        if (ev & (POLLERR | POLLNVAL | POLLHUP)) throw InputEnded{};
        if (ev & POLLIN) {
            char buf[4096];
            const ssize_t len = ::read(fds[0].fd, buf, sizeof buf);
            if (len == 0) throw InputEnded{};
            if (len > 0) {
                pass_keys(replies_.feed(std::string_view(buf, static_cast<std::size_t>(len))));
                got = true;
            }
        }
    }
    // The answers decide when they are all in; after the time is up, braille until they come.
    const bool answered = replies_.report().done;
    if ((detecting_ && (answered || std::chrono::steady_clock::now() >= detect_end_)) || (answered && !answered_)) {
        detecting_ = false;
        answered_ = answered;
        graphics_ = term::resolve_graphics(opt_.graphics, replies_.report(), term_name(opt_.term));
    }
    return got;
}

void TerminalDevice::pass_keys(const std::string& keys) {
    write_fully(keys_w_, keys);
}

// Before the first plot page: the answers, or the end of the time they have.
void TerminalDevice::finish_detection() {
    try {
        while (detecting_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  detect_end_ - std::chrono::steady_clock::now()).count();
            take_input(static_cast<int>(std::max<long long>(left, 0)) + 1);
        }
    } catch (const InputEnded&) {
        // the next wait finds the end again
        detecting_ = false;
        graphics_ = term::resolve_graphics(opt_.graphics, replies_.report(), term_name(opt_.term));
    }
}

Key TerminalDevice::wait_key(const Machine& m) {
    if (ended_) throw InputEnded{};
    present(m);
    for (;;) {
        wint_t wc = 0;
        signals::set_busy(true);
        const int status = ::wget_wch(stdscr, &wc);
        signals::set_busy(false);
        // after a stop the picture comes back first; a key read meanwhile is still this wait's key
        if (act_on_signal()) present(m);
        if (status == ERR) {
            if (wait_readable()) present(m);
            continue;
        }
        if (status == KEY_CODE_YES && wc == KEY_RESIZE) {
            present(m);
            continue;
        }
        const auto k = key_of(status, wc);
        if (!k) continue;
        const bool back = scrollback_.offset() > 0;
        if (scrollback_.handle(m, *k)) {
            present(m);
            continue;
        }
        if (back) present(m);  // the screen itself again before the key is handled
        return *k;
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
    signals::set_busy(true);
    while (::nanosleep(&ts, &ts) == -1 && errno == EINTR && !signals::noted()) {
    }
    signals::set_busy(false);
    if (act_on_signal()) present(m);
}

void TerminalDevice::exec(const Machine&, const std::string& path) {
    suspend();
    exec_program(path);
    // Not started: the terminal comes back with the next picture (the caller's error stop).
}

void TerminalDevice::error_stop(const Machine& m) {
    suspend();
    ended_ = true;
    // The picture goes with the alternate screen; the error line stays in the terminal.
    const std::string line = m.row_text(m.row) + "\n";
    std::fflush(stdout);
    write_fully(opt_.out_fd, line);
}

}  // namespace

std::unique_ptr<Device> make_terminal_device(const TerminalOptions& options) {
    g_error = {};
    // The restore state is process-wide: one terminal at a time.
    if (g_device_exists) {
        g_error = {N_("the terminal is in use"), "", std::nullopt};
        return nullptr;
    }
    g_device_exists = true;
    auto dev = std::make_unique<TerminalDevice>(options);
    if (!dev->start()) return nullptr;
    return dev;
}

std::string terminal_error() {
    if (g_error.text == nullptr) return "";
    const std::string arg = g_error.err ? std::string(std::strerror(*g_error.err)) : g_error.term;
    return format_message(tr(g_error.text), {arg});
}
