// Signal reconstruction from its harmonics: the three forms, the table over one period, the plot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// u = cos wt: form 1, one harmonic, A0 = 0, A(1) = 1, B(1) = 0.
const std::vector<std::string> kCosine = {"1", "1", "0", "1", "0"};

}  // namespace

TEST(SignalReconstruction, FirstScreenAndEntryOfEachForm) {
    struct Case {
        // The answers are the form, the count K, A(0)/2 and then two values per harmonic. They end
        // with the last harmonic, so the calculator goes on to its table and stops at the prompt
        // below it.
        std::vector<std::string> answers;
        std::vector<std::string> rows;  // from row 10 on
    };
    const Case cases[] = {
        {{"1", "2", "0.5", "1", "2", "3", "4"},
         {" Выберите вид ряда Фурье? 1", "Введите число гармоник исследуемого сигнала (<=20) K=? 2",
          " Введите постоянную составляющую сигнала A(0)/2=? 0.5", " Введите амплитуду", "A( 1 )=? 1",
          "B( 1 )=? 2", "", "A( 2 )=? 3", "B( 2 )=? 4", ""}},
        {{"3", "1", "1", "2", "90"},
         {" Выберите вид ряда Фурье? 3", "Введите число гармоник исследуемого сигнала (<=20) K=? 1",
          " Введите постоянную составляющую сигнала A(0)/2=? 1", " Введите амплитуду и фазу", "M( 1 )=? 2",
          "F( град )=? 90", ""}},
        // a form other than 1, 2, 3 asks for M and F as well
        {{"7", "1", "1", "2", "90"},
         {" Выберите вид ряда Фурье? 7", "Введите число гармоник исследуемого сигнала (<=20) K=? 1",
          " Введите постоянную составляющую сигнала A(0)/2=? 1", " Введите амплитуду и фазу", "M( 1 )=? 2",
          "F( град )=? 90", ""}},
        // a fractional count takes its whole part
        {{"1", "1.9", "0", "5", "6"},
         {" Выберите вид ряда Фурье? 1", "Введите число гармоник исследуемого сигнала (<=20) K=? 1.9",
          " Введите постоянную составляющую сигнала A(0)/2=? 0", " Введите амплитуду", "A( 1 )=? 5",
          "B( 1 )=? 6", ""}},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c.answers);
        s.run(circuits::signal_reconstruction);
        // the first screen is the page before the table
        ASSERT_FALSE(s.script.pages.empty());
        // Printing the table has cleared the entry screen, so it is read from the stored pages.
        const std::string page = s.script.pages.back();
        std::string expected =
            "┌──────────────────────────────────────────────────────────┐\n"
            "│       Восстановление сигнала по его спектру              │\n"
            "│                                                          │\n"
            "│ u(wt)=A(0)/2+Sum [A(K)*Cos(K*wt)+B(K)*Sin(K*wt)]   -1    │\n"
            "│ u(wt)=A(0)/2+Sum [M(K)*Cos(K*wt+F)]                -2    │\n"
            "│ u(wt)=A(0)/2+Sum [M(K)*Sin(K*wt+F)]                -3    │\n"
            "│                K= 1, 2, ... , 20                         │\n"
            "└──────────────────────────────────────────────────────────┘\n"
            "\n";
        // The frame and the blank line after it take nine rows, which puts the first of these on
        // row 10.
        for (const auto& r : c.rows) expected += r + "\n";
        // Only the beginning is compared, as long as the expected text; whatever the page holds
        // below it does not matter.
        EXPECT_EQ(page.substr(0, expected.size()), expected) << c.answers[0];
    }

    // A run without answers stays on the first screen, where the colours can be read from the
    // cells.
    Session s;
    s.run(circuits::signal_reconstruction);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 4);
    EXPECT_EQ(s.cell(10, 1).fg, 7);
    EXPECT_EQ(s.cell(10, 1).bg, 0);
    EXPECT_EQ(s.row(10), " Выберите вид ряда Фурье?");
}

