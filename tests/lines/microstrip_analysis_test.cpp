// Microstrip analysis: the entry checks, both thickness corrections, both strip formulas, the rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

constexpr std::string_view kErPrompt = " относительную диэлектрическую проницаемость (<16) Er=?";
// Just the start of the row, because the impedance printed after it differs from case to case.
constexpr std::string_view kZRow = "Волновое сопротивление ZB=";

using namespace calculator_test;

using Analysis = Dialogue<lines::microstrip_analysis>;

// A refused entry is the last answer of its case, since the restart comes before the next
// question. Zero leads to the menu for Er but restarts for h and W. The thickness has two separate
// limits, h and W/2, and each gets a case that breaks it alone: with h = 1 and W = 4, t = 1.5 is
// below W/2 = 2 but above h; with h = 1 and W = 1, t = 0.6 is below h but above W/2 = 0.5.
const CheckCase kChecks[] = {
    {"Er = 0 leaves at once", {"0"}, Outcome::Menu},
    {"an empty Er reads as 0", {""}, Outcome::Menu},
    {"Er above 16", {"16.5"}, Outcome::Restart},
    {"Er below 0", {"-1"}, Outcome::Restart},
    {"Er = 16 is accepted", {"16", "1", "1", "0"}, Outcome::Results},
    {"h = 0", {"9.8", "0"}, Outcome::Restart},
    {"h below 0", {"9.8", "-1"}, Outcome::Restart},
    {"W = 0", {"9.8", "1", "0"}, Outcome::Restart},
    {"letters for W read as 0", {"9.8", "1", "abc"}, Outcome::Restart},
    {"t below 0", {"9.8", "1", "1", "-0.1"}, Outcome::Restart},
    {"t above h", {"9.8", "1", "4", "1.5"}, Outcome::Restart},
    {"t above W/2", {"9.8", "1", "1", "0.6"}, Outcome::Restart},
    {"t = W/2 is accepted", {"9.8", "1", "1", "0.5"}, Outcome::Results},
    {"t = h is accepted when h <= W/2", {"9.8", "1", "2", "1"}, Outcome::Results},
    {"letters for t mean a strip of zero thickness", {"9.8", "1", "1", "x"}, Outcome::Results},
};

// The first question stands on row 16 and the impedance on row 21, after four entries and a blank
// line; a change of layout has to be carried into these numbers.
TEST(LinesMicrostripAnalysis, EntryChecksRestartOrReturn) {
    expect_outcomes<lines::microstrip_analysis>(kChecks, {"│     Анализ несимметричной микрополосковой линии      │", 16, kErPrompt, 21, kZRow});
}

struct ResultCase {
    const char* what;
    std::vector<std::string> answers;  // Er, h, W, t
    std::string z_row, eeff_row;
};

// Several rows sit on or near a switch between formulas, so a wrong comparison shows up as another
// impedance. In the 0.1 case W/h is under 1/(2 PI), about 0.159. With W = 2, h = 1 and t = 1 the
// thickness is at both of its limits at once.
const ResultCase kResults[] = {
    {"Er = 1 gives Eэфф = 1",
     {"1", "1", "1", "0"}, "Волновое сопротивление ZB= 126.12  Ом  (W/h= 1 )", "Эффективная диэлектрическая проницаемость Eэфф= 1"},
    {"W/h exactly 1 takes the wide-strip formulas (the narrow ones give 49.21)",
     {"9.8", "1", "1", "0"}, "Волновое сопротивление ZB= 49.02  Ом  (W/h= 1 )", "Эффективная диэлектрическая проницаемость Eэфф= 6.62"},
    {"narrow strip",
     {"9.8", "1", "0.5", "0"}, "Волновое сопротивление ZB= 66.34  Ом  (W/h= .5 )", "Эффективная диэлектрическая проницаемость Eэфф= 6.32"},
    {"thickness correction of a wide strip; W/h shown as entered",
     {"9.8", "1", "1", "0.01"}, "Волновое сопротивление ZB= 48.56  Ом  (W/h= 1 )", "Эффективная диэлектрическая проницаемость Eэфф= 6.63"},
    {"thickness correction below W/h = 1/(2 PI) (the other correction gives 103.09)",
     {"9.8", "1", "0.1", "0.01"}, "Волновое сопротивление ZB= 103.42  Ом  (W/h= .1 )", "Эффективная диэлектрическая проницаемость Eэфф= 5.97"},
    {"t = h, Er = 16",
     {"16", "1", "2", "1"}, "Волновое сопротивление ZB= 22.77  Ом  (W/h= 2 )", "Эффективная диэлектрическая проницаемость Eэфф= 11.63"},
};

// Whole rows are compared, blank ones included, so a stray line break fails here as well as a
// wrong digit.
TEST(LinesMicrostripAnalysis, ResultsRoundedToHundredths) {
    for (const auto& c : kResults) {
        SCOPED_TRACE(c.what);
        Analysis a(c.answers);
        EXPECT_EQ(a.s.row(20), "");
        EXPECT_EQ(a.s.row(21), c.z_row);
        EXPECT_EQ(a.s.row(22), c.eeff_row);
        EXPECT_EQ(a.s.row(23), "");
        EXPECT_EQ(a.s.row(24), " Повторить (Да-1, Нет-0)?");
    }
}

// Column 56 is the last one of the frame and the drawing, and column 57 the first beyond them, so
// the pair on row 14 shows that the colour stops at the edge.
TEST(LinesMicrostripAnalysis, ScreenColours) {
    Analysis a({"9.8", "1", "1", "0"});
    EXPECT_EQ(a.s.cell(1, 1).fg, 15);
    EXPECT_EQ(a.s.cell(5, 56).bg, 4);
    EXPECT_EQ(a.s.cell(6, 1).bg, 0);
    EXPECT_EQ(a.s.cell(7, 1).fg, 14);
    EXPECT_EQ(a.s.cell(14, 56).bg, 5);
    EXPECT_EQ(a.s.cell(14, 57).bg, 0);
    EXPECT_EQ(a.s.cell(15, 1).fg, 7);
    EXPECT_EQ(a.s.cell(21, 1).fg, 10);
    EXPECT_EQ(a.s.cell(22, 1).bg, 0);
    EXPECT_EQ(a.s.cell(24, 2).fg, 7);
}

TEST(LinesMicrostripAnalysis, RepeatAsksEverythingAgain) {
    {
        // The fifth answer goes to the repeat question; 1 must bring back the Er question on row
        // 16.
        Analysis a({"9.8", "1", "1", "0", "1"});
        EXPECT_TRUE(restarted_at(a.s, a.r, 16, kErPrompt));
    }
    {
        Analysis a({"9.8", "1", "1", "0", "0.9"});  // yes needs at least 1
        EXPECT_TRUE(returned_to_menu(a.s, a.r));
        EXPECT_EQ(a.s.cell(1, 1).bg, 4);  // nothing redrawn: the menu clears next
    }
}

// The Er answer 0 leaves the calculator at once, so the session ends in the menu again. Page 0 is
// the menu and page 1 the calculator, and the ASSERT stops the test before a missing page is
// indexed.
TEST(LinesMicrostripAnalysis, MenuLineOneOpensItAndKeepsTheHighlight) {
    Session s;
    s.script.key(keys::Down).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    ASSERT_GE(s.script.pages.size(), 2u);
    EXPECT_TRUE(contains(s.script.pages[1], "│     Анализ несимметричной микрополосковой линии      │"));
    EXPECT_EQ(highlighted(s), 1);
    EXPECT_EQ(s.cell(23, 1).bg, 5);
}

}  // namespace
