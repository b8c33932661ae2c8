// The solver of the linear-systems calculator on its own: the written elimination and its three
// outcomes, the residual, the equilibrated pivoting fallback, and which of them answers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "circuits/numerics/linear_systems.hpp"

namespace {

using namespace circuits::numerics;

using Rows = std::vector<std::vector<double>>;  // each equation: coefficients, then B

System system_of(const Rows& rows) {
    System sys;
    const int n = static_cast<int>(rows.size());
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) sys.A(r, c) = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        sys.B(r) = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(n)];
    }
    return sys;
}

void split(const Rows& rows, std::vector<double>& A, std::vector<double>& b) {
    for (const auto& row : rows) {
        A.insert(A.end(), row.begin(), row.end() - 1);
        b.push_back(row.back());
    }
}

const char* name(Outcome o) {
    return o == Outcome::Answer ? "answer" : o == Outcome::NoSolution ? "no solution" : "not unique";
}

struct Case {
    const char* what;
    Rows rows;
    Outcome outcome;
    std::vector<double> x;  // for an answer
};

void expect_case(const Case& c, Outcome got, const SystemVector& X, double relative) {
    EXPECT_STREQ(name(got), name(c.outcome)) << c.what;
    if (got != Outcome::Answer) return;
    for (std::size_t i = 0; i < c.x.size(); ++i)
        EXPECT_NEAR(X(static_cast<int>(i) + 1).value(), c.x[i], relative * std::max(1.0, std::fabs(c.x[i])))
            << c.what << ", X(" << i + 1 << ")";
}

}  // namespace

// The written method as it stands: its answers to the last digit where they are exact, its tolerance
// of 0.05, its zero rows.
TEST(NumericsLinearSystems, GaussElimination) {
    const Case cases[] = {
        {"2x=4", {{2, 4}}, Outcome::Answer, {2}},
        {"0x=0", {{0, 0}}, Outcome::NotUnique, {}},
        {"0x=5", {{0, 5}}, Outcome::NoSolution, {}},
        {"x+y=2, 2x+2y=4", {{1, 1, 2}, {2, 2, 4}}, Outcome::NotUnique, {}},
        {"x+y=2, x+y=3", {{1, 1, 2}, {1, 1, 3}}, Outcome::NoSolution, {}},
        // the reduced second row keeps the right-hand side 2 - 2.01
        {"x+y=2, x+y=2.01", {{1, 1, 2}, {1, 1, 2.01}}, Outcome::Answer, {2.01, 2 - 2.01}},
        {"y=1, x=2", {{0, 1, 1}, {1, 0, 2}}, Outcome::Answer, {2, 1}},
        {"the pivot of column 2 in the last row", {{1, 1, 1, 3}, {1, 1, 2, 4}, {1, 2, 1, 4}}, Outcome::Answer, {1, 1, 1}},
        {"singular but consistent", {{1, 1, 1, 3}, {1, 1, 2, 4}, {2, 2, 3, 7}}, Outcome::Answer, {2, 0, 1}},
        {"3x3", {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}, Outcome::Answer, {2, 3, -1}},
    };
    for (const Case& c : cases) {
        System sys = system_of(c.rows);
        SystemVector X;
        expect_case(c, gauss_elimination(sys, static_cast<int>(c.rows.size()), X), X, 0);
    }
    // the normalised rows overflow
    System sys = system_of({{1e-300, 1e300, 1}, {1, 1, 2}});
    SystemVector X;
    try {
        gauss_elimination(sys, 2, X);
        ADD_FAILURE() << "no overflow";
    } catch (const Fault& f) {
        EXPECT_EQ(f.code, 6);
    }
}

TEST(NumericsLinearSystems, RelativeResidual) {
    struct Residual { const char* what; Rows rows; std::vector<double> x; double residual; };
    const Residual cases[] = {
        {"exact", {{2, 1, 3}, {1, 3, 4}}, {1, 1}, 0},
        {"x off by .5", {{1, 0, 1}, {0, 1, 1}}, {1, 1.5}, 0.5 / (1 * 1.5 + 1)},
        {"a zero system", {{0, 0, 0}, {0, 0, 0}}, {0, 0}, 0},
        {"huge", {{1e300, 0, 1e300}, {0, 1e300, 1e300}}, {1, 2}, 1e300 / (1e300 * 2 + 1e300)},
    };
    for (const Residual& c : cases) {
        std::vector<double> A, b;
        split(c.rows, A, b);
        EXPECT_NEAR(relative_residual(A, b, c.x, static_cast<int>(c.rows.size())), c.residual, 1e-16) << c.what;
    }
}

