// Short-circuited stub: the design lengths, checked against the match they must produce, and the
// restarts and exits of the entries.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Dialogue = calculator_test::Dialogue<lines::stub_matching>;

// Box 1-4, schematic 5-15, "Введите:" 16, entries 17-20, an empty line, L1 on 22, Lш on 23.
constexpr int kL1Row = 22, kStubRow = 23;
constexpr const char* kL1 = "Длина участка линии L1=";
constexpr const char* kStub = "Длина шлейфа Lш=";

// The number shown after `label` on a result row.
double shown(const std::string& row, const std::string& label) {
    EXPECT_TRUE(row.starts_with(label)) << row;
    return std::stod(row.substr(label.size()));
}

// Admittance at the stub junction: the line of length l1 ending in the load, in parallel with a shorted
// stub of length ls; it should be 1/Zв.
std::complex<double> junction(double zv, std::complex<double> zn, double beta, double l1, double ls) {
    const std::complex<double> j(0, 1);
    const double t = std::tan(beta * l1);
    const std::complex<double> z1 = zv * (zn + j * zv * t) / (zv + j * zn * t);
    const std::complex<double> y_stub = 1.0 / (j * zv * std::tan(beta * ls));
    return 1.0 / z1 + y_stub;
}

TEST(StubMatching, WorkedExample) {
    Dialogue d({"50", "60", "-80", "6.283185307179586"});
    EXPECT_EQ(d.r.end, End::InputEnded);
    EXPECT_EQ(d.s.row(kL1Row - 1), "");
    EXPECT_EQ(d.s.row(kL1Row), std::string(kL1) + " .1104232186383002 " " м");
    EXPECT_EQ(d.s.row(kStubRow), std::string(kStub) + " 9.49746216358915E-002 " " м");
    EXPECT_EQ(d.s.row(kStubRow + 1), " Повторить (Да-1, Нет-0)" "?");
    EXPECT_EQ(d.s.cell(kL1Row, 1).fg, 10);
    EXPECT_EQ(d.s.cell(kStubRow + 1, 2).fg, 7);
}

TEST(StubMatching, LengthsMatchTheLoad) {
    struct Case {
        const char* what;
        double zv, rn, xn, beta;
    };
    const Case cases[] = {
        {"worked example", 50, 60, -80, 6.283185307179586},
        {"inductive load, 2 m wavelength", 75, 30, 40, 3.141592653589793},
        {"Rн = Zв, inductive: the single root", 50, 50, 80, 6.283185307179586},
        {"Rн = Zв, capacitive: the single root", 50, 50, -80, 6.283185307179586},
        {"resistive load below Zв", 50, 20, 0, 6.283185307179586},
        {"Rн = Zв, tiny inductive Xн", 50, 50, 1e-6, 1},
        // Rн·Zв - Zв² cancels
        {"Rн within 1E-9 of Zв, capacitive", 50, 50.000000050000004, -200, 1},
        {"Rн within 1E-9 of Zв, inductive", 50, 50.000000050000004, 200, 1},
        {"Rн just below Zв, resistive", 75, 74.99999999, 0, 2},
        {"Rн within 1E-4 of Zв", 50, 50.004, -30, 6.283185307179586},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buf[4][32];
        std::snprintf(buf[0], sizeof buf[0], "%.17g", c.zv);
        std::snprintf(buf[1], sizeof buf[1], "%.17g", c.rn);
        std::snprintf(buf[2], sizeof buf[2], "%.17g", c.xn);
        std::snprintf(buf[3], sizeof buf[3], "%.17g", c.beta);
        Dialogue d({buf[0], buf[1], buf[2], buf[3]});
        const double l1 = shown(d.s.row(kL1Row), kL1);
        const double ls = shown(d.s.row(kStubRow), kStub);
        // every length lies in the first half wavelength
        EXPECT_GT(l1, 0);
        EXPECT_LE(l1, M_PI / c.beta);
        EXPECT_GT(ls, 0);
        EXPECT_LE(ls, M_PI / c.beta);
        const std::complex<double> y = junction(c.zv, {c.rn, c.xn}, c.beta, l1, ls);
        const double tolerance = 1e-9 / c.zv;
        EXPECT_NEAR(y.real(), 1 / c.zv, tolerance) << "junction conductance";
        EXPECT_NEAR(y.imag(), 0, tolerance) << "junction susceptance";
    }
}

