// Filter orders and attenuations from logarithms, for designs whose powers leave the doubles (a
// very high order, or a stopband attenuation of thousands of dB), and the Chebyshev polynomial in
// closed form for orders too high for its recurrence, and the exact order of an elliptic filter. The
// filter calculator uses these only where its own formulas overflow, would run too long or fall short.
#pragma once

#include <optional>

#include "shell/real.hpp"

namespace circuits::numerics {

// 10·LOG10(x + 1) for x = e^L, without forming x.
Real decibels_above_one(Real L);

// 10·LOG10(E·E·(w²)^n + 1), the Butterworth attenuation.
Real butterworth_attenuation(Real E, Real n, Real w);

// 10·LOG10(E·E·T·T + 1) with T the Chebyshev polynomial of order n at w, by cos(n·acos w) or
// cosh(n·acosh |w|).
Real chebyshev_attenuation(Real E, Real n, Real w);

// LOG10(10^x - 1) for x > 0.
Real log10_of_power_of_ten_less_one(Real x);

// The Chebyshev order acosh(D)/acosh(Ω3), D = SQR((10^(Amin·0.1) - 1)/E²), from logarithms.
Real chebyshev_order(Real Amin, Real E, Real W3);

// The order of an elliptic filter, K(k)·K(k1')/(K(k')·K(k1)) with the selectivity k = 1/Ω3 and the
// discrimination k1 = 1/SQR(P), LN P given (P = (10^(Amin·0.1) - 1)/(10^(ΔA·0.1) - 1)), from the
// arithmetic-geometric mean: exact to rounding, where the calculator's formula approximates it.
// Nothing where there is no such order (P <= 1, Ω3 <= 1).
std::optional<Real> elliptic_order(Real W3, Real lnP);

}  // namespace circuits::numerics
