// Roots of a real polynomial of degree 1 to 10. Quadratic factors X^2+pX+q are split off one after
// another by Bairstow's iteration; a remaining factor of degree 1 or 2 is solved directly. Where that
// finds no factor whose roots are roots of the polynomial as typed, the sound methods take over.
#include <optional>
#include <utility>
#include <vector>

#include "circuits/calculators.hpp"
#include "circuits/numerics/roots.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────────┐",
    "│                                                          │",
    "│               Вычисление корней полинома                 │",
    "│           с действительными коэффициентами               │",
    "│                                                          │",
    "│          A(N)*X^N+...+A(2)*X^2+A(1)*X+A(0)=0             │",
    "│         N<=10  с заданной погрешностью E=1E-6            │",
    "│                                                          │",
    "└──────────────────────────────────────────────────────────┘",
};
constexpr std::string_view kNoSolution = "РЕШЕНИЯ НЕТ";

constexpr Real E = 1E-6;
// Some polynomials (a repeated quadratic factor times a linear one) never meet the tolerance: a search
// for one factor gives up after this many iterations.
constexpr int kMaxIterations = 500;

// Coefficients highest power first: a(1) = A(N), ..., a(N+1) = A(0).
using Coefficients = Table<Real, 1, 11>;

struct Factor {
    Real p, q;  // X^2 + pX + q
    Real D;     // p^2/4 - q
    Real J, h;  // from the last division, for the repeated-factor test
};

// Bairstow's iteration from the start pair (p, q), in blocks of ten: each block change swaps the
// current pair with the alternate one. A check of the corrected pair against the block's start that
// holds twice within one block means there is no factor to be found. Nothing when none was found.
std::optional<Factor> find_factor(const Coefficients& a, int N, Real p, Real q) {
    int block = 10;
    Real p1 = p, q1 = q;  // the alternate pair
    Real q0 = q;          // q at the start of the block
    int sigma = 1, tau = 2;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        if (block == 10) {
            std::swap(p, p1);
            std::swap(q, q1);
            block = 0;
            q0 = q;
            sigma = -sigma;
        }
        ++block;
        // Synthetic division by X^2 + pX + q, twice: remainder RX + S and its derivatives.
        Real u = a(1), v = a(2) - u * p, g = u, h = 0;
        for (int i = 3; i <= N; ++i) {
            Real t = v;
            v = (a(i) - t * p) - u * q;
            u = t;
            t = g;
            g = (u - t * p) - q * h;
            h = t;
        }
        const Real R = v, S = a(N + 1) - u * q;
        const Real J = h * p + g;
        const Real c = h * q;
        const Real det = c * h + g * J;
        if (det == 0) continue;
        p = ((J * R - h * S) / det) + p;
        q = ((c * R + g * S) / det) + q;
        if (((p - q1) + q) - q0 == 0) {
            if (-tau == sigma) return std::nullopt;
            tau = -sigma;
        }
        const Real D = p * p / 4 - q;
        // The size of the remainder at a root of the factor.
        if (sqrt(sq(S - p * R / 2) + R * R * abs(D)) <= E / N) return Factor{p, q, D, J, h};
    }
    return std::nullopt;
}

// a(1) to a(N+1) as doubles, for the fallback.
std::vector<double> values(const Coefficients& a, int N) {
    std::vector<double> v;
    for (int i = 1; i <= N + 1; ++i) v.push_back(a(i).value());
    return v;
}

void find_roots(Console& con, Coefficients& a, int N) {
    const std::vector<double> entered = values(a, N);
    int r = 1;
    std::vector<numerics::Complex> shown;
    const auto root = [&](Real re, Real im) {
        con.color(10);
        con.print("X(", r, ")=", re, "+J*", im);
        ++r;
        shown.emplace_back(re.value(), im.value());
    };
    const auto root_pair = [&](Real p, Real D) {
        const Real x0 = -p / 2, w = sqrt(abs(D));
        if (D >= 0) {
            root(x0 + w, 0);
            root(x0 - w, -0.0);
        } else {
            root(x0, w);
            root(x0, -w);
        }
    };
    // The roots of X^2+pX+q must be roots of the quotient and of the polynomial as typed, measured
    // against the size of their coefficients: the tolerance E alone takes wrong factors of small ones.
    const auto sound = [&](Real p, Real D) {
        return numerics::factor_error(values(a, N), entered, p.value(), D.value()) <= numerics::kRootTolerance;
    };
    // Runs when no sound factor is found from any start: every remaining root at once. False when
    // there are none to show.
    const auto remaining_roots = [&] {
        const auto roots = numerics::all_roots(entered, shown);
        if (!roots) return false;
        for (const auto& x : *roots) root(x.real(), x.imag());
        return true;
    };
    std::optional<Factor> retry;
    while (N > 0) {
        // The iteration may also run away past the largest double: that is no factor either.
        const auto search = [&](Real p0, Real q0) -> std::optional<Factor> {
            try {
                return find_factor(a, N, p0, q0);
            } catch (const Fault& fault) {
                if (fault.code != 6) throw;
                return std::nullopt;
            }
        };
        std::optional<Factor> f;
        if (retry) {
            // The factor just split off may divide the quotient again: start from it.
            f = search(retry->p, retry->q);
        } else {
            const Real p = a(2) / a(1);
            // The direct solutions stand unless they lost digits and the fallback has better ones.
            if (N == 1) {
                const bool lost = numerics::root_error(values(a, N), entered, (-p).value()) > numerics::kRootTolerance;
                if (lost && remaining_roots()) return;
                root(-p, -0.0);
                return;
            }
            if (N == 2) {
                const Real D = p * p / 4 - a(3) / a(1);
                if (!sound(p, D) && remaining_roots()) return;
                root_pair(p, D);
                return;
            }
            f = search(4, 8);
        }
        if (f && !sound(f->p, f->D)) f.reset();
        if (!f) {
            // Runs when the iteration from the fixed start found no sound factor: other starts.
            if (const auto g = numerics::factor_from_circle(values(a, N), entered)) {
                const Real p = g->p, q = g->q;
                f = Factor{p, q, p * p / 4 - q, g->J, g->h};
            }
        }
        if (!f) {
            if (!remaining_roots()) con.print(kNoSolution);
            return;
        }
        const Real p = f->p, q = f->q;
        a(2) = a(2) - a(1) * p;
        for (int i = 3; i <= N - 1; ++i) a(i) = (a(i) - a(i - 1) * p) - a(i - 2) * q;
        root_pair(p, f->D);
        N -= 2;
        retry.reset();
        if (sqrt(sq(f->J - p * f->h / 2) + f->h * f->h * abs(f->D)) <= E && N >= 2) retry = f;
    }
}

}  // namespace

void polynomial_roots(Console& con) {
    for (;;) {
        show_header(con, kHeader, {.bg = 9, .blank = true});
        // The degree is checked as typed, so 10.5 is out of range as much as 11 is.
        const Real degree = con.ask(" Введите степень полинома (N<10) N=");
        if (degree < 1 || degree > 10) return;
        const int N = whole(degree);
        Coefficients a;
        for (int i = 1; i <= N + 1; ++i) {
            con.write("A(", N + 1 - i, ")=");
            a(i) = con.ask("");
        }
        find_roots(con, a, N);
        con.color(7);
        con.print();
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
