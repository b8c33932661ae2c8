/*
 * Inverts a complex matrix by elimination and measures how far a product C X is from the identity.
 * Matrices are flat arrays, row by row, with element (i, j) counted from 0 at i * n + j, so n must
 * match their length. The inversion works on its own widened table and leaves its input unchanged;
 * an empty result means that no usable inverse was found.
 */
#include "circuits/numerics/complex_inverse.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace circuits::numerics {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

double inverse_residual(std::span<const Complex> C, std::span<const Complex> X, int n) {
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        // The norm is the largest row sum of the absolute errors, not the largest single error.
        double row = 0;
        for (int j = 0; j < n; ++j) {
            Complex s = 0;
            for (int k = 0; k < n; ++k) s += C[at(i * n + k)] * X[at(k * n + j)];
            row += std::abs(s - (i == j ? 1.0 : 0.0));
        }
        worst = std::max(worst, row);
    }
    return std::isfinite(worst) ? worst : kInf;
}

std::optional<std::vector<Complex>> inverse(std::span<const Complex> C, int n) {
    // [C | E], reduced to [E | C^-1].
    const int n2 = 2 * n;
    std::vector<Complex> t(at(n * n2));
    const auto m = [&](int i, int j) -> Complex& { return t[at(i * n2 + j)]; };
    // Each row divided by its largest element, as in solve(): [DC | D] reduces to [E | C^-1].
    for (int i = 0; i < n; ++i) {
        double big = 0;
        for (int j = 0; j < n; ++j) big = std::max(big, std::abs(C[at(i * n + j)]));
        // A row of zeros makes C singular and leaves nothing to divide by.
        if (!(big > 0) || !std::isfinite(big)) return std::nullopt;
        for (int j = 0; j < n; ++j) m(i, j) = C[at(i * n + j)] / big;
        // Starting the right half at 1/big instead of 1 carries the scaling along, so the result
        // needs no correction afterwards. A row whose largest element is 4 starts with 0.25.
        m(i, n + i) = 1 / big;
    }
    // After scaling no element of the left half exceeds 1 in modulus, so n bounds its row sums.
    // For n = 20 the smallest accepted pivot is about 400 * 2.2e-16, or 9e-14.
    const double norm = n;
    for (int p = 0; p < n; ++p) {
        int k = p;
        for (int i = p + 1; i < n; ++i)
            if (std::abs(m(i, p)) > std::abs(m(k, p))) k = i;
        if (!(std::abs(m(k, p)) > n * kEps * norm)) return std::nullopt;
        if (k != p)
            for (int j = 0; j < n2; ++j) std::swap(m(k, j), m(p, j));
        // Copied first, because the loop turns m(p, p) into 1 and the later columns would then be
        // divided by 1. The factor f below is copied for the same reason.
        const Complex pivot = m(p, p);
        for (int j = 0; j < n2; ++j) m(p, j) /= pivot;
        // Rows above the pivot are cleared as well as those below, so no back substitution
        // follows.
        for (int i = 0; i < n; ++i) {
            if (i == p || m(i, p) == 0.0) continue;
            const Complex f = m(i, p);
            for (int j = 0; j < n2; ++j) m(i, j) -= f * m(p, j);
        }
    }
    std::vector<Complex> x(at(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            x[at(i * n + j)] = m(i, n + j);
            if (!finite(x[at(i * n + j)])) return std::nullopt;
        }
    return x;
}

}  // namespace circuits::numerics
