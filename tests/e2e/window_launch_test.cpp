// The terminal programs and the window front-end: circuits and lines link no windowing library, and
// their --window starts NAME-window from their own directory with the same arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using program_run::Result;
using program_run::run;

// A directory holding a copy of `bin` alone, as where the window front-end is not installed.
fs::path lone_copy(const std::string& bin, const std::string& what) {
    const fs::path dir = program_run::fresh_dir("window-launch-" + what);
    fs::copy_file(bin, dir / fs::path(bin).filename());
    return dir;
}

}  // namespace

TEST(WindowLaunch, TerminalProgramsLinkNoWindowingLibrary) {
    const std::regex windowing("sdl|x11|xcb|wayland|pulse", std::regex::icase);
    for (const char* bin : {CIRCUITS_BIN, LINES_BIN}) {
        const Result r = run(program_run::fresh_dir("window-launch-ldd"), std::string("ldd '") + bin + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
        EXPECT_FALSE(std::regex_search(r.out, windowing)) << bin << ":\n" << r.out;
    }
}

TEST(WindowLaunch, WithoutTheWindowProgramOneLineAndStatus2) {
    for (const char* bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        const fs::path dir = lone_copy(bin, name + "-missing");
        for (const char* option : {"--window", "--win --color=never"}) {
            const Result r = run(dir, "./" + name + " " + option);
            EXPECT_EQ(r.status, 2) << option;
            EXPECT_EQ(r.out, "") << option;
            EXPECT_EQ(r.err, name + ": --window is not available in this build: there is no " +
                                 (dir / (name + "-window")).string() +
                                 " (the window front-end is built where SDL2 is installed)\n")
                << option;
        }
    }
}

// A stand-in window program that shows how it was started.
TEST(WindowLaunch, StartsTheWindowProgramWithTheSameArguments) {
    const fs::path dir = lone_copy(CIRCUITS_BIN, "args");
    {
        std::ofstream f(dir / "circuits-window");
        f << "#!/bin/sh\nprintf '<%s>' \"$0\" \"$@\"\nexit 7\n";
    }
    fs::permissions(dir / "circuits-window", fs::perms::owner_all);
    // through a symbolic link: the window program is looked for beside the real executable
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "circuits", dir / "elsewhere" / "calc");
    const Result r = run(dir, "elsewhere/calc --window --color=never -- ");
    EXPECT_EQ(r.status, 7) << r.err;
    std::string want = "<";
    want.append((dir / "circuits-window").string()).append("><--window><--color=never><-->");
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
}
