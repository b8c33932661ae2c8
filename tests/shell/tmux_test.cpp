// The real programs on a real terminal: each runs in a detached tmux session, the tests send keys and
// read the screen (characters and colours) back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each test starts a program under its own private tmux server, types into it and judges the
// captured screen. Tmux issues its commands through run(), which returns what tmux printed; text()
// splits that into rows, and styled() passes the rows through StyleParser to get a colour for
// every character. The program draws in its own time, so the tests first wait for the bottom
// border on row 24 and only then compare. The shell script around the program prints its exit code
// and the terminal modes, which wait_end() and mode_on() later find on the same screen.
std::string run(const std::string& cmd) {
    std::string out;
    // If popen fails the result is empty, and neither stderr nor the exit status is passed on, so
    // a failed tmux command looks like one that printed nothing.
    if (std::FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool have_tmux() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

// Blank lines inside the text are kept, so index + 1 stays the row number: "a\n\nb\n" gives "a",
// "", "b", with no extra element for the final newline.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::stringstream ss(s);
    for (std::string l; std::getline(ss, l);) v.push_back(l);
    return v;
}

// One character of a captured line with the colours it was shown in (ANSI numbers, bold folded into
// the bright foregrounds 8-15; -1 the terminal's default).
struct Shown {
    // The UTF-8 bytes of the character, one to four of them.
    std::string ch;
    int fg = -1, bg = -1;
};

// The colour state carries over from line to line, as capture-pane writes only the changes.
struct StyleParser {
    int fg = -1, bg = -1;
    // Kept apart from fg because the two may arrive in either order: bold then 32, or 32 then
    // bold, must both end as colour 10.
    bool bold = false;
    std::vector<Shown> line(const std::string& line);
};

// Walks the bytes once: an escape sequence changes the state or is skipped, anything else becomes
// one Shown in the state reached so far.
std::vector<Shown> StyleParser::line(const std::string& line) {
    std::vector<Shown> out;
    auto apply = [&](const std::string& params) {
        std::vector<int> p;
        std::stringstream ss(params);
        // An empty field counts as 0, so "1;;32" holds a reset between bold and green.
        for (std::string t; std::getline(ss, t, ';');) p.push_back(t.empty() ? 0 : std::stoi(t));
        // ESC[m carries no number at all and means the same as ESC[0m.
        if (p.empty()) p.push_back(0);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            if (v == 0) fg = bg = -1, bold = false;
            else if (v == 1) bold = true;
            else if (v == 22) bold = false;
            else if (v >= 30 && v <= 37) fg = v - 30;
            else if (v == 39) fg = -1;
            else if (v >= 40 && v <= 47) bg = v - 40;
            else if (v == 49) bg = -1;
            else if (v >= 90 && v <= 97) fg = v - 90 + 8;
            else if (v >= 100 && v <= 107) bg = v - 100 + 8;
            else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
                (v == 38 ? fg : bg) = p[i + 2];
                // Steps over the 5 and the colour index, or they would be read as codes
                // themselves: in 38;5;1 the 1 would switch bold on.
                i += 2;
            }
        }
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b') {
            if (i + 1 < line.size() && line[i + 1] == '[') {
                // Finds the final byte, 0x40 to 0x7E. For ESC[1;32m the scan stops at 'm' and
                // apply() gets "1;32"; sequences with another final byte are dropped.
                std::size_t j = i + 2;
                while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
                if (j < line.size() && line[j] == 'm') apply(line.substr(i + 2, j - i - 2));
                // If the line ends inside a sequence, j is the line's size, so i passes the end
                // and the loop stops.
                i = j + 1;
            } else {
                i += 3;  // a character set choice such as ESC ( B
            }
            continue;
        }
        const auto b = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length: 0xD0 of a Cyrillic letter shifted by 5 is 6, so 2 bytes;
        // 0xE2 of a box character shifted by 4 is 14, so 3. An index in the result is thus a
        // column, as long as the characters are one cell wide.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        // Bold lifts only colours 0-7, so bold 2 becomes 10, while -1 and the bright colours stay
        // as they are.
        out.push_back(Shown{line.substr(i, n), fg >= 0 && fg < 8 && bold ? fg + 8 : fg, bg});
        i += n;
    }
    return out;
}

