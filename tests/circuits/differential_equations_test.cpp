// Differential equations: the equation choice, the prompts of each equation, the restarts, the
// integrated curves against closed-form solutions, the scale prefixes and the plot loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Rows are read with trailing blanks trimmed, so a waiting prompt equals the bare text, and an
// answered one equals the text, a blank and the answer.
const std::string kChoice = "Выбирите вид уравнения ?";
const std::string kYmax = "Введите Ymax=?";
const std::string kRepeat = " Повторить (Да-1, Нет-0)?";

// The bounds test lets callers probe the rows next to a point without leaving the plot. A pixel of
// whatever colour other than 0 counts as lit.
bool lit(const Session& s, int x, int y) {
    return x >= 0 && x < kPlotW && y >= 0 && y < kPlotH && s.con.machine().plot.at(x, y) != 0;
}

// Pixel rows of the frame that hold nothing but the curve right of the y axis: the title (row 1),
// the time axis with its ticks (95..101), the time labels and prefix (rows 14, 15) and the prompt
// rows 24 and 25 are left out.
bool checked_row(int y) { return (y >= 8 && y <= 94) || (y >= 102 && y <= 103) || (y >= 120 && y <= 183); }

// Compares the drawn curve with `exact`: point n at time to + n*h (h added n times) while it does not
// pass tmax, mapped onto the frame 60..300 x 10..180 for -Ymax..Ymax. Each point must be lit within a
// pixel of the exact value, and every lit pixel must lie within 1.5 pixels of a point.
::testing::AssertionResult follows(const Session& s, double to, double tmax, double ymax,
                                   const std::function<double(double)>& exact) {
    // The step is 1/250 of the interval and is positive even when tmax lies before to.
    const double h = std::fabs(tmax - to) / 250;
    struct P {
        int x;
        double y;
    };
    std::vector<P> points;
    double t = to;
    for (int n = 1; n <= 251; ++n) {
        // The time is accumulated, not computed as to + n*h, so that it carries the same rounding
        // as the drawn curve. The sum may end just above or just below tmax, which decides whether
        // the last point exists; the loop allows 251 steps for that reason.
        t = t + h;
        if (t > tmax) break;
        // This puts to at x = 60 and tmax at x = 300. The starting point itself is not in the
        // list, as t has already moved by one step.
        const double x = (t - to) * (300 - 60) / (tmax - to) + 60;
        // Rows grow downwards: Ymax goes to row 10, 0 to row 95 and -Ymax to row 180. Values
        // beyond the scale give rows outside the frame.
        const double y = (exact(t) - -ymax) * (10 - 180) / (ymax - -ymax) + 180;
        // The column is rounded to a pixel, while the row keeps its fraction so that the distance
        // test below isn't widened by a second rounding.
        points.push_back({static_cast<int>(std::nearbyint(x)), y});
    }
    for (const auto& p : points) {
        const int r = static_cast<int>(std::nearbyint(p.y));
        // Points on the y axis, in rows with text or ticks, or clipped off the frame are passed
        // over, because a lit pixel there would prove nothing or can't exist.
        if (p.x <= 60 || !checked_row(r)) continue;
        if (!lit(s, p.x, r - 1) && !lit(s, p.x, r) && !lit(s, p.x, r + 1))
            return ::testing::AssertionFailure() << "no point near (" << p.x << ", " << p.y << ")";
    }
    // The second pass goes the other way, from pixels to points. It catches what the first can't:
    // joining lines, leftovers of an earlier curve, or points in the wrong column.
    for (int x = 61; x <= 300; ++x)
        for (int y = 0; y < kPlotH; ++y) {
            if (!checked_row(y) || !lit(s, x, y)) continue;
            bool near = false;
            // The column must match exactly; only the row has a tolerance, slightly more than the
            // one pixel allowed above.
            for (const auto& p : points) near = near || (p.x == x && std::fabs(p.y - y) <= 1.5);
            if (!near) return ::testing::AssertionFailure() << "stray pixel (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess() << points.size() << " points";
}

// Counts curve pixels in the same area that follows() examines. It backs that check up, since
// points that all fall in skipped rows would satisfy follows() without testing a thing, and it
// also proves an empty frame.
int lit_in_curve_area(const Session& s) {
    int n = 0;
    for (int x = 61; x <= 300; ++x)
        for (int y = 0; y < kPlotH; ++y) n += checked_row(y) && lit(s, x, y);
    return n;
}

// The picture is for looking at a result by eye; the tests here don't read it back.
void save(const Session& s, const std::string& name) {
    write_png(s.con.machine().plot, output_path(name + ".png"), 2);
}

}  // namespace

