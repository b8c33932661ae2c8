/*
 * Reads a saved session back into calculator runs, finds how far the program still accepts it, and
 * records a new or continued one line by line. parse_session keeps, beside each step, its line
 * number and byte offset; find_misfit replays the runs without a user and turns the step that
 * fails into such a place. SessionFiles::prepare uses both to decide how many bytes to keep and
 * sets up the recorder, so it has to come before attach. SessionRecorder writes the line forms
 * that parse_session matches, and the two must change together.
 */
#include "shell/session_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "shell/messages.hpp"
#include "shell/options.hpp"
#include "shell/write_failure.hpp"

namespace {

// The blank is part of each prefix: a bare "[key]" matches none of them, gives no step and stops
// the parse.
constexpr std::string_view kMenu = "menu ";
constexpr std::string_view kList = "[list] ";
constexpr std::string_view kKey = "[key] ";
constexpr std::string_view kBack = "[back] ";
// Larger files are no session anyone typed.
constexpr std::size_t kMaxFile = std::size_t{64} << 20;

// from_chars must stop exactly at the end, so "3a", "+3" and "" give nullopt, as does a number too
// big for int.
std::optional<int> whole(std::string_view s) {
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc{} || end != s.data() + s.size() || n < 0) return std::nullopt;
    return n;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        // The count of bytes that must follow; 9 marks a byte that cannot lead a character. 0xD0
        // >> 5 is 6, so one more is expected.
        const std::size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (more == 9 || i + more >= s.size() + (more == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += more + 1;
    }
    return true;
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The name of the program whose session `heading` starts, "" if it is no session's heading.
std::string program_of(std::string_view heading) {
    constexpr std::string_view kTail = " session";
    // The name ends at the first blank: "circuits 1.4.0 session" gives "circuits", so sessions of
    // another version still match.
    if (heading.size() <= kTail.size() || heading.substr(heading.size() - kTail.size()) != kTail) return {};
    const auto space = heading.find(' ');
    return std::string(heading.substr(0, space));
}

bool read_file(const std::string& path, std::string& text, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // Stops as soon as the limit is passed. parse_session then refuses the text by its size,
        // so an endless device cannot fill the memory.
        if (text.size() > kMaxFile) break;
    }
    ::close(fd);
    return true;
}

// A device that shows nothing and has no keys: the replay against it ends where the user would take
// over.
class NoScreen final : public Device {
public:
    Key wait_key(const Machine&) override { throw InputEnded{}; }
    void pause(const Machine&, double) override {}
    void exec(const Machine&, const std::string&) override { throw InputEnded{}; }
};

}  // namespace

std::string session_file_heading(std::string_view program) {
    std::string v = version_text(program);
    // version_text must contain a newline, as resize with npos would throw. Its first line,
    // "circuits 1.4.0", becomes the heading that program_of reads back.
    v.resize(v.find('\n'));
    return v + " session";
}