// With Rн = Zв the finite root and the quarter-wave point both match; the shorter is kept
// (python3: atan(0.1) = 0.09966865249116204, pi/2 = 1.5707963267948966).
TEST(StubMatching, LoadResistanceEqualToZvTakesTheShorterDistance) {
    struct Case { std::vector<std::string> in; const char* l1; };
    const Case cases[] = {
        {{"50", "50", "1E-6", "1"}, " 1.570796326794897 "},       // the root lies near a half wave
        {{"50", "50", "10", "6.283185307179586"}, " .25 "},        // quarter wave
        {{"50", "50", "-10", "1"}, " 9.966865249116204E-002 "},   // the root: atan(0.1)
    };
    for (const Case& c : cases) {
        Dialogue d(c.in);
        EXPECT_EQ(d.r.end, End::InputEnded);
        EXPECT_EQ(d.s.row(kL1Row), std::string(kL1) + c.l1 + " м") << c.in[2];
    }
}

// Rн close to Zв: Rн·Zв - Zв² loses its digits, the lengths must not (python3, exact rationals for
// the roots: t1 = 1.999999999625, t2 = -7999999340.08; atan(t1) = 1.1071487177190904, and for
// Xн = 200 atan(7999999340.08) = 1.5707963266698965).
TEST(StubMatching, LoadResistanceCloseToZv) {
    struct Case { const char* keys; double l1; };
    const Case cases[] = {
        {"D(12) 50 50.000000050000004 -200 1", 1.1071487177190904},
        {"D(12) 50 50.000000050000004 200 1", 1.5707963266698965},
    };
    for (const Case& c : cases) {
        Session s;
        type_keys(s, c.keys);
        run_menu_of(s, lines::program());
        EXPECT_NEAR(shown(s.row(kL1Row), kL1), c.l1, 1e-15 * c.l1) << c.keys;
    }
}

TEST(StubMatching, ReactiveLoadStillGivesLengths) {
    // Rн = 0 with Xн = 30: the susceptance at L1 comes out as exactly 0, and the stub is a quarter wave
    // rather than an error stop.
    Dialogue d({"50", "0", "30", "6.283185307179586"});
    EXPECT_EQ(d.r.end, End::InputEnded);
    EXPECT_EQ(d.s.row(kL1Row), std::string(kL1) + " .4139895651886847 " " м");
    EXPECT_EQ(d.s.row(kStubRow), std::string(kStub) + " .25 " " м");

    Dialogue shorted({"50", "0", "0", "6.283185307179586"});
    EXPECT_EQ(shorted.r.end, End::InputEnded);
    EXPECT_EQ(shorted.s.row(kL1Row), std::string(kL1) + " .5 " " м");
}

TEST(StubMatching, ScreenTextsAndColours) {
    Dialogue d({});
    EXPECT_EQ(d.s.row(2), "│ Согласование линии без потерь с комплексной нагрузкой │");
    EXPECT_EQ(d.s.cell(2, 1).bg, 4);
    EXPECT_TRUE(d.s.con.machine().row_text(9, false).starts_with("           Zв, beta          \\        │ │ Zн=Rн+j*Xн     "));
    EXPECT_EQ(d.s.cell(9, 57).bg, 5);
    EXPECT_EQ(d.s.cell(15, 57).fg, 14);
    EXPECT_EQ(d.s.cell(15, 58).bg, 0);
    EXPECT_EQ(d.s.row(16), "Введите:");
    EXPECT_EQ(d.s.row(17), " волновое сопротивление, (Ом) Zв=" "?");
}

TEST(StubMatching, RestartsAndReturns) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        End end;
        std::size_t restarts;  // pages left behind by a restart
    };
    const Case cases[] = {
        {"Zв = 0 returns", {"0"}, End::Returned, 0},
        {"Zв < 0 restarts", {"-50"}, End::InputEnded, 1},
        {"Rн < 0 restarts before Xн", {"50", "-1"}, End::InputEnded, 1},
        {"matched load restarts", {"50", "50", "0"}, End::InputEnded, 1},
        {"beta = 0 returns", {"50", "60", "-80", "0"}, End::Returned, 0},
        {"beta < 0 returns", {"50", "60", "-80", "-1"}, End::Returned, 0},
        {"repeat 1 restarts", {"50", "60", "-80", "1", "1"}, End::InputEnded, 1},
        {"repeat 0 returns", {"50", "60", "-80", "1", "0"}, End::Returned, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue d(c.answers);
        EXPECT_EQ(d.r.end, c.end);
        EXPECT_EQ(d.s.script.pages.size(), c.restarts);
        if (c.end == End::InputEnded) {
            EXPECT_EQ(d.s.row(17), " волновое сопротивление, (Ом) Zв=" "?");
            EXPECT_EQ(d.s.row(18), "");
        }
    }
}

}  // namespace
