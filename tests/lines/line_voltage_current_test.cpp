// Voltage and current along a line: the tables for each kind of load and for both directions, the
// yes rules of the two questions, and the exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Dialogue = calculator_test::Dialogue<lines::line_voltage_current>;

// Puts a table row together from numbers given as text. They carry their leading blanks, nine
// characters in all, so a comparison with the screen checks the column widths as well as the
// digits.
std::string voltage(const char* d, const char* re, const char* im, const char* mod) {
    return std::string("U(") + d + ")=" + re + "  +J*" + im + " B,     Uд.=" + mod + " B";
}
// The same layout for the current, but with four blanks after the comma where the voltage row has
// five.
std::string current(const char* d, const char* re, const char* im, const char* mod) {
    return std::string("I(") + d + ")=" + re + "  +J*" + im + " A,    Iд.=" + mod + " A";
}

constexpr const char* kSeparator = "---------------------------------------------------------";
constexpr const char* kShowCurrent = " Вывести значения тока (Да-1, Нет-0)" "?";
constexpr const char* kRepeat = " Повторить (Да-1, Нет-0)" "?";

// Pages: 0 the direction choice, 1 the entries, 2 the voltage table (once the current table follows).
// A table row for position k/10 is on row 2 + 2k under a one-row heading.
int table_row(int k) { return 2 + 2 * k; }

TEST(LineVoltageCurrent, MatchedLoadTravellingWave) {
    Dialogue d({"1", "50", "50", "0", "1", "0", "1"});
    EXPECT_EQ(d.r.end, End::InputEnded);
    // Page 2 is read below, so the test stops here if it is not there. The current table is not
    // among the pages: it is still on the screen.
    ASSERT_EQ(d.s.script.pages.size(), 3u);
    EXPECT_EQ(page_row(d.s, 2, 1), "*** Комплексное напряжение ******* Действующее значение **y*");
    EXPECT_EQ(page_row(d.s, 2, table_row(0)), voltage("0.0", "   1.0000", "   0.0000", "   1.0000"));
    EXPECT_EQ(page_row(d.s, 2, table_row(2)), voltage("0.2", "   0.3090", "   0.9511", "   1.0000"));
    // Half a wave turns the sign. The tiny remainder of the sine must round to a plain 0.0000
    // without a minus.
    EXPECT_EQ(page_row(d.s, 2, table_row(5)), voltage("0.5", "  -1.0000", "   0.0000", "   1.0000"));
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(page_row(d.s, 2, table_row(k)).ends_with(std::string(" B,     Uд.=") + "   1.0000" + " B"));
        EXPECT_EQ(page_row(d.s, 2, table_row(k) + 1), kSeparator);
        EXPECT_TRUE(d.s.row(table_row(k)).ends_with(std::string(" A,    Iд.=") + "   0.0200" + " A"));
    }
    // the running sum of tenths reaches the eleventh row just below 1
    EXPECT_TRUE(page_row(d.s, 2, table_row(10)).starts_with("U(1.0)="));
    // The question is answered before the screen is cleared, so the finished page holds the answer
    // too.
    EXPECT_EQ(page_row(d.s, 2, 24), kShowCurrent + std::string(" 1"));
    EXPECT_EQ(d.s.row(1), "=== Комплексный ток  ============= Действующее значение ==y=");
    EXPECT_EQ(d.s.row(table_row(2)), current("0.2", "   0.0062", "   0.0190", "   0.0200"));
    EXPECT_EQ(d.s.row(24), kRepeat);
    EXPECT_EQ(d.s.cell(table_row(0), 1).fg, 10);
    EXPECT_EQ(d.s.cell(24, 2).fg, 7);
}

