// A terminal type the terminfo database lacks: one whose name says it follows xterm (kitty over ssh)
// is shown as xterm-256color and said so once the screen is given back; any other is refused.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "../support/program_run.hpp"

namespace {

struct PtyOutput {
    int status = -1;
    std::string out;  // the terminal's: standard output and standard error
};

// circuits on an 80x25 pty with TERM=`term`: Enter on "Выход" once the menu shows (no launcher:
// Error 53), then all it writes until it ends.
PtyOutput enter_on_exit(const std::string& term) {
    const auto dir = program_run::fresh_dir("term-fallback");
    int master = -1;
    winsize ws{25, 80, 0, 0};
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        ::setenv("TERM", term.c_str(), 1);
        ::unsetenv("COLORTERM");
        ::setenv("LC_ALL", "C.UTF-8", 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::execl(CIRCUITS_BIN, "circuits", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    PtyOutput r;
    bool typed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
        if (!typed && r.out.find("Выход") != std::string::npos) {
            typed = ::write(master, "\r", 1) == 1;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(TerminalType, XtermLikeUnknownTypeRunsAsXtermAndSaysSoAfterTheSession) {
    for (const std::string term : {"xterm-kitty", "alacritty", "xterm-no-such-variant"}) {
        if (std::system(("infocmp " + term + " > /dev/null 2>&1").c_str()) == 0) continue;  // known here
        const PtyOutput r = enter_on_exit(term);
        EXPECT_EQ(r.status, 53) << term << "\n" << r.out;
        const std::string note = "circuits: TERM=" + term + " is not known here; shown as xterm-256color\r\n";
        const std::size_t at = r.out.find(note);
        ASSERT_NE(at, std::string::npos) << term << "\n" << r.out;
        EXPECT_EQ(r.out.find(note, at + 1), std::string::npos) << "once";
        const std::size_t error = r.out.find("Error 53");
        ASSERT_NE(error, std::string::npos) << r.out;
        EXPECT_LT(r.out.rfind("\x1b[?1049l"), at) << "after the screen is given back";
        EXPECT_LT(error, at) << "after the error line";
        EXPECT_EQ(r.out.substr(at + note.size()).find('\x1b'), std::string::npos) << "nothing drawn after it";
    }
    // a name of no known family: refused, nothing drawn
    const PtyOutput refused = enter_on_exit("no-such-terminal");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("unknown terminal type 'no-such-terminal' (TERM)"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find('\x1b'), std::string::npos) << refused.out;
}
