// The complex-number fallbacks on their own: when the written formulas leave the doubles, and the
// scaled product, Smith's quotient, the modulus and the phase that replace them there.
#include <gtest/gtest.h>

#include <cmath>

#include "circuits/numerics/complex_arithmetic.hpp"

namespace {

using namespace circuits::numerics;

::testing::AssertionResult near(double got, double want, double relative) {
    // The tolerance scales with the wanted value, so a wanted 0 accepts nothing but an exact 0. A
    // NaN fails too, since its comparison is false.
    if (std::fabs(got - want) <= relative * std::fabs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not within " << relative << " of " << want;
}

}  // namespace

TEST(NumericsComplexArithmetic, WhenTheWrittenFormulasLeaveTheDoubles) {
    struct Case { const char* what; bool got, want; };
    // The predicates look at intermediate results, not only the final one: (1+j)E-200/(3+4j)E-200
    // is an ordinary 0.28-0.04j, but the squares in its denominator vanish. A zero factor must not
    // be mistaken for an underflow. ratio_overflows takes the divisor first, so (1e-300, 1e300)
    // asks about 1E300/1E-300.
    const Case cases[] = {
        {"1E200·1E200 overflows", product_leaves_range(1e200, 1e200), true},
        {"1E-200·1E-200 underflows", product_leaves_range(1e-200, 1e-200), true},
        {"a product with 0 is exact", product_leaves_range(0, 1e-200), false},
        {"2·3", product_leaves_range(2, 3), false},
        {"(1+j)/(3+4j)", quotient_leaves_range(1, 1, 3, 4), false},
        {"(1+j)E-200/(3+4j)E-200: squares underflow", quotient_leaves_range(1e-200, 1e-200, 3e-200, 4e-200), true},
        {"(1+j)E200/(3+4j)E200: squares overflow", quotient_leaves_range(1e200, 1e200, 3e200, 4e200), true},
        {"|3+4j|", modulus_leaves_range(3, 4), false},
        {"|(3+4j)E200|", modulus_leaves_range(3e200, 4e200), true},
        {"|(3+4j)E-200|", modulus_leaves_range(3e-200, 4e-200), true},
        {"1E300/1E-300", ratio_overflows(1e-300, 1e300), true},
        {"5/0 is not asked", ratio_overflows(0, 5), false},
        {"2/1", ratio_overflows(1, 2), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Exact products of the typed decimals, by hand.
TEST(NumericsComplexArithmetic, ScaledProduct) {
    struct Case { double x1, y1, x2, y2, re, im; };
    // In the second and third cases a partial product overflows although the result fits:
    // 1.2E300·1.6E8 = 1.92E308 is past the largest double, about 1.797E308, but subtracting
    // 5E299·4E7 = 2E307 leaves 1.72E308.
    const Case cases[] = {
        {3, 4, 5, 6, -9, 38},
        {1.378e154, 5.512e153, 1.378e154, 5.512e153, 1.59506256e308, 1.5191072e308},
        {1.2e300, 5e299, 1.6e8, 4e7, 1.72e308, 1.28e308},
        {1e300, 1e300, 1e-300, -1e-300, 2, 0},
    };
    for (const Case& c : cases) {
        Real re, im;
        scaled_product(c.x1, c.y1, c.x2, c.y2, re, im);
        EXPECT_TRUE(near(re.value(), c.re, 1e-15)) << c.x1 << ", " << c.x2;
        EXPECT_TRUE(near(im.value(), c.im, 1e-15)) << c.x1 << ", " << c.x2;
    }
    // A zero factor has no magnitude to scale by; the product must still be exactly 0 and not a
    // NaN.
    Real re, im;
    scaled_product(0, 0, 1e300, 1e300, re, im);
    EXPECT_EQ(re.value(), 0);
    EXPECT_EQ(im.value(), 0);
    // Scaling cannot help where the result itself has no double; the call must then raise a Fault,
    // and ADD_FAILURE catches a normal return.
    try {
        scaled_product(1e200, 0, 1e200, 0, re, im);
        ADD_FAILURE() << "1E400 shown as " << re.value();
    } catch (const Fault& f) {
        EXPECT_EQ(f.code, 6);
    }
}

TEST(NumericsComplexArithmetic, SmithQuotient) {
    struct Case { double x1, y1, x2, y2, re, im; };
    // Smith's method divides by the larger component of the divisor, so both choices are covered:
    // 3+4j has the larger imaginary part, 1E-300+j0 the larger real part. With 0+2j, dividing by
    // the real part would be a division by 0. The fourth case is 1E300/(1+j) = 5E299 - j5E299.
    const Case cases[] = {
        {1, 1, 3, 4, 0.28, -0.04},
        {1e-200, 1e-200, 3e-200, 4e-200, 0.28, -0.04},
        {1e200, 1e200, 3e200, 4e200, 0.28, -0.04},
        {1, 0, 1e-300, 1e-300, 5e299, -5e299},
        {2e-300, 0, 1e-300, 0, 2, 0},
        {0, 1, 0, 2, 0.5, 0},
    };
    for (const Case& c : cases) {
        Real re, im;
        smith_quotient(c.x1, c.y1, c.x2, c.y2, re, im);
        EXPECT_TRUE(near(re.value(), c.re, 1e-15)) << c.x1 << "/" << c.x2;
        EXPECT_TRUE(c.im == 0 ? im.value() == 0 : near(im.value(), c.im, 1e-15)) << c.x1 << "/" << c.x2;
    }
    Real re, im;
    try {
        // The quotient would be 1E600, beyond the doubles even without any intermediate overflow.
        smith_quotient(1e300, 0, 1e-300, 0, re, im);
        ADD_FAILURE() << "1E600 shown as " << re.value();
    } catch (const Fault& f) {
        EXPECT_EQ(f.code, 6);
    }
}

TEST(NumericsComplexArithmetic, ModulusAndPhase) {
    // Scaled 3-4-5 triangles: the squares would be near 1E401 or 1E-399, while the modulus itself
    // is an ordinary double. The second also has a negative part, whose sign must drop out.
    EXPECT_TRUE(near(modulus(3e200, 4e200).value(), 5e200, 1e-15));
    EXPECT_TRUE(near(modulus(-3e-200, 4e-200).value(), 5e-200, 1e-15));
    // atan(1) is a quarter of pi, so 2 * quarter is the right angle that the phase reaches when
    // B/A is too large for a double.
    const double quarter = std::atan(1.0);
    struct Case { double A, B, angle; };
    const Case cases[] = {
        {1e-300, 1e300, 2 * quarter},
        {-1e-300, -1e300, 2 * quarter},  // of |B/A|: the quadrant is the caller's
        {1, 1, quarter},
        {2e-308, 1e300, 2 * quarter},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(ratio_atan(c.A, c.B).value(), c.angle, 1e-15)) << c.A << ", " << c.B;
}
