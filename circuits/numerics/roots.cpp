#include "circuits/numerics/roots.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>

namespace circuits::numerics {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

int degree(std::span<const double> c) { return static_cast<int>(c.size()) - 1; }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

int exponent_of(double v) {
    int e = 0;
    std::frexp(v, &e);
    return e;
}

// The polynomial in y = x·2^-shift, multiplied by the power of two that brings its largest coefficient
// into [1/2, 1). The shift balances the leading and the last non-zero coefficient, c0·2^(shift·n) about
// c(n): 2^shift is about the geometric mean of the sizes of the non-zero roots. Exact but for the
// coefficients that fall below the doubles, which are too small against the others to count.
struct Scaled {
    int shift = 0;
    std::vector<double> c;
};

Scaled scale(std::span<const double> c) {
    const int N = degree(c);
    int last = N;
    while (last > 0 && c[at(last)] == 0) --last;
    Scaled s;
    if (last > 0)
        s.shift = static_cast<int>(std::lround(static_cast<double>(exponent_of(c[at(last)]) - exponent_of(c[0])) / last));
    int top = std::numeric_limits<int>::min();
    for (int k = 0; k <= N; ++k)
        if (c[at(k)] != 0) top = std::max(top, exponent_of(c[at(k)]) + s.shift * (N - k));
    for (int k = 0; k <= N; ++k)
        s.c.push_back(c[at(k)] == 0 ? 0.0 : std::ldexp(c[at(k)], s.shift * (N - k) - top));
    return s;
}

Complex scaled_by(Complex x, int e) { return {std::ldexp(x.real(), e), std::ldexp(x.imag(), e)}; }

// a + b = s + e exactly (Knuth's two-sum).
void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// a·b = p + e exactly (Dekker's product, with Veltkamp's splitting; no fused multiply-add needed).
void two_product(double a, double b, double& p, double& e) {
    const auto split = [](double v, double& hi, double& lo) {
        const double t = 134217729.0 * v;  // 2^27 + 1
        hi = t - (t - v);
        lo = v - hi;
    };
    p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// P(x) by Horner's scheme with the rounding error of every step carried along and added at the end
// (the compensated Horner scheme): as accurate as in twice the precision. Near a cluster of roots the
// plain scheme gives only rounding noise, and the roots no better than the noise lets them.
Complex compensated_horner(std::span<const double> c, Complex x, bool reversed) {
    const double xr = x.real(), xi = x.imag();
    double vr = reversed ? c.back() : c.front(), vi = 0, er = 0, ei = 0;
    const std::size_t n = c.size();
    for (std::size_t k = 1; k < n; ++k) {
        const double ck = reversed ? c[n - 1 - k] : c[k];
        double p1, e1, p2, e2, p3, e3, p4, e4, s1, f1, s2, f2, r, f3;
        two_product(vr, xr, p1, e1);
        two_product(vi, xi, p2, e2);
        two_product(vr, xi, p3, e3);
        two_product(vi, xr, p4, e4);
        two_sum(p1, -p2, s1, f1);
        two_sum(p3, p4, s2, f2);
        two_sum(s1, ck, r, f3);
        const double next_er = ((e1 - e2) + (f1 + f3)) + (er * xr - ei * xi);
        const double next_ei = ((e3 + e4) + f2) + (er * xi + ei * xr);
        vr = r;
        vi = s2;
        er = next_er;
        ei = next_ei;
    }
    return {vr + er, vi + ei};
}

// The Newton correction P(x)/P'(x); 0 at an exact root. For |x| > 1 through the reversed polynomial
// r(w) = x^-N P(x), w = 1/x, so that nothing overflows: P/P' = x / (N - w r'(w) / r(w)). P (or r) is
// evaluated compensated, its derivative plainly.
Complex newton_step(std::span<const double> c, Complex x) {
    if (std::abs(x) <= 1) {
        Complex dp = 0, p = 0;
        for (double ck : c) {
            dp = dp * x + p;
            p = p * x + ck;
        }
        p = compensated_horner(c, x, false);
        if (p == 0.0) return 0;
        return p / dp;
    }
    const Complex w = 1.0 / x;
    Complex r = 0, dr = 0;
    for (auto k = c.size(); k-- > 0;) {
        dr = dr * w + r;
        r = r * w + c[k];
    }
    r = compensated_horner(c, w, true);
    if (r == 0.0) return 0;
    return x / (static_cast<double>(degree(c)) - w * dr / r);
}

// |P(x)| / (|c0| |x|^N + ... + |cN|): how far the coefficients must move, against their size at x, for
// x to be an exact root. Both sums are divided by max(1, |x|)^N so that neither overflows first.
double error_at(std::span<const double> c, Complex x) {
    Complex value = 0;
    double size = 0;
    if (std::abs(x) <= 1) {
        const double ax = std::abs(x);
        for (double ck : c) {
            value = value * x + ck;
            size = size * ax + std::fabs(ck);
        }
    } else {
        const Complex w = 1.0 / x;
        const double aw = std::abs(w);
        for (auto k = c.size(); k-- > 0;) {
            value = value * w + c[k];
            size = size * aw + std::fabs(c[k]);
        }
    }
    if (value == 0.0) return 0;
    const double e = std::abs(value) / size;
    return std::isfinite(e) ? e : kInf;
}

// set_error() on a polynomial and roots that are already scaled.
double product_error(std::span<const double> c, std::span<const Complex> y) {
    if (y.size() + 1 != c.size()) return kInf;
    // The largest roots first: then no partial product falls below the doubles before the small
    // roots are in.
    std::vector<Complex> order(y.begin(), y.end());
    std::stable_sort(order.begin(), order.end(), [](Complex a, Complex b) { return std::abs(a) > std::abs(b); });
    std::vector<Complex> p{c[0]};            // c0 (X - y1)...(X - yk), highest power first
    std::vector<double> e{std::fabs(c[0])};  // c0 (X + |y1|)...(X + |yk|)
    for (const Complex& x : order) {
        p.push_back(0);
        e.push_back(0);
        for (std::size_t k = p.size() - 1; k > 0; --k) {
            p[k] -= x * p[k - 1];
            e[k] += std::abs(x) * e[k - 1];
        }
    }
    double worst = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const double d = std::abs(p[k] - c[k]);
        if (d == 0) continue;
        const double q = d / (std::fabs(c[k]) + e[k]);
        if (!std::isfinite(q)) return kInf;
        worst = std::max(worst, q);
    }
    return worst;
}

// The sizes of the roots, from the coefficients: with a(k) the coefficient of X^k, each edge from k
// to l of the upper convex hull of the points (k, log|a(k)|) stands for l - k roots of modulus about
// (|a(k)| / |a(l)|)^(1/(l-k)). The constant term is not 0.
std::vector<std::pair<double, int>> root_sizes(std::span<const double> c) {
    const int N = degree(c);
    const auto a = [&](int k) { return std::fabs(c[at(N - k)]); };
    std::vector<int> hull;
    for (int k = 0; k <= N; ++k) {
        if (a(k) == 0) continue;
        while (hull.size() >= 2) {
            const int k1 = hull[hull.size() - 2], k2 = hull.back();
            const double y1 = std::log(a(k1)), y2 = std::log(a(k2)), y = std::log(a(k));
            if ((k2 - k1) * (y - y1) - (y2 - y1) * (k - k1) < 0) break;
            hull.pop_back();
        }
        hull.push_back(k);
    }
    std::vector<std::pair<double, int>> circles;  // modulus, count
    for (std::size_t e = 0; e + 1 < hull.size(); ++e) {
        const int k = hull[e], l = hull[e + 1];
        circles.emplace_back(std::exp((std::log(a(k)) - std::log(a(l))) / (l - k)), l - k);
    }
    return circles;
}

// The Aberth-Ehrlich iteration from points spread on the circles of root_sizes(): every approximation
// is moved by Newton's step on P divided by the others. Nothing where it leaves the doubles.
std::optional<std::vector<Complex>> aberth(std::span<const double> c) {
    const int N = degree(c);
    std::vector<Complex> z;
    double turn = 0.7;
    for (const auto& [r, m] : root_sizes(c)) {
        for (int i = 0; i < m; ++i) z.push_back(std::polar(r, 2 * std::numbers::pi * i / m + turn));
        turn += 0.3;
    }
    std::vector<bool> done(at(N), false);
    for (int sweep = 0; sweep < 1000; ++sweep) {
        bool all_done = true;
        for (int i = 0; i < N; ++i) {
            if (done[at(i)]) continue;
            const Complex ratio = newton_step(c, z[at(i)]);
            if (ratio == 0.0) {
                done[at(i)] = true;
                continue;
            }
            Complex sum = 0;
            for (int j = 0; j < N; ++j)
                if (j != i && z[at(i)] != z[at(j)]) sum += 1.0 / (z[at(i)] - z[at(j)]);
            const Complex step = ratio / (1.0 - ratio * sum);
            // At a point where P' (or the correction's denominator) vanishes exactly, on a multiple
            // root or one of its copies, there is no step: the approximation stays.
            if (!finite(step)) {
                done[at(i)] = true;
                continue;
            }
            z[at(i)] -= step;
            if (!finite(z[at(i)])) return std::nullopt;
            // No stop on a small |P| alone: the copies of a multiple root reach that long before
            // their mean settles.
            if (std::abs(step) <= 2 * kEps * std::abs(z[at(i)]))
                done[at(i)] = true;
            else
                all_done = false;
        }
        if (all_done) break;
    }
    return z;
}

// The roots of a X^2 + b X + d, d not 0, without cancellation: q = -(b + sgn(b)·SQR(b^2 - 4ad))/2
// gives q/a and d/q. The coefficients are scaled, so b^2 and 4ad do not overflow.
std::vector<Complex> quadratic(std::span<const double> c) {
    const double a = c[0], b = c[1], d = c[2];
    const double disc = b * b - 4 * a * d;
    if (disc >= 0) {
        const double q = -(b + std::copysign(std::sqrt(disc), b)) / 2;
        return {q / a, d / q};
    }
    const double re = -b / (2 * a), im = std::sqrt(-disc) / (2 * std::fabs(a));
    return {{re, im}, {re, -im}};
}

// The (m - 1)-th derivative has an m-fold root of c as a simple root: Newton's method on it from x.
Complex polish_multiple(std::span<const double> c, int m, Complex x) {
    std::vector<double> d(c.begin(), c.end());
    for (int k = 1; k < m; ++k) {
        for (std::size_t i = 0; i + 1 < d.size(); ++i) d[i] *= static_cast<double>(d.size() - 1 - i);
        d.pop_back();
    }
    for (int i = 0; i < 20; ++i) {
        const Complex step = newton_step(d, x);
        if (!finite(step)) break;
        x -= step;
        if (std::abs(step) <= 2 * kEps * std::abs(x)) break;
    }
    return x;
}

// Approximations closer than these (relative) may be copies of one multiple root: from a cluster of
// double roots (about 1E-8 apart) to one of ten (a few per cent).
constexpr double kClusterRadii[] = {1e-10, 1e-8, 1e-6, 1e-4, 1e-3, 1e-2, 5e-2};

// Real coefficients: a root is real when its imaginary part is next to nothing and its real part is as
// good a root (not merely another root: the real part of a pair may be a real root of its own), the
// others pair up with their conjugates. Reals get imaginary part 0, pairs exact conjugates.
void real_or_pairs(std::span<const double> c, const std::vector<Complex>& z, std::vector<double>& reals,
                   std::vector<Complex>& pairs) {
    std::vector<Complex> upper, lower;
    for (const Complex& x : z) {
        const bool tiny = std::fabs(x.imag()) <= 1e-8 * std::abs(x);
        if (x.imag() == 0 || (tiny && error_at(c, x.real()) <= std::max(2 * error_at(c, x), 1e-14)))
            reals.push_back(x.real());
        else
            (x.imag() > 0 ? upper : lower).push_back(x);
    }
    std::vector<bool> taken(lower.size(), false);
    for (const Complex& u : upper) {
        std::size_t best = lower.size();
        for (std::size_t k = 0; k < lower.size(); ++k)
            if (!taken[k] && (best == lower.size() || std::abs(lower[k] - std::conj(u)) <
                                                          std::abs(lower[best] - std::conj(u))))
                best = k;
        if (best == lower.size()) {
            reals.push_back(u.real());
            continue;
        }
        taken[best] = true;
        pairs.emplace_back((u.real() + lower[best].real()) / 2, (u.imag() - lower[best].imag()) / 2);
    }
    for (std::size_t k = 0; k < lower.size(); ++k)
        if (!taken[k]) reals.push_back(lower[k].real());
}

// One pass of merge_clusters() at one radius; `again`: clusters already merged are polished again.
void merge_pass(std::span<const double> c, std::vector<Complex>& z, double radius, bool again, double& error) {
    const int N = degree(c);
    const double rounding = 4 * N * kEps;
    // Clusters as chains of neighbours: label[i] is the cluster of z[i].
    std::vector<int> label(at(N));
    for (int i = 0; i < N; ++i) label[at(i)] = i;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < i; ++j)
            if (std::abs(z[at(i)] - z[at(j)]) <= radius * std::max(std::abs(z[at(i)]), std::abs(z[at(j)]))) {
                const int from = label[at(i)], to = label[at(j)];
                for (int& l : label)
                    if (l == from) l = to;
            }
    for (int id = 0; id < N; ++id) {
        Complex sum = 0;
        int m = 0, first = -1;
        bool alike = true;
        for (int k = 0; k < N; ++k) {
            if (label[at(k)] != id) continue;
            if (first < 0) first = k;
            if (z[at(k)] != z[at(first)]) alike = false;
            sum += z[at(k)];
            ++m;
        }
        if (m < 2 || (alike && !again)) continue;
        // The mirror cluster: the one that holds the conjugate of this one's first member.
        int mirror = -1;
        for (int k = 0; k < N; ++k)
            if (z[at(k)] == std::conj(z[at(first)])) mirror = label[at(k)];
        if (mirror < 0 || (mirror != id && mirror < id)) continue;  // asymmetric, or done with it
        Complex mean = sum / static_cast<double>(m);
        if (mirror == id) mean = mean.real();
        double best = kInf;
        std::vector<Complex> chosen;
        for (Complex root : {mean, polish_multiple(c, m, mean)}) {
            if (mirror == id) root = root.real();
            std::vector<Complex> candidate = z;
            for (int k = 0; k < N; ++k) {
                if (label[at(k)] == id) candidate[at(k)] = root;
                else if (label[at(k)] == mirror) candidate[at(k)] = std::conj(root);
            }
            const double e = product_error(c, candidate);
            if (e < best) {
                best = e;
                chosen = std::move(candidate);
            }
        }
        if (best <= std::max(rounding, error) && (best < error || !alike)) {
            z = std::move(chosen);
            error = best;
        }
    }
}

