// Valid inputs where the written methods fail, overflow or lose digits, typed from the menu as a user
// would: what the sound methods then show, against references from exact arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

struct Shown {
    bool found = false;
    double re = 0, im = 0;
};

// The number (and, after "+J*", the second one) that follows `label` on the screen.
Shown after(const Session& s, const std::string& label) {
    for (int r = 1; r <= kRows; ++r) {
        const std::string row = s.row(r);
        const auto at = row.find(label);
        if (at == std::string::npos) continue;
        Shown v{true, std::strtod(row.c_str() + at + label.size(), nullptr), 0};
        const auto j = row.find("+J*", at);
        if (j != std::string::npos) v.im = std::strtod(row.c_str() + j + 3, nullptr);
        return v;
    }
    return {};
}

// The root lines X( 1 ) ... X( n ).
std::vector<std::complex<double>> roots(const Session& s, int n) {
    std::vector<std::complex<double>> x;
    for (int k = 1; k <= n; ++k) {
        const Shown v = after(s, "X( " + std::to_string(k) + " )=");
        EXPECT_TRUE(v.found) << "no root line " << k << " in:\n" << s.screen();
        x.emplace_back(v.re, v.im);
    }
    return x;
}

Session::Result run_keys(Session& s, std::string_view keys) {
    type_keys(s, keys);
    return run_menu_of(s, circuits::program());
}

// Each shown number within `relative` of its reference (absolutely for a reference of 0), in order.
void expect_values(const std::vector<std::complex<double>>& got, const std::vector<std::complex<double>>& want,
                   double relative, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const double size = std::max(std::abs(want[i]), want[i] == 0.0 ? 1.0 : 0.0);
        EXPECT_NEAR(got[i].real(), want[i].real(), relative * size) << what << ", value " << i + 1;
        EXPECT_NEAR(got[i].imag(), want[i].imag(), relative * size) << what << ", value " << i + 1;
    }
}

}  // namespace

// Polynomial roots. References: the exact roots of the typed coefficients as doubles (python3,
// Newton's method in 80-digit decimals); where the typed decimals are themselves the roots' product,
// those roots.
TEST(DifficultInputs, PolynomialRoots) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::complex<double>> roots;  // in the order shown
        double relative;
    };
    const Case cases[] = {
        {"a huge middle coefficient overflows the direct formula", "D(10) 2 1 1E200 1", {-1e-200, -1e200}, 1e-15},
        {"a root pair whose sum overflows the iteration", "D(10) 3 1E-120 -3E40 2E200 -2E200",
         {2.0000000000000005702e160, 9.9999999999999970604e159, 1}, 1e-15},
        // within 4.4E-8 of 1.0002, 1.0001 and 1: as close as the typed decimals fix them
        {"roots 1, 1.0001, 1.0002", "D(10) 3 1 -3.0003 3.00060002 -1.00030002",
         {1.0002000222027229240, 1.0000999555854161907, 1.0000000222118610744}, 1e-15},
        {"(X-2)^6", "D(10) 6 1 -12 60 -160 240 -192 64", {2, 2, 2, 2, 2, 2}, 1e-15},
        {"(X-2)^4 times 1E-300", "D(10) 4 1E-300 -8E-300 2.4E-299 -3.2E-299 1.6E-299", {2, 2, 2, 2}, 1e-15},
        {"X^2 (X-1)^3: trailing zeros are exact zero roots", "D(10) 5 1 -3 3 -1 0 0", {1, 1, 1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Session s;
        EXPECT_EQ(run_keys(s, c.keys).end, End::InputEnded) << c.what;
        expect_values(roots(s, static_cast<int>(c.roots.size())), c.roots, c.relative, c.what);
        EXPECT_FALSE(contains(s.screen(), "РЕШЕНИЯ НЕТ")) << c.what;
    }
}

// (X-2)^6 as the iteration leaves it: six roots that each pass a check of their own but multiply back
// to coefficients 3.6 % off. Shown now: roots whose product gives the coefficients back to rounding.
TEST(DifficultInputs, RootsMultiplyBackToTheCoefficients) {
    Session s;
    run_keys(s, "D(10) 6 1 -12 60 -160 240 -192 64");
    const double typed[] = {1, -12, 60, -160, 240, -192, 64};
    std::vector<std::complex<long double>> p{1};
    for (const auto& x : roots(s, 6)) {
        p.push_back(0);
        for (std::size_t k = p.size() - 1; k > 0; --k) p[k] -= std::complex<long double>(x) * p[k - 1];
    }
    for (std::size_t k = 0; k < p.size(); ++k)
        EXPECT_NEAR(static_cast<double>(std::abs(p[k] - static_cast<long double>(typed[k]))), 0, 1e-15 * std::fabs(typed[k]))
            << "coefficient " << k;
}

// Unknowns 1E20 apart: singular for pivoting on the rows alone, well conditioned once the columns are
// scaled (by hand: 3.1E15·.7 + 2.3E-5·1.3E20 = 5.16E15, 1.7E15·.7 + 4.1E-5·1.3E20 = 6.52E15).
TEST(DifficultInputs, LinearSystemWithColumnsFarApart) {
    Session s;
    run_keys(s, "D(2) 0 2 3.1E15 2.3E-5 5.16E15 1 1.7E15 4.1E-5 6.52E15 1");
    EXPECT_FALSE(contains(s.screen(), "Система не имеет решения."));
    expect_values({after(s, "X( 1 )=").re, after(s, "X( 2 )=").re}, {0.7, 1.3e20}, 1e-15, "X");
}

// f3/f2 = 1E8: 1 - SIN² of the written angle is 0. The Zolotarev screen follows the Butterworth and
// Chebyshev ones (the formula's own N: python3, the integrals from the exact complementary parameters).
TEST(DifficultInputs, ZolotarevOrderForAVeryWideTransitionBand) {
    Session s;
    EXPECT_EQ(run_keys(s, "D(3) 1 1E8 1 20 0 0 1 0 0 1").end, End::InputEnded);
    EXPECT_EQ(s.row(1), "      ФНЧ - ЗОЛОТАРЕВА:");
    EXPECT_NEAR(after(s, "        N=").re, 0.2198, 5e-5);
    EXPECT_TRUE(s.row(16).ends_with("n= 1")) << s.row(16);
}

// The parts' products overflow, the product does not (exact: 1.378²E308 - 5.512²E306 and
// 2·1.378E154·5.512E153).
TEST(DifficultInputs, ComplexProductNearTheLargestDouble) {
    Session s;
    EXPECT_EQ(run_keys(s, "D(7) D(3) 1.378E154 5.512E153 1.378E154 5.512E153").end, End::InputEnded);
    const Shown z = after(s, "Z1*Z2=");
    ASSERT_TRUE(z.found) << s.screen();
    expect_values({{z.re, z.im}}, {{1.59506256e308, 1.5191072e308}}, 1e-15, "Z1*Z2");
}
