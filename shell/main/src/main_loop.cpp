#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "shell/run_main.hpp"
#include "shell/messages.hpp"
#include "shell/options.hpp"
#include "shell/output_dir.hpp"
#include "shell/page_pictures.hpp"
#include "shell/pipe.hpp"
#include "shell/session_file.hpp"
#include "shell/session_log.hpp"
#include "shell/terminal.hpp"
#include "shell/window.hpp"
#include "shell/write_failure.hpp"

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
        const int err = errno;
        std::fputs(format_message(tr("%s: write error: %s\n"), {program, std::strerror(err)})
                       .c_str(),
                   stderr);
        return 1;
    }
    return 0;
}

// A reader that has gone away shows as EPIPE at the write that failed, reported like any other
// failed write. A handler that does nothing rather than SIG_IGN: exec resets a handler, while an
// ignored SIGPIPE would stay ignored in the program the launcher starts.
void on_sigpipe(int) {}

void take_sigpipe() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_sigpipe;
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &sa, nullptr);
}

// The messages put together once the command line is done - the character type is back to "C" by
// then - are put together in the user's character set, as the command-line ones were.
class UserCharset {
public:
    UserCharset() {
        if (const char* now = std::setlocale(LC_CTYPE, nullptr)) saved_ = now;
        std::setlocale(LC_CTYPE, "");
    }
    ~UserCharset() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    UserCharset(const UserCharset&) = delete;
    UserCharset& operator=(const UserCharset&) = delete;

private:
    std::string saved_ = "C";
};

// Error 53 stops the program as it always has; the user also learns why the launcher did not start.
void explain_exec(std::string_view program, const Console& con) {
    const std::string name = con.exec_path.substr(con.exec_path.find_last_of('/') + 1);
    // ENOENT for a file that is there: its interpreter (#!) is missing, which strerror says well enough
    const UserCharset charset;
    const std::string text =
        con.exec_error == ENOENT && ::access(con.exec_path.c_str(), F_OK) != 0
            ? format_message(tr("%s: %s: not found in the current folder\n"), {program, name})
            : format_message(tr("%s: %s cannot be started: %s\n"),
                             {program, con.exec_path, std::strerror(con.exec_error)});
    std::fputs(text.c_str(), stderr);
}

// The session until its end: the status of the program.
int play(Console& con, Device& dev, const Program& p, bool last_page) {
    try {
        run_menu(con, p);
    } catch (const Fault& f) {
        con.error_stop(f.code);
        if (f.code == 53 && con.exec_error != 0) explain_exec(p.name, con);
        return f.code;
    } catch (const InputEnded&) {
        // the page on the screen when the input ended: for the pipe and for the log
        if (last_page) dev.page_done(con.machine());
        return 0;
    }
}

}  // namespace

int run_main(const Program& p, int argc, char** argv) {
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
            const char* why = err == ENXIO ? tr("it is a FIFO that no program reads") : std::strerror(err);
            std::fputs(format_message(tr("%s: cannot open the log file '%s': %s\n"), {p.name, opt.log_file, why})
                           .c_str(),
                       stderr);
            return kExitUsage;
        }
    }
    // --open, --save: read and opened before the screen is taken (--window: by the window's program,
    // which this one becomes)
    SessionFiles session_files;
    if (const int status = window ? 0 : session_files.prepare(p, opt.open_file, opt.save_file); status != 0)
        return status;
    messages_done();
    take_sigpipe();
    const bool pipe = !window && !::isatty(0);
    std::unique_ptr<Device> dev;
    if (window) {
        dev = make_window_device();
        if (!dev) {
            const UserCharset charset;
            std::fputs(format_message("%s: --window %s\n", {p.name, window_error()}).c_str(), stderr);
            return 2;
        }
        const UserCharset charset;
        if (const int status = session_files.prepare(p, opt.open_file, opt.save_file); status != 0) return status;
    } else if (pipe) {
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
            return kExitNoTerminal;
        }
    }
    std::optional<WriteFailed> failed;
    int status = 0;
    try {
        if (!pipe && !opt.png_dir.empty()) dev = with_page_pictures(std::move(dev), opt.png_dir, opt.png_all);
        if (log_fd >= 0) {
            auto log = std::make_unique<SessionLog>(std::move(dev), log_fd, p.name,
                                                    session_heading(p.name, std::time(nullptr)), opt.log_file);
            log->pictures_beside(opt.log_file);
            dev = std::move(log);
        }
        Console con(*dev);
        session_files.attach(con);
        if (window) con.help_lines = {" F12        снимок экрана (PNG)", " Ctrl+Shift+C  копия текста"};
        status = play(con, *dev, p, pipe || log_fd >= 0 || !opt.png_dir.empty());
    } catch (const WriteFailed& f) {
        failed = f;
    }
    if (!failed) return status;
    dev.reset();  // the terminal is restored before the message
    std::fputs(format_message("%s: %s\n", {p.name, write_failure_text(*failed)}).c_str(), stderr);
    return kExitIoError;
}
