// --save and --open of the real programs in pipe mode: files refused before the screen is taken, a
// session continued over two sittings, a session killed in the middle and opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>
#include <string>

#include "../support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using program_run::fresh_dir;
using program_run::Result;
using program_run::run;
using program_run::slurp;

const std::string kLines = std::string("'") + LINES_BIN + "'";
// Down six times and Enter: calculator 6 of lines, then four of its five answers
const std::string kToImpedance = "\033[B\033[B\033[B\033[B\033[B\033[B\r";
const std::string kFourAnswers = "1\n3\n1E6\n0.001\n";

int lines_of(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST(SessionFiles, WhatIsNoSessionOfTheProgramIsRefusedBeforeTheScreen) {
    const fs::path dir = fresh_dir("session-refused");
    std::ofstream(dir / "binary.txt", std::ios::binary) << std::string("\x7f" "ELF\0\1\2", 7);
    std::ofstream(dir / "circuits.txt") << "circuits 1.0.0 session\nmenu 1: x\n";
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing.txt", "lines: cannot open the session file 'missing.txt': No such file or directory\n"},
        {"binary.txt", "lines: 'binary.txt' is not a session file of lines\n"},
        {"circuits.txt", "lines: 'circuits.txt' is a session of circuits, not of lines\n"},
    };
    for (const auto& c : cases) {
        // with --window too, refused the same way (before a window opens, where there is a display)
        for (const char* window : {"", " --window"}) {
            const Result r = run(dir, "LC_ALL=C DISPLAY= WAYLAND_DISPLAY= " + kLines + window + " --open " + c.file, "\r");
            EXPECT_EQ(r.status, 2) << c.file << window;
            EXPECT_EQ(r.err, c.says) << window;
            EXPECT_EQ(r.out, "") << c.file << window;
        }
    }
    const Result full = run(dir, "LC_ALL=C " + kLines + " --save /dev/full", "\r");
    EXPECT_EQ(full.status, 74);
    EXPECT_EQ(full.err, "lines: cannot write to the session file '/dev/full': No space left on device\n");
}

TEST(SessionFiles, ASessionContinuedOverTwoSittingsGivesTheResultOfOne) {
    const fs::path dir = fresh_dir("session-sittings");
    const Result one = run(dir, kLines + " --save s.txt", kToImpedance + kFourAnswers);
    ASSERT_EQ(one.status, 0) << one.err;
    const std::string saved = slurp(dir / "s.txt");
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "lines 1.0.0 session");
    EXPECT_NE(saved.find("\nmenu 6: Расчет входного сопротивления длинной линии без потерь\n"), std::string::npos);
    EXPECT_NE(saved.find("\nреактивное сопротивление нагрузки, (Ом) Xн=? 0.001\n"), std::string::npos);
    EXPECT_EQ(lines_of(saved), 6);

    const Result two = run(dir, kLines + " --open s.txt --save s.txt", "2\n");
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.err, "");
    const Result whole = run(dir, kLines, kToImpedance + kFourAnswers + "2\n");
    // the pages from where the opened session took over are those of the whole session
    const auto pages = program_run::pages_of(two.out);
    const auto all = program_run::pages_of(whole.out);
    ASSERT_EQ(pages.size(), 1u) << two.out;
    EXPECT_EQ(pages.back(), all.back());
    EXPECT_EQ(slurp(dir / "s.txt"), saved + "длину линии, (м) L=? 2\n");
}

TEST(SessionFiles, KilledInTheMiddleKeepsEveryAnswerGiven) {
    const fs::path dir = fresh_dir("session-killed");
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    const std::string file = (dir / "s.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(keys[0], 0);
        ::close(keys[0]);
        ::close(keys[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(LINES_BIN, LINES_BIN, "--save", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(keys[0]);
    const std::string typed = kToImpedance + kFourAnswers;
    ASSERT_EQ(::write(keys[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // the program waits for the fifth answer with the pipe still open
    EXPECT_TRUE(program_run::eventually([&] { return slurp(file).find("Xн=? 0.001\n") != std::string::npos; }));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(keys[1]);
    EXPECT_TRUE(WIFSIGNALED(status));

    const Result opened = run(dir, kLines + " --open s.txt", "2\n");
    const Result whole = run(dir, kLines, typed + "2\n");
    EXPECT_EQ(opened.status, 0);
    EXPECT_EQ(opened.err, "");
    EXPECT_EQ(program_run::pages_of(opened.out).back(), program_run::pages_of(whole.out).back());
}

TEST(SessionFiles, AFileThatNoLongerFitsIsNamedAtItsLine) {
    const fs::path dir = fresh_dir("session-misfit");
    ASSERT_EQ(run(dir, kLines + " --save s.txt", kToImpedance + kFourAnswers).status, 0);
    std::string text = slurp(dir / "s.txt");
    const std::string load = "Rн=? 1E6";
    text.replace(text.find(load), load.size(), "Rн=? -1");  // open circuit: no reactance is asked
    std::ofstream(dir / "s.txt") << text;
    const Result r = run(dir, "LC_ALL=C " + kLines + " --open s.txt --save s.txt", "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "lines: s.txt:6: the session no longer fits the program here; it goes on from this line\n");
    // the reactance's answer was offered at the length prompt and kept; the file replays to here
    EXPECT_NE(program_run::pages_of(r.out).back().find("длину линии, (м) L=? 0.001"), std::string::npos);
    const std::string now = slurp(dir / "s.txt");
    EXPECT_EQ(now.substr(now.find("Rн=? -1\n")), "Rн=? -1\nдлину линии, (м) L=? 0.001\n");
}