// A detached tmux server of its own running one command.
class Tmux {
public:
    // `program` runs with TERM=`term` in a directory of its own (`launcher` becomes ./trasn.exe); a
    // shell stays on after it to show how it ended and what state it left the terminal in.
    Tmux(const std::string& program, const std::string& term, int width, int height,
         const std::string& launcher = "") {
        // The process id keeps test processes running side by side apart, the counter the
        // instances within one process; both the socket and the directory take their names from
        // it.
        static int n = 0;
        const std::string id = std::to_string(::getpid()) + "-" + std::to_string(++n);
        socket_ = "termtest-" + id;
        dir_ = fs::path(TEST_OUTPUT_DIR) / ("tmux-" + id);
        // Process ids come round again, so an earlier run may have left a directory of this name,
        // perhaps with a launcher in it.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Without a launcher no trasn.exe is written, which is the situation the missing-launcher
        // test needs.
        if (!launcher.empty()) {
            std::ofstream(dir_ / "trasn.exe") << launcher;
            fs::permissions(dir_ / "trasn.exe", fs::perms::owner_all);
        }
        // the shell survives a Ctrl-C meant for the program (a trap, unlike ignoring, is not inherited)
        std::ofstream(dir_ / "run.sh") << "trap : INT\nTERM=" << term << " '" << program << "'\n"
                                       << "echo \"ended $?\"\nstty -a\nexec sleep 60\n";
        // -f /dev/null keeps the user's tmux settings out of the test, -d needs no terminal of the
        // test's own, and -c makes run.sh and ./trasn.exe resolve in this directory.
        run(tmux() + " -f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
            std::to_string(height) + " -c '" + dir_.string() + "' 'sh run.sh'");
    }
    // Ends the server and whatever runs in it, also when an ASSERT leaves the test early. The
    // private socket keeps other tmux sessions out of reach.
    ~Tmux() { run(tmux() + " kill-server"); }

