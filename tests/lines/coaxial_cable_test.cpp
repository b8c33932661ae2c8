// Coaxial cable: the cross-section drawing, the entries and their returns, the primary parameters and,
// for a lossless cable, the secondary ones.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"
#include "tests/support/plot_hash.hpp"

namespace {

constexpr const char* kRepeat = " Повторить (Да-1, Нет-0)?";
constexpr const char* kLossless = "Можно считать что линия без потерь! (Ro<<wLo и Go<<wCo)";

// Past the drawing with a key, then the answers.
using Dialogue = calculator_test::DialogueAfterDrawing<lines::coaxial_cable>;

// Rows count from 1, so 0 is free to mean that no row starts with the prefix. Callers check for it
// before they use the row as a base for others.
int row_starting(const Session& s, std::string_view prefix) {
    for (int row = 1; row <= 25; ++row)
        if (s.row(row).starts_with(prefix)) return row;
    return 0;
}

using calculator_test::output_path;
using calculator_test::returned_after_entry;
using plot_hash::fnv1a;

}  // namespace

// Two sessions are compared: one with a key, which gets past the drawing and runs out of input at
// the first prompt, and one with no input, which stops on the drawing itself.
TEST(CoaxialCable, CrossSectionDrawingWaitsForAKey) {
    Session s;
    s.script.type("x");  // any key leaves the drawing
    EXPECT_EQ(s.run(lines::coaxial_cable).end, End::InputEnded);
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(2), "│          Расчет парметров коаксиального кабеля       │");
    EXPECT_EQ(s.row(7), " Введите диаметр внутреннего проводника, (мм) d=" "?");

    Session plot;
    EXPECT_EQ(plot.run(lines::coaxial_cable).end, End::InputEnded);
    // The checks below read the plot, so the test stops here if the session is not in plot mode.
    ASSERT_EQ(plot.con.machine().mode, Mode::Plot);
    const PlotScreen& p = plot.con.machine().plot;
    // Written on each run, so that after a change of the drawing there is a current picture to
    // look at before a new hash is accepted.
    write_png(p, output_path("coaxial_cable.png"), 2);
    // One entry for each of the 25 text rows: Er stands on row 8, d on row 18 and D on row 24, the
    // empty strings between them being blank rows.
    const std::vector<std::string> grid = {
        "          Коаксиальный кабель", "         с медными проводниками", "", "", "", "", "",
        "                      Er", "", "", "", "", "", "", "", "", "",
        "                   d", "", "", "", "", "",
        "                    D", ""};
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(plot.row(row), grid[row - 1]) << "row " << row;
    // the outer conductor's inner surface at the top, the dimension line of D, the inner conductor
    EXPECT_EQ(p.at(160, 34), 2);
    EXPECT_EQ(p.at(160, 179), 1);
    EXPECT_EQ(p.at(160, 83), 2);
    // The three points above tell which line has moved; the hash takes in the whole plot and
    // notices a change anywhere else.
    EXPECT_EQ(fnv1a(p), 12804922297381807876ull);  // checked by eye in coaxial_cable.png
}

