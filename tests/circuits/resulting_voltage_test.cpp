// The resulting voltage of a constant and three harmonics: prompts, the angle loop, the table, the plot.
#include <gtest/gtest.h>

#include <string>

#include "circuits/calculators.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Stops the run at the n-th pause, so that the plot shows the curves drawn until then.
struct StopAtPause : Script {
    // Counts down the pauses still to come; the run stops when it reaches 0, so a start value of 0
    // or less would not stop it.
    int left;
    explicit StopAtPause(int n) : left(n) {}
    void pause(const Machine& m, double seconds) override {
        // The base class handles the pause first, so the pause that stops the run is still passed
        // on to it.
        Script::pause(m, seconds);
        if (--left == 0) throw InputEnded{};
    }
};

}  // namespace

TEST(ResultingVoltage, ValuesAtAnAngleAndSkippedPhasePrompts) {
    Session s;
    // The answers are Uo, U1, F1, U2, U3, then angles until a negative one ends the loop. F2 and
    // F3 are missing because their amplitudes are 0. At wt = 0 the first harmonic is 2*sin(90 deg)
    // = 2, and with the constant 1 the sum is 3.
    s.script.answers({"1", "2", "90", "0", "0", "0", "-1"});
    const auto r = s.run(circuits::resulting_voltage);
    EXPECT_EQ(r.end, End::InputEnded);
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(4), "│ u(wt)=Uo+U1*Sin(wt+F1)+U2*Sin(2wt+F2)+U3*Sin(3wt+F3) │");
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 4);
    const char* expected[] = {
        "Введите постоянную составляющую, (В) Uo=? 1",
        "Введите амплитуду первой гармоники, (В) U1=? 2",
        "Введите фазу первой гармоники, (град.)  F1=? 90",
        "Введите амплитуду второй гармоники, (В)  U2=? 0",
        "Введите амплитуду третьей гармоники, (В)  U3=? 0",
        "wt (рад)=? 0",
        "Постоянная составляющая Uo= 1  B",
        "Первая гармоника G1(wt)= 2  B",
        "Вторая гармоника G2(2wt)= 0  B",
        "Третья гармоника G3(3wt)= 0  B",
        "              u(wt)= 3  B",
        "wt (рад)=? -1",
        " Нужна таблица (Да-1, Нет-0)?",
    };
    // The heading fills rows 1 to 6, so entry i of the list belongs on row 7 + i.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(s.row(7 + i), expected[i]) << "row " << 7 + i;
    EXPECT_EQ(s.cell(7, 1).bg, 0);
    // Prompts are in colour 7 and the computed values in 10; row 18, the next angle prompt, shows
    // that the colour is set back.
    EXPECT_EQ(s.cell(12, 1).fg, 7);
    EXPECT_EQ(s.cell(13, 1).fg, 10);
    EXPECT_EQ(s.cell(17, 15).fg, 10);
    EXPECT_EQ(s.cell(18, 1).fg, 7);
}

TEST(ResultingVoltage, PhasesOfZeroAmplitudesAreNotAsked) {
    Session s;
    // U1 = 0 after a run with F1 = 45: no F1 prompt, and G1 stays 0.
    s.script.answers({"0", "1", "45", "0", "0", "0", "-1", "0", "0", "1"});
    // The 1 that closes the first list starts a second round. In it only U3 is nonzero, so F3 is
    // the only phase asked for, and G3(0) = 3*sin(90 deg) = 3. The first harmonic must not carry
    // over the amplitude 1 or the phase 45 of the round before.
    s.script.answers({"0", "0", "0", "3", "90", "0"});
    s.run(circuits::resulting_voltage);
    EXPECT_EQ(s.row(7), "Введите постоянную составляющую, (В) Uo=? 0");
    EXPECT_EQ(s.row(8), "Введите амплитуду первой гармоники, (В) U1=? 0");
    EXPECT_EQ(s.row(9), "Введите амплитуду второй гармоники, (В)  U2=? 0");
    EXPECT_EQ(s.row(10), "Введите амплитуду третьей гармоники, (В)  U3=? 3");
    EXPECT_EQ(s.row(11), "Введите фазу третьей гармоники, (град.)   F3=? 90");
    EXPECT_EQ(s.row(12), "wt (рад)=? 0");
    EXPECT_EQ(s.row(14), "Первая гармоника G1(wt)= 0  B");
    EXPECT_EQ(s.row(16), "Третья гармоника G3(3wt)= 3  B");
    EXPECT_EQ(s.row(17), "              u(wt)= 3  B");
}

