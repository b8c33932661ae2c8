// Wavelength in a microstrip line: the entry checks and the values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Wavelength = Dialogue<lines::microstrip_wavelength>;

// Only zero or a negative number is refused. Eэфф has no lower limit of 1, so 0.5 goes on to the
// results, and zero has two meanings: it leaves at the Eэфф question and restarts at the f
// question.
const CheckCase kChecks[] = {
    {"Eэфф = 0 leaves at once", {"0"}, Outcome::Menu},
    {"an empty Eэфф reads as 0", {""}, Outcome::Menu},
    {"Eэфф below 0", {"-1"}, Outcome::Restart},
    {"Eэфф below 1 is accepted", {"0.5", "1"}, Outcome::Results},
    {"f = 0", {"1", "0"}, Outcome::Restart},
    {"f below 0", {"1", "-2"}, Outcome::Restart},
};

// The first question is on row 8. Row 20 with the repeat question marks a finished calculation, as
// it is reached only after the results are printed.
TEST(LinesMicrostripWavelength, EntryChecksRestartOrReturn) {
    expect_outcomes<lines::microstrip_wavelength>(kChecks, {"│      Расчет длины волны в микрополосковой линии      │", 8, " эффективная диэлектрическая проницаемость Eэфф=?", 20, " Повторить (Да-1, Нет-0)?"});
}

// The strings hold the numbers with the spaces printed around them; the test adds the labels and
// units.
struct ValueCase {
    std::vector<std::string> answers;  // Eэфф, f
    std::string lv, lv2, lv4, lv34, lv8, lo, t;
};

// The frequency is in GHz and lengths are in mm, so Lo = 300/f and Lв = Lo/sqrt(Eэфф). For 4 and
// 10 that is Lo = 30 and Lв = 30/2 = 15, from which follow 7.5, 3.75, 11.25 and 1.875; the period
// is 1/(10 GHz) = 1E-10 s.
const ValueCase kValues[] = {
    {{"1", "1"}, " 300 ", " 150 ", " 75 ", " 225 ", " 37.5 ", " 300 ", " 1E-009 "},
    {{"4", "10"}, " 15 ", " 7.5 ", " 3.75 ", " 11.25 ", " 1.875 ", " 30 ", " 1E-010 "},
    // below 1 the guided wave is longer than the free one
    {{"0.5", "1"}, " 424.2640687119285 ", " 212.1320343559642 ", " 106.0660171779821 ",
     " 318.1980515339463 ", " 53.03300858899106 ", " 300 ", " 1E-009 "},
};

// The fractions of Lв keep their equals signs in one column, so the spaces in front of each label
// are checked too. Blank rows 10, 16 and 19 set off the two groups of results.
TEST(LinesMicrostripWavelength, Values) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(c.answers[0] + ", " + c.answers[1]);
        Wavelength a(c.answers);
        EXPECT_EQ(a.s.row(10), "");
        EXPECT_EQ(a.s.row(11), "Длина волны в микрополосковой линии  Lв  =" + c.lv + " мм");
        EXPECT_EQ(a.s.row(12), "                                     Lв/2=" + c.lv2 + " мм");
        EXPECT_EQ(a.s.row(13), "                                     Lв/4=" + c.lv4 + " мм");
        EXPECT_EQ(a.s.row(14), "                                   3*Lв/4=" + c.lv34 + " мм");
        EXPECT_EQ(a.s.row(15), "                                     Lв/8=" + c.lv8 + " мм");
        EXPECT_EQ(a.s.row(16), "");
        EXPECT_EQ(a.s.row(17), "Длина волны в свободном пространстве Lo=" + c.lo + " мм");
        EXPECT_EQ(a.s.row(18), "Период колебаний T=" + c.t + " c");
        EXPECT_EQ(a.s.row(19), "");
    }
}

// Rows 11 and 18 are the first and last result rows and must share a colour; row 20 checks that
// the repeat question goes back to the one used on row 7.
TEST(LinesMicrostripWavelength, ScreenColours) {
    Wavelength a({"1", "1"});
    EXPECT_EQ(a.s.cell(1, 1).bg, 4);
    EXPECT_EQ(a.s.cell(5, 56).fg, 15);
    EXPECT_EQ(a.s.cell(6, 1).bg, 0);
    EXPECT_EQ(a.s.cell(7, 1).fg, 7);
    EXPECT_EQ(a.s.cell(11, 1).fg, 10);
    EXPECT_EQ(a.s.cell(18, 1).fg, 10);
    EXPECT_EQ(a.s.cell(20, 2).fg, 7);
}

// The third answer goes to the repeat question, since this dialogue has just two entries.
TEST(LinesMicrostripWavelength, RepeatAsksEverythingAgain) {
    Wavelength again({"1", "1", "1"});
    EXPECT_TRUE(restarted_at(again.s, again.r, 8, " эффективная диэлектрическая проницаемость Eэфф=?"));
    Wavelength done({"1", "1", "0"});
    EXPECT_EQ(done.r.end, End::Returned);
}

TEST(LinesMicrostripWavelength, MenuLineThreeOpensItAndKeepsTheHighlight) {
    Session s;
    s.script.key(keys::Down, 3).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    ASSERT_GE(s.script.pages.size(), 2u);
    EXPECT_TRUE(contains(s.script.pages[1], "│      Расчет длины волны в микрополосковой линии      │"));
    EXPECT_EQ(highlighted(s), 3);
}

}  // namespace