TEST(CoaxialCable, LosslessCableShowsBothParameterSets) {
    Dialogue run({"1", "3.5", "1E6", ".0002", "2.3"});
    EXPECT_EQ(run.r.end, End::InputEnded);
    EXPECT_EQ(run.s.con.machine().mode, Mode::Text);
    const std::vector<std::string> rows = {
        "┌──────────────────────────────────────────────────────┐",
        "│          Расчет парметров коаксиального кабеля       │",
        "│                                                      │",
        "│                Cu     (<-d->)                        │",
        "│                Cu  (<----D---->)                     │",
        "└──────────────────────────────────────────────────────┘",
        " Введите диаметр внутреннего проводника, (мм) d=" "? 1",
        " -внутренний диаметр внешнего проводника, (мм) D=" "? 3.5",
        " -чатоту, (Гц) f=" "? 1E6",
        " -тангенс угла диэлектрических потерь tg=" "? .0002",
        " -эквивалентную диэлектрическую проницаемость Er=" "? 2.3",
        "  П е р в и ч н ы е   п а р а м е т р ы:",
        "Сопротивление Ro= 107.3571428571429 Ом/км       wLo= 1574.268375405756  Ом/км",
        "Проводимость  Go= 1.281729227487713E-004 См/км  wCo= .6408646137438567  Cм/км",
        "Индуктивность Lo= 2.505525936990737E-004 Гн/км",
        "Емкость       Co= 1.01996771130013E-007 Ф/км",
        kLossless,
        "  В т о р и ч н ы е   п а р а м е т р ы:",
        "Волновое сопротивление   Zв= 49.56284635315124  Ом",
        "Коэффициент ослабления alfa= 1.08621683836544 Hn/км",
        "Коэффициент фазы       beta= 31.76307438415838 рад/км",
        "Длина волны      Lambda= .1978141420187361 км",
        "Фазовая скорость     Vф= 197814.1420187361 км/с",
        kRepeat,
    };
    // Whole rows are compared, so the blanks that line up the second column on rows 13 and 14 are
    // checked too.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(run.s.row(row), rows[row - 1]) << "row " << row;
    // the look-alikes: Cyrillic С after Go, Latin C after wCo, Latin H and n
    EXPECT_EQ(run.s.cell(14, 42).ch, U'С');
    EXPECT_EQ(run.s.cell(14, 73).ch, U'C');
    EXPECT_EQ(run.s.cell(20, 47).ch, U'H');
    EXPECT_EQ(run.s.cell(20, 48).ch, U'n');

    EXPECT_EQ(run.s.cell(1, 1).fg, 15);
    EXPECT_EQ(run.s.cell(1, 1).bg, 4);
    // The box's bottom right corner still has the box background; the entries start on the next
    // row in 7 on 0.
    EXPECT_EQ(run.s.cell(6, 56).bg, 4);
    EXPECT_EQ(run.s.cell(7, 2).fg, 7);
    EXPECT_EQ(run.s.cell(7, 2).bg, 0);
    // Column 3 is the first that holds a letter on all of these rows, since the two spaced-out
    // headings are indented by two blanks.
    for (int row = 12; row <= 23; ++row) EXPECT_EQ(run.s.cell(row, 3).fg, 10) << "row " << row;
    EXPECT_EQ(run.s.cell(24, 2).fg, 7);
}

// The secondary set appears when both Ro and Go are small beside wLo and wCo. At 50 Hz wLo drops
// to 1574.27 · 50/1E6 = 0.079, which fails the first part. With tg = .1, Go is a tenth of wCo,
// which is already too much for the second. With Er = 0 both sides are 0, and that fails as well.
TEST(CoaxialCable, SecondaryParametersOnlyForALosslessCable) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // d, D, f, tg, Er
        // The expected row as far as column 80: in the low-frequency case the unit after wCo has
        // moved to the next row and is not part of it.
        std::string go_row;
        bool lossless;
    };
    const Case cases[] = {
        {"low frequency: Ro is not small beside wLo", {"1", "3.5", "50", ".0002", "2.3"},
         "Проводимость  Go= 6.408646137438568E-009 См/км  wCo= 3.204323068719284E-005",
         false},
        {"large loss tangent: Go is not small beside wCo", {"1", "3.5", "1E6", ".1", "2.3"},
         "Проводимость  Go= 6.408646137438567E-002 См/км  wCo= .6408646137438567  Cм/км", false},
        {"no dielectric loss", {"1", "3.5", "1E6", "0", "2.3"},
         "Проводимость  Go= 0 См/км                       wCo= .6408646137438567  Cм/км", true},
        {"Er = 0: no capacitance, the test fails", {"1", "3.5", "1E6", ".0002", "0"},
         "Проводимость  Go= 0 См/км                       wCo= 0  Cм/км", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue run(c.answers);
        EXPECT_EQ(run.r.end, End::InputEnded);
        // a long number pushes the unit after it onto a row of its own, so rows are found by their labels
        const int go = row_starting(run.s, "Проводимость  Go=");
        const int co = row_starting(run.s, "Емкость       Co=");
        // Without this a missing label would give row 0, and the offsets below would point at
        // unrelated rows.
        ASSERT_GT(go, 0);
        ASSERT_GT(co, 0);
        EXPECT_EQ(run.s.row(go), c.go_row);
        if (c.lossless) {
            EXPECT_EQ(run.s.row(co + 1), kLossless);
            // Between the capacitance and the question stand the lossless line, a heading and five
            // values, seven rows in all, so the question is on the eighth.
            EXPECT_EQ(run.s.row(co + 8), kRepeat);
        } else {
            EXPECT_EQ(run.s.row(co + 1), kRepeat);
        }
    }
}

