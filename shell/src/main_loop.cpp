/*
 * Runs one session from command line to exit status. run_main parses the options and checks the
 * picture directory and the log file while plain messages can still be printed, then picks one
 * device: window, pipe or terminal. A requested log is wrapped around that device, and the console
 * drives the result while the menu runs. Faults and the end of input arrive as exceptions and
 * become exit statuses here.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "shell/menu.hpp"
#include "shell/messages.hpp"
#include "shell/options.hpp"
#include "shell/output_dir.hpp"
#include "shell/pipe.hpp"
#include "shell/session_log.hpp"
#include "shell/terminal.hpp"
#include "shell/window.hpp"

namespace {

// --help, --version and usage errors: nothing of the screen is touched.
int answer(std::string_view program, const ParsedOptions& parsed) {
    if (parsed.action == ParsedOptions::Action::Usage) {
        std::fputs(usage_text(program, parsed.error).c_str(), stderr);
        return kExitUsage;
    }
    const std::string text =
        parsed.action == ParsedOptions::Action::Help ? help_text(program) : version_text(program);
    // A help that did not arrive (a full disk, a closed pipe) is no success.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        // Saved at once, since tr and format_message may change errno before strerror reads it.
        const int err = errno;
        std::fputs(format_message(tr("%s: write error: %s\n"), {program, std::strerror(err)})
                       .c_str(),
                   stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int run_main(const Program& p, int argc, char** argv) {
    // Has to come first: the messages below go through tr, which needs the locale set and the
    // catalogue bound.
    init_messages();
    const ParsedOptions parsed = parse_options(argc, argv);
    if (parsed.action != ParsedOptions::Action::Run) return answer(p.name, parsed);
    const Options& opt = parsed.options;
    PipeOptions pipe_opt;
    pipe_opt.png_dir = opt.png_dir;
    const bool window = opt.window;
    // Checked and opened before anything takes the screen over, so that a failure reads plainly.
    if (!opt.png_dir.empty()) {
        const std::string problem = output_dir_problem(opt.png_dir);
        if (!problem.empty()) {
            std::fputs(format_message(tr("%s: cannot write pictures into '%s': %s\n"),
                                      {p.name, opt.png_dir, problem})
                           .c_str(),
                       stderr);
            return kExitUsage;
        }
    }
    int log_fd = -1;
    if (!opt.log_file.empty()) {
        log_fd = open_session_log(opt.log_file);
        if (log_fd < 0) {
            const int err = errno;
            std::fputs(format_message(tr("%s: cannot open the log file '%s': %s\n"),
                                      {p.name, opt.log_file, std::strerror(err)})
                           .c_str(),
                       stderr);
            return kExitUsage;
        }
    }
    // Puts LC_CTYPE back to "C" after the start-up messages. This must precede the devices,
    // because the terminal device picks its own UTF-8 character type when it starts.
    messages_done();
    // --window wins over redirected input. Otherwise standard input decides: with keys piped in,
    // isatty(0) is 0 and the pipe device is used, even if the output is a terminal.
    const bool pipe = !window && !::isatty(0);
    std::unique_ptr<Device> dev;
    if (window) {
        dev = make_window_device();
        if (!dev) {
            std::fprintf(stderr, "%.*s: --window %s\n", static_cast<int>(p.name.size()), p.name.data(),
                         window_error().c_str());
            return 2;
        }
    } else if (pipe) {
        dev = make_pipe_device(pipe_opt);
    } else {
        TerminalOptions term_opt;
        term_opt.colour = colours_wanted(opt.color, std::getenv("NO_COLOR"));
        term_opt.colours = opt.colours;
        term_opt.graphics = opt.graphics;
        dev = make_terminal_device(term_opt);
        if (!dev) {
            std::fprintf(stderr,
                         "%.*s: %s.\nRun it in a terminal such as xterm (TERM=xterm-256color), or give it "
                         "its keys through a pipe\n(pipe mode, see --help).\n",
                         static_cast<int>(p.name.size()), p.name.data(), terminal_error().c_str());
            return kExitNoTerminal;
        }
    }
    // SessionLog takes over both the device and log_fd, and closes the descriptor itself. The
    // wrapping must precede the Console, which would otherwise talk to the bare device and bypass
    // the log.
    if (log_fd >= 0)
        dev = std::make_unique<SessionLog>(std::move(dev), log_fd, p.name,
                                           session_heading(p.name, std::time(nullptr)));
    Console con(*dev);
    try {
        run_menu(con, p);
    } catch (const Fault& f) {
        con.error_stop(f.code);
        return f.code;
    } catch (const InputEnded&) {
        // the page on the screen when the input ended: for the pipe and for the log
        if (pipe || log_fd >= 0) dev->page_done(con.machine());
        // Running out of input is an ordinary end with status 0, while a Fault returns its own
        // code.
        return 0;
    }
}
