// Microstrip synthesis: the entry checks, the choice of formula by A, the pictures, the wide-strip fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

constexpr std::string_view kErPrompt = " относительную диэлектрическую проницаемость (<16) Er=?";
constexpr std::string_view kWRow = "Ширина полоски W=";

using namespace calculator_test;

using Synthesis = Dialogue<lines::microstrip_synthesis>;

// What a 0 does depends on the question: for Er it leads to the menu, while for h and Zв it
// restarts the dialogue. Text without a number counts as 0, so letters for Er also leave. The
// upper limit of Er is inclusive: 16 passes and 16.01 does not.
const CheckCase kChecks[] = {
    {"Er = 0 leaves at once", {"0"}, Outcome::Menu},
    {"letters for Er read as 0", {"abc"}, Outcome::Menu},
    {"Er above 16", {"16.01"}, Outcome::Restart},
    {"Er below 0", {"-9.8"}, Outcome::Restart},
    {"Er = 16 is accepted", {"16", "1", "10"}, Outcome::Results},
    {"h = 0", {"9.8", "0"}, Outcome::Restart},
    {"Zв = 0", {"9.8", "1", "0"}, Outcome::Restart},
    {"Zв below 0", {"9.8", "1", "-50"}, Outcome::Restart},
};

TEST(LinesMicrostripSynthesis, EntryChecksRestartOrReturn) {
    expect_outcomes<lines::microstrip_synthesis>(kChecks, {"│     Синтез несимметричной микрополосковой линии      │", 16, kErPrompt, 20, kWRow});
}

// Both rows are compared in full, so the spaces that pad the numbers are part of the expected
// text.
struct ResultCase {
    const char* what;
    std::vector<std::string> answers;  // Er, h, Zв
    std::string w_row, eeff_row;
};

// With Er = 1, A comes to Zв/60, so 126 gives exactly 2.1 and 126.0001 falls just past it; the two
// widths, 1.001 and 1.010, tell which formula ran. In the last case the ratio 4.226 still fits its
// seven-character picture, but the width 1000 * 4.2265 needs four digits before the point, so it
// appears behind a % sign and unrounded.
const ResultCase kResults[] = {
    {"A = 2.1 exactly takes the wide-strip formula (the narrow one gives 1.010)",
     {"1", "1", "126"}, "Ширина полоски W=  1.001 мм  (W/h=  1.001)", "Эффективная диэлектрическая проницаемость Eэфф=  1.00"},
    {"A just above 2.1 takes the narrow-strip formula",
     {"1", "1", "126.0001"}, "Ширина полоски W=  1.010 мм  (W/h=  1.010)", "Эффективная диэлектрическая проницаемость Eэфф=  1.00"},
    {"high impedance: narrow strip",
     {"9.8", "1", "100"}, "Ширина полоски W=  0.137 мм  (W/h=  0.137)", "Эффективная диэлектрическая проницаемость Eэфф=  6.00"},
    {"low impedance: wide strip",
     {"9.8", "1", "20"}, "Ширина полоски W=  4.226 мм  (W/h=  4.226)", "Эффективная диэлектрическая проницаемость Eэфф=  7.65"},
    {"W is h times the ratio",
     {"9.8", "0.5", "50"}, "Ширина полоски W=  0.489 мм  (W/h=  0.978)", "Эффективная диэлектрическая проницаемость Eэфф=  6.61"},
    {"a width that does not fit its picture",
     {"9.8", "1000", "20"}, "Ширина полоски W=%4226.499785274578  мм  (W/h=  4.226)", "Эффективная диэлектрическая проницаемость Eэфф=  7.65"},
};

// There are three entries here, on rows 16 to 18, so the blank line falls on 19, the results on 20
// and 21 and the repeat question on 23.
TEST(LinesMicrostripSynthesis, FormulaChosenByA) {
    for (const auto& c : kResults) {
        SCOPED_TRACE(c.what);
        Synthesis a(c.answers);
        EXPECT_EQ(a.s.row(19), "");
        EXPECT_EQ(a.s.row(20), c.w_row);
        EXPECT_EQ(a.s.row(21), c.eeff_row);
        EXPECT_EQ(a.s.row(22), "");
        EXPECT_EQ(a.s.row(23), " Повторить (Да-1, Нет-0)?");
        EXPECT_EQ(a.s.cell(20, 1).fg, 10);
    }
}

// These entries pass the checks, yet the very small Er leads to the wide-strip formula even at
// 60000 ohms, where its logarithms cannot be taken. The dialogue then ends as a fault, neither
// restarting nor returning to the menu.
TEST(LinesMicrostripSynthesis, WideFormulaWithoutItsLogarithmsStopsWithCode5) {
    Synthesis a({"0.0001", "1", "60000"});
    EXPECT_EQ(a.r.end, End::Fault);
    EXPECT_EQ(a.r.code, 5);
}

// The answer after Zв goes to the repeat question: 1 starts again from Er, 0 returns.
TEST(LinesMicrostripSynthesis, RepeatAsksEverythingAgain) {
    Synthesis again({"9.8", "1", "50", "1"});
    EXPECT_TRUE(restarted_at(again.s, again.r, 16, kErPrompt));
    Synthesis done({"9.8", "1", "50", "0"});
    EXPECT_EQ(done.r.end, End::Returned);
}

TEST(LinesMicrostripSynthesis, MenuLineTwoOpensItAndKeepsTheHighlight) {
    Session s;
    s.script.key(keys::Down, 2).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    ASSERT_GE(s.script.pages.size(), 2u);
    EXPECT_TRUE(contains(s.script.pages[1], "│     Синтез несимметричной микрополосковой линии      │"));
    EXPECT_EQ(highlighted(s), 2);
}

}  // namespace
