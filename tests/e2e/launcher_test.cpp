// "Выход" starts ./trasn.exe in place of the program: the same process, nothing of the program left
// open or running, on a terminal given back in order. A trasn.exe found anywhere else, on PATH for
// one, is never started: without one in the current directory the program ends with error 53.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/tmux_pane.hpp"

namespace fs = std::filesystem;
using program_run::slurp;
using tmux_pane::write_script;

namespace {

// The launcher records who it is, what it inherited and how the terminal was left for it, then
// does `then` (it ends, or stays as the pane's process).
std::string launcher(const std::string& then) {
    return "#!/bin/sh\n"
           "echo $$ > launcher.pid\n"
           "ls -l /proc/$$/fd > fds.txt\n"
           "[ -t 0 ] && stty -a > stty.txt\n"
           "echo done > done.txt\n" +
           then + "\n";
}
const std::string kLauncher = launcher("exit 7");
const std::string kStayingLauncher = launcher("exec sleep 600");

// A trasn.exe that must never run.
std::string stray_launcher(const fs::path& marker) {
    return "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
}

fs::path fresh_dir(const std::string& name) {
    static int n = 0;
    const std::string id = std::to_string(::getpid()) + "-" + std::to_string(++n);
    const fs::path d = fs::path(TEST_OUTPUT_DIR) / (name + "-" + id);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The file descriptors above 2 that the launcher found open ("12 -> /dev/pts/3"), its own script
// left out, `dir` written as "DIR" and the pane's terminal as "/dev/pts/N". What the shell itself
// keeps open is compared with a control: the launcher started directly, not through the program.
std::vector<std::string> open_fds(const std::string& listing, const fs::path& dir) {
    std::vector<std::string> out;
    std::stringstream ss(listing);
    for (std::string l; std::getline(ss, l);) {
        const std::size_t arrow = l.find(" -> ");
        if (arrow == std::string::npos) continue;
        const std::size_t sp = l.rfind(' ', arrow - 1);
        const std::string fd = l.substr(sp + 1, arrow - sp - 1);
        std::string target = l.substr(arrow + 4);
        if (std::atoi(fd.c_str()) <= 2 || target.find("trasn.exe") != std::string::npos) continue;
        if (target.rfind(dir.string(), 0) == 0) target = "DIR" + target.substr(dir.string().size());
        if (target.rfind("/dev/pts/", 0) == 0) target = "/dev/pts/N";  // each pane has a terminal of its own
        out.push_back(fd + " -> " + target);
    }
    return out;
}

struct Ended {
    int pid = -1;
    int status = -1;  // exit status, -1 if it did not exit normally
    std::string out;
};

// The program in pipe mode in `dir`, Enter on its standard input, PATH starting with `path_first`.
Ended run_piped(const char* bin, const fs::path& dir, const std::string& path_first = "") {
    std::ofstream(dir / "in.txt") << "\r";
    std::string path = "PATH=" + (path_first.empty() ? "" : path_first + ":") + std::getenv("PATH");
    const std::string in = (dir / "in.txt").string(), out = (dir / "out.txt").string();
    Ended e;
    e.pid = ::fork();
    if (e.pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        const int i = ::open(in.c_str(), O_RDONLY), o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0) ::_exit(121);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::close(i);
        ::close(o);
        char* const argv[] = {const_cast<char*>(bin), nullptr};
        char* const envp[] = {path.data(), const_cast<char*>("TERM=dumb"), nullptr};
        ::execve(bin, argv, envp);
        ::_exit(122);
    }
    int w = 0;
    ::waitpid(e.pid, &w, 0);
    e.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    e.out = slurp(dir / "out.txt");
    return e;
}

}  // namespace

TEST(Launcher, PipeModeStartsItInPlaceOfTheProgram) {
    const fs::path control = fresh_dir("launch-control");
    write_script(control / "trasn.exe", kLauncher);
    const std::string launcher = (control / "trasn.exe").string();
    ASSERT_EQ(run_piped(launcher.c_str(), control).status, 7);
    const std::vector<std::string> own = open_fds(slurp(control / "fds.txt"), control);

    for (const char* bin : {CIRCUITS_BIN, LINES_BIN}) {
        const fs::path dir = fresh_dir("launch-pipe");
        write_script(dir / "trasn.exe", kLauncher);
        const Ended e = run_piped(bin, dir);
        EXPECT_EQ(e.status, 7) << bin << ": the status is the launcher's own";
        EXPECT_EQ(slurp(dir / "launcher.pid"), std::to_string(e.pid) + "\n") << bin << ": the same process";
        EXPECT_EQ(open_fds(slurp(dir / "fds.txt"), dir), own) << bin << ": files the program left open";
        fs::remove_all(dir);
    }
    fs::remove_all(control);
}

