// The polynomial-roots fallback on its own: the check of a set of roots against the coefficients, and
// all roots of polynomials with known roots, in the order they are shown.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "circuits/numerics/roots.hpp"

namespace {

using namespace circuits::numerics;

const Complex j(0, 1);

}  // namespace

// References: exact rationals (python3 fractions) of the same measure.
TEST(NumericsRoots, SetError) {
    struct Case { const char* what; std::vector<double> c; std::vector<Complex> roots; double error, within; };
    const Case cases[] = {
        {"exact", {1, -3, 2}, {2, 1}, 0, 0},
        {"one root 1E-8 off", {1, -3, 2}, {2, 1 + 1e-8}, 4.9999999446e-9, 1e-16},
        // the roots of the derivative in place of two of the roots 1, 1.0001, 1.0002: each a good root
        // of its own, the set off by 3E-9
        {"roots of the derivative", {1, -3.0003, 3.00060002, -1.00030002}, {1.000157735027384, 1.000042264972616, 1.0001},
         3.3326667118e-9, 1e-16},
        // a double root 0 as rounding leaves it: the constant term comes out as 8E-31 in place of 0
        {"noise for 0", {1, -3, 3, -1, 0, 0}, {1, 1, 1, 8.881784197001252e-16, -8.881784197001252e-16}, 1, 1e-15},
        {"complex pair", {1, 2, 5}, {-1.0 + 2.0 * j, -1.0 - 2.0 * j}, 0, 0},
        // X² + (2 - 4j)X - 3 - 4j: the constant term off by |-8 - 4j| against 5 + 5
        {"one member of a pair twice", {1, 2, 5}, {-1.0 + 2.0 * j, -1.0 + 2.0 * j}, 0.89442719099991588, 1e-15},
        {"no overflow for roots of 1E160", {1e-120, -3e40, 2e200, -2e200}, {2e160, 1e160, 1}, 0, 1e-15},
        {"no underflow for coefficients of 1E-300", {1e-300, -8e-300, 2.4e-299, -3.2e-299, 1.6e-299}, {2, 2, 2, 2}, 0, 1e-15},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(set_error(c.c, c.roots), c.error, c.within) << c.what;
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(set_error(std::vector<double>{1, -3, 2}, std::vector<Complex>{2}), inf);
    EXPECT_EQ(set_error(std::vector<double>{1, -3, 2}, std::vector<Complex>{2, inf}), inf);
}

// Roots by hand; for 1, 1.0001, 1.0002 the exact roots of the typed coefficients as doubles (python3,
// Newton's method in 80-digit decimals), within 4.4E-8 of those three.
TEST(NumericsRoots, AllRoots) {
    struct Case { const char* what; std::vector<double> c; std::vector<Complex> roots; };
    const double c36 = std::cos(std::atan(1.0) * 4 / 5), s36 = std::sin(std::atan(1.0) * 4 / 5);
    const double c72 = std::cos(std::atan(1.0) * 8 / 5), s72 = std::sin(std::atan(1.0) * 8 / 5);
    const Case cases[] = {
        {"2X+4", {2, 4}, {-2}},
        {"X^2-3X+2", {1, -3, 2}, {2, 1}},
        {"X^2+1: the +j member first", {1, 0, 1}, {j, -j}},
        {"X^2+1E200X+1 without overflow or cancellation", {1, 1e200, 1}, {-1e-200, -1e200}},
        {"X^2-1E8X+1", {1, -1e8, 1}, {99999999.99999999, 1.0000000000000001e-8}},
        {"X^3-6X^2+11X-6: largest first", {1, -6, 11, -6}, {3, 2, 1}},
        {"(X-2)^6", {1, -12, 60, -160, 240, -192, 64}, {2, 2, 2, 2, 2, 2}},
        {"(X-2)^4 times 1E-300", {1e-300, -8e-300, 2.4e-299, -3.2e-299, 1.6e-299}, {2, 2, 2, 2}},
        {"X^2 (X-1)^3: exact zeros", {1, -3, 3, -1, 0, 0}, {1, 1, 1, 0, 0}},
        {"5X^2", {5, 0, 0}, {0, 0}},
        {"(X^2+1)^2: pairs of a double pair", {1, 0, 2, 0, 1}, {j, -j, j, -j}},
        {"(X+1)(X^2-X+1)^2", {1, -1, 1, 1, -1, 1}, {0.5 + 0.8660254037844386 * j, 0.5 - 0.8660254037844386 * j,
                                                  0.5 + 0.8660254037844386 * j, 0.5 - 0.8660254037844386 * j, -1}},
        {"a pair whose real part is a root too", {1, -1.5, 3, -1.25}, {0.5 + 1.5 * j, 0.5 - 1.5 * j, 0.5}},
        {"X^10-1: pairs by real part, then the reals",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
         {c36 + s36 * j, c36 - s36 * j, c72 + s72 * j, c72 - s72 * j, -c72 + s72 * j, -c72 - s72 * j,
          -c36 + s36 * j, -c36 - s36 * j, 1, -1}},
        {"1, 1.0001, 1.0002", {1, -3.0003, 3.00060002, -1.00030002},
         {1.0002000222027229240, 1.0000999555854161907, 1.0000000222118610744}},
        {"1, 1E160, 2E160", {1e-120, -3e40, 2e200, -2e200},
         {2.0000000000000005702e160, 9.9999999999999970604e159, 1}},
    };
    for (const Case& c : cases) {
        const auto roots = all_roots(c.c);
        ASSERT_TRUE(roots) << c.what;
        ASSERT_EQ(roots->size(), c.roots.size()) << c.what;
        for (std::size_t k = 0; k < c.roots.size(); ++k) {
            const double size = std::max(std::abs(c.roots[k]), c.roots[k] == 0.0 ? 1.0 : 0.0);
            EXPECT_NEAR(std::abs((*roots)[k] - c.roots[k]) / size, 0, 4e-16) << c.what << ", root " << k + 1;
            if (c.roots[k].imag() == 0) {
                EXPECT_EQ((*roots)[k].imag(), 0) << c.what << ", root " << k + 1;
            }
        }
        EXPECT_LE(set_error(c.c, *roots), 1e-15) << c.what;
    }
}

TEST(NumericsRoots, RootsAtTheEndsOfTheDoubles) {
    EXPECT_FALSE(all_roots(std::vector<double>{1e-200, 1e200}));         // -1E400
    EXPECT_FALSE(all_roots(std::vector<double>{5e-324, 0, -1e308}));     // ±1.4E316
    const auto roots = all_roots(std::vector<double>{1e-300, 0, -1e300});  // ±1E300
    ASSERT_TRUE(roots);
    EXPECT_NEAR((*roots)[0].real() / 1e300, 1, 4e-16);
    EXPECT_NEAR((*roots)[1].real() / 1e300, -1, 4e-16);
}