// Each cluster of approximations replaced by one multiple root where the set's error stays at
// rounding level (or below what it was): within double precision the cluster is that root. The set is
// symmetric (real roots and conjugate pairs), and so is each change: a cluster and its mirror image
// change together, a cluster that is its own mirror image becomes a real root. The error is that of
// the worst coefficient, which another cluster may hold: a root merged while that one was still a
// cloud is polished again, in a second round, once the cloud is gone.
void merge_clusters(std::span<const double> c, std::vector<Complex>& z) {
    double error = product_error(c, z);
    for (bool again : {false, true})
        for (double radius : kClusterRadii) merge_pass(c, z, radius, again, error);
}

// The roots as a list: the pairs, +j member first, then the real roots.
std::vector<Complex> as_list(const std::vector<Complex>& pairs, const std::vector<double>& reals) {
    std::vector<Complex> z;
    for (const Complex& x : pairs) {
        z.push_back(x);
        z.push_back(std::conj(x));
    }
    for (double x : reals) z.emplace_back(x, 0.0);
    return z;
}

}  // namespace

double set_error(std::span<const double> c, std::span<const Complex> roots) {
    if (c.empty() || c[0] == 0 || roots.size() + 1 != c.size()) return kInf;
    const Scaled s = scale(c);
    std::vector<Complex> y;
    for (const Complex& x : roots) {
        if (!finite(x)) return kInf;
        y.push_back(scaled_by(x, -s.shift));
    }
    return product_error(s.c, y);
}

