// The real programs when their output cannot go where it should (a full disk, a reader that has
// gone, a folder that has vanished, a FIFO nobody reads), when the launcher cannot start, and when the
// user types characters that would act on whoever reads the transcript.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/program_run.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using program_run::slurp;

fs::path fresh_dir(const std::string& what) { return program_run::fresh_dir("reliability-" + what); }

struct Ended {
    int status = -1;  // exit status; -1 if it ended by a signal or had to be killed
    bool hung = false;
    std::string out, err;
};

// A running program in `dir`, its standard input a pipe the test writes to, standard output to
// `out_path` ("" for a pipe the test reads) and standard error to a file.
class Child {
public:
    Child(const fs::path& dir, std::vector<std::string> argv, const std::string& out_path = "") : dir_(dir) {
        int in[2], out[2] = {-1, -1};
        if (::pipe(in) != 0 || (out_path.empty() && ::pipe(out) != 0)) ADD_FAILURE() << "pipe";
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::dup2(in[0], 0);
            const int o = out_path.empty() ? out[1] : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0) ::_exit(125);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::closefrom(3);
            std::vector<char*> args;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        in_ = in[1];
        if (out[1] >= 0) ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        close_input();
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void type(const std::string& bytes) const {
        ASSERT_EQ(::write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void close_output() {
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }
    // Standard output read until it holds `count` pages (or the program stops writing).
    bool wait_pages(std::size_t count, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pages() < count && std::chrono::steady_clock::now() < end) read_some(50);
        return pages() >= count;
    }
    // Closes the input and waits for the end: a program that does not end within `limit` is killed.
    Ended finish(std::chrono::seconds limit = 60s) {
        close_input();
        Ended r;
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        for (;;) {
            while (read_some(0)) {  // keep a pipe drained
            }
            const pid_t w = ::waitpid(pid_, &status, WNOHANG);
            if (w == pid_) break;
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                r.hung = true;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        reaped_ = true;
        while (read_some(0)) {
        }
        r.status = !r.hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = out_text_;
        r.err = slurp(dir_ / "err.txt");
        return r;
    }

private:
    // Reads what standard output holds within `ms`; false if nothing came.
    bool read_some(int ms) {
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        out_text_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    std::size_t pages() const {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = out_text_.find("\f\n", at)) != std::string::npos; at += 2) ++n;
        return n;
    }

    fs::path dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
    std::string out_text_;
};

Ended run_program(const fs::path& dir, std::vector<std::string> argv, const std::string& input,
        const std::string& out_path = "") {
    Child c(dir, std::move(argv), out_path);
    c.type(input);
    return c.finish();
}

// Standard error as its lines.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

}  // namespace

TEST(WriteFailure, EndsWithStatus74AndOneLineNamingTheFile) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* out;  // standard output
        const char* message;
    };
    const Case cases[] = {
        {"standard output on a full disk", {}, "/dev/full",
         "circuits: cannot write to standard output: No space left on device"},
        {"the log on a full disk", {"--log", "/dev/full"}, "out.txt",
         "circuits: cannot write to the log file '/dev/full': No space left on device"},
    };
    for (const Case& k : cases) {
        const fs::path dir = fresh_dir("full");
        std::vector<std::string> argv{CIRCUITS_BIN};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        const Ended r = run_program(dir, argv, "\033[B\r12\r", k.out);
        EXPECT_EQ(r.status, 74) << k.what << "\n" << r.err;
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{k.message}) << k.what;
    }
}

TEST(WriteFailure, ReaderThatHasGoneIsAFailedWriteNotASignal) {
    const fs::path dir = fresh_dir("epipe");
    Child c(dir, {LINES_BIN});
    c.close_output();  // like `lines | head -0`
    c.type("\033[B\r1\r");
    const Ended r = c.finish();
    EXPECT_EQ(r.status, 74) << "ended by a signal or hung: " << r.hung;
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"lines: cannot write to standard output: Broken pipe"});
}

