/*
 * Keeps the report and results files of a session up to date on disk. ReportSession owns the
 * record that its Recorder fills, and rewrites both files in full at the start, after each run and
 * at the end. Each write goes through write_file_atomically, which throws WriteFailed; start alone
 * turns that into a text.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "shell/options.hpp"
#include "shell/report.hpp"
#include "shell/write_failure.hpp"

void write_file_atomically(const std::string& path, std::string_view bytes) {
    struct stat st {};
    // a FIFO or a device is written as it is: there is nothing to rename over it
    const bool regular = ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    // The temporary file lies in the same folder because rename cannot move a file to another file
    // system.
    const std::string to = regular ? path + ".part" : path;
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw WriteFailed{WriteFailed::File::Report, path, errno};
    const bool ok = write_fully(fd, bytes);
    // The write's errno is kept before ::close can change it. A failed close counts as a failed
    // write; after success errno may be stale, so err is set to 0.
    int err = errno;
    if (::close(fd) != 0 && ok) err = errno;
    else if (ok) err = 0;
    if (err == 0 && regular && std::rename(to.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        if (regular) ::unlink(to.c_str());
        throw WriteFailed{WriteFailed::File::Report, path, err};
    }
}

std::string local_date_time() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&now, &tm);
    char s[32];
    std::strftime(s, sizeof s, "%Y-%m-%d %H:%M", &tm);
    return s;
}

ReportSession::ReportSession(std::string_view program, ReportFiles files) : files_(std::move(files)) {
    record_.program = std::string(program);
    const std::string v = version_text(program);
    record_.version = v.substr(0, v.find('\n'));
    record_.when = local_date_time();
    // The callback holds `this`, and rec_ refers to record_, so the object must stay where it was
    // made.
    rec_.run_done = [this] { write(); };
}

std::string ReportSession::start() {
    try {
        write();
    } catch (const WriteFailed& f) {
        return write_failure_text(f);
    }
    return {};
}

void ReportSession::attach(Console& con) {
    rec_.watch(con.machine());
    con.listen(rec_);
}

void ReportSession::write() {
    if (!files_.report.empty()) write_file_atomically(files_.report, report_html(record_, files_.style));
    if (!files_.results.empty()) write_file_atomically(files_.results, results_csv(record_, files_.style));
}

void ReportSession::finish() {
    rec_.finish();
    write();
}

std::unique_ptr<ReportSession> report_session(std::string_view program, const Options& opt, std::string& problem) {
    // `problem` is left untouched here, so the caller should pass it empty to tell "not asked for"
    // from "could not be written".
    if (opt.report_file.empty() && opt.results_file.empty()) return nullptr;
    auto report =
        std::make_unique<ReportSession>(program, ReportFiles{opt.report_file, opt.results_file, {opt.decimal_comma}});
    problem = report->start();
    if (!problem.empty()) return nullptr;
    return report;
}
