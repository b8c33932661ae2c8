// The real programs in tmux with the conventions of a terminal session: a screen without colours
// (NO_COLOR, --color=never, a terminal that has none) keeps every highlight and table row apart, and
// --log records the pages seen without changing the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../support/tmux_pane.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One character of a captured line and how it was shown.
struct Shown {
    std::string ch;
    bool bold = false, reverse = false;
    bool coloured = false;  // a foreground or background other than the terminal's own
};

// A pane of its own running one program in a directory of its own, with how its characters show.
class Tmux : public tmux_pane::Pane {
public:
    // `env` and `args` go around the program ("NO_COLOR=1", "--log session.txt").
    Tmux(const std::string& program, const std::string& term, const std::string& env = "",
         const std::string& args = "")
        : Pane("mono", 80, 25) {
        start_script(tmux_pane::then_report("unset NO_COLOR\nTERM=" + term + " " + env + " " +
                                            tmux_pane::quoted(program) + " " + args));
    }

    // with the trailing blanks, which show reverse video too
    std::string styled_raw() { return capture("-e -N"); }
    std::vector<std::vector<Shown>> styled() {
        std::vector<std::vector<Shown>> v;
        for (const auto& line : tmux_pane::styled_lines(styled_raw())) {
            auto& row = v.emplace_back();
            for (const auto& c : line) row.push_back(Shown{c.ch, c.bold, c.reverse, c.fg >= 0 || c.bg >= 0});
        }
        return v;
    }
    // These screens show within 3 s.
    bool wait_row(int row, const std::string& start, std::chrono::milliseconds within = 3000ms) {
        return Pane::wait_row(row, start, within);
    }
    std::string wait_end(std::chrono::milliseconds within = 3000ms) { return Pane::wait_end(within); }
    // Waits until the reversed rows among `first`..`last` are exactly `row`; true if they are.
    bool wait_reversed(int first, int last, int row, std::chrono::milliseconds within = 3000ms) {
        return tmux_pane::eventually([&] { return reversed_rows(first, last) == std::vector<int>{row}; }, within);
    }
    // The rows (from 1) among `first`..`last` whose first character shows in reverse video.
    std::vector<int> reversed_rows(int first, int last) {
        std::vector<int> v;
        const auto rows = styled();
        for (int r = first; r <= last && r <= static_cast<int>(rows.size()); ++r) {
            const auto& row = rows[static_cast<std::size_t>(r - 1)];
            if (!row.empty() && row[0].reverse) v.push_back(r);
        }
        return v;
    }
};

constexpr const char* kBottom = "╚═════════════════════════════════════════════════════════╝";

// Rows 1-24 of the menu: no colour anywhere, all bold (the menu's foregrounds are bright), reverse
// video exactly on `highlighted`; 59 columns each.
void expect_monochrome_menu(const std::vector<std::vector<Shown>>& rows, int highlighted,
                            const std::string& what) {
    ASSERT_GE(rows.size(), 24u) << what;
    for (int r = 1; r <= 24; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        ASSERT_GE(row.size(), 59u) << what << ", row " << r;
        int coloured = 0, plain = 0, wrong_reverse = 0;
        for (std::size_t c = 0; c < 59; ++c) {
            coloured += row[c].coloured;
            plain += !row[c].bold;
            wrong_reverse += row[c].reverse != (r == highlighted);
        }
        EXPECT_EQ(coloured, 0) << what << ", row " << r;
        EXPECT_EQ(plain, 0) << what << ", row " << r << " should be bold";
        EXPECT_EQ(wrong_reverse, 0) << what << ", row " << r << (r == highlighted ? " is" : " is not")
                                    << " the highlight";
    }
}

// A program's pages when the same keys come through a pipe.
std::string piped_pages(const std::string& bin, const std::string& keys, const fs::path& dir) {
    std::ofstream(dir / "keys.bin", std::ios::binary) << keys;
    return tmux_pane::shell("cd '" + dir.string() + "' && '" + bin + "' < keys.bin");
}

}  // namespace

TEST(TmuxMonochrome, MenuHighlightInReverseVideoWithoutColours) {
    REQUIRE_TMUX();
    struct Case {
        const char* bin;
        const char* term;
        const char* env;
        const char* args;
    };
    const Case cases[] = {
        {CIRCUITS_BIN, "tmux-256color", "NO_COLOR=1", ""},
        {LINES_BIN, "tmux-256color", "", "--color=never"},
        {CIRCUITS_BIN, "screen", "NO_COLOR=yes", ""},  // eight colours
        {LINES_BIN, "vt100", "", ""},                   // a terminal that has none
    };
    for (const Case& k : cases) {
        const std::string what = std::string(k.bin) + " on " + k.term + " " + k.env + " " + k.args;
        Tmux t(k.bin, k.term, k.env, k.args);
        ASSERT_TRUE(t.wait_row(24, kBottom)) << what << "\n" << t.screen();
        ASSERT_TRUE(t.wait_reversed(1, 25, 23)) << what << "\n" << t.styled_raw();
        expect_monochrome_menu(t.styled(), 23, what);
        EXPECT_NE(t.styled_raw().find("\x1b[7m"), std::string::npos) << what;
        t.keys("Down");
        EXPECT_TRUE(t.wait_reversed(1, 25, 7)) << what << ": Down moves the highlight to line 1";
        expect_monochrome_menu(t.styled(), 7, what + ", after Down");
        t.keys("Up");
        EXPECT_TRUE(t.wait_reversed(1, 25, 23)) << what;
    }
}

