// The real programs on a pseudo-terminal that answers like a sixel terminal, like a kitty terminal, or
// not at all: the plot's image decoded from what was sent is the picture pipe mode saves as PNG, the
// menu never waits for the answers, and true colour sends the window's exact RGB.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../support/png_file.hpp"
#include "../support/term_images.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What the file at `path` holds, nothing where there is none.
std::optional<std::string> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kitty: the direct graphics query answered OK; KittyFiles: the one through a temporary file as well.
enum class Answers { Sixel, Kitty, KittyFiles, None };

// One program on a pseudo-terminal of 80x25 whose cells are 8x16 pixels.
class Session {
public:
    Session(const char* bin, Answers answers, std::vector<std::string> env, std::vector<std::string> args = {},
            unsigned short rows = 25)
        : answers_(answers) {
        winsize ws{rows, 80, 0, 0};
        start_ = Clock::now();
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            ::unsetenv("COLORTERM");
            ::unsetenv("NO_COLOR");
            ::unsetenv("STY");
            ::unsetenv("LINES");
            ::unsetenv("COLUMNS");
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(bin)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(bin, argv.data());
            ::_exit(127);
        }
    }
    ~Session() {
        end();
        if (master_ >= 0) ::close(master_);
    }
    // SIGTERM, and the program's end awaited.
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        read_for(100ms);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Reads (and answers the queries) until `needle` has come or `limit` has passed.
    bool wait_for(const std::string& needle, std::chrono::milliseconds limit = 10000ms) {
        const auto end = Clock::now() + limit;
        while (out.find(needle, from_) == std::string::npos) {
            if (Clock::now() >= end) return false;
            read_some(20);
        }
        return true;
    }
    // Reads until the program has been quiet for `quiet`.
    void read_for(std::chrono::milliseconds quiet) {
        while (read_some(static_cast<int>(quiet.count()))) {
        }
    }
    void type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // What came from here on.
    void mark() { from_ = out.size(); }
    std::string since_mark() const { return out.substr(from_); }
    Clock::duration since_start() const { return Clock::now() - start_; }

    std::string out;
    // The file the query through a temporary file named, and what it held when the query came.
    std::string query_file;
    std::optional<std::string> query_file_bytes;

private:
    bool read_some(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[65536];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, static_cast<std::size_t>(n));
        // the device attributes end the queries: answer them all at once, as a terminal would
        const std::size_t q = out.find("\x1b[c", answered_);
        const std::size_t file_query = out.find("\x1b_Gi=32,", answered_);
        if (q != std::string::npos && file_query < q) {
            // read as the terminal would, but not deleted: the program is to remove it
            const std::size_t semi = out.find(';', file_query), end = out.find("\x1b\\", file_query);
            query_file = term_images::unbase64(out.substr(semi + 1, end - semi - 1));
            query_file_bytes = file_bytes(query_file);
        }
        if (q != std::string::npos && answers_ != Answers::None) {
            std::string a;
            const bool kitty = answers_ == Answers::Kitty || answers_ == Answers::KittyFiles;
            if (kitty && out.find("\x1b_Gi=31", answered_) < q) a += "\x1b_Gi=31;OK\x1b\\";
            if (answers_ == Answers::KittyFiles && query_file_bytes) a += "\x1b_Gi=32;OK\x1b\\";
            a += "\x1b[6;16;8t\x1b[4;400;640t";
            a += answers_ == Answers::Sixel ? "\x1b[?62;4;22c" : "\x1b[?62;22c";
            type(a);
        }
        if (q != std::string::npos) answered_ = q + 3;
        return true;
    }

    Answers answers_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::size_t from_ = 0, answered_ = 0;
    Clock::time_point start_;
};

// lines, menu line 8: the coaxial cable's cross-section, a plot that waits for a key.
std::string cable_keys() {
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += "\x1bOB";
    return keys + "\r";
}

// The same page as pipe mode saves it.
Image pipe_png(const std::string& keys) {
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("graphics-png-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string bytes;
    for (char c : keys) bytes += c == '\x1b' ? std::string("\\033") : std::string(1, c == '\r' ? '\n' : c);
    const std::string cmd = "cd '" + dir.string() + "' && printf '" + bytes + "' | '" LINES_BIN "' --png . > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return png_file::read_png(dir / "page-0002.png");
}

bool has_braille(const std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) == 0xE2 && (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0xA0) return true;
    return false;
}

}  // namespace

