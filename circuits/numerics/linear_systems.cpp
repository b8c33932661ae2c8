/*
 * Solves small dense linear systems twice over if need be. A system is first reduced in place in
 * the 1-based tables, and the result is tested against a copy taken beforehand. If that test
 * fails, the copy is flattened into 0-based row-by-row vectors and factored anew with scaling and
 * pivoting. Both routes are compared by the same relative residual, so the second answer replaces
 * an existing one only when it fits better.
 */
#include "circuits/numerics/linear_systems.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace circuits::numerics {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Columns left of `from` stay where they are, so a caller may pass from > 1 only when both rows
// are already zero there.
void swap_rows(System& sys, int r1, int r2, int from, int n) {
    for (int c = from; c <= n; ++c) std::swap(sys.A(r1, c), sys.A(r2, c));
    std::swap(sys.B(r1), sys.B(r2));
}

// An answer is taken when it leaves no more residual than this against the size of the system.
constexpr double kResidual = 1e-12;

}  // namespace

Outcome gauss_elimination(System& sys, int n, SystemVector& X) {
    const System entered = sys;
    SystemMatrix& A = sys.A;
    SystemVector& B = sys.B;
    // Bubble sort of the rows by the size of their first coefficient, largest first; the
    // right-hand side moves along with its row.
    for (int m = 1; m <= n - 1; ++m)
        for (int r = 1; r <= n - m; ++r)
            if (abs(A(r, 1)) < abs(A(r + 1, 1))) swap_rows(sys, r, r + 1, 1, n);
    for (int k = 1; k <= n; ++k) {
        for (int r = k; r <= n; ++r) {
            if (A(r, k) == 0) continue;
            // The divisor is copied first, because the loop's first step overwrites A(r, k) with
            // 1.
            const Real p = A(r, k);
            for (int c = k; c <= n; ++c) A(r, c) = A(r, c) / p;
            B(r) = B(r) / p;
        }
        // Column k now holds only ones and zeros from row k down, so this sort moves the ones up
        // and leaves a zero at A(k, k) only if the whole rest of the column is zero.
        for (int pass = 1; pass <= n - k; ++pass)
            for (int r = k; r <= n - pass; ++r)
                if (A(r + 1, k) > A(r, k)) swap_rows(sys, r, r + 1, k, n);
        if (k == n) break;
        if (A(k, k) == 0) continue;
        for (int r = k + 1; r <= n; ++r) {
            if (A(r, k) == 0) continue;
            // Both rows start with 1 in column k, so the difference clears it. The sign of the row
            // is reversed, on the right-hand side too, which leaves the equation equivalent.
            for (int c = k; c <= n; ++c) A(r, c) = A(k, c) - A(r, c);
            B(r) = B(k) - B(r);
        }
    }
    // No division is needed, since a pivot is 1. Where a pivot is 0, X(r) simply takes what is
    // left of the right-hand side, and the check below decides whether that fits.
    for (int r = n; r >= 1; --r) {
        X(r) = B(r);
        for (int c = n; c >= r + 1; --c) X(r) = X(r) - X(c) * A(r, c);
    }
    for (int r = 1; r <= n; ++r) {
        Real S = 0;
        for (int c = 1; c <= n; ++c) S = entered.A(r, c) * X(c) + S;
        if (abs(entered.B(r) - S) > 0.05) return Outcome::NoSolution;
    }
    // Counted only after the residual check has passed. x + y = 2 with 2x + 2y = 4 reduces to a
    // zero row and X = (2, 0), so it is not unique; with 5 in place of 4, X = (2, 0.5) misses the
    // first equation by 0.5 and has already returned as no solution.
    int zero_rows = 0;
    for (int r = 1; r <= n; ++r) {
        bool zero = B(r) == 0;
        for (int c = 1; c <= n && zero; ++c) zero = A(r, c) == 0;
        if (zero) ++zero_rows;
    }
    return zero_rows > 0 ? Outcome::NotUnique : Outcome::Answer;
}

Outcome solve_system(System& sys, int n, SystemVector& X) {
    // The elimination overwrites `sys`, even when it faults halfway, so the residual and the
    // second method need this copy.
    const System entered = sys;
    std::optional<Outcome> outcome;
    std::optional<Fault> overflow;
    try {
        outcome = gauss_elimination(sys, n, X);
    } catch (const Fault& fault) {
        // Only code 6 is held back for a second attempt; other faults go straight to the caller.
        if (fault.code != 6) throw;
        overflow = fault;
    }
    // X keeps the particular solution the elimination found.
    if (outcome == Outcome::NotUnique) return *outcome;
    std::vector<double> A, b, x;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) A.push_back(entered.A(r, c).value());
        b.push_back(entered.B(r).value());
        x.push_back(X(r).value());
    }
    // The 0 after an overflow is a placeholder: `outcome` is then empty, and the test on `y` below
    // succeeds before it reads the residual.
    const double residual = outcome ? relative_residual(A, b, x, n) : 0;
    if (outcome == Outcome::Answer && residual <= kResidual) return *outcome;
    // Runs where the elimination found no solution, overflowed or left a residual above kResidual.
    const auto y = solve(A, b, n);
    if (y && (outcome != Outcome::Answer || relative_residual(A, b, *y, n) < residual)) {
        for (int r = 1; r <= n; ++r) X(r) = (*y)[at(r - 1)];
        return Outcome::Answer;
    }
    // With no second answer either, the caller gets the original fault; otherwise the first
    // outcome stands, including an answer whose residual is above kResidual.
    if (overflow) throw *overflow;
    return *outcome;
}

