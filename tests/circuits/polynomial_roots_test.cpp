// Polynomial roots: direct solutions of degree 1 and 2, factors found by iteration, the degree limits,
// a polynomial the iteration cannot finish, and the repeat prompt.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(PolynomialRoots, IterationThatNeverConvergesEnds) {
    struct Case { const char* what; std::vector<std::string> a; };
    const Case cases[] = {
        // a repeated quadratic factor times a linear one: the iteration wanders without meeting the tolerance
        {"(X^2-X+1)^2 (X+1)", {"1", "-1", "1", "1", "-1", "1"}},
        // the corrections run into a singular Jacobian and stay there
        {"X^3+4X^2", {"1", "4", "0", "0"}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.a);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        const int row = first_root_row(k.a.size());
        EXPECT_EQ(s.row(row), "РЕШЕНИЯ НЕТ") << k.what;
        EXPECT_EQ(s.cell(row, 1).fg, 7) << k.what;  // the current colour: no root line came before
        EXPECT_EQ(s.row(row + 2), "ПОВТОРИТЬ (Да-1, Нет-0)?") << k.what;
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
