// The filter fallbacks on their own: attenuations and orders from logarithms, and the exact elliptic
// order, against references at 50 digits (python3 decimal).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "circuits/numerics/filters.hpp"

namespace {

using namespace circuits::numerics;

// The ripple factor of a 1 dB passband, SQR(10^0.1 - 1).
const double kE = std::sqrt(std::pow(10.0, 0.1) - 1);

// Within `relative` of `want`.
::testing::AssertionResult near(double got, double want, double relative) {
    if (std::fabs(got - want) <= relative * std::fabs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not within " << relative << " of " << want;
}

}  // namespace

TEST(NumericsFilters, DecibelsAboveOne) {
    struct Case { double L, dB; };
    const Case cases[] = {
        {0, 3.0102999566398120},                        // 10·LOG10(2)
        {std::log(9.0), 10},
        {1000, 4342.9448190325183},                     // e^1000 is past the doubles
        {-50, 8.3764541594246541e-22},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(decibels_above_one(c.L).value(), c.dB, 4e-16)) << "L=" << c.L;
}

TEST(NumericsFilters, Attenuations) {
    struct Case { const char* what; Real value; double dB; };
    const Case cases[] = {
        {"Butterworth n=8 at 2", butterworth_attenuation(kE, 8, 2), 42.296801989908895},
        {"Butterworth n=1 at 1", butterworth_attenuation(1, 1, 1), 3.0102999566398120},
        {"Butterworth at 0", butterworth_attenuation(kE, 8, 0), 0},
        {"Butterworth n=1E6 at 2", butterworth_attenuation(kE, 1e6, 2), 6020594.0450263801},
        {"Chebyshev n=5 at 2", chebyshev_attenuation(kE, 5, 2), 45.306046159825742},
        {"Chebyshev n=5 at the band edge", chebyshev_attenuation(kE, 5, 1), 1},
        {"Chebyshev n=5 at -2", chebyshev_attenuation(kE, 5, -2), 45.306046159825742},
    };
    for (const Case& c : cases) {
        if (c.dB == 0) {
            EXPECT_EQ(c.value.value(), 0) << c.what;
        } else {
            EXPECT_TRUE(near(c.value.value(), c.dB, 1e-14)) << c.what;
        }
    }
    // inside the passband the closed form keeps the ripple: |T| <= 1
    EXPECT_LE(chebyshev_attenuation(kE, 5, 0.3).value(), 1 + 1e-12);
}

TEST(NumericsFilters, PowersOfTenLessOne) {
    struct Case { double x, want; };
    const Case cases[] = {
        {1, 0.95424250943932487},      // LOG10(9)
        {400, 400},                    // 10^400 - 1 is past the doubles
        {1e-10, -9.6377843112505368},  // 10^x - 1 cancels
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(log10_of_power_of_ten_less_one(c.x).value(), c.want, 1e-15)) << "x=" << c.x;
}

TEST(NumericsFilters, ChebyshevOrder) {
    EXPECT_TRUE(near(chebyshev_order(40, kE, 2).value(), 4.5361119943213307, 1e-14));
    EXPECT_TRUE(near(chebyshev_order(10000, kE, 2).value(), 875.24536964406930, 1e-14));
}

// K(k)K(k1')/(K(k')K(k1)) by the arithmetic-geometric mean at 50 digits; for the extreme case its limit
// (LN 4 + LN P/2)/(LN 4 + LN Ω3), exact to far below rounding there.
TEST(NumericsFilters, EllipticOrder) {
    struct Case { double W3, lnP, order; };
    const Case cases[] = {
        {2, 10.561455611084899, 3.3178156120515727},      // f3/f2 = 2, 1 dB, 40 dB
        {4, 8.2579700227576028, 2.0007658654718591},      // 1 dB, 30 dB: just above 2
        {1e8, 5.9463350942436392, 0.22006426207290714},   // 1 dB, 20 dB
        {1e300, 10000, 7.2257471208622092},
    };
    for (const Case& c : cases) {
        const auto N = elliptic_order(c.W3, c.lnP);
        ASSERT_TRUE(N) << "W3=" << c.W3;
        EXPECT_TRUE(near(N->value(), c.order, 1e-14)) << "W3=" << c.W3;
    }
    // no order where the stopband asks for less than the passband gives, or without a stopband
    EXPECT_FALSE(elliptic_order(2, 0));
    EXPECT_FALSE(elliptic_order(2, -1));
    EXPECT_FALSE(elliptic_order(1, 5));
}