// With an empty script the run stops at the first question, so the header can be read undisturbed.
TEST(DifferentialEquations, FirstScreen) {
    Session s;
    s.run(circuits::differential_equations);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(2), "│  Решение дифференциальных уравнений методом Рунге-Кутта │");
    EXPECT_EQ(s.row(9), "│  y''-M*(1-y*y)*y'+y=A*COS(W*t+V)  -6   (Синхронизация)  │");
    EXPECT_EQ(s.row(11), "└─────────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(5, 1).fg, 10);
    EXPECT_EQ(s.cell(5, 1).bg, 1);
    // The box is 59 columns wide, so column 60 is the first one outside it and must not take its
    // background.
    EXPECT_EQ(s.cell(5, 60).bg, 0);
    EXPECT_EQ(s.row(12), "");
    EXPECT_EQ(s.row(13), kChoice);
    EXPECT_EQ(s.cell(13, 1).fg, 7);
    EXPECT_EQ(s.cell(13, 1).bg, 0);
}

// The answers and the expected rows are built side by side, from row 13 down. The equation's own
// parameters come first, then M, the two times and the initial values, with blank rows between the
// groups. Equation 4 has the longest dialogue: 13 rows, ending on row 25.
TEST(DifferentialEquations, PromptsOfEachEquation) {
    struct Case {
        const char* what;
        std::vector<std::string> params;  // answers, each "1", to the prompts before M
    };
    const Case cases[] = {
        {"1", {"Введите q=?"}},
        {"2", {"Введите p=?", "Введите Wo=?"}},
        {"3", {}},
        {"4", {"Введите p=?", "Введите Wo=?", "Введите W=?", "Введите V(град.)=?"}},
        {"5", {"Введите p=?"}},
        {"6", {"Введите A=?", "Введите W=?", "Введите V(град.)=?"}},
    };
    for (const auto& c : cases) {
        Session s;
        std::vector<std::string> rows{kChoice + " " + c.what};
        s.script.answer(c.what);
        for (const auto& p : c.params) {
            s.script.answer("1");
            rows.push_back(p + " 1");
        }
        s.script.answers({"1", "0", "2", "1"});
        rows.insert(rows.end(), {"Введите M=? 1", "", "Введите начальное to=? 0", "Введите конечное  tmax=? 2",
                                 "", "Введите начальное y(to)=? 1"});
        // Equation 1 is of first order and needs only y(to); the others need the initial
        // derivative too. An extra answer for equation 1 would be taken as Ymax.
        if (std::string(c.what) != "1") {
            s.script.answer("0");
            rows.push_back("Введите начальное dy(to)/dt=? 0");
        }
        // Ymax gets no answer, so the run stops on the text screen before the plot replaces the
        // dialogue.
        rows.push_back(kYmax);
        s.run(circuits::differential_equations);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(s.row(13 + static_cast<int>(i)), rows[i]) << "K=" << c.what << " row " << 13 + i;
    }
}

