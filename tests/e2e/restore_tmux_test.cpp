// The terminal after the program: whatever ends it (a stop signal in the menu, at a prompt or on the
// plot screen, or an error stop), the pane is back on its normal screen with the line discipline a
// shell needs. A terminal that goes away takes the program with it, and a pane resized during a
// prompt shows that prompt right at every size.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../support/tmux_pane.hpp"
#include "shell/screen.hpp"

using tmux_pane::Pane;
using namespace std::chrono_literals;

namespace {

constexpr const char* kMenuBottom = "╚═════════════════════════════════════════════════════════╝";

std::string under_shell(const char* bin) {
    return tmux_pane::then_report("TERM=tmux-256color " + tmux_pane::quoted(bin));
}

// The terminal as the program left it: normal screen, cursor shown, keypad off, sane modes.
void expect_restored(Pane& p, const std::string& what) {
    ASSERT_TRUE(p.wait_file("status.txt")) << what << ": the program did not end\n" << p.screen();
    const std::string stty = p.file("stty.txt");
    for (const char* mode : tmux_pane::kSaneModes)
        EXPECT_TRUE(tmux_pane::mode_on(stty, mode)) << what << ": " << mode << " is off\n" << stty;
    EXPECT_EQ(p.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0") << what;
}

int program_pid(Pane& p) {
    int pid = -1;
    tmux_pane::eventually([&] {
        const auto kids = tmux_pane::children_of(p.pane_pid());
        if (kids.size() == 1) pid = kids[0];
        return pid > 0;
    });
    return pid;
}

bool has_braille(const std::string& s) {
    // U+2801-U+28FF: E2 A0 81 .. E2 A3 BF
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        if (a == 0xE2 && b >= 0xA0 && b <= 0xA3 && !(b == 0xA0 && static_cast<unsigned char>(s[i + 2]) == 0x80))
            return true;
    }
    return false;
}

enum class Where { Menu, Prompt, Plot };

struct Stop {
    Where where;
    int sig;
};

std::string name_of(const Stop& s) {
    const char* w = s.where == Where::Menu ? "Menu" : s.where == Where::Prompt ? "Prompt" : "PlotScreen";
    return std::string(w) + "_" + ::sigabbrev_np(s.sig);
}

class StopSignal : public testing::TestWithParam<Stop> {};

}  // namespace

TEST_P(StopSignal, EndsTheProgramOnARestoredTerminal) {
    REQUIRE_TMUX();
    const Stop s = GetParam();
    const std::string what = name_of(s);
    Pane p("stop", 80, 25);
    p.start_script(under_shell(s.where == Where::Prompt ? CIRCUITS_BIN : LINES_BIN));
    ASSERT_TRUE(p.wait_shows(kMenuBottom)) << p.screen();
    if (s.where == Where::Prompt) {
        // circuits, line 1: the first question, with part of an answer typed
        p.keys("Down Enter");
        ASSERT_TRUE(p.wait_shows("Uo=?")) << p.screen();
        p.type("12");
        ASSERT_TRUE(p.wait_shows("Uo=? 12")) << p.screen();
    } else if (s.where == Where::Plot) {
        // lines, line 8: the cable's cross-section, waiting for a key
        p.keys("Down Down Down Down Down Down Down Down Enter");
        ASSERT_TRUE(tmux_pane::eventually([&] { return has_braille(p.screen()); })) << p.screen();
        EXPECT_EQ(p.format("#{alternate_on}"), "1");
    }
    const int pid = program_pid(p);
    ASSERT_GT(pid, 0) << what;
    ASSERT_EQ(::kill(pid, s.sig), 0) << what;
    expect_restored(p, what);
    EXPECT_EQ(p.file("status.txt"), std::to_string(128 + s.sig) + "\n") << what;
    EXPECT_FALSE(p.shows(kMenuBottom)) << what << ": the picture went with the alternate screen\n" << p.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, StopSignal,
    testing::Values(Stop{Where::Menu, SIGINT}, Stop{Where::Menu, SIGTERM}, Stop{Where::Menu, SIGHUP},
                    Stop{Where::Prompt, SIGINT}, Stop{Where::Prompt, SIGTERM}, Stop{Where::Prompt, SIGHUP},
                    Stop{Where::Plot, SIGINT}, Stop{Where::Plot, SIGTERM}, Stop{Where::Plot, SIGHUP},
                    Stop{Where::Menu, SIGUSR1}, Stop{Where::Prompt, SIGQUIT}, Stop{Where::Plot, SIGALRM}),
    [](const testing::TestParamInfo<Stop>& i) { return name_of(i.param); });