// With no voltage at a shorted end, the current I2 is asked for instead. The voltage is
// j·I2·Zв·sin, at 0.2 of a wave 50 · 0.9511 = 47.5528, and the current is I2·cos. One is greatest
// where the other is 0.
TEST(LineVoltageCurrent, ShortCircuitIsGivenByItsCurrent) {
    // The short-circuit headings are 81 characters: they run over onto a second row.
    const std::vector<std::string> entries = {"1", "50", "0", "0", "1", "0"};
    // This run has no answer for the question about the current, so it stops there with the
    // voltage table still on the screen.
    Dialogue volts(entries);
    EXPECT_EQ(page_row(volts.s, 1, 23), "  действительную часть I2, (A) Re(I2)=" "? 1");
    EXPECT_EQ(page_row(volts.s, 1, 24), "  мнимую часть         I2, (A) Im(I2)=" "? 0");
    // Joining the two rows restores the heading. The extra row also pushes the table down by one,
    // hence the 1 added to table_row, and the question from row 24 to 25.
    EXPECT_EQ(volts.s.row(1) + volts.s.row(2), "--- Комплексное напряжение ------- Действующее значение --y- (короткое замыкание)");
    EXPECT_EQ(volts.s.row(1 + table_row(0)), voltage("0.0", "   0.0000", "   0.0000", "   0.0000"));
    EXPECT_EQ(volts.s.row(1 + table_row(2)), voltage("0.2", "   0.0000", "  47.5528", "  47.5528"));
    EXPECT_EQ(volts.s.row(1 + table_row(5)), voltage("0.5", "   0.0000", "   0.0000", "   0.0000"));
    EXPECT_EQ(volts.s.row(25), kShowCurrent);
    // This question keeps the colour of the results, whereas the one about repeating goes back to
    // 7.
    EXPECT_EQ(volts.s.cell(25, 2).fg, 10);

    // The same entries with a yes added, so the current table belongs to the line and load whose
    // voltages were just checked.
    std::vector<std::string> more = entries;
    more.push_back("1");
    Dialogue amps(more);
    EXPECT_EQ(amps.s.row(1) + amps.s.row(2), "--- Комплексный ток  ------------- Действующее значение --y- (короткое замыкание)");
    EXPECT_EQ(amps.s.row(1 + table_row(0)), current("0.0", "   1.0000", "   0.0000", "   1.0000"));
    EXPECT_EQ(amps.s.row(1 + table_row(2)), current("0.2", "   0.3090", "   0.0000", "   0.3090"));
    EXPECT_EQ(amps.s.row(1 + table_row(5)), current("0.5", "  -1.0000", "   0.0000", "   1.0000"));
    EXPECT_EQ(amps.s.row(25), kRepeat);
}

// Both -1 and -3 must act alike: the sign marks the open end, not the number. The voltage is
// U2·cos and the current j·(U2/Zв)·sin, which at 0.2 of a wave is 0.9511/50 = 0.0190 and at the
// end itself is 0.
TEST(LineVoltageCurrent, OpenCircuitSkipsTheReactance) {
    for (const char* rn : {"-1", "-3"}) {
        SCOPED_TRACE(rn);
        Dialogue d({"1", "50", rn, "1", "0", "1"});
        EXPECT_EQ(page_row(d.s, 1, 21), std::string("  резистивное сопротивление нагрузки, (Ом) Rн=" "? ") + rn);
        // The notice stands where Xн would be asked, so the two parts of U2 are on the rows that
        // other loads use for theirs.
        EXPECT_EQ(page_row(d.s, 1, 22), "(холостой ход)");
        EXPECT_EQ(page_row(d.s, 1, 23), "  действительную часть U2, (B) Re(U2)=" "? 1");
        EXPECT_EQ(page_row(d.s, 1, 24), "  мнимую часть         U2, (B) Im(U2)=" "? 0");
        // This heading fits on one row, so table_row holds here without the shift of the short
        // circuit.
        EXPECT_EQ(page_row(d.s, 2, 1), "--- Комплексное напряжение ------- Действующее значение --y- (холостой ход)");
        EXPECT_EQ(page_row(d.s, 2, table_row(2)), voltage("0.2", "   0.3090", "   0.0000", "   0.3090"));
        EXPECT_EQ(d.s.row(1), "--- Комплексный ток  ------------- Действующее значение --y- (холостой ход)");
        EXPECT_EQ(d.s.row(table_row(0)), current("0.0", "   0.0000", "   0.0000", "   0.0000"));
        EXPECT_EQ(d.s.row(table_row(5)), current("0.5", "   0.0000", "   0.0000", "   0.0000"));
        EXPECT_EQ(d.s.row(table_row(2)), current("0.2", "   0.0000", "   0.0190", "   0.0190"));
    }
}