// With A = 0 the frequency and phase have no effect, and M follows at once on row 15. If W were
// asked after all, the 1 meant for M would go there and the rows below would shift.
TEST(DifferentialEquations, SynchronisationWithoutForceAsksNoFrequency) {
    Session s;
    s.script.answers({"6", "0", "1", "0", "2", "1", "0"});
    s.run(circuits::differential_equations);
    EXPECT_EQ(s.row(14), "Введите A=? 0");
    EXPECT_EQ(s.row(15), "Введите M=? 1");
    EXPECT_EQ(s.row(21), "Введите начальное dy(to)/dt=? 0");
    EXPECT_EQ(s.row(22), kYmax);
}

// Zero, negative numbers and text leave the program; other values that are not 1 to 6 restart it.
// The answer is not rounded: -.5 leaves although it would round to 0, .5 restarts, and 2.5 or
// 6.0001 don't select the nearest equation.
TEST(DifferentialEquations, EquationNumbers) {
    struct Case {
        const char* answer;
        End end;
    };
    const Case cases[] = {
        {"0", End::Returned}, {"-2", End::Returned}, {"abc", End::Returned}, {"-.5", End::Returned},
        {"7", End::InputEnded}, {"2.5", End::InputEnded}, {".5", End::InputEnded}, {"6.0001", End::InputEnded},
    };
    for (const auto& c : cases) {
        Session s;
        s.script.answer(c.answer);
        EXPECT_EQ(s.run(circuits::differential_equations).end, c.end) << c.answer;
        if (c.end == End::Returned) {
            EXPECT_EQ(s.con.machine().bg, 0) << c.answer;
            EXPECT_EQ(s.con.machine().fg, 7) << c.answer;
        } else {  // restarted at the header, waiting for the choice again
            // The transcript holds the abandoned screen as well as the current one, so a restart
            // shows the header twice.
            EXPECT_EQ(count_of(s.transcript(), "методом Рунге-Кутта"), 2) << c.answer;
            EXPECT_EQ(s.row(13), kChoice) << c.answer;
        }
    }
}

// An interval of zero length can't be scaled, as the mapping of time to columns divides by tmax -
// to. The restart must come before the initial values are asked, for a negative time as well as a
// positive one.
TEST(DifferentialEquations, EqualTimesRestartRightAfterTmax) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "1", "0", "3", "3"},
        {"2", "0", "1", "0", "-1.5", "-1.5"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c);
        s.run(circuits::differential_equations);
        // Only the abandoned dialogue has been filed as a page; the new header is still on the
        // live screen.
        ASSERT_EQ(s.script.pages.size(), 1u) << c[0];
        EXPECT_EQ(count_of(s.script.pages[0], "Введите начальное y(to)"), 0) << c[0];
        EXPECT_TRUE(contains(s.script.pages[0], "Введите конечное  tmax=? " + c.back()));
        EXPECT_EQ(s.row(2), "│  Решение дифференциальных уравнений методом Рунге-Кутта │") << c[0];
        EXPECT_EQ(s.row(13), kChoice) << c[0];
    }
}