TEST(TerminalGraphics, PlotImageIsThePipesPngInSixelAndKittyTerminals) {
    const Image want = pipe_png(cable_keys());
    ASSERT_EQ(want.width, 640);
    struct Case {
        const char* name;
        Answers answers;
        int tolerance;  // sixel colours travel in percent
        unsigned short rows;
        int scale;  // 80x24 cells of 8x16 pixels hold the picture once, not twice
    };
    for (const Case c : {Case{"sixel", Answers::Sixel, 2, 25, 2}, Case{"kitty", Answers::Kitty, 0, 25, 2},
                         Case{"sixel 80x24", Answers::Sixel, 2, 24, 1}}) {
        Image page = term_images::blank(kPlotW * c.scale, kPlotH * c.scale);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) term_images::put(page, x, y, want.at(2 * x / c.scale, 2 * y / c.scale));
        Session s(LINES_BIN, c.answers, {}, {}, c.rows);
        ASSERT_TRUE(s.wait_for("Выход")) << c.name;
        s.read_for(200ms);
        s.mark();
        s.type(cable_keys());
        ASSERT_TRUE(s.wait_for(c.answers == Answers::Sixel ? "\x1bP" : "\x1b_Ga=T")) << c.name;
        s.read_for(500ms);
        const std::string plot = s.since_mark();
        const auto scr = term_images::replay(plot, 8, 16, page.width, page.height);
        EXPECT_EQ(scr.bad, 0) << c.name;
        EXPECT_EQ(c.answers == Answers::Sixel ? scr.sixel : scr.kitty, scr.images) << c.name;
        EXPECT_LE(term_images::max_channel_difference(scr.picture, page), c.tolerance) << c.name;
        EXPECT_EQ(plot.find("needed"), std::string::npos) << c.name << ": the image is whole, nothing is cut";
        EXPECT_FALSE(has_braille(plot)) << c.name << ": no braille under the image";

        // a key leaves the plot: the image goes (kitty: deleted; sixel: the screen is cleared and drawn again)
        s.mark();
        s.type(" ");  // on to the cable's entry screen
        ASSERT_TRUE(s.wait_for("d=?")) << c.name;
        s.read_for(300ms);
        const std::string after = s.since_mark();
        if (c.answers == Answers::Kitty) EXPECT_NE(after.find("\x1b_Ga=d,d=I"), std::string::npos);
        else EXPECT_NE(after.find("\x1b[2J"), std::string::npos) << "cleared";
        EXPECT_EQ(after.find("\x1bP"), std::string::npos) << c.name;
    }
}