TEST(TerminalRestore, ErrorStopLineStaysReadable) {
    REQUIRE_TMUX();
    struct Case {
        const char* what;
        const char* bin;
        const char* keys;
        std::vector<std::string> answers;
        const char* line;
        int status;
        const char* why;  // the line on standard error after it, if any
    };
    const Case cases[] = {
        // "Выход" without a launcher in the directory
        {"exit without launcher", CIRCUITS_BIN, "Enter", {}, "Error 53  at pgm-ctr: 0", 53,
         "circuits: trasn.exe: not found in the current folder"},
        // lines, line 5: fewer than one turn, the wire diameter divides by zero
        {"fault in a calculator", LINES_BIN, "Down Down Down Down Down Enter", {"1", "1", "0.0001"},
         "Error 11  at pgm-ctr: 5", 11, nullptr},
    };
    for (const Case& c : cases) {
        Pane p("errstop", 80, 25);
        p.start_script(under_shell(c.bin));
        ASSERT_TRUE(p.wait_shows(kMenuBottom)) << c.what << "\n" << p.screen();
        p.keys(c.keys);
        for (const auto& a : c.answers) {  // typed ahead, as a quick student does
            p.type(a);
            p.keys("Enter");
        }
        expect_restored(p, c.what);
        EXPECT_EQ(p.file("status.txt"), std::to_string(c.status) + "\n") << c.what;
        const auto rows = p.text();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], c.line) << c.what << ": the error line opens the normal screen\n" << p.screen();
        std::size_t next = 1;
        if (c.why != nullptr) {
            EXPECT_EQ(rows.size() > next ? rows[next] : "", c.why) << c.what;
            ++next;
        }
        EXPECT_EQ(rows.size() > next ? rows[next] : "", "ended " + std::to_string(c.status)) << c.what;
    }
}

TEST(TerminalRestore, LogThatCannotBeWrittenEndsOnARestoredTerminalWithItsReason) {
    REQUIRE_TMUX();
    Pane p("logfull", 80, 25);
    p.start_script(tmux_pane::then_report("TERM=tmux-256color " + tmux_pane::quoted(CIRCUITS_BIN) +
                                          " --log /dev/full"));
    expect_restored(p, "log on a full disk");
    EXPECT_EQ(p.file("status.txt"), "74\n");
    const auto rows = p.text();
    ASSERT_GE(rows.size(), 2u) << p.screen();
    EXPECT_EQ(rows[0], "circuits: cannot write to the log file '/dev/full': No space left on device") << p.screen();
    EXPECT_EQ(rows[1], "ended 74");
}

TEST(TerminalRestore, ClosedTerminalEndsTheProgram) {
    REQUIRE_TMUX();
    // The hang-up signal as the terminal sends it, and ignored (nohup): then the end of input ends it.
    for (const char* start : {"", "trap '' HUP; "}) {
        for (const bool at_prompt : {false, true}) {
            const std::string what =
                std::string(*start ? "hang-up ignored" : "hang-up") + (at_prompt ? ", at a prompt" : ", in the menu");
            Pane p("hangup", 80, 25);
            p.start(std::string(start) + "TERM=tmux-256color exec " + tmux_pane::quoted(CIRCUITS_BIN));
            ASSERT_TRUE(p.wait_shows(kMenuBottom)) << what << "\n" << p.screen();
            if (at_prompt) {
                p.keys("Down Enter");
                ASSERT_TRUE(p.wait_shows("Uo=?")) << what << "\n" << p.screen();
            }
            const int pid = p.pane_pid();
            ASSERT_GT(pid, 0);
            p.close();
            EXPECT_TRUE(tmux_pane::eventually([&] { return tmux_pane::ended(pid); }, 3000ms))
                << what << ": the program outlived its terminal";
            if (!tmux_pane::ended(pid)) ::kill(pid, SIGKILL);
        }
    }
}

