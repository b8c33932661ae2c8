// Session files (--save, --open): the dialogue written as it is answered, a line an entry, and read
// back to replay it.
//
//   circuits 1.0.0 session
//   menu 7: Действия с комплексными числами
//   [list] 1  Сложение
//   Введите действительную часть X1=? 1,5
//   [key] Enter
//   [back] 1
//
// The first line names the program and its version. "menu N: title" starts calculator N; an entry is
// its prompt, "? " and the answer as typed; "[list] N" is the entry chosen in a selection list (its
// number, then its text, which is not read back), "[key] NAME" the key that ended a key wait, "[back] N" takes the last N steps of the
// calculator back (the user went back). Lines starting with '#' and blank lines are not read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/console.hpp"
#include "shell/menu.hpp"

// The first line of a session file of `program`.
std::string session_file_heading(std::string_view program);

struct SessionFile {
    std::deque<OpenedRun> runs;
    struct Where {
        int line = 0;      // counted from 1
        off_t offset = 0;  // of the line's first byte
    };
    std::vector<Where> headings;          // of each run
    std::vector<std::vector<Where>> at;   // of each run's steps
    // Where reading stopped before the end (a line that is not understood, a line cut short): its
    // line, 0 if the whole file was read; and the bytes before it.
    int stopped_line = 0;
    bool cut_short = false;  // the stop is the last line, without its line break
    off_t end = 0;           // the bytes of the file that the runs come from
};

// Reads `text` (a whole file). Empty `error`: a session of `program`; else why it is not one.
SessionFile parse_session(std::string_view text, std::string_view program, std::string& error);

// Where the replay of `file` in `p` stops fitting: the file's line and the bytes before it (what a
// continued file keeps). Found by playing the session against no screen at all.
struct Misfit {
    int line = 0;  // 0: it fits to the end
    off_t keep = 0;
};
Misfit find_misfit(const Program& p, const SessionFile& file);

// Writes the dialogue to a session file as it goes, one write a line: an ended program (a signal, a
// crash, a power cut) keeps every line written before. A failed write throws WriteFailed naming the
// file.
class SessionRecorder final : public DialogueListener {
public:
    // Takes over `fd`; `heading`: the first line to write, none if empty (a file continued).
    SessionRecorder(int fd, std::string path, std::string_view heading);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void calculator_started(int line, std::string_view title) override;
    void entry(const Entry& e) override;
    void taken_back(int n) override;

    // The line of a step as the file holds it.
    static std::string line_of(const Entry& e);

private:
    void put(std::string line);
    int fd_;
    std::string path_;
};

// What run_main does with --open and --save, before the screen is taken and once the console is
// there.
class SessionFiles {
public:
    // Reads --open's file and opens --save's; on a failure says why on standard error and returns
    // the exit status (2; 74 for a write that failed), else 0.
    int prepare(const Program& p, const std::string& open_path, const std::string& save_path);
    // Only whether --open's file is refused (read, and a session of the program), said as prepare
    // says it: for a front-end that must know before its screen opens, and prepares later.
    int refusal(const Program& p, const std::string& open_path);
    // Hands the opened session and the recorder to the console.
    void attach(Console& con);
    // The line said on standard error, if any (the browser shows it beside the screen).
    const std::string& said() const { return said_; }

private:
    int read_open(const Program& p, const std::string& open_path, std::string& text);
    void say(std::string line);
    std::string said_;
    SessionFile file_;
    bool opened_ = false;
    std::unique_ptr<SessionRecorder> recorder_;
};
