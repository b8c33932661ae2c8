// The real programs on a real terminal: each runs in a detached tmux session, the tests send keys and
// read the screen (characters and colours) back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../support/tmux_pane.hpp"

using namespace std::chrono_literals;

namespace {

// One character of a captured line with the colours it was shown in (ANSI numbers, bold folded into
// the bright foregrounds 8-15; -1 the terminal's default).
struct Shown {
    std::string ch;
    int fg = -1, bg = -1;
};

// A pane of its own running one program, with the colours of what it shows.
class Tmux : public tmux_pane::Pane {
public:
    // `program` runs with TERM=`term` in a directory of its own (`launcher` becomes ./trasn.exe); a
    // shell stays on after it to show how it ended and to record what state it left the terminal in.
    Tmux(const std::string& program, const std::string& term, int width, int height,
         const std::string& launcher = "")
        : Pane("term", width, height) {
        if (!launcher.empty()) tmux_pane::write_script(dir / "trasn.exe", launcher);
        start_script(tmux_pane::then_report("TERM=" + term + " " + tmux_pane::quoted(program)));
    }

    std::vector<std::vector<Shown>> styled() {
        std::vector<std::vector<Shown>> v;
        for (const auto& line : tmux_pane::styled_lines(capture("-e"))) {
            auto& row = v.emplace_back();
            for (const auto& c : line) row.push_back(Shown{c.ch, c.fg >= 0 && c.fg < 8 && c.bold ? c.fg + 8 : c.fg, c.bg});
        }
        return v;
    }
    // These screens show within 3 s.
    bool wait_row(int row, const std::string& start, std::chrono::milliseconds within = 3000ms) {
        return Pane::wait_row(row, start, within);
    }
    std::string wait_end(std::chrono::milliseconds within = 3000ms) { return Pane::wait_end(within); }
    // Waits until the only cyan row is `row` (from 1).
    void wait_cyan(int row, std::chrono::milliseconds within = 3000ms) {
        tmux_pane::eventually(
            [&] {
                const auto rows = styled();
                int cyan = 0;
                for (std::size_t r = 0; r < rows.size(); ++r)
                    if (!rows[r].empty() && rows[r][0].bg == 6) cyan = cyan == 0 ? static_cast<int>(r) + 1 : -1;
                return cyan == row;
            },
            within);
    }
    // Once the program has ended: the terminal modes it left for the next program.
    bool mode_on(const std::string& mode) const { return tmux_pane::mode_on(file("stty.txt"), mode); }
};

constexpr const char* kTop = "╔═════════════════════════════════════════════════════════╗";
constexpr const char* kBottom = "╚═════════════════════════════════════════════════════════╝";

constexpr int kBlue = 4, kMagenta = 5, kCyan = 6, kLightGreen = 10, kWhite = 15;

// The 59 menu columns of rows 1-24 in the colours the menu uses, `highlighted` the cyan row.
void expect_menu_colours(const std::vector<std::vector<Shown>>& rows, int highlighted,
                         const std::string& what) {
    ASSERT_GE(rows.size(), 24u) << what;
    for (int r = 1; r <= 24; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        ASSERT_GE(row.size(), 59u) << what << ", row " << r;
        const int fg = r <= 5 ? kLightGreen : kWhite;
        const int bg = r <= 5 ? kBlue : r == highlighted ? kCyan : kMagenta;
        int wrong = 0;
        for (std::size_t c = 0; c < 59; ++c) wrong += row[c].fg != fg || row[c].bg != bg;
        EXPECT_EQ(wrong, 0) << what << ", row " << r << " should be " << fg << " on " << bg << ", starts "
                            << row[0].fg << " on " << row[0].bg;
    }
}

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
    for (const Step s : {Step{"Down", 7}, Step{"Down", 8}, Step{"Up Up", 23}, Step{"Up", 22}, Step{"Home", 7},
                         Step{"End", 23}, Step{"PageUp", 7}, Step{"Right", 7}, Step{"x", 7}}) {
        t.keys(s.keys);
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

    t.resize(80, 20);
    EXPECT_TRUE(t.wait_row(19, kBottom)) << "rows 6 to 24, then the status line\n" << t.screen();
    EXPECT_TRUE(t.wait_row(20, "⌄ 80x25 needed, the terminal has 80x20 ⌄"));
    EXPECT_EQ(t.format("#{cursor_x},#{cursor_y}"), "59,18");

    t.resize(80, 25);
    EXPECT_TRUE(t.wait_row(1, kTop)) << t.screen();
    EXPECT_TRUE(t.wait_row(24, kBottom));
    expect_menu_colours(t.styled(), 23, "after growing again");
}

TEST(TmuxTerminal, ExitStartsTheLauncherOnARestoredTerminal) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 25, "#!/bin/sh\necho \"launcher $# $0\"\n");
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    t.keys("Enter");
    ASSERT_EQ(t.wait_end(), "0") << t.screen();
    const auto text = t.text();
    EXPECT_EQ(text[0], "launcher 0 ./trasn.exe") << "the menu went with the alternate screen\n" << t.screen();
    for (const char* mode : tmux_pane::kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}

TEST(TmuxTerminal, LauncherMissingLeavesTheErrorLineVisible) {
    REQUIRE_TMUX();
    Tmux t(CIRCUITS_BIN, "tmux-256color", 80, 25);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    t.keys("Enter");
    ASSERT_EQ(t.wait_end(), "53") << t.screen();
    EXPECT_EQ(t.text()[0], "Error 53  at pgm-ctr: 0") << t.screen();
    for (const char* mode : tmux_pane::kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}

TEST(TmuxTerminal, CtrlCRestoresTheTerminalAndEnds) {
    REQUIRE_TMUX();
    Tmux t(LINES_BIN, "screen", 80, 25);
    ASSERT_TRUE(t.wait_row(24, kBottom)) << t.screen();
    t.keys("C-c");
    ASSERT_EQ(t.wait_end(), "130") << t.screen();
    for (const char* mode : tmux_pane::kSaneModes) EXPECT_TRUE(t.mode_on(mode)) << mode;
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
}