double relative_residual(std::span<const double> A, std::span<const double> b, std::span<const double> x, int n) {
    double r = 0, a = 0, xn = 0, bn = 0;
    for (int i = 0; i < n; ++i) {
        double s = 0, row = 0;
        for (int j = 0; j < n; ++j) {
            s += A[at(i * n + j)] * x[at(j)];
            row += std::fabs(A[at(i * n + j)]);
        }
        r = std::max(r, std::fabs(s - b[at(i)]));
        a = std::max(a, row);
        xn = std::max(xn, std::fabs(x[at(i)]));
        bn = std::max(bn, std::fabs(b[at(i)]));
    }
    // Returned before the division, which would be 0/0 for an all-zero system.
    if (r == 0) return 0;
    const double q = r / (a * xn + bn);
    return std::isfinite(q) ? q : kInf;
}

std::optional<std::vector<double>> solve(std::span<const double> A, std::span<const double> b, int n) {
    // Rows and columns scaled by powers of two (exactly, digits unchanged) until the largest element of
    // each lies in [1/2, 1): D1 A D2 y = D1 b, x = D2 y. Equations or unknowns of very different sizes
    // then no longer look singular.
    std::vector<int> row_exp(at(n), 0), col_exp(at(n), 0);
    const auto scaled = [&](int i, int j) { return std::ldexp(A[at(i * n + j)], row_exp[at(i)] + col_exp[at(j)]); };
    // For 12 = 0.75·2^4 this gives 4, and lowering the row's or column's exponent by 4 brings that
    // element to 0.75.
    const auto exponent_of_largest = [](double big) {
        int e = 0;
        std::frexp(big, &e);
        return e;
    };
    // Rows, columns, then rows again, because scaling the columns can shift the largest element of
    // a row.
    for (int pass = 0; pass < 3; ++pass) {
        const bool rows = pass != 1;
        for (int i = 0; i < n; ++i) {
            double big = 0;
            for (int j = 0; j < n; ++j) big = std::max(big, std::fabs(rows ? scaled(i, j) : scaled(j, i)));
            if (!(big > 0) || !std::isfinite(big)) return std::nullopt;  // a zero row or column
            (rows ? row_exp : col_exp)[at(i)] -= exponent_of_largest(big);
        }
    }
    // One array holds both factors: the multipliers below the diagonal, whose own diagonal of ones
    // is implied, and the reduced rows on and above it.
    std::vector<double> lu(at(n * n));
    std::vector<int> perm(at(n));
    std::iota(perm.begin(), perm.end(), 0);
    const auto m = [&](int i, int j) -> double& { return lu[at(i * n + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m(i, j) = scaled(i, j);
    const double norm = n;  // of D1 A D2, whose elements are below 1
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(m(i, k)) > std::fabs(m(pivot, k))) pivot = i;
        // The limit grows as n², about 2E-15 for n = 3. Written as a negated comparison, it also
        // rejects a NaN pivot.
        if (!(std::fabs(m(pivot, k)) > n * kEps * norm)) return std::nullopt;
        if (pivot != k) {
            // Whole rows are exchanged, stored multipliers included, so that they still match
            // `perm`.
            for (int j = 0; j < n; ++j) std::swap(m(k, j), m(pivot, j));
            std::swap(perm[at(k)], perm[at(pivot)]);
        }
        for (int i = k + 1; i < n; ++i) {
            const double l = m(i, k) / m(k, k);
            m(i, k) = l;
            for (int j = k + 1; j < n; ++j) m(i, j) -= l * m(k, j);
        }
    }
    // x for the right-hand side `rhs` of the system as given.
    const auto substitute = [&](std::span<const double> rhs) {
        std::vector<double> y(at(n));
        for (int i = 0; i < n; ++i) {
            // perm[i] is the row as given that ended up in place i, so its right-hand side and its
            // scale must both be looked up by p.
            const int p = perm[at(i)];
            double s = std::ldexp(rhs[at(p)], row_exp[at(p)]);
            for (int j = 0; j < i; ++j) s -= m(i, j) * y[at(j)];
            y[at(i)] = s;
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = y[at(i)];
            for (int j = i + 1; j < n; ++j) s -= m(i, j) * y[at(j)];
            y[at(i)] = s / m(i, i);
        }
        for (int j = 0; j < n; ++j) y[at(j)] = std::ldexp(y[at(j)], col_exp[at(j)]);
        return y;
    };
    std::vector<double> x = substitute(b);
    // One step of refinement, kept where it lowers the residual.
    std::vector<double> r(at(n));
    // The residual is taken from the unscaled system, and the factors are reused to solve for the
    // correction.
    for (int i = 0; i < n; ++i) {
        double s = b[at(i)];
        for (int j = 0; j < n; ++j) s -= A[at(i * n + j)] * x[at(j)];
        r[at(i)] = s;
    }
    std::vector<double> refined = substitute(r);
    for (int i = 0; i < n; ++i) refined[at(i)] += x[at(i)];
    if (relative_residual(A, b, refined, n) < relative_residual(A, b, x, n)) x = refined;
    for (double v : x)
        if (!std::isfinite(v)) return std::nullopt;
    return x;
}

}  // namespace circuits::numerics
