// The circle diagram behind F2: its points read back from the picture where the line's own formulas put
// them, the text screen as it was after a key, and F2 ignored where no calculation has been made.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "lines/smith_chart.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;
using C = std::complex<double>;

constexpr double kPi = 3.141592653589793;

// The chart's points are 3x3 squares in colour 3; true if one is centred within a pixel of where Г
// belongs.
::testing::AssertionResult marked(const Session& s, C g) {
    const PlotScreen& p = s.con.machine().plot;
    if (s.con.machine().mode != Mode::Plot) return ::testing::AssertionFailure() << "no plot screen";
    const double x = std::nearbyint(lines::kChartX + lines::kChartR * g.real());
    const double y = std::nearbyint(lines::kChartY - lines::kChartR * 5 / 6 * g.imag());
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            bool all = true;
            for (int v = -1; v <= 1 && all; ++v)
                for (int u = -1; u <= 1 && all; ++u) {
                    const int px = static_cast<int>(x) + dx + u, py = static_cast<int>(y) + dy + v;
                    all = px >= 0 && px < kPlotW && py >= 0 && py < kPlotH && p.at(px, py) == 3;
                }
            if (all) return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no point within a pixel of " << x << "," << y << " (Г=" << g << ")";
}

C gamma(C z) { return (z - 1.0) / (z + 1.0); }

// Input impedance: the load from zн, the input from Г·e^(−j4πL/λ), the textbook rotation.
TEST(SmithChart, InputImpedancePointsWhereTheLineTurnsThem) {
    struct Case {
        const char* what;
        double zv, rn, xn, l;  // lambda = 1
        C gl;                  // the load's Г
    };
    const Case cases[] = {
        {"general load, eighth wave", 50, 100, 50, 0.125, gamma(C(2, 1))},
        {"open circuit", 50, -1, 0, 0.1, C(1, 0)},
        {"open circuit at the input: L = 0", 50, -1, 0, 0, C(1, 0)},
        {"short circuit", 50, 0, 0, 0.2, C(-1, 0)},
        {"short circuit, quarter wave: the input at infinity", 50, 0, 0, 0.25, C(-1, 0)},
        {"matched load", 50, 50, 0, 0.3, C(0, 0)},
        {"purely reactive", 75, 0, 75, 0.05, C(0, 1)},
        {"|Г| near 1", 50, 0.05, -20, 0.4, gamma(C(0.001, -0.4))},
        {"half wave", 50, 10, -30, 0.5, gamma(C(0.2, -0.6))},
        {"negative length: towards the load", 50, 25, 0, -0.1, gamma(C(0.5, 0))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Session s;
        Answers a = {"1", std::to_string(k.zv), std::to_string(k.rn)};
        if (k.rn >= 0) a.push_back(std::to_string(k.xn));
        a.push_back(std::to_string(k.l));
        answer_all(s, a);
        s.script.key(keys::F(2));
        s.run(lines::input_impedance);
        EXPECT_TRUE(marked(s, k.gl)) << "load";
        EXPECT_TRUE(marked(s, k.gl * std::exp(C(0, -4 * kPi * k.l)))) << "input";
    }
}

TEST(SmithChart, LegendNamesTheValuesAndTheInfinite) {
    Session s;
    answer_all(s, {"1", "50", "100", "50", ".125"});
    s.script.key(keys::F(2));
    s.run(lines::input_impedance);
    EXPECT_EQ(s.row(1), "Входное сопротивление линии Z1");
    EXPECT_EQ(s.row(3), "                      zн=Zн/Zв=2");
    EXPECT_EQ(s.row(4), "                        +J*1");
    EXPECT_EQ(s.row(5), "                      z1=Z1/Zв=1");
    EXPECT_EQ(s.row(6), "                        +J*-1");
    EXPECT_EQ(s.row(9), "                      КСВ=2.618");

    Session open;
    answer_all(open, {"1", "50", "-1", "0"});
    open.script.key(keys::F(2));
    open.run(lines::input_impedance);
    EXPECT_EQ(open.row(4), "                       бесконечность");
    EXPECT_EQ(open.row(8), "                      |Г|=1");
    EXPECT_EQ(open.row(9), "                      КСВ=бесконечность");
}

// Any key returns to the prompt with everything as it was, a half-typed answer included.
TEST(SmithChart, KeyReturnsToTheScreenAsItWas) {
    auto run = [](Session& s, bool chart) {
        answer_all(s, {"1", "50", "100", "50", ".125"});
        s.script.type("1");
        if (chart) s.script.key(keys::F(2)).key(Key::chr(U'q'));
        s.script.type("2");
        s.run(lines::input_impedance);
    };
    Session plain, charted;
    run(plain, false);
    run(charted, true);
    const Machine &a = plain.con.machine(), &b = charted.con.machine();
    EXPECT_EQ(b.mode, Mode::Text);
    EXPECT_EQ(b.cells, a.cells);
    EXPECT_EQ(b.row, a.row);
    EXPECT_EQ(b.col, a.col);
    EXPECT_EQ(b.fg, a.fg);
    EXPECT_EQ(b.row_text(23), " Повторить (Да-1, Нет-0)? 12");
    // The chart was a page of its own.
    EXPECT_NE(charted.transcript().find("Любая клавиша - возврат к расчету"), std::string::npos);
}

// Before the results, in the next calculation and in a calculator without a chart F2 does nothing.
TEST(SmithChart, F2IgnoredWithoutResults) {
    auto run = [](bool f2) {
        Session s;
        if (f2) s.script.key(keys::F(2));
        answer_all(s, {"1", "50", "100", "50", ".125", "1"});
        if (f2) s.script.key(keys::F(2));
        answer_all(s, {"1", "0"});
        if (f2) s.script.key(keys::F(2));
        s.script.answer("1");
        s.run([](Console& con) {
            lines::input_impedance(con);
            lines::wire_inductance(con);
        });
        return s.transcript();
    };
    EXPECT_EQ(run(true), run(false));
}

TEST(SmithChart, QuarterWaveTurnsTheLoadToTheCentre) {
    // Zтр = 100: Rн/Zтр = 2 turns half round to Zв/Zтр = 0.5.
    Session s;
    answer_all(s, {"50", "200", "1E8"});
    s.script.key(keys::F(2));
    s.run(lines::quarter_wave_transformer);
    EXPECT_TRUE(marked(s, gamma(2.0)));
    EXPECT_TRUE(marked(s, gamma(0.5)));
    EXPECT_TRUE(marked(s, 0.0));

    Session shorted;
    answer_all(shorted, {"50", "0", "1E8"});
    shorted.script.key(keys::F(2));
    shorted.run(lines::quarter_wave_transformer);
    EXPECT_TRUE(marked(shorted, -1.0));
    EXPECT_TRUE(marked(shorted, 1.0));
}

// The stub: the load's admittance turns onto g = 1, where Г = ρ² ± jρ·√(1 − ρ²).
TEST(SmithChart, StubTurnsTheAdmittanceOntoUnitConductance) {
    Session s;
    answer_all(s, {"50", "60", "-80", "6.283185307179586"});
    s.script.key(keys::F(2));
    s.run(lines::stub_matching);
    EXPECT_EQ(s.row(2), "(диаграмма проводимостей)");
    const C gy = -gamma(C(60, -80) / 50.0);
    const double rho = std::abs(gy);
    EXPECT_TRUE(marked(s, gy));
    // yн = 0.3 + j0.4 lies above the axis; clockwise the upper crossing comes first.
    EXPECT_TRUE(marked(s, C(rho * rho, rho * std::sqrt(1 - rho * rho))));
    EXPECT_TRUE(marked(s, 0.0));
}

TEST(SmithChart, VoltageTableRowsAlongTheirCircle) {
    Session s;
    answer_all(s, {"1", "50", "100", "50", "1", "0"});
    s.script.key(keys::F(2));
    s.run(lines::line_voltage_current);
    const C gl = gamma(C(2, 1));
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(marked(s, gl * std::exp(C(0, -4 * kPi * k / 10))));
    }
    // Still there at the repeat prompt after the current table: the same calculation.
    Session later;
    answer_all(later, {"1", "50", "100", "50", "1", "0", "1"});
    later.script.key(keys::F(2));
    later.run(lines::line_voltage_current);
    EXPECT_TRUE(marked(later, gl));
    EXPECT_EQ(later.row(1), "Напряжение и ток вдоль линии");

    // From the generator the rows turn the other way: U1 = 1, I1 = 0.01 over 50 ohms is z = 2 at
    // the generator, and Г(x) = Г·e^(+j4πx) towards the load.
    Session g;
    g.script.answer("2");
    answer_all(g, {"50", "0.01", "0", "1", "0"});
    g.script.key(keys::F(2));
    g.run(lines::line_voltage_current);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(marked(g, gamma(2.0) * std::exp(C(0, 4 * kPi * k / 10))));
    }
    // A travelling wave: every row at the centre, one label for all.
    Session t;
    t.script.answer("2");
    answer_all(t, {"50", "0.02", "0", "1", "0"});
    t.script.key(keys::F(2));
    t.run(lines::line_voltage_current);
    EXPECT_TRUE(marked(t, 0.0));
}