// The PNG of the first kitty picture in `out` that is sent in the escapes, from its chunks.
std::string first_direct_png(const std::string& out) {
    std::string data;
    for (std::size_t at = out.find("\x1b_Ga=T"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
        const std::size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
        if (semi == std::string::npos || end == std::string::npos) break;
        data += out.substr(semi + 1, end - semi - 1);
        if (out.compare(semi - 3, 3, "m=0") == 0) break;
    }
    return term_images::unbase64(data);
}

// A terminal on this machine reads the plot's PNG from a temporary file: the picture it would have
// been sent, byte for byte; the query's own file goes however the detection ends.
TEST(TerminalGraphics, KittyPicturesGoThroughTemporaryFilesWhereTheTerminalReadsThem) {
    const fs::path tmp = fs::path(TEST_OUTPUT_DIR) / ("graphics-tmp-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const std::string tmpdir = "TMPDIR=" + tmp.string();
    const auto in_tmp = [&](const std::string& path) {
        return fs::path(path).parent_path() == tmp &&
               fs::path(path).filename().string().find("tty-graphics-protocol") != std::string::npos;
    };

    std::string direct;  // the same page where only the direct query is answered
    {
        Session s(LINES_BIN, Answers::Kitty, {tmpdir});
        ASSERT_TRUE(s.wait_for("Выход"));
        s.read_for(200ms);
        s.mark();
        s.type(cable_keys());
        ASSERT_TRUE(s.wait_for("\x1b_Ga=T"));
        s.read_for(500ms);
        EXPECT_EQ(s.since_mark().find("t=t"), std::string::npos);
        direct = first_direct_png(s.since_mark());
        ASSERT_EQ(term_images::decode_png(direct).width, 640);
    }
    EXPECT_TRUE(fs::is_empty(tmp)) << "the query's file is gone";

    Session s(LINES_BIN, Answers::KittyFiles, {tmpdir});
    ASSERT_TRUE(s.wait_for("Выход"));
    s.read_for(200ms);
    EXPECT_TRUE(in_tmp(s.query_file)) << s.query_file;
    EXPECT_EQ(s.query_file_bytes, std::string("\0\0\0", 3)) << "one black pixel";
    EXPECT_FALSE(fs::exists(s.query_file)) << "removed once the answers are in";
    s.mark();
    s.type(cable_keys());
    ASSERT_TRUE(s.wait_for("t=t"));
    s.read_for(500ms);
    const std::string plot = s.since_mark();
    const std::string head = "\x1b_Ga=T,f=100,t=t,q=2,C=1,i=1,S=" + std::to_string(direct.size()) + ";";
    const std::size_t at = plot.find(head);
    ASSERT_NE(at, std::string::npos) << "one escape, the PNG's size in it";
    const std::size_t end = plot.find("\x1b\\", at);
    const std::string path = term_images::unbase64(plot.substr(at + head.size(), end - at - head.size()));
    EXPECT_TRUE(in_tmp(path)) << path;
    EXPECT_EQ(file_bytes(path), direct) << "the PNG that would have gone in the escapes";
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(plot.find("m=1;"), std::string::npos) << "no picture in the escapes";
    fs::remove(path);  // as the terminal does once it has read it

    // no answers: the file goes when their time is up, no key needed; or when the program is ended
    for (const bool ended : {false, true}) {
        Session silent(LINES_BIN, Answers::None, {tmpdir});
        ASSERT_TRUE(silent.wait_for("Выход"));
        EXPECT_TRUE(in_tmp(silent.query_file)) << ended;
        EXPECT_TRUE(silent.query_file_bytes.has_value()) << "there while the answers are due";
        if (ended) silent.end();
        else silent.read_for(1500ms);
        EXPECT_TRUE(fs::is_empty(tmp)) << (ended ? "ended" : "time up");
    }
    fs::remove_all(tmp);
}

TEST(TerminalGraphics, SilentTerminalGetsTheMenuAtOnceAndBraillePlots) {
    Session s(LINES_BIN, Answers::None, {});
    ASSERT_TRUE(s.wait_for("Выход"));
    // the detection has a second; a menu that waited for it would come after that
    EXPECT_LT(s.since_start(), 700ms);
    s.mark();
    // typed within that second: the keys are not lost among the answers the program looks for
    s.type(cable_keys());
    s.read_for(1500ms);
    const std::string plot = s.since_mark();
    EXPECT_TRUE(has_braille(plot)) << "the cross-section in braille";
    EXPECT_EQ(plot.find("\x1bP"), std::string::npos);
    EXPECT_EQ(plot.find("\x1b_G"), std::string::npos);
}

TEST(TerminalGraphics, TrueColourSendsTheWindowsRgb) {
    // circuits: the menu on magenta, the harmonics plot's frame in brown on white
    Session s(CIRCUITS_BIN, Answers::None, {"COLORTERM=truecolor"});
    ASSERT_TRUE(s.wait_for("Выход"));
    EXPECT_NE(s.out.find("48;2;170;0;170"), std::string::npos) << "magenta background";
    EXPECT_EQ(s.out.find("\x1b[45m"), std::string::npos) << "not the terminal's own magenta";
    s.type("\x1bOB\r");
    for (const char* a : {"1", "2", "90", "1", "0", "0.5", "-30", "-1", "0", "1"}) s.type(std::string(a) + "\r");
    ASSERT_TRUE(s.wait_for("Ymax", 20000ms));
    s.mark();
    s.type("4\r");
    EXPECT_TRUE(s.wait_for("38;2;170;85;0", 20000ms)) << "brown";
    EXPECT_TRUE(s.wait_for("48;2;255;255;255")) << "on white";
}

TEST(TerminalGraphics, OptionsOverrideTheAnswers) {
    struct Case {
        std::vector<std::string> args;
        Answers answers;
        const char* shows;
        const char* never;
    };
    const Case cases[] = {
        {{"--graphics=braille"}, Answers::Sixel, "\xe2\xa0", "\x1bP"},
        {{"--graphics=blocks"}, Answers::Kitty, "\xe2\x96", "\x1b_Ga=T"},
        {{"--graphics=sixel"}, Answers::None, "\x1bP", "\x1b_G"},
        {{"--colors=256"}, Answers::None, "38;5;", "38;2;"},
        {{"--colors=16"}, Answers::None, "\x1b[45m", "38;2;"},
    };
    for (const Case& c : cases) {
        Session s(LINES_BIN, c.answers, {"COLORTERM=truecolor"}, c.args);
        ASSERT_TRUE(s.wait_for("Выход")) << c.args[0];
        s.type(cable_keys());
        EXPECT_TRUE(s.wait_for(c.shows, 5000ms)) << c.args[0];
        s.read_for(300ms);
        EXPECT_EQ(s.out.find(c.never), std::string::npos) << c.args[0];
    }
}
