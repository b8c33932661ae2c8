// Ctrl-Z and SIGTSTP on the terminal: the program gives the terminal back as it found it, stops, and
// when continued takes the terminal again and draws its picture anew. Keys typed in the same burst as
// the Ctrl-Z are read after the continue.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "shell/terminal.hpp"

using namespace std::chrono_literals;

namespace {

constexpr std::string_view kLeaveAltScreen = "\x1b[?1049l";
constexpr std::string_view kEnterAltScreen = "\x1b[?1049h";

void put(Machine& m, int row, std::string_view text) {
    int col = 1;
    for (char32_t c : from_utf8(text)) m.cell(row, col++) = Cell{c, 7, 0};
}

enum class Then { Keys, Compute };

// A little job-control shell: the program runs in a process group of its own in the foreground of a
// pseudo-terminal whose session the shell leads, so that Ctrl-Z stops it as in a real terminal; the
// test learns when it stops and says when to continue it.
class Job {
public:
    explicit Job(Then then) {
        ::alarm(60);  // a job that never ends fails the run instead of hanging it
        winsize ws{25, 80, 0, 0};
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master_, &slave, name, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
        ::tcgetattr(slave, &initial_);
        observer_ = ::fcntl(slave, F_DUPFD_CLOEXEC, 3);
        ::close(slave);
        int report[2], control[2];
        if (::pipe(report) != 0 || ::pipe(control) != 0) ADD_FAILURE() << "pipe";
        shell_ = ::fork();
        if (shell_ == 0) {
            ::close(report[0]);
            ::close(control[1]);
            ::close(master_);
            run_shell(then, name, report[1], control[0]);
        }
        ::close(report[1]);
        ::close(control[0]);
        report_ = report[0];
        control_ = control[1];
        if (next_event(&program_) != 'P') ADD_FAILURE() << "the program did not start";
    }
    ~Job() {
        ::alarm(0);
        if (shell_ > 0) {
            ::kill(shell_, SIGKILL);
            ::waitpid(shell_, nullptr, 0);
        }
        for (int fd : {master_, observer_, report_, control_}) ::close(fd);
    }

    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The terminal's output read until it holds `needle` after position `from`.
    bool output_until(std::string_view needle, std::size_t from = 0, std::chrono::seconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (out_.find(needle, from) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out_.append(buf, static_cast<std::size_t>(n));
        }
        return out_.find(needle, from) != std::string::npos;
    }
    // What the shell saw: 'P' the program started (its pid), 'S' it stopped, 'E' it ended (its exit
    // status); 0 for nothing.
    char next_event(int* value = nullptr, std::chrono::seconds limit = 20s) const {
        pollfd p{report_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) <= 0) return 0;
        Event e;
        if (::read(report_, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) return 0;
        if (value != nullptr) *value = e.value;
        return e.kind;
    }
    void continue_program() const { ASSERT_EQ(::write(control_, "c", 1), 1); }
    bool modes_as_found() const {
        termios now{};
        ::tcgetattr(observer_, &now);
        return now.c_lflag == initial_.c_lflag && now.c_iflag == initial_.c_iflag && now.c_oflag == initial_.c_oflag;
    }
    void stop_program(int sig = SIGTSTP) const { ::kill(program_, sig); }
    const std::string& output() const { return out_; }

private:
    struct Event {
        char kind;
        int value;
    };
    static void report_event(int fd, char kind, int value) {
        const Event e{kind, value};
        if (::write(fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) ::_exit(125);
    }

    [[noreturn]] static void run_shell(Then then, const char* slave, int report, int control) {
        ::setsid();
        const int tty = ::open(slave, O_RDWR);  // the session's controlling terminal
        if (tty < 0) ::_exit(120);
        int go[2];
        if (::pipe(go) != 0) ::_exit(121);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 1) ::_exit(122);  // in the foreground now
            run_program(then, tty);
        }
        ::setpgid(program, program);
        ::tcsetpgrp(tty, program);
        if (::write(go[1], "g", 1) != 1) ::_exit(123);
        report_event(report, 'P', program);
        for (;;) {
            int status = 0;
            if (::waitpid(program, &status, WUNTRACED) != program) ::_exit(124);
            if (WIFSTOPPED(status)) {
                report_event(report, 'S', 0);
                char c;
                if (::read(control, &c, 1) != 1) ::_exit(126);
                ::kill(-program, SIGCONT);
                continue;
            }
            report_event(report, 'E', WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status));
            ::_exit(0);
        }
    }

    // Shows READY; then reads keys until "I" (status 0 if they were "H" and "I"), or computes for a
    // while outside the device, shows AGAIN and waits for one key.
    [[noreturn]] static void run_program(Then then, int tty) {
        try {
            play(then, tty);
        } catch (...) {
            ::_exit(99);  // the end of input, say: not the test's own body going on in this process
        }
    }
    [[noreturn]] static void play(Then then, int tty) {
        TerminalOptions o;
        o.term = "xterm-256color";
        o.in_fd = tty;
        o.out_fd = tty;
        auto dev = make_terminal_device(o);
        if (!dev) ::_exit(90);
        Machine m;
        put(m, 1, "READY");
        dev->show(m);
        int status = 0;
        if (then == Then::Keys) {
            std::string got;
            for (;;) {
                const Key k = dev->wait_key(m);
                got += utf8(k.ch);
                put(m, 2, got);
                if (k.ch == U'I') break;
            }
            status = got == "HI" ? 0 : 1;
        } else {
            for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(10ms);
            put(m, 1, "AGAIN");
            dev->wait_key(m);
        }
        dev.reset();
        std::exit(status);
    }

    int master_ = -1, observer_ = -1, report_ = -1, control_ = -1;
    pid_t shell_ = -1;
    int program_ = -1;
    termios initial_{};
    std::string out_;
};

}  // namespace