// The answers run: equation, its parameters, M, to, tmax, y(to), the derivative except for
// equation 1, Ymax. Nonlinear equations are compared at M = 0 or at small amplitudes, where a
// linear solution is close enough to stay within the pixel tolerance. For 3cos(2t+90 deg) = -3sin
// 2t the solution is sin 2t, as -4sin 2t + sin 2t gives the right side; this also checks that the
// phase is taken in degrees.
TEST(DifferentialEquations, CurvesFollowClosedForms) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // up to and with Ymax
        double to, tmax, ymax;
        std::function<double(double)> exact;
    };
    // The answer p = .25 stands for a damping term 2p*y' = .5y'. The sine term with a/w in the
    // solution makes the derivative zero at the start.
    const double a = 0.25, w = std::sqrt(1 - a * a);   // y'' + .5y' + y = 0
    // M = .1 gives m = M/2. Starting from .001, y*y is about 1E-6 and drops out of 1-y*y. Over 20
    // units the envelope grows by e^1 to about .0027, which still fits the scale of .003.
    const double m = 0.05, wm = std::sqrt(1 - m * m);  // y'' - .1y' + y = 0, Van der Pol near 0
    const Case cases[] = {
        {"y' + y = 0", {"1", "1", "0", "0", "5", "1", "1"}, 0, 5, 1, [](double t) { return std::exp(-t); }},
        {"y' + 2y = 1", {"1", "2", "1", "0", "3", "0", "1"}, 0, 3, 1,
         [](double t) { return 0.5 * (1 - std::exp(-2 * t)); }},
        {"y' + y = 0 from to = -2", {"1", "1", "0", "-2", "2", "1", "10"}, -2, 2, 10,
         [](double t) { return std::exp(-(t + 2)); }},
        {"y'' + y = 0", {"2", "0", "1", "0", "0", "20", "1", "0", "1"}, 0, 20, 1,
         [](double t) { return std::cos(t); }},
        {"y'' + 4y = 4", {"2", "0", "2", "4", "0", "10", "0", "0", "2"}, 0, 10, 2,
         [](double t) { return 1 - std::cos(2 * t); }},
        {"y'' + .5y' + y = 0", {"2", ".25", "1", "0", "0", "20", "1", "0", "1"}, 0, 20, 1,
         [=](double t) { return std::exp(-a * t) * (std::cos(w * t) + a / w * std::sin(w * t)); }},
        {"Van der Pol, M = 0", {"3", "0", "0", "20", "1", "0", "1"}, 0, 20, 1,
         [](double t) { return std::cos(t); }},
        {"Van der Pol near 0 grows", {"3", ".1", "0", "20", ".001", "0", ".003"}, 0, 20, 0.003,
         [=](double t) { return 0.001 * std::exp(m * t) * (std::cos(wm * t) - m / wm * std::sin(wm * t)); }},
        {"driven: y'' + y = 3cos(2t + 90 deg)", {"4", "0", "1", "2", "90", "3", "0", "10", "0", "2", "1"}, 0,
         10, 1, [](double t) { return std::sin(2 * t); }},
        {"Duffing, small: y'' + y' = .001 sin t",
         {"5", "1", ".001", "0", "10", "-.0005", "-.0005", ".001"}, 0, 10, 0.001,
         [](double t) { return -0.0005 * (std::sin(t) + std::cos(t)); }},
        {"synchronisation without force", {"6", "0", "0", "0", "20", "1", "0", "1"}, 0, 20, 1,
         [](double t) { return std::cos(t); }},
        {"synchronisation, M = 0", {"6", "3", "2", "90", "0", "0", "10", "0", "2", "1"}, 0, 10, 1,
         [](double t) { return std::sin(2 * t); }},
    };
    int i = 0;
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c.answers);
        s.run(circuits::differential_equations);
        // Asserted and not just expected: without the plot screen there are no pixels to compare,
        // and the checks below would only repeat the failure.
        ASSERT_EQ(s.con.machine().mode, Mode::Plot) << c.what;
        EXPECT_TRUE(follows(s, c.to, c.tmax, c.ymax, c.exact)) << c.what;
        // Guards against an almost empty comparison, as most of the 250 points should land in rows
        // that are examined.
        EXPECT_GT(lit_in_curve_area(s), 100) << c.what;
        EXPECT_EQ(s.row(24), kYmax) << c.what;  // under the labels, where the cursor stands
        // The number follows the order of the cases, so inserting a case renames the pictures
        // after it.
        save(s, "differential_equations_" + std::to_string(++i));
    }
}