// References by hand (X = .7, 1.3E20: 3.1E15·.7 + 2.3E-5·1.3E20 = 5.16E15, 1.7E15·.7 + 4.1E-5·1.3E20 =
// 6.52E15) and from the small integers of the 6x6.
TEST(NumericsLinearSystems, SolveWithEquilibration) {
    const Case cases[] = {
        {"6x6 of small integers",
         {{2, 1, -1, 2, -3, -3, -5}, {3, 2, -1, 3, 1, -2, -5}, {3, 3, 2, 1, 3, 2, -7}, {0, 2, 2, -3, 0, 3, -3},
          {-2, 1, 0, 1, -1, 1, 12}, {2, 2, 2, -2, -3, 0, -12}},
         Outcome::Answer, {-4, 1, -1, 2, 0, 1}},
        {"equations 1E600 apart", {{1e-300, 1e300, 1}, {1, 1, 2}}, Outcome::Answer, {2, 1e-300}},
        {"unknowns 1E20 apart", {{3.1e15, 2.3e-5, 5.16e15}, {1.7e15, 4.1e-5, 6.52e15}}, Outcome::Answer, {0.7, 1.3e20}},
        {"unknowns 1E300 apart", {{1e150, 1e-150, 3}, {2e150, -1e-150, 0}}, Outcome::Answer, {1e-150, 2e150}},
        {"singular", {{1, 2, 3}, {2, 4, 5}}, Outcome::NoSolution, {}},
        {"singular once scaled", {{1e15, 1e-5, 1}, {2e15, 2e-5, 3}}, Outcome::NoSolution, {}},
        {"a zero column", {{1, 0, 1}, {2, 0, 1}}, Outcome::NoSolution, {}},
        {"a zero row", {{1, 2, 1}, {0, 0, 1}}, Outcome::NoSolution, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> A, b;
        split(c.rows, A, b);
        const int n = static_cast<int>(c.rows.size());
        const auto x = solve(A, b, n);
        SystemVector X;
        if (x)
            for (int i = 0; i < n; ++i) X(i + 1) = (*x)[static_cast<std::size_t>(i)];
        expect_case(c, x ? Outcome::Answer : Outcome::NoSolution, X, 1e-15);
    }
}

// The written elimination answers where it passes its check, digit for digit; the fallback where it
// finds no solution, overflows or leaves a residual; a system without solution keeps that outcome.
TEST(NumericsLinearSystems, WhichMethodAnswers) {
    const Case cases[] = {
        {"written: x+y=2, x+y=2.01", {{1, 1, 2}, {1, 1, 2.01}}, Outcome::Answer, {2.01, 2 - 2.01}},
        {"written: not unique", {{1, 1, 2}, {2, 2, 4}}, Outcome::NotUnique, {}},
        {"no solution either way", {{1, 1, 2}, {1, 1, 3}}, Outcome::NoSolution, {}},
        {"fallback after an overflow", {{1e-300, 1e300, 1}, {1, 1, 2}}, Outcome::Answer, {2, 1e-300}},
        {"fallback after no solution", {{3.1e15, 2.3e-5, 5.16e15}, {1.7e15, 4.1e-5, 6.52e15}}, Outcome::Answer,
         {0.7, 1.3e20}},
    };
    for (const Case& c : cases) {
        System sys = system_of(c.rows);
        SystemVector X;
        const int n = static_cast<int>(c.rows.size());
        expect_case(c, solve_system(sys, n, X), X, c.what[0] == 'w' ? 0 : 1e-15);
    }
    // an overflow (here in the check of X = 1E300, -1E300) where the fallback finds the system
    // singular still stops the program: whether it has no solution or many is not known
    System sys = system_of({{1e300, 1e300, 1}, {1e-300, 1e-300, 1}});
    SystemVector X;
    try {
        solve_system(sys, 2, X);
        ADD_FAILURE() << "no overflow";
    } catch (const Fault& f) {
        EXPECT_EQ(f.code, 6);
    }
}
