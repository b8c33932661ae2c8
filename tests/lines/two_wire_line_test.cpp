// Two-wire line: the cross-section drawing, the entries and their returns, the primary parameters and,
// for a lossless line, the secondary ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"
#include "tests/support/plot_hash.hpp"

namespace {

// Last row of a finished calculation: 24 when the secondary parameters are shown, 17 in the
// low-frequency case.
constexpr const char* kRepeat = " Повторить (Да-1, Нет-0)?";
constexpr const char* kLossless = "Можно считать что линия без потерь! (Ro<<wLo и Go<<wCo)";

// Past the drawing with a key, then the answers.
using Dialogue = calculator_test::DialogueAfterDrawing<lines::two_wire_line>;

using calculator_test::output_path;
using calculator_test::returned_after_entry;
using plot_hash::fnv1a;

}  // namespace

// The first session presses a key and must reach the text screen. The second presses none, so the
// run ends with the drawing still up for inspection.
TEST(TwoWireLine, CrossSectionDrawingWaitsForAKey) {
    Session s;
    s.script.type("x");  // any key leaves the drawing
    EXPECT_EQ(s.run(lines::two_wire_line).end, End::InputEnded);
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(2), "│          Расчет парметров двухпроводной линии        │");
    // The row ends at the question mark: the key that closed the drawing is not passed on as the
    // start of the radius.
    EXPECT_EQ(s.row(7), " Введите радиус проводов, (мм) r=" "?");

    Session plot;
    EXPECT_EQ(plot.run(lines::two_wire_line).end, End::InputEnded);
    ASSERT_EQ(plot.con.machine().mode, Mode::Plot);
    const PlotScreen& p = plot.con.machine().plot;
    write_png(p, output_path("two_wire_line.png"), 2);
    // All 25 rows are compared, so stray text anywhere on the drawing fails too.
    for (int row = 1; row <= 25; ++row) {
        std::string expected;
        if (row == 1) expected = "          Двухпроводная линия";
        if (row == 12) expected = "                               r";
        if (row == 24) expected = "                    D";
        EXPECT_EQ(plot.row(row), expected) << "row " << row;
    }
    // the tops of the wires, the dimension line of D, the radius line
    EXPECT_EQ(p.at(80, 75), 2);
    EXPECT_EQ(p.at(239, 75), 2);
    EXPECT_EQ(p.at(160, 179), 1);
    EXPECT_EQ(p.at(255, 100), 1);
    // The hash covers what the sampled pixels miss. After an intended change to the drawing, look
    // at the written picture before replacing the number.
    EXPECT_EQ(fnv1a(p), 12006411733103299516ull);  // checked by eye in two_wire_line.png
}

// At 1 MHz Ro = 83.3 is about 1/69 of wLo = 5787, and Go is smaller still beside wCo, so the line
// counts as lossless. The secondary values follow from the primary ones: beta = √(wLo·wCo) =
// √(5787.03·0.0795886) = 21.461, Lambda = 2π/beta = 0.29277 km, and Vф = Lambda·f = 292770 km/s.
TEST(TwoWireLine, LosslessLineShowsBothParameterSets) {
    Dialogue run({"1", "10", "1E6", "1"});
    EXPECT_EQ(run.r.end, End::InputEnded);
    const std::vector<std::string> rows = {
        "┌──────────────────────────────────────────────────────┐",
        "│          Расчет парметров двухпроводной линии        │",
        "│                                                      │",
        "│                  <------D------->                    │",
        "│          Cu    (  )           ( r-)    Cu            │",
        "└──────────────────────────────────────────────────────┘",
        " Введите радиус проводов, (мм) r=" "? 1",
        " -расстояние между осями проводов, (мм) D=" "? 10",
        " -чатоту (Гц) f=" "? 1E6",
        " -эквивалентную диэлектрическую проницаемость Er=" "? 1",
        "  П е р в и ч н ы е   п а р а м е т р ы:",
        "Сопротивление Ro= 83.3 Ом/км                    wLo= 5787.027529932372  Ом/км",
        // the number ends at column 75, so the unit after it wraps
        "Проводимость  Go= 5.001E-005 См/км              wCo= 7.958862064077406E-002",
        " Cм/км",
        "Индуктивность Lo= 9.210340371976184E-004 Гн/км",
        "Емкость       Co= 1.266692238884484E-008 Ф/км",
        kLossless,
        "  В т о р и ч н ы е   п а р а м е т р ы:",
        "Волновое сопротивление Zв= 263.3709326052536  Ом",
        "Коэффициент ослабления alfa= .1647275672968829 Hn/км",
        "Коэффициент фазы       beta= 21.46116349868998 рад/км",
        "Длина волны  Lambda= .29277002188456 км",
        "Фазовая скорость Vф= 292770.0218845599 км/с",
        kRepeat,
    };
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(run.s.row(row), rows[row - 1]) << "row " << row;
    // The two letters look alike in the expected rows above, so their code points are pinned here.
    EXPECT_EQ(run.s.cell(14, 2).ch, U'C');  // Latin
    EXPECT_EQ(run.s.cell(13, 30).ch, U'С');  // Cyrillic

    EXPECT_EQ(run.s.cell(1, 1).fg, 15);
    EXPECT_EQ(run.s.cell(1, 1).bg, 4);
    EXPECT_EQ(run.s.cell(7, 2).fg, 7);
    for (int row = 11; row <= 23; ++row) EXPECT_EQ(run.s.cell(row, 2).fg, 10) << "row " << row;
    EXPECT_EQ(run.s.cell(24, 2).fg, 7);
    EXPECT_EQ(run.s.cell(24, 2).bg, 0);
}

