// The complex-matrix fallback on its own: the residual of an inverse, and complex Gauss-Jordan
// elimination with pivoting on matrices with known inverses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "circuits/numerics/complex_inverse.hpp"

namespace {

using namespace circuits::numerics;

// These tests check a complex matrix inverse and the residual that measures its quality, first
// apart and then together. Matrices are flat vectors stored row by row, with the order n passed
// separately. The residual is tried on pairs with a known error; inverse is then compared element
// by element with results by hand and its output fed to inverse_residual. Singular matrices must
// give an empty result.
const Complex j(0, 1);

}  // namespace

TEST(NumericsComplexInverse, Residual) {
    struct Case { const char* what; std::vector<Complex> C, X; int n; double residual; };
    // The residual is the largest row sum of |C·X - E|. In the last case the rows of X - E sum to
    // 0.25 and 0.5, so 0.5 counts.
    const Case cases[] = {
        {"identity", {1, 0, 0, 1}, {1, 0, 0, 1}, 2, 0},
        {"2 and .5", {2}, {0.5}, 1, 0},
        {"2 and .4", {2}, {0.4}, 1, 0.2},
        {"j and j", {j}, {j}, 1, 2},  // j·j - 1 = -2
        {"largest row sum", {1, 0, 0, 1}, {1, 0.25, 0.5, 1}, 2, 0.5},
    };
    for (const Case& c : cases) EXPECT_NEAR(inverse_residual(c.C, c.X, c.n), c.residual, 1e-15) << c.what;
    const double huge = 1e300;
    // An overflowing product must read as an infinite error; a NaN would slip through comparisons
    // with a limit.
    EXPECT_EQ(inverse_residual(std::vector<Complex>{huge}, std::vector<Complex>{huge}, 1), INFINITY);
}

// Inverses by hand.
TEST(NumericsComplexInverse, Inverses) {
    struct Case { const char* what; std::vector<Complex> C, inverse; int n; };
    const Case cases[] = {
        {"3+4j", {3.0 + 4.0 * j}, {0.12 - 0.16 * j}, 1},
        {"real 2x2", {1, 2, 3, 4}, {-2, 1, 1.5, -0.5}, 2},
        {"[[1, j], [j, 1]]", {1, j, j, 1}, {0.5, -0.5 * j, -0.5 * j, 0.5}, 2},
        {"a singular real part: j·E", {j, 0, 0, j}, {-j, 0, 0, -j}, 2},
        {"rows 1E600 apart", {1e-300, 0, 0, 1e300}, {1e300, 0, 0, 1e-300}, 2},
        {"a zero pivot without pivoting", {0, 1, 1, 0}, {0, 1, 1, 0}, 2},
        {"3x3", {2, 0, 0, 0, 0, 4.0 * j, 0, -1, 0}, {0.5, 0, 0, 0, 0, -1, 0, -0.25 * j, 0}, 3},
    };
    for (const Case& c : cases) {
        const auto X = inverse(c.C, c.n);
        // Stops the test on an empty result, which the lines below would dereference.
        ASSERT_TRUE(X) << c.what;
        for (std::size_t k = 0; k < c.inverse.size(); ++k) {
            // The floor avoids dividing by 0 for a wanted 0, and is so small that such an element
            // may be off by 1E-315 at most.
            const double size = std::max(std::abs(c.inverse[k]), 1e-300);
            EXPECT_NEAR(std::abs((*X)[k] - c.inverse[k]) / size, 0, 1e-15) << c.what << ", element " << k;
        }
        EXPECT_LE(inverse_residual(c.C, *X, c.n), 4e-15) << c.what;
    }
}

TEST(NumericsComplexInverse, SingularMatricesHaveNone) {
    // In the last matrix row 2 is 1E600 times row 1, a factor no double holds, so the dependence
    // has to be found despite the scale.
    const std::vector<std::vector<Complex>> cases = {
        {0},
        {1, 2, 2, 4},
        {1, j, j, -1.0 + 0.0 * j},  // row 2 is j times row 1
        {1, 2, 0, 0},
        {1e-300, 1e-300, 1e300, 1e300},
    };
    for (const auto& C : cases) {
        // The order is derived from the length, for one or four elements only; a larger matrix in
        // the list needs this line changed.
        const int n = C.size() == 1 ? 1 : 2;
        EXPECT_FALSE(inverse(C, n)) << ::testing::PrintToString(C);
    }
}
