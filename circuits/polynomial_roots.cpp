// Roots of a real polynomial of degree 1 to 10. Quadratic factors X^2+pX+q are split off one after
// another by Bairstow's iteration; a remaining factor of degree 1 or 2 is solved directly. Where that
// finds no factor, overflows, or finds roots that do not multiply back to the polynomial as typed,
// the sound method of circuits/numerics takes over.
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

// a(1) to a(N+1) as doubles, for the check and the fallback.
std::vector<double> values(const Coefficients& a, int N) {
    std::vector<double> v;
    for (int i = 1; i <= N + 1; ++i) v.push_back(a(i).value());
    return v;
}

struct Root {
    Real re, im;
};

// What the iteration and the direct solutions find, in the order they find it: every root, or those
// found before the iteration gave up or ran past the largest double.
struct Found {
    std::vector<Root> roots;
    bool complete = false;
    std::optional<Fault> overflow;
};

Found iterate(Coefficients& a, int N) {
    Found found;
    const auto root_pair = [&](Real p, Real D) {
        const Real x0 = -p / 2, w = sqrt(abs(D));
        if (D >= 0) {
            found.roots.push_back({x0 + w, 0});
            found.roots.push_back({x0 - w, -0.0});
        } else {
            found.roots.push_back({x0, w});
            found.roots.push_back({x0, -w});
        }
    };
    try {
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
                if (N == 1) {
                    found.roots.push_back({-p, -0.0});
                    break;
                }
                if (N == 2) {
                    root_pair(p, p * p / 4 - a(3) / a(1));
                    break;
                }
                f = search(4, 8);
            }
            if (!f) return found;
            const Real p = f->p, q = f->q;
            a(2) = a(2) - a(1) * p;
            for (int i = 3; i <= N - 1; ++i) a(i) = (a(i) - a(i - 1) * p) - a(i - 2) * q;
            root_pair(p, f->D);
            N -= 2;
            retry.reset();
            if (sqrt(sq(f->J - p * f->h / 2) + f->h * f->h * abs(f->D)) <= E && N >= 2) retry = f;
        }
    } catch (const Fault& fault) {
        if (fault.code != 6) throw;
        found.overflow = fault;
        return found;
    }
    found.complete = true;
    return found;
}

std::vector<numerics::Complex> as_complex(const std::vector<Root>& roots) {
    std::vector<numerics::Complex> z;
    for (const Root& x : roots) z.emplace_back(x.re.value(), x.im.value());
    return z;
}

void find_roots(Console& con, Coefficients& a, int N) {
    const std::vector<double> entered = values(a, N);
    Found found = iterate(a, N);
    // The roots found stand where, all together, they give the polynomial as typed back.
    const double error = found.complete ? numerics::set_error(entered, as_complex(found.roots)) : 0;
    if (!found.complete || error > numerics::kSetTolerance) {
        // Runs where the iteration gave up, overflowed or found roots that do not make the polynomial.
        const auto all = numerics::all_roots(entered);
        if (all && (!found.complete || numerics::set_error(entered, *all) < error)) {
            found.roots.clear();
            for (const auto& x : *all) found.roots.push_back({x.real(), x.imag()});
            found.complete = true;
        } else if (error > numerics::kShownTolerance) {
            // Numbers that are no roots of the polynomial are not shown as its roots.
            found.roots.clear();
            found.complete = false;
        }
    }
    int r = 1;
    for (const Root& x : found.roots) {
        con.color(10);
        con.print("X(", r, ")=", x.re, "+J*", x.im);
        ++r;
    }
    if (found.complete) return;
    if (found.overflow) throw *found.overflow;
    con.print(kNoSolution);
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
