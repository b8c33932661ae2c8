// The check of a polynomial's roots as a whole, and the sound method for the polynomials where the
// calculator's own iteration gives up or goes wrong. The calculator runs its own method first and turns
// to these only where it failed or its roots do not pass the check. Pure functions over doubles: no
// console, no faults; a result that left the finite doubles is no result.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <vector>

namespace circuits::numerics {

using Complex = std::complex<double>;

// Coefficients come highest power first, the leading one not 0.

// How far the polynomial c0·(X - x1)...(X - xN) made of the roots is from c, coefficient by
// coefficient against the size of what makes it up: the largest |p(k) - c(k)| / (|c(k)| + |c0|·e(k)),
// e(k) the sum of the products of k of the |x|. Exact roots give 0, roots exact to rounding a few
// units of 1E-16; infinity where the product cannot be formed. Sizes of 1E±300 change nothing: the
// product is formed with the polynomial and the roots scaled by powers of two.
double set_error(std::span<const double> c, std::span<const Complex> roots);

// Roots are taken when their set_error is at most this.
inline constexpr double kSetTolerance = 1e-11;
// A set with a set_error above this is no set of roots at all.
inline constexpr double kShownTolerance = 1e-8;

// All roots of c. Trailing zero coefficients give exact zero roots; the rest come from the polynomial
// scaled by powers of two (X and the coefficients), by the cancellation-free quadratic formula for
// degree 2 and by the Aberth-Ehrlich iteration above. A cluster of approximations becomes one multiple
// root, its mean polished by Newton's method on the derivative where it is a simple root, wherever
// that leaves set_error at rounding level: to double precision such a cluster is a multiple root.
// Real roots have imaginary part 0 and come last, largest first; complex roots come as conjugate
// pairs, +j first, largest real part first. Nothing when a root leaves the doubles or the set's
// set_error is above kShownTolerance.
std::optional<std::vector<Complex>> all_roots(std::span<const double> c);

}  // namespace circuits::numerics
