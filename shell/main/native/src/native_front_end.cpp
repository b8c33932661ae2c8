// The native programs' front-ends: the window where --window asks for it, the pipe mode where
// standard input is no terminal, the terminal otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/messages.hpp"
#include "shell/pipe.hpp"
#include "shell/run_main.hpp"
#include "shell/terminal.hpp"
#include "shell/window.hpp"

namespace {

// open picks one device and notes the choice in window_ and terminal_, which attach reads later,
// so open has to run first.
class NativeFrontEnd final : public FrontEnd {
public:
    std::unique_ptr<Device> open(const Program& p, const Options& opt, bool& pipe, int& status) override {
        // --window wins even when standard input is no terminal; only without it does isatty(0)
        // decide between pipe and terminal.
        pipe = !opt.window && !::isatty(0);
        window_ = opt.window;
        terminal_ = !opt.window && !pipe;
        std::unique_ptr<Device> dev;
        if (opt.window) {
            dev = make_window_device();
            if (!dev) {
                const UserCharset charset;
                std::fputs(format_message("%s: --window %s\n", {p.name, window_error()}).c_str(), stderr);
                status = 2;
            }
        } else if (pipe) {
            PipeOptions pipe_opt;
            // The pipe device takes its own pictures; run_main adds with_page_pictures only when
            // pipe is false, so no page is pictured twice.
            pipe_opt.png_dir = opt.png_dir;
            dev = make_pipe_device(pipe_opt);
        } else {
            TerminalOptions term_opt;
            term_opt.colour = colours_wanted(opt.color, std::getenv("NO_COLOR"));
            term_opt.colours = opt.colours;
            term_opt.graphics = opt.graphics;
            dev = make_terminal_device(term_opt);
            if (!dev) {
                const UserCharset charset;
                std::fputs(format_message(tr("%s: %s.\nRun it in a terminal such as xterm (TERM=xterm-256color), or "
                                             "give it its keys through a pipe\n(pipe mode, see --help).\n"),
                                          {p.name, terminal_error()})
                               .c_str(),
                           stderr);
                // Set only on failure: run_main returns it as the exit status when the device is
                // null.
                status = kExitNoTerminal;
            }
        }
        return dev;
    }
    // The key help says what the window adds.
    void attach(Console& con) override {
        // In pipe mode both flags are false and help_lines stays as the console made it.
        if (window_) con.help_lines = {" F12        снимок экрана (PNG)", " Ctrl+Shift+C  копия текста"};
        // where the terminal keeps Shift+PgUp for itself (xterm)
        if (terminal_) con.help_lines = {" Ctrl+PgUp, Ctrl+PgDn", "            тоже прокрутка"};
    }

private:
    bool window_ = false;
    bool terminal_ = false;
};

}  // namespace

// One object for the whole run, made at the first call, so the flags set by open are still there
// for attach.
FrontEnd& front_end() {
    static NativeFrontEnd front;
    return front;
}