// The inner diameter must be above 0, the outer one greater than the inner, and the frequency
// above 0. Equal diameters, as in 1 and 1, are rejected as well as 2 and 1. Empty input and
// letters as the first entry end the run just as 0 does.
TEST(CoaxialCable, ABadEntryReturnsRightAfterIt) {
    struct Case {
        std::vector<std::string> answers;
        // Entries begin on row 7 and take one row each, so 7, 8 and 9 stand for d, D and f.
        int last_row;  // the row of the rejected entry
    };
    const Case cases[] = {
        {{"0"}, 7},  {{"-1"}, 7}, {{""}, 7}, {{"abc"}, 7},
        {{"1", "0"}, 8}, {{"1", "-3"}, 8}, {{"1", "1"}, 8}, {{"2", "1"}, 8},
        {{"1", "3.5", "0"}, 9}, {{"1", "3.5", "-50"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.back() + " at row " + std::to_string(c.last_row));
        Dialogue run(c.answers);
        EXPECT_TRUE(returned_after_entry(run.s, run.r, c.last_row));
    }
}

TEST(CoaxialCable, NegativePermittivityThatPassesTheTestStops) {
    // Co < 0 with tg > 0.1 passes the test; Zв is then the square root of a negative number.
    Dialogue run({"1", "3.5", "1E6", "1", "-1"});
    // With tg = 1 and Er = -1, Go and wCo are both about -0.279. Go is then less than a tenth of
    // wCo, which is -0.028, so a negative pair gets through a comparison meant for positive
    // values.
    EXPECT_EQ(run.r.end, End::Fault);
    EXPECT_EQ(run.r.code, 5);
    EXPECT_TRUE(run.s.row(16).starts_with("Емкость       Co=-"));
    // The primary parameters are on the screen but the lossless line is not: the run stops before
    // it is written.
    EXPECT_EQ(run.s.screen().find(kLossless), std::string::npos);
}

// An answer of at least 1 repeats, so 2 counts as yes while .99 and an empty line do not.
TEST(CoaxialCable, RepeatStartsAgainWithTheDrawing) {
    struct Case {
        const char* answer;
        End end;
    };
    for (Case c : {Case{"1", End::InputEnded}, Case{"2", End::InputEnded}, Case{".99", End::Returned},
                   Case{"0", End::Returned}, Case{"", End::Returned}}) {
        SCOPED_TRACE(c.answer);
        // At 50 Hz the secondary parameters are left out, and the sixth answer goes to the repeat
        // question.
        Dialogue run({"1", "3.5", "50", ".0002", "2.3", c.answer});
        EXPECT_EQ(run.r.end, c.end);
        if (c.end == End::InputEnded) {
            // The dialogue's one key was spent on the first drawing, so a repeated run is left
            // waiting on the second.
            EXPECT_EQ(run.s.con.machine().mode, Mode::Plot);
            EXPECT_EQ(run.s.row(1), "          Коаксиальный кабель");
        } else {
            EXPECT_EQ(run.s.con.machine().bg, 0);
        }
    }
}
