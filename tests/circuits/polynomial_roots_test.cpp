// Polynomial roots: direct solutions of degree 1 and 2, factors found by iteration, the polynomials
// where the iteration fails, the degree limits and the repeat prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

Session::Result run(Session& s) { return s.run(circuits::polynomial_roots); }

// Coefficients from A(N) down to A(0).
void enter(Session& s, const Answers& a) {
    s.script.answer(std::to_string(a.size() - 1));
    answer_all(s, a);
}

// The first root line is on the row after the last coefficient prompt.
int first_root_row(std::size_t coefficients) { return 12 + static_cast<int>(coefficients); }

// Runs the program on the coefficients `typed` and finds the row of its first root line; false, with a
// failure, when not all the root lines are on the screen.
bool roots_on_screen(Session& s, const std::vector<std::string>& typed, int& first) {
    enter(s, typed);
    run(s);
    const int n = static_cast<int>(typed.size()) - 1;
    first = 1;
    while (first < 25 && s.row(first).rfind("X( 1 )=", 0) != 0) ++first;
    if (first + n - 1 <= 25) return true;
    ADD_FAILURE() << "no root lines for " << ::testing::PrintToString(typed) << ":\n" << s.screen();
    return false;
}

struct Root {
    double re, im;
};

// A root line "X( r )=re +J*im" read back into numbers.
Root parse_root(const std::string& row, int r) {
    const std::string label = "X( " + std::to_string(r) + " )=";
    EXPECT_EQ(row.rfind(label, 0), 0u) << row;
    const auto j = row.find("+J*");
    EXPECT_NE(j, std::string::npos) << row;
    return {std::strtod(row.c_str() + label.size(), nullptr), std::strtod(row.c_str() + j + 3, nullptr)};
}

// How far a(0)·(X - x1)...(X - xn) is from the coefficients a, each coefficient against the size of
// the terms that make it up: max |p(k) - a(k)| / (|a(k)| + |a(0)|·e(k)), e(k) the sum of the products
// of k of the |x|. In long double, whose range holds the products of roots of 1E±300.
double product_error(const std::vector<long double>& a, const std::vector<std::complex<long double>>& x) {
    std::vector<std::complex<long double>> p{a[0]};
    std::vector<long double> e{std::fabs(a[0])};
    for (const auto& root : x) {
        p.push_back(0);
        e.push_back(0);
        for (std::size_t k = p.size() - 1; k > 0; --k) {
            p[k] -= root * p[k - 1];
            e[k] += std::abs(root) * e[k - 1];
        }
    }
    long double worst = 0;
    for (std::size_t k = 0; k < a.size() && k < p.size(); ++k)
        worst = std::max(worst, std::abs(p[k] - a[k]) / (std::fabs(a[k]) + e[k]));
    return a.size() == p.size() ? static_cast<double>(worst) : INFINITY;
}

// The n root lines from row `first` on.
std::vector<std::complex<long double>> shown_roots(const Session& s, int first, int n) {
    std::vector<std::complex<long double>> x;
    for (int r = 1; r <= n; ++r) {
        const Root v = parse_root(s.row(first + r - 1), r);
        x.emplace_back(v.re, v.im);
    }
    return x;
}

}  // namespace