TEST(WriteFailure, PictureFolderRemovedDuringTheRun) {
    const fs::path dir = fresh_dir("png");
    fs::create_directory(dir / "pictures");
    Child c(dir, {LINES_BIN, "--png", "pictures"});
    // lines, menu line 8: the cable's cross-section; the menu page is written on the way
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += "\033[B";
    c.type(keys + "\r");
    ASSERT_TRUE(c.wait_pages(1));
    // the picture follows the page
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(dir / "pictures" / "page-0001.png") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(dir / "pictures" / "page-0001.png"));
    // the drawing's picture is taken when it is complete, as the program waits for the key
    while (!fs::exists(dir / "pictures" / "page-0002.png") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(dir / "pictures" / "page-0002.png"));
    std::this_thread::sleep_for(100ms);  // and is complete
    fs::remove_all(dir / "pictures");
    c.type(" ");
    const Ended r = c.finish();
    EXPECT_EQ(r.status, 74);
    // the entry screen's picture, when the input ends
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{"lines: cannot write to the picture 'pictures/page-0003.png': No such file "
                                       "or directory"});
    EXPECT_FALSE(fs::exists(dir / "pictures")) << "nothing more was written there";
}

// A file size limit cuts the log's writes short wherever it falls: the log keeps its whole records
// (its heading, whole pages) and no picture that no record names.
TEST(WriteFailure, LogAtTheFileSizeLimitKeepsWholeRecords) {
    const char* prlimit = "/usr/bin/prlimit";
    if (!fs::exists(prlimit)) GTEST_SKIP() << "no prlimit";
    // circuits, line 1: the harmonics' plot, then back to the menu; its picture beside the log
    const std::string keys = "\033[B\r1\r2\r90\r1\r0\r0.5\r-30\r-1\r0\r1\r4\r0\r0\r";
    const fs::path full_dir = fresh_dir("fsize");
    ASSERT_EQ(run_program(full_dir, {CIRCUITS_BIN, "--log", "log.txt"}, keys, "/dev/null").status, 0);
    const std::string full = slurp(full_dir / "log.txt");
    const std::string full_pages = full.substr(full.find('\n') + 1);
    for (const int limit : {200, 3000, 5000, 5500}) {
        const fs::path dir = fresh_dir("fsize");
        const Ended r = run_program(dir, {prlimit, "--fsize=" + std::to_string(limit), CIRCUITS_BIN, "--log", "log.txt"},
                                    keys, "/dev/null");
        EXPECT_EQ(r.status, 74) << limit;
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"circuits: cannot write to the log file 'log.txt': File "
                                                            "too large"}) << limit;
        const std::string log = slurp(dir / "log.txt");
        ASSERT_EQ(log.rfind("circuits ", 0), 0u) << limit;
        const std::string pages = log.substr(log.find('\n') + 1);
        EXPECT_EQ(full_pages.rfind(pages, 0), 0u) << limit << ": the pages of the whole log, as far as they go";
        EXPECT_TRUE(pages.empty() || pages.ends_with("\f\n")) << limit << ": a record cut short\n" << pages;
        EXPECT_EQ(fs::exists(dir / "log.txt-0001.png"), pages.find("[picture: log.txt-0001.png]") != std::string::npos)
            << limit << ": the picture is there where a record names it";
    }
}