// I1·Zв = 0.02 · 50 equals U1 = 1, so a single wave travels away from the generator and the
// effective values do not change along the line.
TEST(LineVoltageCurrent, FromTheGeneratorTravellingWave) {
    Dialogue d({"2", "50", ".02", "0", "1", "0", "1"});
    EXPECT_EQ(d.r.end, End::InputEnded);
    EXPECT_EQ(page_row(d.s, 1, 20), " волновое сопротивление, (Ом) Zв=" "? 50");
    // The current comes first and the voltage after it, so .02 is the real part of I1 and the
    // later 1 that of U1.
    EXPECT_EQ(page_row(d.s, 1, 21), "  действительную часть тока I1, (A) Re(I1)=" "? .02");
    EXPECT_EQ(page_row(d.s, 1, 24), "   мнимую часть напряжения         U1, (B) Im(U1)=" "? 0");
    EXPECT_EQ(page_row(d.s, 2, 1), "*** Комплексное напряжение ******* Действующее значение **x*");
    EXPECT_EQ(d.s.row(1), "=== Комплексный ток  ============= Действующее значение ==x=");
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(page_row(d.s, 2, table_row(k)).ends_with(std::string(" B,     Uд.=") + "   1.0000" + " B"));
        EXPECT_TRUE(d.s.row(table_row(k)).ends_with(std::string(" A,    Iд.=") + "   0.0200" + " A"));
    }
    // U(x) = U1·cos θ − j·I1·Zв·sin θ: the phase lags along the line
    EXPECT_EQ(page_row(d.s, 2, table_row(2)), voltage("0.2", "   0.3090", "  -0.9511", "   1.0000"));
    // The current lags in the same way: 0.02 · 0.3090 = 0.0062 and 0.02 · 0.9511 = 0.0190, with a
    // minus.
    EXPECT_EQ(d.s.row(table_row(2)), current("0.2", "   0.0062", "  -0.0190", "   0.0200"));
}

// An answer of 5 brings the current table as 1 does; 0 skips it.
TEST(LineVoltageCurrent, CurrentTableOnAnyNonZeroAnswer) {
    Dialogue shown({"1", "50", "50", "0", "1", "0", "5"});
    EXPECT_EQ(shown.s.row(1), "=== Комплексный ток  ============= Действующее значение ==y=");

    Dialogue skipped({"1", "50", "50", "0", "1", "0", "0"});
    // The choice and the entries are the two finished pages. Without a current table the screen is
    // not cleared again, so the voltages stay and the next question goes right under the first.
    EXPECT_EQ(skipped.s.script.pages.size(), 2u);
    EXPECT_EQ(skipped.s.row(24), kShowCurrent + std::string(" 0"));
    EXPECT_EQ(skipped.s.row(25), kRepeat);
    EXPECT_EQ(skipped.s.cell(25, 2).fg, 7);
}