TEST(DifferentialEquations, CosineFillsTheFrame) {
    Session s;
    answer_all(s, {"2", "0", "1", "0", "0", "20", "1", "0", "1"});
    s.run(circuits::differential_equations);
    bool top = false, bottom = false;
    for (int x = 61; x <= 300; ++x) {
        top = top || lit(s, x, 10);
        bottom = bottom || lit(s, x, 180);
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
}

// With large steps the methods show themselves. Runge-Kutta on y' = -y multiplies by
// 1 - h + h^2/2 - h^3/6 + h^4/24 per step: .375 at h = 1 (e^-1 = .368 would be row 64, not 63).
// Nystrom on y'' = -y from y = 1, y' = 0 at h = 2 gives -1/3, then -5/9 (cos 2 = -.416: row 130).
TEST(DifferentialEquations, StepFormulas) {
    // The end times are chosen to make the step 1 and 2, being 250 times that. One step moves x by
    // 240/250 of a pixel, so the first two points fall in columns 61 and 62. The value .375 gives
    // row 180 - 1.375*85 = 63.1, and -1/3 gives 180 - .667*85 = 123.3.
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        std::vector<std::pair<int, int>> points;  // the first points: x and row
    };
    const Case cases[] = {
        {"Runge-Kutta, h = 1", {"1", "1", "0", "0", "250", "1", "1"}, {{61, 63}, {62, 83}}},
        {"Nystrom, h = 2", {"2", "0", "1", "0", "0", "500", "1", "0", "1"}, {{61, 123}, {62, 142}}},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c.answers);
        s.run(circuits::differential_equations);
        // Each column must hold exactly one lit pixel, which also shows that the points aren't
        // joined by lines. Title and labels don't reach these two columns, so only the time axis,
        // rows 95 to 101, is left out.
        for (auto [x, y] : c.points) {
            std::vector<int> rows;
            for (int r = 0; r < 95; ++r)
                if (lit(s, x, r)) rows.push_back(r);
            for (int r = 102; r < 184; ++r)
                if (lit(s, x, r)) rows.push_back(r);
            EXPECT_EQ(rows, std::vector<int>{y}) << c.what << " x=" << x;
        }
    }
}

// The cases sit on both sides of each limit. From .0001 up to but not including .1 the times are
// multiplied by 1000, from .000001 up to but not including .0001 by a million, and outside that
// they are printed as they are. So .0999 becomes 99.90, while .00000099 has no prefix and shows as
// 0.00. The labels are the quarters of the interval.
TEST(DifferentialEquations, TimeScalePrefix) {
    struct Case {
        const char* tmax;
        std::string prefix;  // row 15
        std::string labels;  // row 14
    };
    const Case cases[] = {
        {".05", "                                    м", "           12.50   25.00   37.50   50.00"},
        {".1", "", "            0.03    0.05    0.08    0.10"},
        {".0999", "                                    м", "           24.98   49.95   74.93   99.90"},
        {".0001", "                                    м", "            0.03    0.05    0.08    0.10"},
        {".0000999", "                                    мк", "           24.98   49.95   74.93   99.90"},
        {".000001", "                                    мк", "            0.25    0.50    0.75    1.00"},
        {".00000099", "", "            0.00    0.00    0.00    0.00"},
        {"8", "", "            2.00    4.00    6.00    8.00"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, {"1", "1", "0", "0", c.tmax, "1", "1"});
        s.run(circuits::differential_equations);
        ASSERT_EQ(s.con.machine().mode, Mode::Plot) << c.tmax;
        EXPECT_EQ(s.row(1), "             График функции y(t)") << c.tmax;
        EXPECT_EQ(s.row(15), c.prefix) << c.tmax;
        EXPECT_EQ(s.row(14), c.labels) << c.tmax;
    }
}

