#include "shell/terminal.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The curses macros (erase, move, refresh ...) stay out of the rest of the code.
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "cells.hpp"
#include "images.hpp"
#include "input.hpp"
#include "key_map.hpp"
#include "shell/messages.hpp"
#include "shell/process.hpp"
#include "shell/scrollback.hpp"
#include "shell/term_graphics.hpp"
#include "shell/write_failure.hpp"
#include "terminal_signals.hpp"
#include "tty.hpp"

namespace {

namespace signals = term::signals;

class TerminalDevice final : public Device {
public:
    explicit TerminalDevice(const TerminalOptions& o)
        : opt_(o), input_(o.graphics, term::tty::term_name(o.term)) {}
    ~TerminalDevice() override;

    bool start();

    Key wait_key(const Machine& m) override;
    void pause(const Machine& m, double seconds) override;
    void show(const Machine& m) override { present(m); }
    void exec(const Machine& m, const std::string& path) override;
    void error_stop(const Machine& m) override;

private:
    void present(const Machine& m);
    void suspend();
    void resume();
    void end_on_signal();
    bool act_on_signal();
    bool wait_readable();
    void finish_detection();
    TermGraphics plot_mode();
    void leave_image();
    void send(const std::string& bytes);

    TerminalOptions opt_;
    SCREEN* screen_ = nullptr;
    term::tty::Streams io_;
    term::Input input_;
    term::CellWriter cells_;
    term::PlotImages images_;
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
    std::string reset_;         // what a signal writes before the program ends or stops
    std::string stood_in_for_;  // the unknown terminal type that xterm-256color stood in for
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

bool TerminalDevice::start() {
    term::tty::use_utf8();
    const int tty = ::isatty(opt_.out_fd) ? opt_.out_fd : opt_.in_fd;
    signals::save_modes(tty, opt_.out_fd);
    if (!io_.open(opt_.in_fd, opt_.out_fd)) {
        g_error = {N_("the terminal cannot be opened: %s"), "", errno};
        return false;
    }
    input_.attach(io_.in, io_.keys_w);
    // The handlers before curses starts, so that curses leaves the signals to us.
    if (opt_.signals) signals_ = signals::install();
    const std::string name = term::tty::term_name(opt_.term);
    if (name.empty()) {
        g_error = {N_("TERM is not set, so the terminal type is not known"), "", std::nullopt};
        return false;
    }
    screen_ = term::tty::new_screen(opt_.term, name, io_, stood_in_for_);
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
    // A signal may come in the middle of an image: the reset ends its string first.
    reset_ = "\x1b\\" + term::tty::reset_bytes();
    signals::set_reset(reset_);
    term::tty::program_modes(tty);
    term::keymap::define_keys();
    if (term::keymap::take_wheel()) signals::set_reset(reset_ += "\033[?1000l\033[?1006l");
    cells_.start(opt_.colour, opt_.colours);
    const bool blocks = is_linux_console(name) || opt_.graphics == TermGraphics::Blocks;
    images_.start(opt_.out_fd, blocks ? TermGraphics::Blocks : TermGraphics::Braille);
    // Asked now, answered while the menu is up; only a plot page shown before the answers waits
    // for them.
    const std::string queries = input_.start_detection(std::getenv("STY") == nullptr);
    if (!queries.empty()) send(queries);
    return true;
}

TerminalDevice::~TerminalDevice() {
    if (screen_ != nullptr) {
        if (!suspended_) {
            if (input_.detection().due()) finish_detection();  // the terminal's answers are not the shell's input
            if (images_.shown().showing()) leave_image();
            signals::set_busy(true);
            signals::set_active(false);
            ::endwin();
            signals::set_busy(false);
        }
        ::delscreen(screen_);
    }
    io_.close();
    if (signals_) signals::uninstall();
    term::tty::tell_stand_in(stood_in_for_);
    g_device_exists = false;
}

// A signal that ends the program, noted during a wait or while drawing: restore the terminal and end.
void TerminalDevice::end_on_signal() {
    const int sig = signals::pending_end();
    if (sig == 0) return;
    input_.stop_detection();  // no waiting for the terminal's answers now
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
    if (input_.detection().due()) finish_detection();
    if (images_.shown().showing()) leave_image();  // no picture left over the terminal's lines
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

void TerminalDevice::send(const std::string& bytes) {
    std::fflush(io_.out);
    write_fully(::fileno(io_.out), bytes);  // not checked: a terminal that goes away sends SIGHUP
}

// How the plot page shows: an image where it fits the terminal at a whole scale.
TermGraphics TerminalDevice::plot_mode() {
    finish_detection();
    const term::Detection& d = input_.detection();
    return images_.mode(d.report(), d.graphics(), rows_, cols_);
}

void TerminalDevice::leave_image() {
    // sixel pixels stay until their cells are written: the whole screen again
    if (images_.shown().mode() == TermGraphics::Sixel) {
        ::clearok(::curscr, TRUE);
        valid_ = false;
    }
    const std::string bytes = images_.shown().leave();
    if (!bytes.empty()) send(bytes);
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
        images_.shown().cleared();
    }
    const bool plot = m.mode == Mode::Plot;
    const TermGraphics mode = plot ? plot_mode() : TermGraphics::Braille;
    const bool image = mode == TermGraphics::Sixel || mode == TermGraphics::Kitty;
    if (images_.shown().showing() && (!image || mode != images_.shown().mode())) leave_image();
    const term::Shown shown = term::shown_of(m, mode, rows, cols, tr(term::kStatusText));
    const term::View& v = shown.view;
    if (v.top != top_ || v.left != left_ || v.cut != cut_) valid_ = false;
    top_ = v.top;
    left_ = v.left;
    cut_ = v.cut;
    cells_.begin();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < v.cols; ++x) {
            const term::Glyph g = shown.at(y, x);
            term::Glyph& was = shown_[static_cast<std::size_t>(y * kCols + x)];
            if (valid_ && g == was) continue;
            cells_.put(y, x, g);
            was = g;
        }
    }
    valid_ = true;

