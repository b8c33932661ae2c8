#include "circuits/numerics/roots.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace circuits::numerics {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

int degree(std::span<const double> c) { return static_cast<int>(c.size()) - 1; }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The Newton correction P(x)/P'(x); 0 at an exact root. For |x| > 1 through the reversed polynomial
// r(w) = x^-N P(x), w = 1/x, so that nothing overflows: P/P' = x / (N - w r'(w) / r(w)).
Complex newton_step(std::span<const double> c, Complex x) {
    if (std::abs(x) <= 1) {
        Complex p = 0, dp = 0;
        for (double ck : c) {
            dp = dp * x + p;
            p = p * x + ck;
        }
        if (p == 0.0) return 0;
        return p / dp;
    }
    const Complex w = 1.0 / x;
    Complex r = 0, dr = 0;
    for (auto k = c.size(); k-- > 0;) {
        dr = dr * w + r;
        r = r * w + c[k];
    }
    if (r == 0.0) return 0;
    return x / (static_cast<double>(degree(c)) - w * dr / r);
}

// One division of Bairstow's iteration by X^2 + pX + q (degree N >= 2): the remainder RX + S, the
// last two values h, g of the second sequence, and the Jacobian's J, c and det.
struct Division {
    double R, S, g, h, J, c, det;
};

Division divide(std::span<const double> a, double p, double q) {
    const int N = degree(a);
    double u = a[0], v = a[1] - u * p, g = u, h = 0;
    for (int i = 2; i <= N - 1; ++i) {
        double t = v;
        v = (a[at(i)] - t * p) - u * q;
        u = t;
        t = g;
        g = (u - t * p) - q * h;
        h = t;
    }
    const double R = v, S = a[at(N)] - u * q;
    const double J = h * p + g, c = h * q;
    return {R, S, g, h, J, c, c * h + g * J};
}

// Bairstow's iteration from the pair in f until its corrections vanish; false when it breaks down.
bool bairstow(std::span<const double> a, double rho, QuadraticFactor& f) {
    for (int iteration = 0; iteration < 100; ++iteration) {
        const Division d = divide(a, f.p, f.q);
        if (d.det == 0 || !std::isfinite(d.det)) return false;
        const double dp = (d.J * d.R - d.h * d.S) / d.det;
        const double dq = (d.c * d.R + d.g * d.S) / d.det;
        f.p += dp;
        f.q += dq;
        f.J = d.J;
        f.h = d.h;
        if (!std::isfinite(f.p) || !std::isfinite(f.q)) return false;
        const bool settled = std::fabs(dp) <= 4 * kEps * (std::fabs(f.p) + rho) &&
                             std::fabs(dq) <= 4 * kEps * (std::fabs(f.q) + rho * rho);
        if (settled) return true;
    }
    return true;  // the best pair found; the caller's check decides
}

// P(x) and S(|x|) = |c0| |x|^N + ... + |cN|, both divided by max(1, |x|)^N so that neither
// overflows before the other.
void evaluate(std::span<const double> c, Complex x, Complex& value, double& scale) {
    value = 0;
    scale = 0;
    if (std::abs(x) <= 1) {
        const double ax = std::abs(x);
        for (double ck : c) {
            value = value * x + ck;
            scale = scale * ax + std::fabs(ck);
        }
    } else {
        const Complex w = 1.0 / x;
        const double aw = std::abs(w);
        for (auto k = c.size(); k-- > 0;) {
            value = value * w + c[k];
            scale = scale * aw + std::fabs(c[k]);
        }
    }
}

// |P(x)| / S(|x|): how far the coefficients must move, against their size at x, for x to be an exact
// root. Within `zero` of 0 a root is the root 0 (see zero_noise).
double error_at(std::span<const double> c, double zero, Complex x) {
    if (zero > 0 && std::abs(x) <= zero) return 0;
    Complex value;
    double scale;
    evaluate(c, x, value, scale);
    if (value == 0.0) return 0;
    const double e = std::abs(value) / scale;
    return std::isfinite(e) ? e : kInf;
}

// Roots closer than this (relative) may be copies of one multiple root.
constexpr double kClusterRadius = 1e-3;
// A root of all_roots() must pass this on the polynomial as typed.
constexpr double kFallbackTolerance = 1e-8;

