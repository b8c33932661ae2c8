// The real programs' command line: --help, --version, usage errors, the terminal that cannot show the
// screen, and the session log, as a user or a script meets them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using program_run::fresh_dir;
using program_run::pages_of;
using program_run::Result;
using program_run::slurp;

// `bin` `args` through the shell in `dir`, standard input from `input` (a file written first).
Result run(const fs::path& dir, const std::string& bin, const std::string& args, const std::string& input = "",
           const std::string& redirect = "> out.txt 2> err.txt") {
    // The quotes keep a path with spaces one word. `args` stays unquoted so that the shell splits
    // it into separate options; a caller that needs a word kept whole puts its own quotes in.
    return program_run::run(dir, "'" + bin + "' " + args, input, redirect);
}

// `argv` on a pseudo-terminal of 80x25 with TERM=`term` ("" unsets it).
Result run_on_pty(const std::vector<std::string>& argv, const std::string& term, const fs::path& dir) {
    // The members not named here keep the defaults of the struct, the 80x25 size among them.
    return program_run::run_on_pty({.argv = argv, .dir = dir, .term = term});
}

// The project's version as CMakeLists.txt gives it.
std::string project_version() {
    const std::string cmake = slurp(fs::path(SOURCE_DIR) / "CMakeLists.txt");
    std::smatch m;
    // `[^)]*` may cross line breaks but not the closing parenthesis, so a VERSION in some other
    // command is not picked up. "project(x VERSION 1.2.3 LANGUAGES CXX)" gives "1.2.3". Without a
    // match the "?" makes the --version case fail with a readable difference.
    if (!std::regex_search(cmake, m, std::regex(R"(project\([^)]*VERSION ([0-9.]+))"))) return "?";
    // The match points into `cmake`, so the text is copied out while that string still exists.
    return m[1];
}

}  // namespace

// Runs each command line in pipe mode for both programs. Usage errors give status 2 and leave
// standard output empty; output that cannot be written gives status 1. Standard output is compared
// from its start, standard error only for a part.
TEST(CommandLine, OptionsExitStatusAndOutput) {
    struct Case {
        const char* args;
        int status;
        std::string out;  // what standard output starts with ("" for nothing at all)
        std::string err;  // a part of standard error ("" for nothing at all)
        // The write error cases send standard output to /dev/full instead, where every write fails
        // for lack of space.
        const char* redirect = "> out.txt 2> err.txt";
    };
    const std::string version = project_version();
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        const std::string menu_top = "╔═════════════════════════════════════════════════════════╗\n";
        // Built anew for each program because the expected texts contain its name. "--help
        // --no-such-option" expects success: the help is given before the unknown option after it
        // counts.
        const Case cases[] = {
            {"--help", 0, "Usage: " + name + " [OPTION]...\n", ""},
            {"--version", 0, name + " " + version + "\n", ""},
            {"--help --no-such-option", 0, "Usage: " + name, ""},
            {"--no-such-option", 2, "", name + ": unknown option '--no-such-option' (see '" + name + " --help')\n"},
            {"--version=2", 2, "", "option '--version' takes no argument"},
            {"menu", 2, "", "unexpected argument 'menu'"},
            {"--png", 2, "", "option '--png' needs a directory"},
            {"--color=sometimes", 2, "", "invalid argument 'sometimes' for '--color'"},
            {"--log no/such/dir/session.txt", 2, "", "cannot open the log file 'no/such/dir/session.txt'"},
            // the options of the terminal change nothing in pipe mode; with none the program runs as ever
            {"", 0, menu_top, ""},
            {"--color=never", 0, menu_top, ""},
            {"--color", 0, menu_top, ""},
            {"--help", 1, "", "write error", "> /dev/full 2> err.txt"},
            {"--version", 1, "", "write error", "> /dev/full 2> err.txt"},
        };
        for (const Case& k : cases) {
            const std::string what = name + " " + k.args;
            const fs::path dir = fresh_dir("cli-options");
            const Result r = run(dir, bin, k.args, "", k.redirect);
            EXPECT_EQ(r.status, k.status) << what << "\n" << r.err;
            // An empty expectation needs its own branch, since an empty prefix would match any
            // output. Output shorter than the prefix makes substr return less, which fails the
            // comparison without throwing.
            if (k.out.empty()) EXPECT_EQ(r.out, "") << what;
            else EXPECT_EQ(r.out.substr(0, k.out.size()), k.out) << what;
            // The same holds here: find("") succeeds in any text, so "nothing at all" is checked
            // by equality.
            if (k.err.empty()) EXPECT_EQ(r.err, "") << what;
            else EXPECT_NE(r.err.find(k.err), std::string::npos) << what << ": " << r.err;
        }
    }
}

