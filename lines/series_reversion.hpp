// Reversion of a power series: from Y = X + A(2)·X^2 + ... + A(N)·X^N to X = B(1)·Y + ... + B(N)·Y^N.
#pragma once

#include "shell/real.hpp"

namespace lines {

// Coefficient tables of the series, indices 0 to 100.
using Series = Table<Real, 0, 100>;
inline constexpr int kMaxTerms = 100;

// B(1) to B(n) of the reverted series for the coefficients A(2) to A(n) of `a` (A(0) and A(1) are
// not used: the X term is X itself). B(0) = 0 and B(1) = 1. n is 1 to kMaxTerms.
Series revert_series(Series a, int n);

}  // namespace lines