// The sizes of the roots, from the coefficients: with a(k) the coefficient of X^k, each edge from k
// to l of the upper convex hull of the points (k, log|a(k)|) stands for l - k roots of modulus about
// (|a(k)| / |a(l)|)^(1/(l-k)). The first k with a(k) != 0 is the number of roots at 0.
struct RootSizes {
    int zeros = 0;
    std::vector<std::pair<double, int>> circles;  // modulus, count
};

RootSizes root_sizes(std::span<const double> c) {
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
    RootSizes sizes;
    sizes.zeros = hull.front();
    for (std::size_t e = 0; e + 1 < hull.size(); ++e) {
        const int k = hull[e], l = hull[e + 1];
        sizes.circles.emplace_back(std::exp((std::log(a(k)) - std::log(a(l))) / (l - k)), l - k);
    }
    return sizes;
}

// Starting points for the Aberth-Ehrlich iteration: spread on the circles of root_sizes().
std::vector<Complex> starts(std::span<const double> c) {
    const RootSizes sizes = root_sizes(c);
    std::vector<Complex> z(at(sizes.zeros), Complex(0));
    double turn = 0.7;
    for (const auto& [r, m] : sizes.circles) {
        for (int i = 0; i < m; ++i) z.push_back(std::polar(r, 2 * std::numbers::pi * i / m + turn));
        turn += 0.3;
    }
    return z;
}

// Where the constant term as typed is 0, the root 0 comes out as rounding leaves it, 1E-16 or so
// against the other roots: up to this distance from 0 a root is that root. 0 otherwise.
double zero_noise(std::span<const double> entered) {
    const RootSizes sizes = root_sizes(entered);
    if (sizes.zeros == 0 || sizes.circles.empty()) return 0;
    double smallest = kInf;
    for (const auto& circle : sizes.circles) smallest = std::min(smallest, circle.first);
    return 1e3 * kEps * smallest;
}

// The positive root of |c0| x^N = |c1| x^(N-1) + ... + |cN|: every root lies within this radius.
double cauchy_radius(std::span<const double> c) {
    const int N = degree(c);
    const double lead = std::fabs(c[0]);
    // g(x) = sum |c_k / c_0| x^-k falls from infinity to 0: the radius is where it reaches 1.
    const auto g = [&](double x) {
        double s = 0, xk = 1;
        for (int k = 1; k <= N; ++k) {
            xk *= x;
            if (c[at(k)] != 0) s += std::fabs(c[at(k)]) / lead / xk;
        }
        return s;
    };
    double hi = 1;
    for (int k = 1; k <= N; ++k) hi = std::max(hi, 1 + std::fabs(c[at(k)]) / lead);
    if (!std::isfinite(hi)) return kInf;
    if (g(hi) == 0) return 0;  // c0 X^N: every root is 0
    double lo = hi / 2;
    while (g(lo) < 1) {
        hi = lo;
        lo /= 2;
    }
    for (int i = 0; i < 20; ++i) {
        const double mid = lo + (hi - lo) / 2;
        (g(mid) > 1 ? lo : hi) = mid;
    }
    return hi;
}

}  // namespace

double root_error(std::span<const double> c, std::span<const double> entered, Complex x) {
    const double zero = zero_noise(entered);
    return std::max(error_at(c, zero, x), error_at(entered, zero, x));
}

double factor_error(std::span<const double> c, std::span<const double> entered, double p, double D) {
    const double x0 = -p / 2, w = std::sqrt(std::fabs(D));
    if (D >= 0) return std::max(root_error(c, entered, x0 + w), root_error(c, entered, x0 - w));
    return std::max(root_error(c, entered, Complex(x0, w)), root_error(c, entered, Complex(x0, -w)));
}