// The lower limits differ from those of the time scale: a Ymax of exactly .0001 already takes the
// smaller prefix, and exactly .000001 takes none, whereas tmax keeps the prefix at both values.
// The five labels run from Ymax to -Ymax in halves. In the .000001 case the sign survives
// rounding, so the lower two read -0.00.
TEST(DifferentialEquations, ValueScalePrefix) {
    struct Case {
        const char* ymax;
        std::string prefix;               // row 3 (under the first label)
        std::vector<std::string> labels;  // rows 2, 7, 12, 17, 22
    };
    const Case cases[] = {
        {".005", "   м", {"   5.00", "   2.50", "   0.00", "  -2.50", "  -5.00"}},
        {".01", "   м", {"  10.00", "   5.00", "   0.00", "  -5.00", " -10.00"}},
        {".1", "", {"   0.10", "   0.05", "   0.00", "  -0.05", "  -0.10"}},
        {".00011", "   м", {"   0.11", "   0.06", "   0.00", "  -0.06", "  -0.11"}},
        {".0001", "   мк", {" 100.00", "  50.00", "   0.00", " -50.00", "-100.00"}},
        {".0000011", "   мк", {"   1.10", "   0.55", "   0.00", "  -0.55", "  -1.10"}},
        {".000001", "", {"   0.00", "   0.00", "   0.00", "  -0.00", "  -0.00"}},
        {"3", "", {"   3.00", "   1.50", "   0.00", "  -1.50", "  -3.00"}},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, {"1", "1", "0", "0", "5", "1", c.ymax});
        s.run(circuits::differential_equations);
        ASSERT_EQ(s.con.machine().mode, Mode::Plot) << c.ymax;
        EXPECT_EQ(s.row(3), c.prefix) << c.ymax;
        // The labels stand five text rows apart; a sixth would fall on row 27 counted on from
        // here, or show on row 23 if it were pushed up.
        const int rows[] = {2, 7, 12, 17, 22};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.row(rows[i]), c.labels[static_cast<std::size_t>(i)]) << c.ymax;
        EXPECT_EQ(s.row(23), "") << c.ymax;  // no sixth label
    }
}

// The step is positive even though the interval runs from 5 down to 0, so the first time, 5.02, is
// already past tmax and no point is kept. The scaling still works with the negative length, and
// the time labels count down from 3.75 to 0.
TEST(DifferentialEquations, BackwardIntervalMakesOneStepAndNoPoint) {
    Session s;
    answer_all(s, {"1", "1", "0", "5", "0", "1", "1"});
    s.run(circuits::differential_equations);
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    EXPECT_EQ(s.row(14), "            3.75    2.50    1.25    0.00");
    EXPECT_EQ(s.row(2), "   1.00");
    EXPECT_EQ(lit_in_curve_area(s), 0);
    // the frame is there: the y axis and the time axis
    EXPECT_TRUE(lit(s, 60, 10) && lit(s, 60, 180) && lit(s, 300, 95));
    save(s, "differential_equations_backward");
}

// An interval narrower than the time's precision: the accumulated time never moves, so the run ends
// when the store is full instead of never.
TEST(DifferentialEquations, TimeThatCannotAdvanceStillEnds) {
    Session s;
    // Doubles near 1E16 are 2 apart, and the step is 4/250 = .016, so adding it rounds back to the
    // same time and the test against tmax never becomes true. The two times do differ, so the
    // restart for equal times doesn't apply.
    answer_all(s, {"1", "0", "0", "1E16", "10000000000000004", "1", "1"});
    EXPECT_EQ(s.run(circuits::differential_equations).end, End::InputEnded);
    EXPECT_EQ(s.con.machine().mode, Mode::Plot);
    // The row is taken from the cursor, so this checks that the program got past the integration
    // and is waiting for a new scale.
    EXPECT_EQ(s.row(s.con.machine().row), kYmax);
}

// After a curve the program asks for another scale without asking for the equation again. At Ymax
// = .5 the cosine leaves the frame for part of its course, and those points must be dropped;
// pixels left from the scale of 2 would be reported as stray.
TEST(DifferentialEquations, PlotLoop) {
    Session s;
    answer_all(s, {"2", "0", "1", "0", "0", "20", "1", "0", "2", ".5"});
    s.run(circuits::differential_equations);
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    // the second scale redraws the same curve, enlarged and clipped, on a cleared plot
    EXPECT_TRUE(follows(s, 0, 20, 0.5, [](double t) { return std::cos(t); }));
    EXPECT_EQ(s.row(2), "   0.50");
    EXPECT_EQ(s.row(24), kYmax);
    ASSERT_FALSE(s.script.pages.empty());
    // The last page is the first plot as it was when the second scale replaced it, with the typed
    // .5 on its prompt line.
    EXPECT_TRUE(contains(s.script.pages.back(), "Введите Ymax=? .5"));
    save(s, "differential_equations_enlarged");
}

