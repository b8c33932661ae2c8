#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "shell/run_main.hpp"
#include "shell/messages.hpp"
#include "shell/options.hpp"
#include "shell/output_dir.hpp"
#include "shell/page_pictures.hpp"
#include "shell/process.hpp"
#include "shell/report.hpp"
#include "shell/session_file.hpp"
#include "shell/session_log.hpp"
#include "shell/variants.hpp"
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
    int code = 0;
    try {
        run_menu(con, p);
    } catch (const Fault& f) {
        code = f.code;
    } catch (const InputEnded&) {
        // the page on the screen when the input ended: for the pipe and for the log
        if (last_page) dev.page_done(con.machine());
        return 0;
    }
    // Outside the handler: a stop may wait for a key, and the browser's wait suspends the program.
    con.error_stop(code);
    if (code == 53 && con.exec_error != 0) explain_exec(p.name, con);
    return code;
}

}  // namespace

int run_main(const Program& p, int argc, char** argv) {
    init_messages();
    const ParsedOptions parsed = parse_options(argc, argv);
    if (parsed.action != ParsedOptions::Action::Run) return answer(p.name, parsed);
    const Options& opt = parsed.options;
    // --variants: replays of a session, no screen
    if (!opt.variants_file.empty()) return run_variants(p, opt);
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
    // --report, --results: the session heard and its files rewritten after each calculator
    std::string report_problem;
    const std::unique_ptr<ReportSession> report = report_session(p.name, opt, report_problem);
    if (!report_problem.empty()) {
        std::fputs(format_message("%s: %s\n", {p.name, report_problem}).c_str(), stderr);
        return kExitUsage;
    }
    // --open, --save: read and opened before the screen is taken (--window: by the window's program,
    // which this one becomes; a file it would refuse is refused here, before a window opens)
    SessionFiles session_files;
    if (const int s = opt.window ? SessionFiles().refusal(p, opt.open_file)
                                 : session_files.prepare(p, opt.open_file, opt.save_file);
        s != 0)
        return s;
    messages_done();
    take_sigpipe();
    FrontEnd& front = front_end();
    bool pipe = false;
    int status = 0;
    std::unique_ptr<Device> dev = front.open(p, opt, pipe, status);
    if (!dev) return status;
    if (opt.window) {
        const UserCharset charset;
        if (const int s = session_files.prepare(p, opt.open_file, opt.save_file); s != 0) return s;
    }
    std::unique_ptr<Console> con;
    std::optional<WriteFailed> failed;
    try {
        if (!pipe && !opt.png_dir.empty()) dev = with_page_pictures(std::move(dev), opt.png_dir, opt.png_all);
        if (log_fd >= 0) {
            auto log = std::make_unique<SessionLog>(std::move(dev), log_fd, p.name,
                                                    session_heading(p.name, std::time(nullptr)), opt.log_file);
            log->pictures_beside(opt.log_file);
            dev = std::move(log);
        }
        if (report) dev = report->wrap(std::move(dev));
        con = std::make_unique<Console>(*dev);
        if (report) report->attach(*con);
        session_files.attach(*con);
        front.attach(*con);
        status = play(*con, *dev, p, pipe || log_fd >= 0 || !opt.png_dir.empty());
        if (report) report->finish();
    } catch (const WriteFailed& f) {
        failed = f;
    }
    front.ended(con, dev);
    if (!failed) return status;
    front.write_failed(p, write_failure_text(*failed));
    return kExitIoError;
}

void FrontEnd::write_failed(const Program& p, const std::string& why) {
    std::fputs(format_message("%s: %s\n", {p.name, why}).c_str(), stderr);
}