// At 1 kHz wLo = 5.787 is only about twice Ro = 2.634, so the losses cannot be neglected. Lo and
// Co do not depend on the frequency; Ro falls with its root: 83.3·√0.001 = 2.634.
TEST(TwoWireLine, LowFrequencyShowsPrimaryParametersOnly) {
    Dialogue run({"1", "10", "1000", "1"});
    EXPECT_EQ(run.s.row(12), "Сопротивление Ro= 2.63417729092026 Ом/км        wLo= 5.787027529932372  Ом/км");
    EXPECT_EQ(run.s.row(13), "Проводимость  Go= 6.000000000000001E-008 См/км  wCo= 7.958862064077406E-005");
    EXPECT_EQ(run.s.row(16), "Емкость       Co= 1.266692238884484E-008 Ф/км");
    EXPECT_EQ(run.s.row(17), kRepeat);
}

TEST(TwoWireLine, PermittivityChangesOnlyWaveImpedanceAndAttenuation) {
    Dialogue one({"1", "10", "1E6", "1"});
    Dialogue four({"1", "10", "1E6", "4"});
    for (int row = 1; row <= 24; ++row) {
        // Row 10 echoes the differing Er entry; rows 19 and 20 hold the two values that depend on
        // it.
        if (row == 10 || row == 19 || row == 20) continue;
        EXPECT_EQ(four.s.row(row), one.s.row(row)) << "row " << row;
    }
    EXPECT_EQ(four.s.row(19), "Волновое сопротивление Zв= 131.6854663026268  Ом");
    // Zв halves because it goes as 1/√Er. The attenuation is Ro/(2·Zв) + Go·Zв/2, here 0.31628 +
    // 0.00329, so the first term doubles while the small second one halves.
    EXPECT_EQ(four.s.row(20), "Коэффициент ослабления alfa= .3195767493390743 Hn/км");
}

TEST(TwoWireLine, ABadEntryReturnsRightAfterIt) {
    struct Case {
        std::vector<std::string> answers;
        int last_row;  // the row of the rejected entry
    };
    // An empty answer is rejected like 0. D must exceed r, so 1 with r = 1 and 1.5 with r = 2 are
    // both refused; D between r and 2r passes this check and is covered by the next test.
    const Case cases[] = {
        {{"0"}, 7},  {{"-1"}, 7}, {{""}, 7},
        {{"1", "0"}, 8}, {{"1", "-10"}, 8}, {{"1", "1"}, 8}, {{"2", "1.5"}, 8},
        {{"1", "10", "0"}, 9}, {{"1", "10", "-1000"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.back() + " at row " + std::to_string(c.last_row));
        Dialogue run(c.answers);
        EXPECT_TRUE(returned_after_entry(run.s, run.r, c.last_row));
    }
}

// The expected values fit Zв = 276·lg((D - r)/r)/√Er. D = 2 and r = 1 give lg 1 = 0, and the
// attenuation then divides by zero; D = 1.5 gives 276·lg 0.5 = -83.08, which is printed as it is.
// Er is not checked on entry, so 0 or a negative value faults only when the secondary parameters
// are computed.
TEST(TwoWireLine, TouchingWiresAndNonPositivePermittivity) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // r, D, f, Er
        End end;
        int code;
    };
    const Case cases[] = {
        {"touching wires: Zв = 0, alfa divides by it", {"1", "2", "1E6", "1"}, End::Fault, 11},
        {"Er = 0", {"1", "10", "1E6", "0"}, End::Fault, 11},
        {"Er < 0", {"1", "10", "1E6", "-1"}, End::Fault, 5},
        {"Er < 0 on a lossy line is never used", {"1", "10", "1000", "-1"}, End::InputEnded, 0},
        {"overlapping wires: a negative Zв, no stop", {"1", "1.5", "1E6", "1"}, End::InputEnded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue run(c.answers);
        EXPECT_EQ(run.r.end, c.end);
        EXPECT_EQ(run.r.code, c.code);
        if (c.end == End::Fault) {
            // The fault must come before the lossless line is printed, so no half-finished
            // secondary block is left on screen.
            EXPECT_EQ(run.s.screen().find(kLossless), std::string::npos);
        }
    }
    Dialogue overlap({"1", "1.5", "1E6", "1"});
    // One row higher than in the lossless test, where the wrapped wCo unit takes a row of its own.
    EXPECT_EQ(overlap.s.row(18), "Волновое сопротивление Zв=-83.0842788032588  Ом");
    EXPECT_EQ(overlap.s.row(19), "Коэффициент ослабления alfa=-.5033757294641518 Hn/км");
}

// Of the answers tried, 1 and 5 repeat, while .5, a negative number and an empty line return.
TEST(TwoWireLine, RepeatStartsAgainWithTheDrawing) {
    struct Case {
        const char* answer;
        End end;
    };
    for (Case c : {Case{"1", End::InputEnded}, Case{"5", End::InputEnded}, Case{".5", End::Returned},
                   Case{"-1", End::Returned}, Case{"", End::Returned}}) {
        SCOPED_TRACE(c.answer);
        Dialogue run({"1", "10", "1000", "1", c.answer});
        EXPECT_EQ(run.r.end, c.end);
        if (c.end == End::InputEnded) {
            // Dialogue gives a key for the first drawing only, so a repeat is left waiting at the
            // second one, in plot mode.
            EXPECT_EQ(run.s.con.machine().mode, Mode::Plot);
            EXPECT_EQ(run.s.row(1), "          Двухпроводная линия");
        } else {
            EXPECT_EQ(run.s.con.machine().bg, 0);
        }
    }
}
