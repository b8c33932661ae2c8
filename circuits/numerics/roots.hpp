// Sound methods for the polynomials where the calculator's own iteration gives up or goes wrong. The
// calculator runs its own method first and turns to these only where it failed or its result does not
// pass the check given here. Pure functions over doubles: no console, no faults; a result that left
// the finite doubles is no result.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <vector>

namespace circuits::numerics {

using Complex = std::complex<double>;

// Coefficients come highest power first, the leading one not 0.

// A root is taken when its backward error on the polynomial is at most this.
inline constexpr double kRootTolerance = 1e-11;

// |P(x)| / (|c0| |x|^N + ... + |cN|): how far the coefficients must move, against their size at x,
// for x to be an exact root; the larger of this on c and on `entered`, the polynomial as typed, of
// which c is a quotient. Where the constant term as typed is 0, 0 is a root, and what comes out for
// it is 1E-16 or so: a root within 1000 rounding units of 0, against the size of the smallest other
// roots, is then no error.
double root_error(std::span<const double> c, std::span<const double> entered, Complex x);

// The same for the roots of X^2+pX+q, formed as the root lines show them from D = p^2/4 - q:
// -p/2 +- sqrt(D) when D >= 0, else -p/2 +- j sqrt(-D).
double factor_error(std::span<const double> c, std::span<const double> entered, double p, double D);

struct QuadraticFactor {
    double p, q;  // X^2 + pX + q
    double J, h;  // from the last division, for the repeated-factor test
};

// Used where the iteration from its fixed start finds no factor that passes. Bairstow's iteration
// (N >= 3) from start pairs on the circle of the Cauchy root radius; the first factor whose roots
// pass, its digits from a derivative where it is a repeated factor.
std::optional<QuadraticFactor> factor_from_circle(std::span<const double> c, std::span<const double> entered);

// Used where no start gives a factor that passes, and where a direct solution of degree 1 or 2 does
// not pass. The roots of `entered` but those already `shown` (one each), by the Aberth-Ehrlich
// iteration, the copies of a multiple root replaced by their mean. Real roots have imaginary part 0;
// complex roots come as conjugate pairs, +j first. Nothing when the iteration left the finite doubles
// or a root does not pass.
std::optional<std::vector<Complex>> all_roots(std::span<const double> entered, std::span<const Complex> shown);

}  // namespace circuits::numerics