TEST(SignalReconstruction, FormBelowOneReturnsCountOutOfRangeRestarts) {
    // The form is compared as it was typed: 0.99 is below 1 and leaves, without being rounded up.
    // An empty answer leaves as 0 does.
    for (const char* f : {"0", "0.99", "-1", ""}) {
        Session s;
        answer_all(s, {f});
        EXPECT_EQ(s.run(circuits::signal_reconstruction).end, End::Returned) << f;
    }
    // The count has to lie within 1 to 20 before its whole part is taken: 20.5 is refused although
    // its whole part would be 20.
    for (const char* k : {"0", "-1", "20.5", "21"}) {
        Session s;
        answer_all(s, {"1", k});
        // The run is still waiting for input, so a refused count does not leave the calculator.
        EXPECT_EQ(s.run(circuits::signal_reconstruction).end, End::InputEnded) << k;
        EXPECT_EQ(s.row(2), "│       Восстановление сигнала по его спектру              │") << k;
        EXPECT_EQ(s.row(10), " Выберите вид ряда Фурье?") << k;
        // A blank row 11 shows that the screen was cleared and the old count prompt is gone.
        EXPECT_EQ(s.row(11), "") << k;
    }
    // K = 20 is accepted
    Session s;
    answer_all(s, {"2", "20", "0"});
    s.run(circuits::signal_reconstruction);
    // Form 2 asks for amplitude and phase, and the prompt for the first harmonic shows that the
    // count passed.
    EXPECT_EQ(s.row(13), " Введите амплитуду и фазу");
    EXPECT_EQ(s.row(14), "M( 1 )=?");
}

TEST(SignalReconstruction, TableOfTwentyOneValues) {
    Session s;
    answer_all(s, kCosine);
    s.run(circuits::signal_reconstruction);
    EXPECT_EQ(s.row(1), "Значение восстановленного сингала");
    EXPECT_EQ(s.row(2), "   wt        u(wt)");
    EXPECT_EQ(s.cell(2, 33).bg, 5);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    // Row 3 + i holds u at wt = i*pi/10. For the cosine this gives 1 at i = 0, cos(18 deg) =
    // 0.9511 at i = 1, 0 at i = 5, -1 at i = 10 and 1 again after the full period.
    EXPECT_EQ(s.row(3), "  0.00      u( 0 )=       1.0000");
    EXPECT_EQ(s.row(4), "  0.31      u( 1 )=       0.9511");
    EXPECT_EQ(s.row(8), "  1.57      u( 5 )=       0.0000");
    EXPECT_EQ(s.row(13), "  3.14      u( 10 )=     -1.0000");
    EXPECT_EQ(s.row(23), "  6.28      u( 20 )=      1.0000");
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(s.cell(3 + i, 1).fg, 14) << "i=" << i;
        // Column 33 is the trailing blank of the last field: it is coloured like the rest of the
        // line, although the row text ends at 32.
        EXPECT_EQ(s.cell(3 + i, 33).bg, i % 2 == 0 ? 1 : 4) << "i=" << i;
        EXPECT_EQ(s.row(3 + i).size(), 32u) << "i=" << i;  // the last field's trailing blank is trimmed
    }
    EXPECT_EQ(s.row(24), " Введите Ymax=?");
    EXPECT_EQ(s.cell(24, 2).fg, 7);
    EXPECT_EQ(s.cell(24, 2).bg, 0);
}

TEST(SignalReconstruction, ValuesOfTheThreeForms) {
    struct Case {
        std::vector<std::string> answers;
        const char* first;   // u(0)
        const char* middle;  // u(10), wt = PI
    };
    // Form 1: at wt = 0 the cosines add up to 1 + 0.25 + 0.5 = 1.75; at pi the first harmonic
    // changes sign and the second does not, giving 1 - 0.25 + 0.5 = 1.25. Form 2: 2*cos(180 deg) =
    // -2, then 2*cos(360 deg) = 2. Form 3: 1 + 2*sin(90 deg) = 3, then 1 + 2*sin(270 deg) = -1.
    // The phase is typed in degrees.
    const Case cases[] = {
        {{"1", "2", "1", "0.25", "1", "0.5", "0"},
         "  0.00      u( 0 )=       1.7500",
         "  3.14      u( 10 )=      1.2500"},
        {{"2", "1", "0", "2", "180"},
         "  0.00      u( 0 )=      -2.0000",
         "  3.14      u( 10 )=      2.0000"},
        {{"3", "1", "1", "2", "90"},
         "  0.00      u( 0 )=       3.0000",
         "  3.14      u( 10 )=     -1.0000"},
        // forms other than 1, 2 and 3 (a fractional one too) add no harmonic: u = A(0)/2
        {{"4", "1", "1.5", "2", "90"},
         "  0.00      u( 0 )=       1.5000",
         "  3.14      u( 10 )=      1.5000"},
        {{"2.5", "1", "1.5", "2", "90"},
         "  0.00      u( 0 )=       1.5000",
         "  3.14      u( 10 )=      1.5000"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c.answers);
        s.run(circuits::signal_reconstruction);
        // Rows 3 and 13 are the table lines for i = 0 and i = 10.
        EXPECT_EQ(s.row(3), c.first) << c.answers[0];
        EXPECT_EQ(s.row(13), c.middle) << c.answers[0];
    }
}

