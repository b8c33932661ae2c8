// Wrong command lines end the program at once: one line on standard error and status 2, and the
// terminal it was started on is left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace fs = std::filesystem;
using program_run::PtyRun;

// Starts both programs on a pseudo-terminal with one wrong command line after another and compares
// everything the terminal received with a single expected line. Each case gets a directory holding
// a plain file and one that cannot be written to, so that the relative paths in the arguments fail
// for the reason the message names. The comparison is for equality, so a stray control sequence or
// a second line fails the case just as a wrong message does.
TEST(BadOptions, OneLineOnStandardErrorAndStatus2BeforeTheScreen) {
    struct Case {
        std::vector<std::string> args;
        std::string line;  // what the program writes, after "NAME: "
        // Root is not held back by permission bits, so the cases that expect "Permission denied"
        // must run as another user.
        bool as_nobody = false;
    };
    const std::vector<Case> cases = {
        {{"--png", "missing"}, "cannot write pictures into 'missing': No such file or directory"},
        {{"--png=missing/deeper"}, "cannot write pictures into 'missing/deeper': No such file or directory"},
        {{"--png", "file.txt"}, "cannot write pictures into 'file.txt': Not a directory"},
        {{"--png", "locked"}, "cannot write pictures into 'locked': Permission denied", true},
        {{"--log", "missing/session.txt"}, "cannot open the log file 'missing/session.txt': No such file or directory"},
        {{"--log", "locked/session.txt"}, "cannot open the log file 'locked/session.txt': Permission denied", true},
        {{"--png", "missing", "--log", "missing/session.txt"},
         "cannot write pictures into 'missing': No such file or directory"},
        {{"--bogus"}, "unknown option '--bogus' (see 'NAME --help')"},
        {{"-x"}, "unknown option '-x' (see 'NAME --help')"},
        {{"session.txt"}, "unexpected argument 'session.txt' (see 'NAME --help')"},
        {{"--png"}, "option '--png' needs a directory (see 'NAME --help')"},
        {{"--png="}, "option '--png' needs a directory (see 'NAME --help')"},
        {{"--log"}, "option '--log' needs a file name (see 'NAME --help')"},
        {{"--color=sometimes"}, "invalid argument 'sometimes' for '--color' (always, never or auto) (see 'NAME --help')"},
        // what the user typed reaches the terminal with its controls shown, never acting on it
        {{"--png", "no\nsuch\033[2J\033]0;pwned\a"},
         "cannot write pictures into 'no\\nsuch\\e[2J\\e]0;pwned?': No such file or directory"},
        {{"--log", "no/\tsuch\r\x7f\u009b2J"},
         "cannot open the log file 'no/\\tsuch\\r??2J': No such file or directory"},
        {{"--color=\033[31m"}, "invalid argument '\\e[31m' for '--color' (always, never or auto) (see 'NAME --help')"},
    };
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        for (const Case& k : cases) {
            const fs::path dir = program_run::fresh_dir("bad-options");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the program starts.
            std::ofstream(dir / "file.txt") << "not a directory\n";
            fs::create_directories(dir / "locked");
            // Mode 0555: everybody may list and enter the directory, but creating session.txt in
            // it fails.
            fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
            PtyRun p{{bin}, dir};
            p.argv.insert(p.argv.end(), k.args.begin(), k.args.end());
            p.as_nobody = k.as_nobody;
            std::string what = name;
            for (const std::string& a : k.args) what += " " + a;

            const program_run::Result r = program_run::run_on_pty(p);
            // Status 127 without output is taken as a failed start. Only the permission cases are
            // let off; in any other case 127 goes on to the status check and fails there.
            if (k.as_nobody && r.status == 127 && r.out.empty()) {
                // a build tree that only root may enter: the permission cases cannot be shown here
                std::cerr << what << ": skipped, the user nobody cannot start the program here\n";
                continue;
            }
            // The terminal turns the newline the program writes into CR LF.
            std::string line = name + ": " + k.line + "\r\n";
            // Replaces each NAME, searching from the start again: "(see 'NAME --help')" becomes
            // "(see 'lines --help')". The loop ends because the program's name does not contain
            // NAME itself.
            for (std::size_t at; (at = line.find("NAME")) != std::string::npos;) line.replace(at, 4, name);
            EXPECT_EQ(r.status, 2) << what << "\n" << r.out;
            EXPECT_EQ(r.out, line) << what << ": one line, and nothing drawn on the terminal";
            EXPECT_FALSE(fs::exists(dir / "locked" / "session.txt")) << what;
            // Gives the owner write access again, without which entries in the directory could not
            // be removed.
            fs::permissions(dir / "locked", fs::perms::owner_all);
        }
    }
}