TEST(TmuxMonochrome, ColorAlwaysKeepsTheColoursDespiteNoColor) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", "NO_COLOR=1", "--color=always");
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    const auto rows = t.styled();
    ASSERT_GE(rows.size(), 23u);
    EXPECT_TRUE(rows[22][0].coloured && !rows[22][0].reverse) << t.styled_raw();
    EXPECT_TRUE(rows[6][0].coloured);
    EXPECT_NE(t.styled_raw().find("\x1b[46m"), std::string::npos) << "the cyan highlight\n" << t.styled_raw();
}

TEST(TmuxMonochrome, SelectionListAndTableRowsStayApart) {
    REQUIRE_TMUX();
    {
        // circuits line 7, the complex numbers: its list of operations (rows 6-12) has one highlight,
        // "Выход" at first
        Tmux t(CIRCUITS_BIN, "tmux-256color", "NO_COLOR=1");
        ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
        t.keys("Home Down Down Down Down Down Down Enter");
        ASSERT_TRUE(t.wait_row(2, "│          Действия над комплексными числами")) << t.screen();
        ASSERT_TRUE(t.wait_reversed(1, 25, 12)) << t.styled_raw();
        t.keys("Down");
        EXPECT_TRUE(t.wait_reversed(1, 25, 6)) << t.styled_raw();
        t.keys("Down");
        EXPECT_TRUE(t.wait_reversed(1, 25, 7)) << t.styled_raw();
    }
    {
        // circuits line 1: its table alternates yellow on blue and yellow on red
        Tmux t(CIRCUITS_BIN, "tmux-256color", "NO_COLOR=1");
        ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
        t.keys("Down Enter");
        for (const char* answer : {"1", "2", "30", "0", "0", "-1", "1"}) {
            t.type(answer);
            t.keys("Enter");
        }
        ASSERT_TRUE(t.wait_row(23, " Нужен график")) << t.screen();
        const auto rows = t.styled();
        ASSERT_GE(rows.size(), 22u);
        for (int r = 1; r <= 22; ++r) {
            const auto& row = rows[static_cast<std::size_t>(r - 1)];
            ASSERT_GE(row.size(), 10u) << "row " << r;
            const bool reversed = r >= 2 && (r - 2) % 2 == 1;  // row 1 is the heading, 2 is n=0
            for (std::size_t c = 0; c < 10; ++c) {
                EXPECT_EQ(row[c].reverse, reversed) << "row " << r << ", column " << c + 1;
                EXPECT_TRUE(row[c].bold && !row[c].coloured) << "row " << r << ", column " << c + 1;
            }
        }
    }
}

TEST(TmuxSessionLog, HoldsExactlyThePagesSeenAndLeavesTheScreenAlone) {
    REQUIRE_TMUX();
    // circuits line 9, the signal from its spectrum: one harmonic, its table, its plot; ended by
    // Ctrl-C at the last question
    const std::vector<const char*> answers = {"1", "1", "1", "1", "0", "2", "0"};
    std::string bytes = "\033[H";
    for (int i = 0; i < 8; ++i) bytes += "\033[B";
    bytes += "\r";
    for (const char* a : answers) bytes += std::string(a) + "\r";

    Tmux plain(CIRCUITS_BIN, "tmux-256color");
    Tmux logged(CIRCUITS_BIN, "tmux-256color", "", "--log session.txt");
    ASSERT_TRUE(plain.wait_row(24, kBottom)) << plain.screen();
    ASSERT_TRUE(logged.wait_row(24, kBottom)) << logged.screen();
    EXPECT_EQ(logged.styled_raw(), plain.styled_raw()) << "the log changes nothing on the screen";

    logged.keys("Home Down Down Down Down Down Down Down Down Enter");
    for (const char* a : answers) {
        logged.type(a);
        logged.keys("Enter");
    }
    ASSERT_TRUE(logged.wait_row(2, " Повторить (Да-1, Нет-0)?")) << logged.screen();
    logged.keys("C-c");
    ASSERT_EQ(logged.wait_end(), "130") << logged.screen();

    const std::string log = logged.file("session.txt");
    const std::size_t nl = log.find('\n');
    ASSERT_NE(nl, std::string::npos) << log;
    EXPECT_EQ(log.rfind("circuits 20", 0), 0u) << log.substr(0, nl);
    const std::string pages = log.substr(nl + 1);
    // the same pages as through a pipe, the last one included; the plot page's record names its
    // picture beside the log
    std::string expected = piped_pages(CIRCUITS_BIN, bytes, logged.dir);
    const std::size_t plot = expected.find("\f\n  График восстановленного сигнала u(wt)\n");
    ASSERT_NE(plot, std::string::npos) << expected;
    expected.insert(plot + 2, "[picture: session.txt-0001.png]\n");
    EXPECT_EQ(pages, expected);
    EXPECT_TRUE(std::filesystem::exists(logged.dir / "session.txt-0001.png"));
    EXPECT_FALSE(std::filesystem::exists(logged.dir / "session.txt-0002.png")) << "text pages have none";
    EXPECT_NE(pages.find("\n  3.14      u( 10 )=      0.0000\n"), std::string::npos) << "the table";
    EXPECT_NE(pages.find("\n  График восстановленного сигнала u(wt)\n"), std::string::npos)
        << "the plot's text grid";
}
