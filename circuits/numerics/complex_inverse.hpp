// Complex matrices of order n, row by row: the check of an inverse and the sound inversion for the
// matrices where the calculator's inversion in real arithmetic gives up. Pure functions over doubles.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <vector>

namespace circuits::numerics {

using Complex = std::complex<double>;

// ||C X - I|| in the maximum norm (infinity when it is not finite).
double inverse_residual(std::span<const Complex> C, std::span<const Complex> X, int n);

// Used where the inversion in real arithmetic finds its real part singular, overflows or leaves
// ||C C' - I|| above 1E-10. Complex Gauss-Jordan elimination with partial pivoting on the rows
// divided by their largest elements. Nothing when C is singular to working precision or the inverse
// is not finite.
std::optional<std::vector<Complex>> inverse(std::span<const Complex> C, int n);

}  // namespace circuits::numerics