TEST(ResultingVoltage, TableOfOnePeriodInAlternatingColours) {
    Session s;
    // The angle loop is left at once with -1, and the 1 after it asks for the table.
    s.script.answers({"1", "2", "90", "0", "0", "-1", "1"});
    const auto r = s.run(circuits::resulting_voltage);
    EXPECT_EQ(r.end, End::InputEnded);
    EXPECT_EQ(s.row(1), "  n      wt      u(wt)   G1(wt)   G2(2wt)  G3(3wt)    Uo");
    EXPECT_EQ(s.cell(1, 57).bg, 5);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    // Row 2 + n holds wt = n*pi/10. For n = 10 this is 1 + 2*sin(180 + 90 deg) = -1. For n = 15
    // the angle comes to a full turn, where rounding leaves a tiny negative sine, printed as -0.00
    // while the sum still shows 1.00.
    EXPECT_EQ(s.row(2), "  0     0.00     3.00     2.00     0.00     0.00     1.00");
    EXPECT_EQ(s.row(12), " 10     3.14    -1.00    -2.00     0.00     0.00     1.00");
    EXPECT_EQ(s.row(17), " 15     4.71     1.00    -0.00     0.00     0.00     1.00");
    EXPECT_EQ(s.row(22), " 20     6.28     3.00     2.00     0.00     0.00     1.00");
    for (int n = 0; n <= 20; ++n) {
        // Column 57 is the last one of a table line, so the colours are checked up to its right
        // end.
        const Cell c = s.cell(2 + n, 57);
        EXPECT_EQ(c.fg, 14) << "row n=" << n;
        EXPECT_EQ(c.bg, n % 2 == 0 ? 1 : 4) << "row n=" << n;
        EXPECT_EQ(s.row(2 + n).size(), 57u) << "row n=" << n;
    }
    EXPECT_EQ(s.row(23), " Нужен график (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(23, 1).fg, 7);
    EXPECT_EQ(s.cell(23, 1).bg, 0);
}

TEST(ResultingVoltage, PlotFrameLabelsAndCurves) {
    Session s;
    // Uo = 2, no harmonics: the constant and the sum lie on row 52, the harmonics on the axis row 95.
    s.script.answers({"2", "0", "0", "0", "-1", "0", "1", "4"});
    const auto r = s.run(circuits::resulting_voltage);
    EXPECT_EQ(r.end, End::InputEnded);
    const PlotScreen& p = s.con.machine().plot;
    write_png(p, output_path("resulting_voltage_plot.png"), 2);
    // The pixel checks below make sense only in plot mode, so the test stops here if the plot was
    // not opened.
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    EXPECT_EQ(p.background, 15);
    EXPECT_EQ(p.palette, 0);

    EXPECT_EQ(s.row(1), "          Графики гармоник и u(wt)");
    // The labels run from Ymax down to -Ymax in steps of Ymax/2, five text rows apart.
    EXPECT_EQ(s.row(2), "   4.0");
    EXPECT_EQ(s.row(7), "   2.0");
    EXPECT_EQ(s.row(12), "   0.0");
    EXPECT_EQ(s.row(14), "            1.57    3.14    4.71    6.28");
    EXPECT_EQ(s.row(17), "  -2.0");
    EXPECT_EQ(s.row(22), "  -4.0");
    EXPECT_EQ(s.row(25), " Введите Ymax=?");  // asked again below the plot

    // Frame: vertical axis 10..180 at x = 60, horizontal axis at y = 95 up to x = 300, ticks below and left.
    EXPECT_EQ(p.at(60, 10), 3);
    EXPECT_EQ(p.at(60, 180), 3);
    EXPECT_EQ(p.at(300, 95), 3);
    EXPECT_EQ(p.at(301, 95), 0);
    EXPECT_EQ(p.at(240, 101), 3);  // major x tick
    EXPECT_EQ(p.at(66, 98), 3);    // minor x tick
    EXPECT_EQ(p.at(66, 99), 0);
    EXPECT_EQ(p.at(54, 180), 3);   // major y tick

    // 100 samples each: 60 + 2.4 i for i = 0..99, the 101st (x = 300) is not drawn.
    EXPECT_EQ(count_in_row(p, 95, 1), 100);
    EXPECT_EQ(p.at(298, 95), 1);
    // Counting starts at x = 61 because the vertical axis at x = 60 has colour 3 too and would
    // hide a missing first sample; that leaves 99 of the 100.
    EXPECT_EQ(count_in_row(p, 52, 3, 61), 99);
    EXPECT_EQ(count_in_row(p, 52, 1), 0);  // the sum in colour 3 covers the constant
    EXPECT_EQ(p.at(298, 52), 3);
    EXPECT_EQ(p.at(300, 52), 0);

    // One pause of 2 for each of the five curves: the constant, the three harmonics and the sum.
    EXPECT_EQ(s.script.pauses, (std::vector<double>{2, 2, 2, 2, 2}));
}

TEST(ResultingVoltage, EachCurveIsFollowedByAPause) {
    // Stopping at the first pause shows the constant before the sum, which has the same values
    // here, is drawn over it.
    StopAtPause dev(1);
    Console con(dev);
    dev.answers({"2", "0", "0", "0", "-1", "0", "1", "4"});
    // The calculator is called directly, without the session's run, so the exception arrives here
    // and has to be expected.
    EXPECT_THROW(circuits::resulting_voltage(con), InputEnded);
    const PlotScreen& p = con.machine().plot;
    EXPECT_EQ(count_in_row(p, 52, 1), 100);  // the constant, in colour 1
    EXPECT_EQ(count_in_row(p, 95, 1), 0);    // nothing else yet
}

TEST(ResultingVoltage, HarmonicsAndSumOnThePlot) {
    Session s;
    // F2 is answered with 0: the phase prompt depends on the amplitude alone, and U2 = 1 brings it
    // up.
    s.script.answers({"1", "2", "90", "1", "0", "0.5", "-30", "-1", "0", "1", "4"});
    s.run(circuits::resulting_voltage);
    const PlotScreen& p = s.con.machine().plot;
    write_png(p, output_path("resulting_voltage_harmonics.png"), 2);
    // u(0) = 1 + 2 + 0 - 0.25 = 2.75 at the left edge: (2.75 + 4) * -170 / 8 + 180 = 36.56
    EXPECT_EQ(p.at(60, 37), 3);
    // G1(0) = 2 in colour 1 at y = 52.5 (ties to even: 52), not covered by the sum there
    EXPECT_EQ(p.at(60, 52), 1);
}

TEST(ResultingVoltage, ScaleOfZeroLeavesWithoutDrawing) {
    Session s;
    // The last 0 is Ymax. It must be caught before the scale is worked out, since the height of a
    // point is divided by 2*Ymax.
    s.script.answers({"1", "0", "0", "0", "-1", "0", "1", "0"});
    const auto r = s.run(circuits::resulting_voltage);
    EXPECT_EQ(r.end, End::InputEnded);
    // The screen stays in text mode, and the repeat question appears on a cleared page; the empty
    // list of pauses confirms that no curve was begun.
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), " Повторить (Да-1, Нет-0)?");
    EXPECT_TRUE(s.script.pauses.empty());
}

TEST(ResultingVoltage, RepeatAnswers) {
    struct Case {
        const char* answer;
        bool again;
    };
    // The round is repeated from 1 upwards; 0.5, 0 and an empty answer leave.
    for (Case c : {Case{"2", true}, Case{"1", true}, Case{"0.5", false}, Case{"0", false}, Case{"", false}}) {
        Session s;
        // The shortest way to the repeat question: no harmonics, no angle, and both table and plot
        // declined.
        s.script.answers({"1", "0", "0", "0", "-1", "0", "0", c.answer});
        const auto r = s.run(circuits::resulting_voltage);
        if (c.again) {
            // A repeated round runs out of answers at its first prompt, so heading and prompt are
            // found as on a fresh start.
            EXPECT_EQ(r.end, End::InputEnded) << c.answer;
            EXPECT_EQ(s.row(2), "│    Программа расчета результирующего напряжения      │") << c.answer;
            EXPECT_EQ(s.row(7), "Введите постоянную составляющую, (В) Uo=?") << c.answer;
        } else {
            EXPECT_EQ(r.end, End::Returned) << c.answer;
            EXPECT_EQ(s.con.machine().bg, 0);
        }
    }
}