TEST(Launcher, OnlyTheOneInTheCurrentDirectoryIsStarted) {
    // Always one on PATH that would run; in the current directory none that can be started.
    enum class Here { Nothing, NotExecutable, Directory };
    struct Case {
        const char* what;
        Here here;
    };
    const Case cases[] = {
        {"nothing here", Here::Nothing},
        {"a trasn.exe here that may not be run", Here::NotExecutable},
        {"a directory trasn.exe here", Here::Directory},
    };
    for (const Case& c : cases) {
        const fs::path dir = fresh_dir("launch-none"), elsewhere = fresh_dir("launch-path");
        const fs::path marker = elsewhere / "ran.txt";
        write_script(elsewhere / "trasn.exe", stray_launcher(marker));
        if (c.here == Here::NotExecutable) {
            std::ofstream(dir / "trasn.exe") << stray_launcher(marker);
            fs::permissions(dir / "trasn.exe", fs::perms::owner_read | fs::perms::owner_write);
        }
        if (c.here == Here::Directory) fs::create_directory(dir / "trasn.exe");
        const Ended e = run_piped(CIRCUITS_BIN, dir, elsewhere.string());
        EXPECT_EQ(e.status, 53) << c.what;
        EXPECT_NE(e.out.find("Error 53  at pgm-ctr: 0"), std::string::npos) << c.what << "\n" << e.out;
        EXPECT_FALSE(fs::exists(marker)) << c.what << ": a trasn.exe other than ./trasn.exe ran";
        fs::remove_all(dir);
        fs::remove_all(elsewhere);
    }
}

TEST(Launcher, TerminalStartsItInPlaceOfThePaneProgram) {
    REQUIRE_TMUX();
    std::vector<std::string> own;
    {
        tmux_pane::Pane control("launch-control", 80, 25);
        write_script(control.dir / "trasn.exe", kStayingLauncher);
        control.start("TERM=tmux-256color exec ./trasn.exe");
        ASSERT_TRUE(control.wait_file("done.txt")) << control.screen();
        own = open_fds(control.file("fds.txt"), control.dir);
    }
    tmux_pane::Pane p("launch", 80, 25);
    write_script(p.dir / "trasn.exe", kStayingLauncher);
    p.start("TERM=tmux-256color exec " + tmux_pane::quoted(LINES_BIN));
    ASSERT_TRUE(p.wait_shows("╚═════════════════════════════════════════════════════════╝")) << p.screen();
    const int pid = p.pane_pid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(slurp("/proc/" + std::to_string(pid) + "/comm"), "lines\n");
    EXPECT_TRUE(tmux_pane::children_of(pid).empty()) << "the program runs alone";

    p.keys("Enter");
    ASSERT_TRUE(p.wait_file("done.txt")) << p.screen();
    EXPECT_EQ(p.file("launcher.pid"), std::to_string(pid) + "\n") << "the same process";
    EXPECT_EQ(open_fds(p.file("fds.txt"), p.dir), own) << "files the program left open";
    const std::string stty = p.file("stty.txt");
    for (const char* mode : tmux_pane::kSaneModes) EXPECT_TRUE(tmux_pane::mode_on(stty, mode)) << mode << "\n" << stty;
    EXPECT_EQ(p.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
    EXPECT_TRUE(tmux_pane::children_of(pid).empty()) << "nothing of the program left running";
}

TEST(Launcher, TerminalNeverStartsOneFromPath) {
    REQUIRE_TMUX();
    tmux_pane::Pane p("launch-path", 80, 25);
    const fs::path elsewhere = fresh_dir("launch-path-dir");
    const fs::path marker = elsewhere / "ran.txt";
    write_script(elsewhere / "trasn.exe", stray_launcher(marker));
    p.start_script(tmux_pane::then_report("PATH=" + tmux_pane::quoted(elsewhere.string()) +
                                          ":\"$PATH\" TERM=tmux-256color " + tmux_pane::quoted(CIRCUITS_BIN)));
    ASSERT_TRUE(p.wait_shows("╚═════════════════════════════════════════════════════════╝")) << p.screen();
    p.keys("Enter");
    ASSERT_TRUE(p.wait_file("status.txt")) << p.screen();
    EXPECT_EQ(p.file("status.txt"), "53\n") << "the error stop";
    EXPECT_TRUE(p.shows("Error 53  at pgm-ctr: 0")) << p.screen();
    EXPECT_FALSE(fs::exists(marker)) << "the trasn.exe on PATH ran";
    fs::remove_all(elsewhere);
}