TEST(TerminalResize, PromptIsRedrawnAtEverySize) {
    REQUIRE_TMUX();
    Pane p("resize", 80, 25);
    p.start_script(under_shell(CIRCUITS_BIN));
    ASSERT_TRUE(p.wait_shows(kMenuBottom)) << p.screen();
    p.keys("Down Enter");
    ASSERT_TRUE(p.wait_shows("Uo=?")) << p.screen();
    p.type("12");
    ASSERT_TRUE(p.wait_shows("Uo=? 12")) << p.screen();
    const std::vector<std::string> full = p.text();
    ASSERT_EQ(full.size(), 25u);
    int prompt_row = 0;
    for (std::size_t r = 0; r < full.size(); ++r)
        if (full[r].find("Uo=? 12") != std::string::npos) prompt_row = static_cast<int>(r) + 1;
    ASSERT_GE(prompt_row, 5) << p.screen();
    const std::string cursor = p.format("#{cursor_x},#{cursor_y}");
    const int cursor_col = std::atoi(cursor.c_str()) + 1;

    // Larger: the 80x25 picture at the top left, nothing around it.
    p.resize(100, 30);
    EXPECT_TRUE(tmux_pane::eventually([&] {
        auto t = p.text();
        t.resize(30);
        return std::vector<std::string>(t.begin(), t.begin() + 25) == full &&
               std::all_of(t.begin() + 25, t.end(), [](const std::string& l) { return l.empty(); });
    })) << p.screen();
    EXPECT_EQ(p.format("#{cursor_x},#{cursor_y}"), cursor);

    // Smaller than the screen both ways: the four rows ending with the prompt and a status line, and
    // the 40 columns ending with the cursor, which stands after the typed text in the last of them;
    // the cut sides marked.
    p.resize(40, 5);
    const int left = std::clamp(cursor_col - 40, 0, 40);
    std::vector<std::string> seen;
    for (int r = prompt_row - 4; r < prompt_row; ++r) {
        std::u32string row = from_utf8(full[static_cast<std::size_t>(r)]);
        row.resize(80, U' ');
        std::u32string part = row.substr(static_cast<std::size_t>(left), 40);
        if (left > 0) part.front() = U'‹';
        if (left < 40) part.back() = U'›';
        std::string cut;
        for (char32_t c : part) cut += utf8(c);
        seen.push_back(cut.substr(0, cut.find_last_not_of(' ') + 1));
    }
    seen.push_back("⌄ 80x25 needed, the terminal has 40x5 ⌄⌄");
    EXPECT_TRUE(tmux_pane::eventually([&] { return p.text() == seen; })) << p.screen();
    EXPECT_EQ(p.format("#{cursor_x},#{cursor_y}"), std::to_string(cursor_col - 1 - left) + ",3");

    // Back to 80x25: the same picture, and the answer goes on where it was.
    p.resize(80, 25);
    EXPECT_TRUE(tmux_pane::eventually([&] { return p.text() == full; })) << p.screen();
    EXPECT_EQ(p.format("#{cursor_x},#{cursor_y}"), cursor);
    p.type("3");
    p.keys("Enter");
    EXPECT_TRUE(p.wait_shows("U1=?")) << p.screen();
    EXPECT_TRUE(p.shows("Uo=? 123\n")) << p.screen();
}