TEST(CommandLine, TerminalThatCannotShowTheScreenIsReportedNotDrawnOn) {
    struct Case {
        const char* term;
        const char* message;
    };
    const Case cases[] = {
        {"dumb", "circuits: the terminal type 'dumb' (TERM) cannot place the cursor."},
        {"no-such-terminal", "circuits: unknown terminal type 'no-such-terminal' (TERM)."},
        {"", "circuits: TERM is not set"},
    };
    for (const Case& k : cases) {
        // The directory is new for each run, and only TERM differs between the cases.
        const Result r = run_on_pty({CIRCUITS_BIN}, k.term, fresh_dir("cli-term"));
        EXPECT_EQ(r.status, 1) << "TERM=" << k.term << "\n" << r.out;
        EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("pipe mode"), std::string::npos) << "says what works instead\n" << r.out;
        // Cursor movement and colours are sent as escape sequences, so output without a single ESC
        // byte shows that no drawing was begun.
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos)
            << "no screen was drawn on TERM=" << k.term << "\n" << r.out;
    }
    // With its keys from a file the same terminal runs the program in pipe mode.
    const fs::path dir = fresh_dir("cli-term");
    // env sets TERM for this one run. The input is a lone Down key and then ends, which must leave
    // one page, the menu, and status 0.
    const Result piped = run(dir, "/usr/bin/env", std::string("TERM=dumb '") + LINES_BIN + "'", "\033[B");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(pages_of(piped.out).size(), 1u) << piped.out;
}