// A scale of zero or less ends the plot loop, whether it is the first answer or comes after a
// curve, and both ways lead to the same question. The answer to it need not be 0 or 1: .5 counts
// as no and 2 as yes.
TEST(DifferentialEquations, RepeatPrompt) {
    struct Case {
        const char* what;
        std::vector<std::string> ymax;  // the scale answers
        const char* repeat;             // "" to stop at the prompt
        End end;
    };
    const Case cases[] = {
        {"first scale 0: the prompt", {"0"}, "", End::InputEnded},
        {"after a plot: the prompt", {"1", "-1"}, "", End::InputEnded},
        {"first scale 0: no", {"0"}, "0", End::Returned},
        {"after a plot, .5 is no", {"1", "-1"}, ".5", End::Returned},
        {"after a plot, 2 is yes", {"1", "-3"}, "2", End::InputEnded},
        {"first scale 0: yes", {"0"}, "1", End::InputEnded},
    };
    for (const auto& c : cases) {
        Session s;
        // These six answers take equation 1 up to the Ymax prompt, so the scale answers of the
        // case come next.
        answer_all(s, {"1", "1", "0", "0", "5", "1"});
        answer_all(s, c.ymax);
        const bool at_prompt = std::string(c.repeat).empty();
        if (!at_prompt) s.script.answer(c.repeat);
        EXPECT_EQ(s.run(circuits::differential_equations).end, c.end) << c.what;
        if (at_prompt) {  // the plot exit's cleared text screen, an empty line, the question
            EXPECT_EQ(s.con.machine().mode, Mode::Text) << c.what;
            EXPECT_EQ(s.row(1), "") << c.what;
            EXPECT_EQ(s.row(2), kRepeat) << c.what;
            EXPECT_EQ(s.row(3), "") << c.what;
            // The cursor must still be on the line of the question, ready for the answer beside
            // it.
            EXPECT_EQ(s.con.machine().row, 2) << c.what;
        } else if (c.end == End::InputEnded) {
            // A yes starts from the header and the choice of equation, not from the old
            // parameters.
            EXPECT_EQ(s.row(13), kChoice) << c.what;
        } else {
            EXPECT_EQ(s.con.machine().bg, 0) << c.what;
        }
    }
}

TEST(DifferentialEquations, NoPlotPageWhenFirstScaleIsZero) {
    Session s;
    answer_all(s, {"1", "1", "0", "0", "5", "1", "0"});
    s.run(circuits::differential_equations);
    // One page means that the text dialogue was cleared just once, for the question about
    // repeating, with no plot in between.
    ASSERT_EQ(s.script.pages.size(), 1u);
    EXPECT_TRUE(contains(s.script.pages[0], "Введите Ymax=? 0"));
    EXPECT_EQ(s.con.machine().plot.background, 0);  // the plot screen was never entered
}

// Runs the calculator from the main menu instead of calling it directly. After the curve the first
// 0 ends the plot loop and the second declines to repeat. Back in the menu the mode must be text
// again and the line just used still highlighted.
TEST(DifferentialEquations, MenuLineFourteenLeadsHereAndBack) {
    Session s;
    s.script.key(keys::Up, 3).key(keys::Enter);
    answer_all(s, {"1", "1", "0", "0", "5", "1", "1", "0", "0"});
    run_menu_of(s, circuits::program());
    EXPECT_TRUE(contains(s.transcript(), "График функции y(t)"));
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(20), "   Решение дифференциальных уравнений");
    EXPECT_EQ(highlighted(s), 14);
    EXPECT_EQ(s.cell(1, 70).bg, 0);
}
