/*
 * Complex arithmetic that survives intermediate results too large or too small for a double. The
 * functions form pairs: a test repeats the intermediate steps of the plain formula and reports
 * whether one leaves the range, and a replacement reaches the same value by another route. The
 * tests work on raw doubles, where an overflow shows up as an infinity. Nothing is kept between
 * calls.
 */
#include "circuits/numerics/complex_arithmetic.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace circuits::numerics {

namespace {

bool sum_overflows(double a, double b) { return std::isinf(a + b); }

}  // namespace

bool product_leaves_range(Real a, Real b) {
    const double x = a.value(), y = b.value(), p = x * y;
    // A zero factor gives an exact zero and loses nothing, but 1e-200 times 1e-200 becomes 0 and
    // counts as leaving the range.
    return std::isinf(p) || (x != 0 && y != 0 && std::fabs(p) < DBL_MIN);
}

void scaled_product(Real X1, Real Y1, Real X2, Real Y2, Real& re, Real& im) {
    // The binary exponent of the larger part; frexp leaves a part of 0 at 0.
    const auto exponent = [](double a, double b) {
        int e = 0;
        std::frexp(std::max(std::fabs(a), std::fabs(b)), &e);
        return e;
    };
    // For parts 6 and 8 the exponent is 4, giving 0.375 and 0.5. Scaled parts stay below 1, so the
    // sums below stay under 2 until ldexp restores the scale.
    const int e1 = exponent(X1.value(), Y1.value()), e2 = exponent(X2.value(), Y2.value());
    const double x1 = std::ldexp(X1.value(), -e1), y1 = std::ldexp(Y1.value(), -e1);
    const double x2 = std::ldexp(X2.value(), -e2), y2 = std::ldexp(Y2.value(), -e2);
    re = Real::checked(std::ldexp(x2 * x1 - y2 * y1, e1 + e2));
    im = Real::checked(std::ldexp(y2 * x1 + x2 * y1, e1 + e2));
}

bool quotient_leaves_range(Real X1, Real Y1, Real X2, Real Y2) {
    if (product_leaves_range(X2, X1) || product_leaves_range(Y2, Y1) || product_leaves_range(X2, X2) ||
        product_leaves_range(Y2, Y2) || product_leaves_range(Y1, X2) || product_leaves_range(X1, Y2))
        return true;
    const double x1 = X1.value(), y1 = Y1.value(), x2 = X2.value(), y2 = Y2.value();
    // Products that fit one by one can still overflow when added, as 1e308 + 1e308 does.
    return sum_overflows(x2 * x1, y2 * y1) || sum_overflows(x2 * x2, y2 * y2) || sum_overflows(y1 * x2, -(x1 * y2));
}

void smith_quotient(Real X1, Real Y1, Real X2, Real Y2, Real& re, Real& im) {
    // Dividing by the larger part keeps r within -1 to 1. For (1+2j)/(3+4j) the second branch
    // runs: r = 0.75, d = 6.25, re = 2.75/6.25 = 0.44, im = 0.5/6.25 = 0.08.
    if (abs(Y2) <= abs(X2)) {
        const Real r = Y2 / X2;
        const Real d = X2 + Y2 * r;
        re = (X1 + Y1 * r) / d;
        im = (Y1 - X1 * r) / d;
    } else {
        const Real r = X2 / Y2;
        const Real d = Y2 + X2 * r;
        re = (X1 * r + Y1) / d;
        im = (Y1 * r - X1) / d;
    }
}

bool modulus_leaves_range(Real A, Real B) {
    return product_leaves_range(A, A) || product_leaves_range(B, B) ||
           sum_overflows(A.value() * A.value(), B.value() * B.value());
}

Real modulus(Real A, Real B) { return Real::checked(std::hypot(A.value(), B.value())); }

bool ratio_overflows(Real A, Real B) { return A != 0 && std::isinf(B.value() / A.value()); }

// atan2 takes the two parts undivided, so A = 0 with a non-zero B gives a quarter turn. The result
// lies between 0 and PI/2; the quadrant is not in it.
Real ratio_atan(Real A, Real B) { return Real(std::atan2(std::fabs(B.value()), std::fabs(A.value()))); }

}  // namespace circuits::numerics