std::optional<std::vector<Complex>> all_roots(std::span<const double> c) {
    int n = degree(c);
    int zeros = 0;
    while (n > 0 && c[at(n)] == 0) {
        --n;
        ++zeros;
    }
    const Scaled s = scale(c.first(at(n + 1)));
    std::vector<Complex> z;
    if (n == 1) {
        z = {-s.c[1] / s.c[0]};
    } else if (n == 2) {
        z = quadratic(s.c);
    } else if (n >= 3) {
        const auto found = aberth(s.c);
        if (!found) return std::nullopt;
        std::vector<double> reals;
        std::vector<Complex> pairs;
        real_or_pairs(s.c, *found, reals, pairs);
        z = as_list(pairs, reals);
        merge_clusters(s.c, z);
    }
    std::vector<double> reals;
    std::vector<Complex> pairs;  // the +j member of each
    real_or_pairs(s.c, z, reals, pairs);
    z = as_list(pairs, reals);
    if (product_error(s.c, z) > kShownTolerance) return std::nullopt;

    // Pairs first, largest real part first; then the real roots, largest first.
    for (Complex& x : pairs) x = scaled_by(x, s.shift);
    for (double& x : reals) x = std::ldexp(x, s.shift);
    reals.resize(reals.size() + at(zeros), 0.0);
    std::sort(pairs.begin(), pairs.end(), [](Complex a, Complex b) {
        return a.real() != b.real() ? a.real() > b.real() : a.imag() > b.imag();
    });
    std::sort(reals.begin(), reals.end(), std::greater<>());
    std::vector<Complex> roots;
    for (const Complex& x : pairs) {
        roots.push_back(x);
        roots.push_back(std::conj(x));
    }
    for (double x : reals) roots.emplace_back(x, 0.0);
    for (const Complex& x : roots)
        if (!finite(x)) return std::nullopt;
    return roots;
}

}  // namespace circuits::numerics