    // The hardware cursor stands where the next character goes; the plot screen has none.
    const int cy = m.row - 1 - v.top, cx = term::cursor_column(m) - 1 - v.left;
    const int want = !plot && !back && cy >= 0 && cy < v.rows && cx >= 0 && cx < v.cols ? 1 : 0;
    if (want != cursor_) {
        if (::curs_set(want) != ERR) cursor_ = want;
    }
    const std::string bytes = cells_.end(want != 0, cy, cx);
    if (cells_.rgb()) send(bytes);
    if (image) {
        // the sixel modes are on while its bytes go out
        if (mode == TermGraphics::Sixel && reset_.find("?80l") == std::string::npos)
            signals::set_reset(reset_.insert(2, "\x1b[?8452l\x1b[?80l"));
        // the cursor is put back where curses left it
        const std::string picture = images_.show(m, mode, input_.detection().report(), rows_, cols_);
        if (!picture.empty()) send(picture);
    }
    signals::set_busy(false);
    if (act_on_signal()) present(m);  // after a stop, the whole picture again
}

// Blocks until input is there or a signal arrives; true if the picture is to be drawn again (after a
// stop). Input that has ended counts as the end of the program's input.
bool TerminalDevice::wait_readable() {
    input_.take(-1);
    return act_on_signal();
}

// Before the first plot page: the answers, or the end of the time they have.
void TerminalDevice::finish_detection() {
    input_.finish_detection();
    end_on_signal();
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
        const auto k = term::keymap::key_of(status, wc);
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
    signals::sleep(seconds);
    if (act_on_signal()) present(m);
}

void TerminalDevice::exec(const Machine&, const std::string& path) {
    suspend();
    if (::access(path.c_str(), X_OK) == 0) term::tty::tell_stand_in(stood_in_for_);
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