std::optional<QuadraticFactor> factor_from_circle(std::span<const double> c, std::span<const double> entered) {
    const double rho = cauchy_radius(c);
    if (!std::isfinite(rho)) return std::nullopt;
    const auto sound = [&](const QuadraticFactor& f) {
        const double D = f.p * f.p / 4 - f.q;
        return factor_error(c, entered, f.p, D) <= kRootTolerance;
    };
    // Conjugate pairs rho e^(+-j theta) on the circle, at two radii.
    for (double radius : {rho, rho / 2}) {
        for (int k = 0; k < 8; ++k) {
            const double theta = (k + 0.5) * std::numbers::pi / 8;
            QuadraticFactor f{-2 * radius * std::cos(theta), radius * radius, 0, 0};
            if (!bairstow(c, rho, f)) continue;
            if (!sound(f)) continue;
            // A factor that is there more than once is a simple factor of a derivative, where the
            // iteration converges fast: its digits come from there.
            std::vector<double> d(c.begin(), c.end());
            while (d.size() >= 4) {
                for (std::size_t i = 0; i + 1 < d.size(); ++i) d[i] *= static_cast<double>(d.size() - 1 - i);
                d.pop_back();
                QuadraticFactor g = f;
                if (!bairstow(d, rho, g) || !sound(g)) break;
                const bool near = std::fabs(g.p - f.p) <= kClusterRadius * (std::fabs(f.p) + rho) &&
                                  std::fabs(g.q - f.q) <= kClusterRadius * (std::fabs(f.q) + rho * rho);
                if (!near) break;
                f.p = g.p;
                f.q = g.q;
            }
            // J and h of the division of c itself.
            const Division last = divide(c, f.p, f.q);
            f.J = last.J;
            f.h = last.h;
            return f;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Complex>> all_roots(std::span<const double> entered, std::span<const Complex> shown) {
    const int N0 = degree(entered);
    const double rho = cauchy_radius(entered);
    if (!std::isfinite(rho)) return std::nullopt;
    const double zero = zero_noise(entered);
    const auto error = [&](Complex x) { return error_at(entered, zero, x); };

    // Aberth-Ehrlich: every approximation is moved by Newton's step on P divided by the others.
    std::vector<Complex> z = starts(entered);
    std::vector<bool> done(at(N0), false);
    for (int sweep = 0; sweep < 1000; ++sweep) {
        bool all_done = true;
        for (int i = 0; i < N0; ++i) {
            if (done[at(i)]) continue;
            const Complex ratio = newton_step(entered, z[at(i)]);
            if (ratio == 0.0) {
                done[at(i)] = true;
                continue;
            }
            Complex sum = 0;
            for (int j = 0; j < N0; ++j)
                if (j != i && z[at(i)] != z[at(j)]) sum += 1.0 / (z[at(i)] - z[at(j)]);
            const Complex step = ratio / (1.0 - ratio * sum);
            z[at(i)] -= step;
            if (!finite(z[at(i)])) return std::nullopt;
            if (std::abs(step) <= 2 * kEps * std::abs(z[at(i)]) || error(z[at(i)]) <= 8 * kEps * N0)
                done[at(i)] = true;
            else
                all_done = false;
        }
        if (all_done) break;
    }

    // A multiple root comes out as a small cloud of approximations; their mean is the root, when it is
    // no worse a root than they are.
    std::vector<int> cluster(at(N0));
    std::iota(cluster.begin(), cluster.end(), 0);
    for (int i = 0; i < N0; ++i)
        for (int j = 0; j < i; ++j)
            if (std::abs(z[at(i)] - z[at(j)]) <= kClusterRadius * std::max(std::abs(z[at(i)]), std::abs(z[at(j)]))) {
                const int from = cluster[at(i)], to = cluster[at(j)];
                for (int& k : cluster)
                    if (k == from) k = to;
            }
    for (int id = 0; id < N0; ++id) {
        Complex sum = 0;
        int count = 0;
        double worst = 0;
        for (int k = 0; k < N0; ++k) {
            if (cluster[at(k)] != id) continue;
            sum += z[at(k)];
            ++count;
            worst = std::max(worst, error(z[at(k)]));
        }
        if (count < 2) continue;
        const Complex mean = sum / static_cast<double>(count);
        if (error(mean) > 10 * worst + kEps) continue;
        for (int k = 0; k < N0; ++k)
            if (cluster[at(k)] == id) z[at(k)] = mean;
    }

    // The roots already shown are taken out, each with the nearest of these.
    for (const Complex& x : shown) {
        if (z.empty()) return std::nullopt;
        const auto nearest = std::min_element(z.begin(), z.end(), [&](Complex u, Complex v) {
            return std::abs(u - x) < std::abs(v - x);
        });
        z.erase(nearest);
    }

    // Real coefficients: a root is real when its real part is as good a root, the others pair up with
    // their conjugates.
    std::vector<double> reals;
    std::vector<Complex> upper, lower;
    for (const Complex& x : z) {
        if (x.imag() == 0 || error(x.real()) <= std::max(2 * error(x), 1e-3 * kRootTolerance))
            reals.push_back(x.real());
        else
            (x.imag() > 0 ? upper : lower).push_back(x);
    }
    std::vector<Complex> pairs;  // the +j member of each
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
        if (!finite(x) || error(x) > kFallbackTolerance) return std::nullopt;
    return roots;
}

}  // namespace circuits::numerics