TEST(TerminalStop, CtrlZWithTypeaheadStopsThenReadsTheKeysAfterTheContinue) {
    Job job(Then::Keys);
    ASSERT_TRUE(job.output_until("READY"));
    const std::size_t shown = job.output().size();
    job.type("\x1aHI");  // one write: the Ctrl-Z and the keys after it arrive together
    ASSERT_EQ(job.next_event(), 'S') << "the program did not stop";
    ASSERT_TRUE(job.output_until(kLeaveAltScreen, shown)) << "the main screen is not back";
    EXPECT_TRUE(job.modes_as_found()) << "stopped with the terminal in the program's modes";

    const std::size_t stopped = job.output().size();
    job.continue_program();
    EXPECT_TRUE(job.output_until(kEnterAltScreen, stopped)) << "the program's screen is not back";
    EXPECT_TRUE(job.output_until("READY", stopped)) << "the picture was not drawn again";
    int status = -1;
    ASSERT_EQ(job.next_event(&status), 'E');
    EXPECT_EQ(status, 0) << "the keys typed with the Ctrl-Z were not read as H, I; the terminal got:\n"
                         << testing::PrintToString(job.output().substr(stopped));
    EXPECT_TRUE(job.modes_as_found());
}

TEST(TerminalStop, SigtstpWhileComputingStopsAtOnceAndTheNextPictureTakesTheTerminalAgain) {
    Job job(Then::Compute);
    ASSERT_TRUE(job.output_until("READY"));
    const std::size_t shown = job.output().size();
    job.stop_program();
    ASSERT_EQ(job.next_event(), 'S') << "the program did not stop";
    ASSERT_TRUE(job.output_until(kLeaveAltScreen, shown));
    EXPECT_TRUE(job.modes_as_found());

    const std::size_t stopped = job.output().size();
    job.continue_program();
    EXPECT_TRUE(job.output_until(kEnterAltScreen, stopped));
    EXPECT_TRUE(job.output_until("AGAIN", stopped));
    job.type("x");
    int status = -1;
    ASSERT_EQ(job.next_event(&status), 'E');
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(job.modes_as_found());
}

TEST(TerminalStop, ContinuedAfterSigstopInAKeyWaitDrawsThePictureAgain) {
    // SIGSTOP cannot be caught: whoever had the terminal meanwhile may have left it in any state
    Job job(Then::Keys);
    ASSERT_TRUE(job.output_until("READY"));
    job.stop_program(SIGSTOP);
    ASSERT_EQ(job.next_event(), 'S');
    const std::size_t stopped = job.output().size();
    job.continue_program();
    EXPECT_TRUE(job.output_until("READY", stopped)) << "the picture was not drawn again";
    job.type("HI");
    int status = -1;
    ASSERT_EQ(job.next_event(&status), 'E');
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(job.modes_as_found());
}