TEST(CommandLine, LogFileThatCannotBeOpenedStopsBeforeTheScreen) {
    const fs::path dir = fresh_dir("cli-log");
    fs::create_directories(dir / "locked");
    // Mode 0500: the owner can enter the directory but cannot create a file in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = ::geteuid() == 0;  // root writes anywhere: use a path that cannot exist instead
    const std::string path = root ? "missing/session.txt" : "locked/session.txt";
    // The path is relative, so it is looked up in `dir`, where the locked directory was made.
    const Result r = run_on_pty({LINES_BIN, "--log", path}, "xterm-256color", dir);
    EXPECT_EQ(r.status, 2) << r.out;
    // The comparison stops after the colon because the reason that follows depends on which of the
    // two paths was used.
    EXPECT_NE(r.out.find("lines: cannot open the log file '" + path + "': "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "the screen was not taken over\n" << r.out;
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(CommandLine, LogAppendsAHeadingAndThePagesOfEachRun) {
    const fs::path dir = fresh_dir("cli-log");
    // Down and Enter: the first calculator; then the end of input. Then Enter on "Выход" without a
    // launcher: the error stop.
    const Result first = run(dir, CIRCUITS_BIN, "--log session.txt", "\033[B\r1\r2\r");
    const std::string out1 = first.out;
    // The option is written with "=" this time, so the two runs cover both spellings on the same
    // file.
    const Result second = run(dir, CIRCUITS_BIN, "--log=session.txt", "\r");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 53) << second.err;
    ASSERT_GE(pages_of(out1).size(), 2u);
    // An assertion, not an expectation, because the second page is indexed further down.
    ASSERT_EQ(pages_of(second.out).size(), 2u) << "the menu, then the menu with the error line";

    const std::string log = slurp(dir / "session.txt");
    // The time of the run cannot be known beforehand, so the heading is matched by its shape.
    const std::regex heading(R"(circuits \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, heading)) << log;
    // Copied because `m` is filled again by the next search.
    const std::string heading1 = m[0];
    // rfind with position 0 tries only the start of the log, so nothing may stand before the first
    // heading.
    ASSERT_EQ(log.rfind(heading1 + out1, 0), 0u)
        << "the first run: its heading and the pages it wrote\n" << log;
    // What is left once the first run's heading and pages are taken off; the second run must begin
    // exactly here.
    const std::string rest = log.substr(heading1.size() + out1.size());
    // match_continuous ties the match to the first character of `rest`, so extra text between the
    // two runs fails the test.
    ASSERT_TRUE(std::regex_search(rest, m, heading, std::regex_constants::match_continuous)) << rest;
    EXPECT_EQ(rest.substr(m[0].length()), second.out) << "the second run, appended";
    EXPECT_NE(pages_of(second.out)[1].find("\nError 53  at pgm-ctr: 0\n"), std::string::npos);

    // created 0666 less the umask of the process
    struct stat st{};
    ASSERT_EQ(::stat((dir / "session.txt").c_str(), &st), 0);
    // The umask can only be read by setting it, so it is set to 0 and put back at once; a file
    // created between the two calls would get the wrong mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask 0777 drops the file type bits from st_mode. With a umask of 022 the expected mode
    // is 0666 & ~022 = 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(CommandLine, ManualPagesRenderWithoutWarningsAndDescribeEveryOption) {
    if (std::system("man -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "man is not installed (man-db, groff-base)";
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        const fs::path page = fs::path(SOURCE_DIR) / "man" / (name + ".1");
        ASSERT_TRUE(fs::exists(page)) << page;
        const fs::path dir = fresh_dir("cli-man");
        // UTF-8 shows "Выход", other locales its transliteration: neither warns
        for (const char* locale : {"C.UTF-8", "C"}) {
            // --warnings sends the formatter's complaints to standard error, which must stay
            // empty. LC_ALL overrides the caller's locale settings, and MANWIDTH fixes the line
            // width whatever the caller's terminal.
            const Result r = run(dir, "/usr/bin/env",
                                 std::string("LC_ALL=") + locale + " MANWIDTH=80 man --warnings -l '" +
                                     page.string() + "'");
            EXPECT_EQ(r.status, 0) << name << " in " << locale;
            EXPECT_EQ(r.err, "") << name << " in " << locale;
            EXPECT_NE(r.out.find(name + " - course design calculators"), std::string::npos) << r.out;
            // Converted to std::string so that the characters are compared and not the pointers.
            const char* exit_line = std::string(locale) == "C" ? "\"Vykhod\" (Exit)" : "“Выход”";
            EXPECT_NE(r.out.find(exit_line), std::string::npos) << name << " in " << locale;
        }
        // every option of --help is in the manual page
        const std::string manual =
            run(dir, "/usr/bin/env", "LC_ALL=C.UTF-8 MANWIDTH=80 man -l '" + page.string() + "'").out;
        const std::string help = run(dir, bin, "--help").out;
        // Takes an option from the start of a help line: two spaces, an optional short form, then
        // the long name. "  -x, --name=ARG" yields "-x, --name", because "=" is outside the
        // character class.
        const std::regex option(R"(^  ((?:-[a-zA-Z], )?--[a-z-]+))");
        int options = 0;
        std::stringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // Usage and description lines do not begin with an option and are passed over.
            if (!std::regex_search(line, m, option)) continue;
            ++options;
            // The seven spaces are the indentation man gives the body of a section, so a mention
            // of the option in running text does not count unless it begins a line.
            EXPECT_NE(manual.find("       " + m[1].str()), std::string::npos) << name << "(1) lacks " << m[1];
        }
        // Without this count, a changed help layout that the pattern no longer matches would let
        // the loop pass unchecked. The number holds for both programs and has to follow when an
        // option is added or removed.
        EXPECT_EQ(options, 16) << help;
    }
}