TEST(SmithChart, ReflectionCoefficientPoint) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        C p;
    };
    const Case cases[] = {
        {"twice Zв", {"50", "0", "100", "0"}, 1.0 / 3},
        {"open", {"50", "0", "-1"}, 1.0},
        {"short", {"50", "0", "0", "0"}, -1.0},
        {"matched", {"50", "0", "50", "0"}, 0.0},
        {"reactive", {"50", "0", "0", "-50"}, C(0, -1)},
        {"complex Zв", {"50", "10", "30", "-20"}, C(-0.2, -0.4)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Session s;
        answer_all(s, k.answers);
        s.script.key(keys::F(2));
        s.run(lines::reflection_coefficient);
        EXPECT_TRUE(marked(s, k.p));
    }
}

TEST(SmithChart, NumbersToFourDigitsInFreeFormat) {
    EXPECT_EQ(lines::chart_number(2.618033988749895), "2.618");
    EXPECT_EQ(lines::chart_number(-0.44721359549995793), "-.4472");
    EXPECT_EQ(lines::chart_number(123456789), "123500000");
    EXPECT_EQ(lines::chart_number(0), "0");
    EXPECT_EQ(lines::chart_number(0.09497), "9.497E-002");
}

TEST(SmithChart, GammaOfExtremeLoadsStaysOnTheChart) {
    EXPECT_EQ(lines::gamma_of({0, 0, true}).re, 1);
    const lines::Gamma huge = lines::gamma_of({1e300, -1e300});
    EXPECT_TRUE(std::isfinite(huge.re) && std::isfinite(huge.im));
    EXPECT_NEAR(lines::modulus(huge), 1, 1e-12);
    EXPECT_TRUE(lines::normalised_of({1, 0}).infinite);
}

}  // namespace