TEST(PolynomialRoots, HeaderAndPrompts) {
    Session s;
    enter(s, {"2", "4"});
    run(s);
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(3), "│               Вычисление корней полинома                 │");
    EXPECT_EQ(s.row(6), "│          A(N)*X^N+...+A(2)*X^2+A(1)*X+A(0)=0             │");
    EXPECT_EQ(s.row(7), "│         N<=10  с заданной погрешностью E=1E-6            │");
    EXPECT_EQ(s.row(9), "└──────────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 9);
    EXPECT_EQ(s.row(10), "");
    EXPECT_EQ(s.row(11), " Введите степень полинома (N<10) N=? 1");
    EXPECT_EQ(s.cell(11, 2).bg, 0);
    EXPECT_EQ(s.row(12), "A( 1 )=? 2");
    EXPECT_EQ(s.row(13), "A( 0 )=? 4");
    EXPECT_EQ(s.row(14), "X( 1 )=-2 +J* 0");
    EXPECT_EQ(s.cell(14, 1).fg, 10);
    EXPECT_EQ(s.row(15), "");
    EXPECT_EQ(s.row(16), "ПОВТОРИТЬ (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(16, 1).fg, 7);
}

TEST(PolynomialRoots, ExactRoots) {
    struct Case { const char* what; std::vector<std::string> a; std::vector<std::string> lines; };
    const Case cases[] = {
        {"2X+4", {"2", "4"}, {"X( 1 )=-2 +J* 0"}},
        {"X^2-3X+2", {"1", "-3", "2"}, {"X( 1 )= 2 +J* 0", "X( 2 )= 1 +J* 0"}},
        {"X^2+1", {"1", "0", "1"}, {"X( 1 )= 0 +J* 1", "X( 2 )= 0 +J*-1"}},
        {"2X^2+4X+10", {"2", "4", "10"}, {"X( 1 )=-1 +J* 2", "X( 2 )=-1 +J*-2"}},
        {"X^3-6X^2+11X-6", {"1", "-6", "11", "-6"}, {"X( 1 )= 2 +J* 0", "X( 2 )= 1 +J* 0", "X( 3 )= 3 +J* 0"}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.a);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        const int first = first_root_row(k.a.size());
        for (std::size_t i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(s.row(first + static_cast<int>(i)), k.lines[i]) << k.what;
        EXPECT_EQ(s.row(first + static_cast<int>(k.lines.size()) + 1), "ПОВТОРИТЬ (Да-1, Нет-0)?") << k.what;
    }
}

TEST(PolynomialRoots, IteratedRootsAreClose) {
    struct Case { const char* what; std::vector<std::string> a; std::vector<Root> roots; };
    const Case cases[] = {
        {"X^4-1", {"1", "0", "0", "0", "-1"}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
        {"(X^2+2X+5)(X-3)(X+1)(X-0.5)", {"1", "-.5", "-2", "-15", "-7", "7.5"}, {}},
        {"(X^2+4)(X^2+X+1)(X-2)(X^2+3X-1)", {"1", "2", "-1", "4", "-25", "-14", "-20", "8"}, {}},
        {"X^10-1", {"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-1"}, {}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.a);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        int first = 1;  // a long dialogue has scrolled: look for the first root line
        while (first < 25 && s.row(first).rfind("X( 1 )=", 0) != 0) ++first;
        const int n = static_cast<int>(k.a.size()) - 1;
        // every root line must make the polynomial vanish; listed roots must also come in that order
        for (int r = 1; r <= n; ++r) {
            const Root x = parse_root(s.row(first + r - 1), r);
            double pr = 0, pi = 0;
            for (const auto& c : k.a) {
                const double nr = pr * x.re - pi * x.im + std::strtod(c.c_str(), nullptr);
                pi = pr * x.im + pi * x.re;
                pr = nr;
            }
            EXPECT_LT(pr * pr + pi * pi, 1e-10) << k.what << ": " << s.row(first + r - 1);
            if (!k.roots.empty()) {
                EXPECT_NEAR(x.re, k.roots[static_cast<std::size_t>(r - 1)].re, 1e-7) << k.what;
                EXPECT_NEAR(x.im, k.roots[static_cast<std::size_t>(r - 1)].im, 1e-7) << k.what;
            }
        }
    }
}

// Polynomials where the iteration from its fixed start never converges, or takes a wrong factor of
// small coefficients, or the direct formula loses a root. Reference roots: mpmath 1.3.0, polyroots at
// 40 digits.
TEST(PolynomialRoots, RootsWhereTheIterationFails) {
    struct Case {
        const char* what;
        std::vector<std::string> a;
        std::vector<Root> roots;
        bool each_to_its_size = false;
    };
    const Case cases[] = {
        {"random cubic", {"0.5539126419", "-1.501154451", "0.4454593272", "1.344817195"},
         {{-0.73118699794694002, 0}, {1.7206397079305579, 0.59985229896119439}, {1.7206397079305579, -0.59985229896119439}}},
        {"2X^3+9X^2-X+8", {"2", "9", "-1", "8"},
         {{-4.7796981883740932, 0}, {0.13984909418704662, 0.90405484076920458}, {0.13984909418704662, -0.90405484076920458}}},
        {"(X+1)(X^2-X+1)^2", {"1", "-1", "1", "1", "-1", "1"},
         {{-1, 0}, {0.5, 0.86602540378443865}, {0.5, -0.86602540378443865}, {0.5, 0.86602540378443865},
          {0.5, -0.86602540378443865}}},
        {"small coefficients", {"1", "-0.005", "2E-06", "2.2E-08", "-2E-11"},
         {{-0.002, 0}, {0.001, 0}, {0.003, 0.001}, {0.003, -0.001}}},
        {"large coefficients", {"1", "-5000", "2E6", "2.2E10", "-2E13"},
         {{-2000, 0}, {1000, 0}, {3000, 1000}, {3000, -1000}}},
        {"X^3+4X^2, a singular Jacobian", {"1", "4", "0", "0"}, {{-4, 0}, {0, 0}, {0, 0}}},
        {"X^2-1E8X+1, cancellation", {"1", "-1E8", "1"}, {{99999999.99999999, 0}, {1.0000000000000001e-8, 0}}, true},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.a);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        const int first = first_root_row(k.a.size());
        double size = 0;
        for (const Root& x : k.roots) size = std::max(size, std::hypot(x.re, x.im));
        std::vector<bool> used(k.roots.size(), false);
        for (int r = 1; r <= static_cast<int>(k.roots.size()); ++r) {
            const std::string row = s.row(first + r - 1);
            const Root x = parse_root(row, r);
            // the nearest reference root not matched yet
            std::size_t best = k.roots.size();
            for (std::size_t i = 0; i < k.roots.size(); ++i)
                if (!used[i] && (best == k.roots.size() ||
                                 std::hypot(x.re - k.roots[i].re, x.im - k.roots[i].im) <
                                     std::hypot(x.re - k.roots[best].re, x.im - k.roots[best].im)))
                    best = i;
            ASSERT_LT(best, k.roots.size()) << k.what;
            used[best] = true;
            const Root& want = k.roots[best];
            // relative to the largest root, or to each root's own size where that is the point
            const double tolerance = 1e-9 * (k.each_to_its_size ? std::hypot(want.re, want.im) : size);
            EXPECT_NEAR(x.re, want.re, tolerance) << k.what << ": " << row;
            EXPECT_NEAR(x.im, want.im, tolerance) << k.what << ": " << row;
            // a real root shows as the direct solutions do
            if (want.im == 0) {
                EXPECT_NE(row.find("+J* 0"), std::string::npos) << k.what << ": " << row;
            }
        }
        EXPECT_EQ(s.row(first + static_cast<int>(k.roots.size())), "") << k.what;
        EXPECT_EQ(s.row(first + static_cast<int>(k.roots.size()) + 1), "ПОВТОРИТЬ (Да-1, Нет-0)?") << k.what;
    }
}

// On random polynomials of degree 2 to 10, with coefficients of every size, the printed roots
// multiply back to the entered coefficients.
TEST(PolynomialRoots, RootsReproduceRandomPolynomials) {
    std::mt19937 random(16);
    std::uniform_real_distribution<double> unit(-1, 1), exponent(-6, 6);
    std::uniform_int_distribution<int> degree(2, 10);
    int failures = 0;
    for (int trial = 0; trial < 1000 && failures < 5; ++trial) {
        const int n = degree(random);
        const double scale = std::pow(10.0, exponent(random));
        std::vector<std::string> typed;
        std::vector<double> a;
        for (int i = 0; i <= n; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%.10E", unit(random) * scale);
            typed.push_back(text);
            a.push_back(std::strtod(text, nullptr));
        }
        Session s;
        int first = 0;
        if (!roots_on_screen(s, typed, first)) {
            ++failures;
            continue;
        }
        // a(0) * prod (X - x_r), highest power first
        std::vector<std::complex<long double>> p{a[0]};
        for (int r = 1; r <= n; ++r) {
            const Root x = parse_root(s.row(first + r - 1), r);
            const std::complex<long double> root(x.re, x.im);
            p.push_back(0);
            for (std::size_t k = p.size() - 1; k > 0; --k) p[k] -= root * p[k - 1];
        }
        double biggest = 0, error = 0;
        for (int i = 0; i <= n; ++i) {
            biggest = std::max(biggest, std::fabs(a[static_cast<std::size_t>(i)]));
            error = std::max(error, static_cast<double>(std::abs(p[static_cast<std::size_t>(i)] - static_cast<long double>(a[static_cast<std::size_t>(i)]))));
        }
        if (error > 1e-9 * biggest) {
            ADD_FAILURE() << "relative error " << error / biggest << " for " << ::testing::PrintToString(typed) << ":\n"
                          << s.screen();
            ++failures;
        }
    }
}

TEST(PolynomialRoots, ZeroLeadingCoefficientStopsWith11) {
    for (const std::vector<std::string>& a : {std::vector<std::string>{"0", "1"}, {"0", "1", "1"}, {"0", "1", "1", "1"}}) {
        Session s;
        enter(s, a);
        const auto r = run(s);
        EXPECT_EQ(r.end, End::Fault) << a.size();
        EXPECT_EQ(r.code, 11) << a.size();
    }
}

TEST(PolynomialRoots, DegreeLimits) {
    for (const char* n : {"0", "11", "-1", ".5", "10.5"}) {
        Session s;
        s.script.answer(n);
        EXPECT_EQ(run(s).end, End::Returned) << n;
        EXPECT_EQ(s.row(12), "") << n;
    }
    Session s;
    s.script.answer("10");
    run(s);
    EXPECT_EQ(s.row(12), "A( 10 )=?");
}

TEST(PolynomialRoots, Repeat) {
    {
        Session s;
        enter(s, {"2", "4"});
        s.script.answer("1");
        EXPECT_EQ(run(s).end, End::InputEnded);
        EXPECT_EQ(s.row(11), " Введите степень полинома (N<10) N=?");
        EXPECT_EQ(s.row(12), "");
    }
    for (const char* no : {"2", "0", ".5"}) {
        Session s;
        enter(s, {"2", "4"});
        s.script.answer(no);
        EXPECT_EQ(run(s).end, End::Returned) << no;
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}

// Coefficients of sizes from 1E-8 to 1E8 in one polynomial: roots of very different sizes. Every
// printed root is a root to within 1E-10 of the coefficients' size at it, |P(x)| / sum |a(i)| |x|^i.
TEST(PolynomialRoots, RootsOfPolynomialsWithCoefficientsOfEverySize) {
    std::mt19937 random(61);
    std::uniform_real_distribution<double> unit(-1, 1), exponent(-8, 8);
    std::uniform_int_distribution<int> degree(3, 10);
    int failures = 0;
    for (int trial = 0; trial < 300 && failures < 5; ++trial) {
        const int n = degree(random);
        std::vector<std::string> typed;
        std::vector<long double> a;
        for (int i = 0; i <= n; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6E", unit(random) * std::pow(10.0, exponent(random)));
            typed.push_back(text);
            a.push_back(std::strtold(text, nullptr));
        }
        Session s;
        int first = 0;
        if (!roots_on_screen(s, typed, first)) {
            ++failures;
            continue;
        }
        for (int r = 1; r <= n; ++r) {
            const Root x = parse_root(s.row(first + r - 1), r);
            const std::complex<long double> z(x.re, x.im);
            std::complex<long double> p = 0;
            long double size = 0;
            for (long double c : a) {
                p = p * z + c;
                size = size * std::abs(z) + std::fabs(c);
            }
            if (std::abs(p) > 1e-10L * size) {
                ADD_FAILURE() << "error " << static_cast<double>(std::abs(p) / size) << " of " << s.row(first + r - 1)
                              << " for " << ::testing::PrintToString(typed);
                ++failures;
            }
        }
    }
}

// Polynomials made from their roots: multiple roots (up to 10-fold, real and complex), clusters of
// roots 1E-3 to 1E-5 apart, and the coefficients multiplied by a power of two (exact) or of ten
// (rounded) from 1E-300 to 1E300. The shown roots always multiply back to the typed coefficients to
// rounding, and each lies as near its true root as that lets it: a root with m true roots close to it
// (itself too) moves by up to the m-th root of the coefficients' error.
TEST(PolynomialRoots, ClustersMultipleRootsAndScaledCoefficients) {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> small(-8, 8), multiplicity(1, 4), kind(0, 2), exponent(-300, 300);
    int failures = 0;
    for (int trial = 0; trial < 400 && failures < 5; ++trial) {
        // the roots: halves, quarters and complex pairs of them, or a cluster around one
        std::vector<std::complex<long double>> roots;
        const bool cluster = trial % 4 == 3;
        while (roots.size() < 3 || (roots.size() < 10 && kind(random) != 0)) {
            const long double re = small(random) / 4.0L, im = cluster ? 0 : small(random) / 4.0L;
            const int room = 10 - static_cast<int>(roots.size());
            const int m = std::min(multiplicity(random), im != 0 ? room / 2 : room);
            if (m <= 0) break;
            for (int k = 0; k < m; ++k) {
                if (cluster) {
                    const long double gap = std::pow(10.0L, -3 - (trial / 4) % 3);
                    roots.emplace_back(re * (1 + k * gap) + k * gap, 0);
                    continue;
                }
                roots.emplace_back(re, im);
                if (im != 0) roots.emplace_back(re, -im);
            }
        }
        const int n = static_cast<int>(roots.size());
        std::vector<std::complex<long double>> product{1};
        for (const auto& x : roots) {
            product.push_back(0);
            for (std::size_t k = product.size() - 1; k > 0; --k) product[k] -= x * product[k - 1];
        }
        std::vector<long double> exact;
        for (const auto& c : product) exact.push_back(c.real());
        const bool power_of_two = trial % 2 == 0;
        const int e = exponent(random);
        std::vector<std::string> typed;
        std::vector<long double> a;
        for (long double c : exact) {
            const double v = power_of_two ? std::ldexp(static_cast<double>(c), e * 3)
                                          : static_cast<double>(c * std::pow(10.0L, e));
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", v);
            typed.push_back(text);
            a.push_back(v);
        }
        Session s;
        int first = 0;
        if (!roots_on_screen(s, typed, first)) {
            ++failures;
            continue;
        }
        const auto x = shown_roots(s, first, n);
        const double error = product_error(a, x);
        bool wrong = error > 1e-12;
        // each true root has a shown one of its own near enough
        std::vector<bool> used(x.size(), false);
        for (const auto& r : roots) {
            // m roots within 1E-2 of r (r too) move by up to (e·S(|r|) / |product of the distances to the
            // others|)^(1/m) when the coefficients move by e against their size S at |r|
            int m = 0;
            long double apart = 1, size = 0;
            for (const auto& o : roots) {
                if (std::abs(o - r) <= 1e-2L * std::max(1.0L, std::abs(r))) ++m;
                else apart *= std::abs(o - r);
            }
            for (long double c : exact) size = size * std::abs(r) + std::fabs(c);
            const long double tolerance = 10 * std::pow(1e-15L * size / apart, 1.0L / m);
            std::size_t best = x.size();
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!used[i] && (best == x.size() || std::abs(x[i] - r) < std::abs(x[best] - r))) best = i;
            used[best] = true;
            if (std::abs(x[best] - r) > tolerance) {
                wrong = true;
                ADD_FAILURE() << "root " << static_cast<double>(r.real()) << " " << static_cast<double>(r.imag())
                              << " shown as " << static_cast<double>(x[best].real()) << " "
                              << static_cast<double>(x[best].imag()) << ", " << m << " near it";
            }
        }
        if (wrong) {
            ADD_FAILURE() << "trial " << trial << ", product error " << error << ", typed "
                          << ::testing::PrintToString(typed) << ":\n" << s.screen();
            ++failures;
        }
    }
}