TEST(FifoLog, WithoutReaderFailsAtOnceAndWithReaderIsWritten) {
    const fs::path dir = fresh_dir("fifo");
    ASSERT_EQ(::mkfifo((dir / "log").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const Ended none = run_program(dir, {CIRCUITS_BIN, "--log", "log"}, "");
    EXPECT_FALSE(none.hung);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(lines_of(none.err),
              std::vector<std::string>{"circuits: cannot open the log file 'log': it is a FIFO that no program reads"});
    EXPECT_EQ(none.out, "") << "nothing of the screen before the failure";

    // With a reader the log is written as to a file, the first page as soon as it is there.
    const int reader = ::open((dir / "log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Ended with_reader = run_program(dir, {CIRCUITS_BIN, "--log", "log"}, "");
    EXPECT_EQ(with_reader.status, 0) << with_reader.err;
    char buf[65536];
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    ASSERT_GT(n, 0);
    const std::string log(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(log.rfind("circuits ", 0), 0u) << log;
    EXPECT_NE(log.find("Выход"), std::string::npos) << log;
}

TEST(Transcript, ControlsAndBidiOverridesTypedAtAPromptAreBlanks) {
    // circuits, line 1, first question: a CSI and a NEL (C1), a right-to-left
    // override and an isolate among Cyrillic and Latin letters
    const fs::path dir = fresh_dir("transcript");
    const std::string typed = "Жx\xC2\x9B" "31m\xC2\x85y\xE2\x80\xAEz\xE2\x81\xA6й\xE2\x81\xA9q";
    const Ended r = run_program(dir, {CIRCUITS_BIN, "--log", "log.txt"}, "\033[B\r" + typed + "\r");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(dir / "log.txt");
    for (const std::string* text : {&r.out, &log}) {
        const char* which = text == &r.out ? "pipe transcript" : "log";
        EXPECT_NE(text->find("Uo=? Жx 31m y z й q"), std::string::npos) << which << ":\n" << *text;
        for (const char* bad : {"\xC2\x9B", "\xC2\x85", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA9", "\x1b"})
            EXPECT_EQ(text->find(bad), std::string::npos) << which << " holds a control";
    }
}

TEST(Launcher, Error53SaysWhyOnStandardError) {
    struct Case {
        const char* what;
        const char* launcher;  // the file ./trasn.exe, nullptr for none
        mode_t mode;
        const char* message;
    };
    const Case cases[] = {
        {"no launcher", nullptr, 0, "circuits: trasn.exe: not found in the current folder"},
        {"not executable", "#!/bin/sh\n", 0644, "circuits: ./trasn.exe cannot be started: Permission denied"},
        {"no interpreter", "#!/nonexistent/sh\n", 0755,
         "circuits: ./trasn.exe cannot be started: No such file or directory"},
    };
    for (const Case& k : cases) {
        const fs::path dir = fresh_dir("launcher");
        if (k.launcher != nullptr) {
            std::ofstream(dir / "trasn.exe") << k.launcher;
            fs::permissions(dir / "trasn.exe", static_cast<fs::perms>(k.mode));
        }
        const Ended r = run_program(dir, {CIRCUITS_BIN}, "\r");
        EXPECT_EQ(r.status, 53) << k.what;
        EXPECT_NE(r.out.find("Error 53  at pgm-ctr: 0"), std::string::npos) << k.what << "\n" << r.out;
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{k.message}) << k.what;
    }
}

// ---- random bytes on standard input

namespace {

// splitmix64: the same inputs from the same seed everywhere.
std::uint64_t next_random(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Menu line 1-16 first; then any bytes at all, or a stream of keys and pieces of answers, with a
// stray byte now and then.
std::string random_input(std::uint64_t seed, bool keys) {
    static const char* const kPieces[] = {"\033[B", "\033[B", "\033[B", "\033[A", "\033[6~", "\r",  "\r",
                                          "1",      "2",      "0",      "-",      ".",      "E",   ",",
                                          " ",      "\033",   "9",      "й",      "\x7f",   "0\r", "1\r"};
    std::string s;
    for (std::uint64_t n = seed % 16; n-- > 0;) s += "\033[B";
    s += "\033[B\r";
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t r = next_random(seed);
        if (!keys || r % 16 == 0) s += static_cast<char>(r >> 8);
        else s += kPieces[(r >> 8) % std::size(kPieces)];
    }
    return s;
}

}  // namespace

TEST(RandomInput, EndsAsTheProgramMayWithinATimeLimit) {
    const char* const bins[] = {CIRCUITS_BIN, LINES_BIN};
    for (std::uint64_t program = 0; program < 2; ++program) {
        const char* bin = bins[program];
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const bool keys = seed > 4;
            const std::string input = random_input(seed * 7919 + program, keys);
            const fs::path dir = fresh_dir("random");
            std::ofstream(dir / "in.bin", std::ios::binary) << input;  // for a rerun by hand
            Child c(dir, {bin});
            c.type(input);
            const Ended r = c.finish(120s);
            const std::string what = std::string(bin) + " < " + (dir / "in.bin").string();
            ASSERT_FALSE(r.hung) << what << ": no end";
            const int s = r.status;
            EXPECT_TRUE(s == 0 || s == 5 || s == 6 || s == 9 || s == 11 || s == 53) << what << ": status " << s;
            EXPECT_TRUE(r.err.empty() || (s == 53 && r.err.find("trasn.exe") != std::string::npos))
                << what << ":\n" << r.err;
            // pages of the rows that scrolled off them (the history keeps 10000) and 25 lines, each
            // closed by a form feed line; no other control characters
            ASSERT_TRUE(r.out.size() >= 2 && r.out.compare(r.out.size() - 2, 2, "\f\n") == 0) << what;
            int rows = 0;
            for (std::size_t at = 0; at < r.out.size();) {
                const std::size_t end = r.out.find('\n', at);
                const std::string line = r.out.substr(at, end - at);
                at = end + 1;
                if (line == "\f") {
                    ASSERT_GE(rows, 25) << what;
                    rows = 0;
                    continue;
                }
                ASSERT_LE(++rows, 25 + 10000 + 1) << what;
                for (unsigned char ch : line) ASSERT_GE(ch, 0x20) << what << ": a control character";
            }
        }
    }
}
