// Complex product, division, modulus and phase for operands whose products, squares or ratios leave
// the range of the doubles. The complex-number calculator uses these only where its own formulas would overflow or
// underflow in an intermediate result; everywhere else its formulas run unchanged.
#pragma once

#include "shell/real.hpp"

namespace circuits::numerics {

// True when a·b leaves the doubles: it overflows, or both factors are non-zero and the product falls
// below the smallest normal double (so that digits, or the whole value, are lost).
bool product_leaves_range(Real a, Real b);

// (X2·X1 - Y2·Y1) + j(Y2·X1 + X2·Y1), the product as written, with each operand divided by a power of
// two that brings its larger part below 1 and the result multiplied back: where a product of the
// parts overflows but the result does not. The digits are those of the formula without the overflow;
// a true overflow of the result still stops with 6.
void scaled_product(Real X1, Real Y1, Real X2, Real Y2, Real& re, Real& im);

// True when an intermediate product or sum of (X2·X1 + Y2·Y1)/(X2·X2 + Y2·Y2) and
// (Y1·X2 - X1·Y2)/(X2·X2 + Y2·Y2) leaves the doubles.
bool quotient_leaves_range(Real X1, Real Y1, Real X2, Real Y2);

// (X1 + jY1)/(X2 + jY2) by Smith's method: the larger part of the divisor scales the smaller, so no
// square is formed. A true overflow of the result still stops with 6.
void smith_quotient(Real X1, Real Y1, Real X2, Real Y2, Real& re, Real& im);

// True when A·A + B·B leaves the doubles.
bool modulus_leaves_range(Real A, Real B);

// |A + jB| without forming the squares.
Real modulus(Real A, Real B);

// True when B/A overflows.
bool ratio_overflows(Real A, Real B);

// ATN(|B/A|) without forming the ratio.
Real ratio_atan(Real A, Real B);

}  // namespace circuits::numerics