    // Takes tmux key names separated by blanks, as in "Up Up". It returns once tmux has the keys,
    // not once the program has reacted, so a wait has to follow.
    void keys(const std::string& names) { run(tmux() + " send-keys " + names); }
    void resize(int width, int height) {
        run(tmux() + " resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
    }
    std::vector<std::string> text() { return lines_of(run(tmux() + " capture-pane -p")); }
    std::vector<std::vector<Shown>> styled() {
        std::vector<std::vector<Shown>> v;
        // One parser for the whole capture, fed from the top row down, because a row may rely on
        // colours set in the one above.
        StyleParser p;
        for (const auto& l : lines_of(run(tmux() + " capture-pane -p -e"))) v.push_back(p.line(l));
        return v;
    }
    // `f` is put between single quotes for the shell, so it must not contain one itself.
    std::string format(const std::string& f) {
        std::string s = run(tmux() + " display -p '" + f + "'");
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Waits until `row` (from 1) reads `expected` at its start, or `within` has passed.
    bool wait_row(int row, const std::string& expected, std::chrono::milliseconds within = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + within;
        do {
            const auto t = text();
            const auto at = static_cast<std::size_t>(row - 1);
            // rfind from position 0 is a prefix test; whatever follows `expected` on the row is
            // ignored.
            if (t.size() > at && t[at].rfind(expected, 0) == 0) return true;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Waits until the only cyan row is `row` (from 1).
    void wait_cyan(int row, std::chrono::milliseconds within = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + within;
        do {
            const auto rows = styled();
            // 0 while no cyan row was found, then its number, then -1 for good once a second one
            // turns up. Column 1 stands for the whole row.
            int cyan = 0;
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (!rows[r].empty() && rows[r][0].bg == 6) cyan = cyan == 0 ? static_cast<int>(r) + 1 : -1;
            // Running out of time is not reported here; the colour check the caller makes next
            // shows the failure.
            if (cyan == row) return;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
    }
    // Waits until the program has ended; its exit code, or "" if it has not.
    std::string wait_end(std::chrono::milliseconds within = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + within;
        do {
            for (const auto& l : text())
                if (l.rfind("ended ", 0) == 0) return l.substr(6);
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
        return "";
    }
    // The terminal modes left for the next program, as stty lists them ("-icanon" when off).
    bool mode_on(const std::string& mode) {
        std::stringstream words(screen());
        // Compares whole words, since a search for "icanon" in the text would also hit "-icanon".
        for (std::string w; words >> w;)
            if (w == mode) return true;
        return false;
    }
    std::string screen() {
        std::string s;
        for (const auto& l : text()) s += l + "\n";
        return s;
    }

private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
    fs::path dir_;
};

constexpr const char* kTop = "╔═════════════════════════════════════════════════════════╗";
// Closes both the title box on row 5 and the menu on row 24, so the row number tells which of the
// two is meant.
constexpr const char* kBottom = "╚═════════════════════════════════════════════════════════╝";

// What a program finds after ours: the line discipline as a shell leaves it.
constexpr const char* kSaneModes[] = {"icanon", "echo", "icrnl", "opost", "isig"};

// Colours as StyleParser numbers them. 10 and 15 can reach the screen as bright codes or, with
// eight colours, as bold 2 and bold 7.
constexpr int kBlue = 4, kMagenta = 5, kCyan = 6, kLightGreen = 10, kWhite = 15;

// The 59 menu columns of rows 1-24 in the colours the menu uses, `highlighted` the cyan row.
void expect_menu_colours(const std::vector<std::vector<Shown>>& rows, int highlighted,
                         const std::string& what) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_GE(rows.size(), 24u) << what;
    for (int r = 1; r <= 24; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        ASSERT_GE(row.size(), 59u) << what << ", row " << r;
        const int fg = r <= 5 ? kLightGreen : kWhite;
        const int bg = r <= 5 ? kBlue : r == highlighted ? kCyan : kMagenta;
        // Counting the wrong cells gives one message for a bad row instead of up to 59.
        int wrong = 0;
        for (std::size_t c = 0; c < 59; ++c) wrong += row[c].fg != fg || row[c].bg != bg;
        EXPECT_EQ(wrong, 0) << what << ", row " << r << " should be " << fg << " on " << bg << ", starts "
                            << row[0].fg << " on " << row[0].bg;
    }
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself.
#define REQUIRE_TMUX() \
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed"

}  // namespace

TEST(TmuxMenu, TitleAndMenuInTheirColoursOnSixteenAndEightColourTerminals) {
    REQUIRE_TMUX();
    struct Case {
        const char* bin;
        const char* term;
        const char* title;
    };
    const Case cases[] = {
        {CIRCUITS_BIN, "tmux-256color", "║            Курсовое проектирование часть 1              ║"},
        {CIRCUITS_BIN, "screen", "║            Курсовое проектирование часть 1              ║"},
        {LINES_BIN, "tmux-256color", "║             Курсовое проектирование часть 2             ║"},
        {LINES_BIN, "screen", "║             Курсовое проектирование часть 2             ║"},
    };
    for (const Case& k : cases) {
        const std::string what = std::string(k.bin) + " on " + k.term;
        Tmux t(k.bin, k.term, 80, 25);
        ASSERT_TRUE(t.wait_row(24, kBottom)) << what << "\n" << t.screen();
        const auto text = t.text();
        ASSERT_GE(text.size(), 23u);
        EXPECT_EQ(text[0], kTop) << what;
        EXPECT_EQ(text[3], k.title) << what;
        EXPECT_EQ(text[4], kBottom) << what;
        EXPECT_EQ(text[5], kTop) << what;
        EXPECT_EQ(text[22], "   Выход") << what;
        EXPECT_TRUE(text.size() < 25 || text[24].empty()) << what;
        expect_menu_colours(t.styled(), 23, what);
        // tmux counts from 0, so 59,23 is the cell just right of the 59 columns on row 24; the
        // last 1 means the cursor is visible.
        EXPECT_EQ(t.format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "59,23 1") << what;
    }
}

TEST(TmuxMenu, CursorKeysMoveTheHighlightAroundTheRing) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 25);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    struct Step {
        const char* keys;
        int highlighted;
    };
    // The ring is rows 7 to 23 and starts on 23: Down wraps to 7, then 8; two Ups pass 7 and wrap
    // to 23. Right and x must leave the highlight on 7.
    for (const Step s : {Step{"Down", 7}, Step{"Down", 8}, Step{"Up Up", 23}, Step{"Up", 22}, Step{"Home", 7},
                         Step{"End", 23}, Step{"PageUp", 7}, Step{"Right", 7}, Step{"x", 7}}) {
        t.keys(s.keys);
        // For a key that should change nothing wait_cyan() is content at once, so this pause gives
        // a wrong move time to show.
        std::this_thread::sleep_for(100ms);
        t.wait_cyan(s.highlighted);
        expect_menu_colours(t.styled(), s.highlighted, std::string("after ") + s.keys);
    }
}

TEST(TmuxTerminal, SmallerTerminalShowsTheRowsEndingWithTheCursor) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 24);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << "the default 80x24 holds the whole menu\n" << t.screen();
    EXPECT_EQ(t.text()[0], kTop);

    // Twenty rows cannot hold 24, so the top four go: row 5 moves to row 1 and row 24 to row 20.
    // Both read kBottom, and the cursor follows to 59,19.
    t.resize(80, 20);
    EXPECT_TRUE(t.wait_row(1, kBottom)) << "rows 5 to 24\n" << t.screen();
    EXPECT_TRUE(t.wait_row(20, kBottom));
    EXPECT_EQ(t.format("#{cursor_x},#{cursor_y}"), "59,19");

    t.resize(80, 25);
    EXPECT_TRUE(t.wait_row(1, kTop)) << t.screen();
    EXPECT_TRUE(t.wait_row(24, kBottom));
    expect_menu_colours(t.styled(), 23, "after growing again");
}

TEST(TmuxTerminal, ExitStartsTheLauncherOnARestoredTerminal) {
    REQUIRE_TMUX();
    // The launcher prints its argument count and its own name, which shows that it was started
    // without arguments and as ./trasn.exe.
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 25, "#!/bin/sh\necho \"launcher $# $0\"\n");
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    // The highlight starts on the exit line, so Enter alone leaves the menu.
    t.keys("Enter");
    ASSERT_EQ(t.wait_end(), "0") << t.screen();
    const auto text = t.text();
    EXPECT_EQ(text[0], "launcher 0 ./trasn.exe") << "the menu went with the alternate screen\n" << t.screen();
    for (const char* mode : kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    // Alternate screen off, cursor visible, cursor keys out of application mode.
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}

TEST(TmuxTerminal, LauncherMissingLeavesTheErrorLineVisible) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 25);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    t.keys("Enter");
    // The program's own exit code must reach the shell, and the message must stand on the normal
    // screen, as the alternate one is gone by then.
    ASSERT_EQ(t.wait_end(), "53") << t.screen();
    EXPECT_EQ(t.text()[0], "Error 53  at pgm-ctr: 0") << t.screen();
    for (const char* mode : kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}

TEST(TmuxTerminal, CtrlCRestoresTheTerminalAndEnds) {
    REQUIRE_TMUX();
    Tmux t(LINES_BIN, "screen", 80, 25);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    t.keys("C-c");
    // 128 + 2, the status a shell gives for a program ended by SIGINT; an exit with code 130 would
    // read the same.
    ASSERT_EQ(t.wait_end(), "130") << t.screen();
    for (const char* mode : kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}