TEST(SignalReconstruction, PlotFrameLabelsAndHundredPoints) {
    Session s;
    // u = 2 everywhere: the curve is the row y = (2 + 4) * -170 / 8 + 180 = 52.5, drawn at 52.
    answer_all(s, {"1", "1", "2", "0", "0", "4"});
    const auto r = s.run(circuits::signal_reconstruction);
    EXPECT_EQ(r.end, End::InputEnded);
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    const PlotScreen& p = s.con.machine().plot;
    EXPECT_EQ(p.background, 15);
    EXPECT_EQ(p.palette, 0);
    EXPECT_EQ(s.row(1), "  График восстановленного сигнала u(wt)");
    EXPECT_EQ(s.row(2), "   4.0");
    EXPECT_EQ(s.row(7), "   2.0");
    EXPECT_EQ(s.row(12), "   0.0");
    EXPECT_EQ(s.row(14), "            1.57    3.14    4.71    6.28");
    EXPECT_EQ(s.row(17), "  -2.0");
    EXPECT_EQ(s.row(22), "  -4.0");
    // The prompt for Ymax comes back below the plot, so another scale can be tried without
    // entering the signal again.
    EXPECT_EQ(s.row(24), " Введите Ymax=?");

    EXPECT_EQ(p.at(60, 10), 3);
    EXPECT_EQ(p.at(60, 180), 3);
    EXPECT_EQ(p.at(300, 95), 3);
    EXPECT_EQ(p.at(300, 101), 3);  // major x tick
    EXPECT_EQ(p.at(54, 95), 3);    // major y tick at the middle
    EXPECT_EQ(count_in_row(p, 52, 3, 61), 99);  // 100 points, the first on the axis at x = 60
    // The last of the 100 points is at x = 60 + 2.4*99 = 297.6, drawn at 298; the end of the
    // period at x = 300 gets none.
    EXPECT_EQ(p.at(298, 52), 3);
    EXPECT_EQ(p.at(300, 52), 0);
}

TEST(SignalReconstruction, CurveBeyondTheScaleLeavesTheFrame) {
    // u = cos wt at Ymax = 0.9: u(PI) = -1 lies at y = (-1 + 0.9) * -170 / 1.8 + 180 = 189.4, below the
    // frame but on the screen.
    Session s;
    answer_all(s, kCosine);
    // Ymax is queued after the shared cosine answers, which end just before that prompt.
    answer_all(s, {"0.9"});
    s.run(circuits::signal_reconstruction);
    const PlotScreen& p = s.con.machine().plot;
    write_png(p, output_path("signal_reconstruction_beyond.png"), 2);
    // wt = pi is sample 50, at x = 60 + 2.4*50 = 180. The pixel above stays empty, so the point is
    // drawn where it falls, without a line leading to it.
    EXPECT_EQ(p.at(180, 189), 3);
    EXPECT_EQ(p.at(180, 188), 0);

    // At Ymax = 0.5 the top and the bottom of the curve fall off the screen; they are skipped.
    Session off;
    answer_all(off, kCosine);
    // With this scale u = -1 gives y = 0.5*170 + 180 = 265 and u = 1 gives y = -75, both outside
    // the 200 lines of the screen.
    answer_all(off, {"0.5"});
    EXPECT_EQ(off.run(circuits::signal_reconstruction).end, End::InputEnded);
    EXPECT_EQ(off.row(24), " Введите Ymax=?");
    EXPECT_EQ(off.con.machine().plot.at(180, 199), 0);
}

TEST(SignalReconstruction, ScaleOfZeroAndRepeat) {
    Session s;
    answer_all(s, kCosine);
    answer_all(s, {"0"});
    s.run(circuits::signal_reconstruction);
    // A zero Ymax as the first answer leaves without opening the plot, and the repeat question
    // follows on a cleared page.
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), " Повторить (Да-1, Нет-0)?");

    struct Case {
        const char* answer;
        End end;
    };
    for (Case c : {Case{"1", End::InputEnded}, Case{"3", End::InputEnded}, Case{"0.5", End::Returned},
                   Case{"0", End::Returned}}) {
        Session r;
        answer_all(r, kCosine);
        // Here 2 draws a plot and 0 then closes it, so the repeat question is reached from plot
        // mode and not from text mode as above.
        answer_all(r, {"2", "0", c.answer});  // one plot, then leave it
        EXPECT_EQ(r.run(circuits::signal_reconstruction).end, c.end) << c.answer;
        if (c.end == End::InputEnded) {
            // A new round starts at the form prompt, so the form and the harmonics are asked for
            // afresh.
            EXPECT_EQ(r.row(10), " Выберите вид ряда Фурье?") << c.answer;
        }
        EXPECT_EQ(r.con.machine().bg, 0);
    }
}