// A stricter yes than the one before the current table: 2 and 1.5 are refused here, where 5 was
// accepted there. A repeat keeps the direction and goes straight to its entries.
TEST(LineVoltageCurrent, OnlyExactlyOneRepeatsTheSameDirection) {
    struct Case {
        std::vector<std::string> answers;
        End end;
        std::string box_row3;  // the screen a repeat starts on (not the direction choice)
    };
    const Case cases[] = {
        {{"1", "50", "50", "0", "1", "0", "0", "1"}, End::InputEnded, "│        без потерь от нагрузки к генератору           │"},
        {{"2", "50", ".02", "0", "1", "0", "0", "1"}, End::InputEnded, "│          без потерь от генератора к нагрузки         │"},
        {{"1", "50", "50", "0", "1", "0", "0", "2"}, End::Returned, ""},
        {{"2", "50", ".02", "0", "1", "0", "0", "1.5"}, End::Returned, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front() + " / " + c.answers.back());
        Dialogue d(c.answers);
        EXPECT_EQ(d.r.end, c.end);
        if (c.end == End::InputEnded) {
            // The third row of the box names the direction, so it shows both that the choice was
            // skipped and that the right one of the two screens came back.
            EXPECT_EQ(d.s.row(3), c.box_row3);
            EXPECT_EQ(d.s.row(20), " волновое сопротивление, (Ом) Zв=" "?");
        }
    }
}

// A direction other than exactly 1 or 2 leaves, and 1.5 is not rounded to either. After a valid
// direction, an impedance that is not above 0 leaves too.
TEST(LineVoltageCurrent, ExitsFromTheChoiceAndTheImpedance) {
    const std::vector<std::string> exits[] = {{"3"}, {"0"}, {"-1"}, {"1.5"}, {"1", "0"}, {"1", "-50"}, {"2", "0"}};
    for (const auto& answers : exits) {
        SCOPED_TRACE(answers.front() + " " + answers.back());
        Dialogue d(answers);
        EXPECT_EQ(d.r.end, End::Returned);
    }
}

// Three runs stop at three different screens: no answer leaves the choice, 1 the entries for a
// known load, and 2 those for a known generator.
TEST(LineVoltageCurrent, ScreensAndColours) {
    Dialogue choice({});
    EXPECT_EQ(choice.s.row(5), "│ 1 - если расчет U(y) и I(y) от нагрузки к генератору │");
    EXPECT_EQ(choice.s.cell(5, 1).fg, 15);
    // The box background differs between the screens, 1 here, 2 for the load and 14 for the
    // generator, so it tells them apart.
    EXPECT_EQ(choice.s.cell(5, 1).bg, 1);
    EXPECT_EQ(choice.s.row(12), "Введите (1 или 2) =" "?");
    EXPECT_EQ(choice.s.cell(12, 1).bg, 0);

    Dialogue load({"1"});
    EXPECT_EQ(load.s.row(8), "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)  │");
    EXPECT_EQ(load.s.cell(8, 1).bg, 2);
    EXPECT_EQ(load.s.row(10), "");
    EXPECT_EQ(load.s.cell(10, 1).bg, 0);
    EXPECT_TRUE(load.s.con.machine().row_text(15, false).starts_with("                Zв                 U2 │ │ Zн=Rн+j*Xн    "));
    // The schematic covers rows 11 to 18 up to column 56, coloured blanks included; column 57 is
    // back to 0.
    EXPECT_EQ(load.s.cell(11, 56).bg, 5);
    EXPECT_EQ(load.s.cell(18, 56).fg, 14);
    EXPECT_EQ(load.s.cell(18, 57).bg, 0);
    EXPECT_EQ(load.s.row(19), "Введите:");

    Dialogue generator({"2"});
    EXPECT_EQ(generator.s.row(3), "│          без потерь от генератора к нагрузки         │");
    EXPECT_EQ(generator.s.cell(3, 1).bg, 14);
    EXPECT_TRUE(generator.s.con.machine().row_text(15, false).starts_with(" Генератор U1           Zв            │ │ Нагрузка      "));
    EXPECT_EQ(generator.s.cell(15, 56).bg, 5);
    EXPECT_EQ(generator.s.row(19), "Введите:");
}

}  // namespace