// `error` is set only when the text is no session of `program`: "binary", "not a session" or the
// other program's name. A bad line further down is no error: what was read before it is kept, and
// stopped_line, cut_short and end tell where reading ended.
SessionFile parse_session(std::string_view text, std::string_view program, std::string& error) {
    SessionFile f;
    error.clear();
    if (text.size() > kMaxFile || !valid_utf8(text)) {
        error = "binary";
        return f;
    }
    const auto first_end = text.find('\n');
    const std::string_view heading = text.substr(0, first_end);
    const std::string owner = program_of(heading.ends_with('\r') ? heading.substr(0, heading.size() - 1) : heading);
    if (owner != program) {
        error = owner.empty() ? "not a session" : owner;
        return f;
    }
    f.end = static_cast<off_t>(text.size());
    std::size_t pos = first_end == std::string_view::npos ? text.size() : first_end + 1;
    int line_no = 1;
    const auto stop = [&](std::size_t at, int line, bool cut) {
        f.stopped_line = line;
        f.cut_short = cut;
        f.end = static_cast<off_t>(at);
    };
    while (pos < text.size()) {
        ++line_no;
        const std::size_t start = pos;
        const auto nl = text.find('\n', pos);
        // A last line without its newline counts as cut short, since its number may have lost
        // digits: "[list] 12" could be the start of "[list] 123".
        const bool complete = nl != std::string_view::npos;
        std::string_view line = text.substr(pos, complete ? nl - pos : std::string_view::npos);
        pos = complete ? nl + 1 : text.size();
        if (line.ends_with('\r')) line.remove_suffix(1);
        const SessionFile::Where where{line_no, static_cast<off_t>(start)};
        if (trimmed(line).empty() || line.starts_with('#')) continue;
        if (line.starts_with(kMenu)) {
            const auto colon = line.find(':');
            const auto n = whole(line.substr(kMenu.size(), colon == std::string_view::npos ? line.npos : colon - kMenu.size()));
            // "Выход" (0) is never started from a file
            if (!complete || !n || *n < 1 || *n > 16) {
                stop(start, line_no, !complete);
                break;
            }
            // runs, headings and at grow together, because find_misfit looks up places by the
            // run's index.
            f.runs.push_back(OpenedRun{*n, {}, 0});
            f.headings.push_back(where);
            f.at.emplace_back();
            continue;
        }
        if (f.runs.empty()) {
            stop(start, line_no, !complete);
            break;
        }
        OpenedRun& run = f.runs.back();
        std::vector<SessionFile::Where>& at = f.at.back();
        std::optional<Entry> step;
        if (line.starts_with(kBack)) {
            const auto n = whole(line.substr(kBack.size()));
            if (!complete || !n) {
                stop(start, line_no, !complete);
                break;
            }
            // Taking back more than the run holds empties it: with 2 steps, "[back] 5" gives k =
            // 2. `at` shrinks by the same k, so each step keeps its own place.
            const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(*n), run.steps.size());
            run.steps.resize(run.steps.size() - k);
            at.resize(at.size() - k);
            continue;
        }
        if (line.starts_with(kList)) {
            // the number, then the entry's text for the reader
            const std::string rest = trimmed(line.substr(kList.size()));
            const std::string number = rest.substr(0, rest.find(' '));
            if (complete && whole(number)) step = Entry{Entry::Kind::Select, {}, number};
        } else if (line.starts_with(kKey)) {
            if (complete && line.size() > kKey.size()) step = Entry{Entry::Kind::Key, {}, std::string(line.substr(kKey.size()))};
        } else if (const auto q = line.find("? "); q != std::string_view::npos) {
            // The first "? " divides the line: "f2=? 50" gives the prompt "f2=" and the answer
            // "50". The answer is not trimmed and may be empty.
            step = Entry{Entry::Kind::Number, trimmed(line.substr(0, q)), std::string(line.substr(q + 2))};
        } else if (line.ends_with('?')) {  // an empty answer whose blank an editor took away
            step = Entry{Entry::Kind::Number, trimmed(line.substr(0, line.size() - 1)), {}};
        }
        if (!step) {
            stop(start, line_no, !complete);
            break;
        }
        run.steps.push_back(*step);
        at.push_back(where);
        if (!complete) {
            // cut short: offered at its prompt to keep or change, not answered with what is left of it
            stop(start, line_no, true);
            break;
        }
    }
    for (OpenedRun& r : f.runs) r.quiet = r.steps.size();
    // An answer cut short is a step but is left out of `quiet`: with 5 steps, the last one cut,
    // quiet is 4. The line numbers are compared because a cut line that gave no step sets
    // cut_short too.
    if (f.cut_short && !f.runs.empty() && !f.at.back().empty() &&
        f.at.back().back().line == f.stopped_line)
        f.runs.back().quiet = f.runs.back().steps.size() - 1;
    return f;
}

Misfit find_misfit(const Program& p, const SessionFile& file) {
    Misfit m{file.stopped_line, file.end};
    NoScreen none;
    Console con(none);
    bool found = false;
    con.open(file.runs, [&](std::size_t run, std::size_t step) {
        // The first step reported fixes the place; later calls must not move it further down the
        // file.
        if (found) return;
        found = true;
        const auto& at = file.at[run];
        // A step index past the run's last step points to the next run's heading. After the last
        // run there is none, and the place where parsing stopped stands.
        if (step < at.size()) m = Misfit{at[step].line, at[step].offset};
        else if (run + 1 < file.headings.size()) m = Misfit{file.headings[run + 1].line, file.headings[run + 1].offset};
    });
    try {
        run_menu(con, p);
    } catch (const InputEnded&) {
    } catch (const Fault&) {
    }
    return m;
}

// ---------------------------------------------------------------------------------------------------

SessionRecorder::SessionRecorder(int fd, std::string path, std::string_view heading) : fd_(fd), path_(std::move(path)) {
    // An empty heading means that the file already has one. If this write throws, the destructor
    // does not run, so put closes the descriptor itself.
    if (!heading.empty()) put(std::string(heading));
}

SessionRecorder::~SessionRecorder() {
    if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::put(std::string line) {
    // After a failed write fd_ is -1: the failure is thrown once, and later lines are dropped
    // without a word.
    if (fd_ < 0) return;
    line += '\n';
    // one write a line: what a crash leaves is whole lines
    if (!write_fully(fd_, line)) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        throw WriteFailed{WriteFailed::File::Session, path_, e};
    }
}

std::string SessionRecorder::line_of(const Entry& e) {
    switch (e.kind) {
        // Two blanks set the entry's text apart for the reader; parse_session takes the number up
        // to the first blank and drops the rest.
        case Entry::Kind::Select: return std::string(kList) + e.answer + (e.prompt.empty() ? "" : "  " + e.prompt);
        case Entry::Kind::Key: return std::string(kKey) + e.answer;
        default: return e.prompt + "? " + e.answer;
    }
}

void SessionRecorder::calculator_started(int line, std::string_view title) {
    put(std::string(kMenu) + std::to_string(line) + ": " + std::string(title));
}

void SessionRecorder::entry(const Entry& e) { put(line_of(e)); }

// Lines already written stay in the file; parse_session drops the n steps when it reads this one.
void SessionRecorder::taken_back(int n) { put(std::string(kBack) + std::to_string(n)); }

// ---------------------------------------------------------------------------------------------------

void SessionFiles::say(std::string line) {
    std::fputs(line.c_str(), stderr);
    said_ = std::move(line);
}

int SessionFiles::read_open(const Program& p, const std::string& open_path, std::string& text) {
    const std::string program(p.name);
    int err = 0;
    if (!read_file(open_path, text, err)) {
        say(format_message(tr("%s: cannot open the session file '%s': %s\n"), {program, open_path, std::strerror(err)}));
        return kExitUsage;
    }
    std::string why;
    file_ = parse_session(text, program, why);
    if (!why.empty()) {
        // Any other text in `why` is taken for a program's name, so a new kind of error in
        // parse_session needs its own branch here.
        if (why == "binary" || why == "not a session")
            say(format_message(tr("%s: '%s' is not a session file of %s\n"), {program, open_path, program}));
        else
            say(format_message(tr("%s: '%s' is a session of %s, not of %s\n"), {program, open_path, why, program}));
        return kExitUsage;
    }
    return 0;
}

int SessionFiles::refusal(const Program& p, const std::string& open_path) {
    std::string text;
    return open_path.empty() ? 0 : read_open(p, open_path, text);
}

int SessionFiles::prepare(const Program& p, const std::string& open_path, const std::string& save_path) {
    const std::string program(p.name);
    std::string text;
    if (!open_path.empty()) {
        if (const int s = read_open(p, open_path, text); s != 0) return s;
        opened_ = true;
        const Misfit m = find_misfit(p, file_);
        if (m.line != 0) {
            if (file_.cut_short && m.line == file_.stopped_line)
                say(format_message(tr("%s: %s:%s: the line is cut short; the session goes on from there\n"),
                                   {program, open_path, std::to_string(m.line)}));
            else
                say(format_message(tr("%s: %s:%s: the session no longer fits the program here; it goes on from "
                                      "this line\n"),
                                   {program, open_path, std::to_string(m.line)}));
        }
        file_.end = m.line != 0 ? m.keep : static_cast<off_t>(text.size());
    }
    if (save_path.empty()) return 0;

    // --save: a new file; with --open, the opened session as far as it fits, then what follows
    struct stat a {}, b {};
    const bool same = opened_ && ::stat(open_path.c_str(), &a) == 0 && ::stat(save_path.c_str(), &b) == 0 &&
                      a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // When both paths lead to one file, even through a link, O_TRUNC is left out: the lines to
    // keep stay on the disk, and ftruncate removes only what follows them.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (same ? 0 : O_TRUNC);
    const int fd = ::open(save_path.c_str(), flags, 0666);
    if (fd < 0) {
        say(format_message(tr("%s: cannot open the session file '%s': %s\n"), {program, save_path, std::strerror(errno)}));
        return kExitUsage;
    }
    std::string heading;
    bool ok = true;
    if (!opened_) {
        heading = session_file_heading(program);
    } else if (same) {
        // the lines that do not fit (and a line cut short) give way to what the user answers there
        ok = ::ftruncate(fd, file_.end) == 0 && ::lseek(fd, 0, SEEK_END) >= 0;
    } else {
        ok = write_fully(fd, std::string_view(text).substr(0, static_cast<std::size_t>(file_.end)));
    }
    // The kept text can lack a final newline, for example after a comment on the last line.
    // Without one here, the recorder's first line would run on from it.
    if (ok && opened_ && file_.end > 0 && text[static_cast<std::size_t>(file_.end) - 1] != '\n')
        ok = write_fully(fd, "\n");
    if (!ok) {
        const int err = errno;
        ::close(fd);
        say(format_message("%s: %s\n", {program, write_failure_text(WriteFailed{WriteFailed::File::Session, save_path, err})}));
        return kExitIoError;
    }
    try {
        // The recorder owns fd from here and has closed it if the heading cannot be written, so
        // the handler does not.
        recorder_ = std::make_unique<SessionRecorder>(fd, save_path, heading);
    } catch (const WriteFailed& f) {
        say(format_message("%s: %s\n", {program, write_failure_text(f)}));
        return kExitIoError;
    }
    return 0;
}

void SessionFiles::attach(Console& con) {
    // The callback does nothing because prepare has already replayed the session and reported the
    // line that does not fit.
    if (opened_) con.open(file_.runs, [](std::size_t, std::size_t) {});
    if (recorder_) con.listen(*recorder_);
}
