// Linear systems A*X=B, real or complex, by Gauss elimination on normalised rows. A complex system of
// N equations is solved as the real system of its 2N real and imaginary parts. The solution is put
// back into the entered equations: a residual above 0.05 means no solution, a row reduced to zeros
// means the solution is not unique. Where the elimination fails, partial pivoting takes over.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "circuits/calculators.hpp"
#include "circuits/robust.hpp"

namespace circuits {

namespace {

constexpr std::string_view kHeader[] = {
    "┌─────────────────────────────────────────────────────┐",
    "│                  ПРОГРАММА VOVIV                    │",
    "│                                                     │",
    "│   Решает систему линейных алгебраических уравнений  │",
    "│  с действительными или комплексными коэффициентами  │",
    "│              A*X=B    или     А*Z=B                 │",
    "│                                                     │",
    "└─────────────────────────────────────────────────────┘",
};
constexpr std::string_view kRule = "--------------------------------------------";
constexpr std::string_view kStars25 = "*************************";
constexpr std::string_view kAskRow = "Введите номер строки";
constexpr std::string_view kPlusJ = "+J*";

// Coefficient rows 0-21 and columns 0-20, right-hand sides 0-20: a correction outside stops with 9.
using Matrix = Table2<Real, 0, 21, 20>;
using Vector = Table<Real, 0, 20>;

struct System {
    Matrix A;
    Vector B;
};

// Equations of a real system, each checked by the user, with corrections of single values.
void enter_real(Console& con, System& sys, int n) {
    for (int r = 1; r <= n; ++r) {
        con.print(kRule);
        for (int c = 1; c <= n; ++c) {
            con.write("Введите A(", r, ",", c, ")=");
            sys.A(r, c) = con.ask("");
        }
        con.print();
        con.write("Введите B(", r, ")=");
        sys.B(r) = con.ask("");
        for (;;) {
            con.print(kRule);
            if (con.yes("Все правильно (Да-1, Нет-0)", Yes::NonZero)) break;
            con.print();
            const std::string what = con.ask_text("Что нужно изменить коэффициенты <A> или свободные члены <B>");
            con.print();
            if (what == "B" || what == "b") {
                const Real R = con.ask(kAskRow);
                con.write("Введите значение B(", R, ")=");
                const Real v = con.ask("");
                sys.B(R) = v;
            } else {
                const Real R = con.ask(kAskRow);
                const Real C = con.ask("Введите номер столбца");
                con.write("Введите значение A(", R, ",", C, ")=");
                const Real v = con.ask("");
                sys.A(R, C) = v;
            }
        }
    }
}

// Equation i of a complex system becomes the real rows 2i-1 (real part) and 2i (imaginary part) over
// the unknowns x(1..N), y(1..N).
void enter_complex(Console& con, System& sys, int N) {
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
            con.write(" RE(A(", i, ".", j, "))=");
            const Real ar = con.ask("");
            sys.A(2 * i - 1, j) = ar;
            sys.A(2 * i, N + j) = ar;
            con.write(" IM(A(", i, ".", j, "))=");
            const Real ai = con.ask("");
            sys.A(2 * i - 1, N + j) = -ai;
            sys.A(2 * i, j) = ai;
            con.print();
        }
        con.write(" RE(B(", i, "))=");
        sys.B(2 * i - 1) = con.ask("");
        con.write(" IM(B(", i, "))=");
        sys.B(2 * i) = con.ask("");
        con.print();
    }
}

void swap_rows(System& sys, int r1, int r2, int from, int n) {
    for (int c = from; c <= n; ++c) std::swap(sys.A(r1, c), sys.A(r2, c));
    std::swap(sys.B(r1), sys.B(r2));
}

enum class Outcome { Answer, NoSolution, NotUnique };

// Elimination without multipliers: every row with a non-zero entry in the pivot column is divided by
// it, so a row minus the pivot row clears the column. Zero entries are never divided by.
Outcome solve(System& sys, int n, Vector& X) {
    const System entered = sys;
    Matrix& A = sys.A;
    Vector& B = sys.B;
    for (int m = 1; m <= n - 1; ++m)
        for (int r = 1; r <= n - m; ++r)
            if (abs(A(r, 1)) < abs(A(r + 1, 1))) swap_rows(sys, r, r + 1, 1, n);
    for (int k = 1; k <= n; ++k) {
        for (int r = k; r <= n; ++r) {
            if (A(r, k) == 0) continue;
            const Real p = A(r, k);
            for (int c = k; c <= n; ++c) A(r, c) = A(r, c) / p;
            B(r) = B(r) / p;
        }
        for (int pass = 1; pass <= n - k; ++pass)
            for (int r = k; r <= n - pass; ++r)
                if (A(r + 1, k) > A(r, k)) swap_rows(sys, r, r + 1, k, n);
        if (k == n) break;
        if (A(k, k) == 0) continue;
        for (int r = k + 1; r <= n; ++r) {
            if (A(r, k) == 0) continue;
            for (int c = k; c <= n; ++c) A(r, c) = A(k, c) - A(r, c);
            B(r) = B(k) - B(r);
        }
    }
    for (int r = n; r >= 1; --r) {
        X(r) = B(r);
        for (int c = n; c >= r + 1; --c) X(r) = X(r) - X(c) * A(r, c);
    }
    for (int r = 1; r <= n; ++r) {
        Real S = 0;
        for (int c = 1; c <= n; ++c) S = entered.A(r, c) * X(c) + S;
        if (abs(entered.B(r) - S) > 0.05) return Outcome::NoSolution;
    }
    int zero_rows = 0;
    for (int r = 1; r <= n; ++r) {
        bool zero = B(r) == 0;
        for (int c = 1; c <= n && zero; ++c) zero = A(r, c) == 0;
        if (zero) ++zero_rows;
    }
    return zero_rows > 0 ? Outcome::NotUnique : Outcome::Answer;
}

// An answer is taken when it leaves no more residual than this against the size of the system.
constexpr double kResidual = 1e-12;

// The elimination above first. Where it finds no solution, runs past the largest double or leaves a
// large residual, elimination with partial pivoting takes over; no solution stays only where the
// system is singular to working precision.
Outcome solve_soundly(System& sys, int n, Vector& X) {
    const System entered = sys;
    std::optional<Outcome> outcome;
    std::optional<Fault> overflow;
    try {
        outcome = solve(sys, n, X);
    } catch (const Fault& fault) {
        if (fault.code != 6) throw;
        overflow = fault;
    }
    if (outcome == Outcome::NotUnique) return *outcome;
    std::vector<double> A, b, x;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) A.push_back(entered.A(r, c).value());
        b.push_back(entered.B(r).value());
        x.push_back(X(r).value());
    }
    const double residual = outcome ? robust::relative_residual(A, b, x, n) : 0;
    if (outcome == Outcome::Answer && residual <= kResidual) return *outcome;
    const auto y = robust::solve(A, b, n);
    if (y && (outcome != Outcome::Answer || robust::relative_residual(A, b, *y, n) < residual)) {
        for (int r = 1; r <= n; ++r) X(r) = (*y)[static_cast<std::size_t>(r - 1)];
        return Outcome::Answer;
    }
    if (overflow) throw *overflow;
    return *outcome;
}

}  // namespace

void linear_systems(Console& con) {
    con.cls();
    con.color(15, 3);
    con.print();
    for (auto line : kHeader) con.print(line);
    con.print();
    con.color(7, 0);
    con.print();
    for (;;) {
        con.color(7);
        const bool complex = con.yes(" Система с комплексными коэффициентами (Да-1, Нет-0)", Yes::NonZero);
        System sys;
        int N = 0, n = 0;
        if (!complex) {
            con.print();
            con.color(7, 0);
            for (;;) {
                const Real entered = con.ask(" Введите число уравнений (N<=10), N=");
                con.print();
                N = whole(entered);
                if (N <= 20) break;
                con.print(" N<=20");
            }
            n = N;
            enter_real(con, sys, n);
        } else {
            con.print();
            for (;;) {
                N = whole(con.ask(" Введите число комплексных уравнений (N<=10), N="));
                if (N <= 10) break;
                con.print(" N<=10");
            }
            con.print();
            n = 2 * N;
            enter_complex(con, sys, N);
        }
        con.cls();
        Vector X;
        switch (solve_soundly(sys, n, X)) {
            case Outcome::NoSolution:
                con.print("Система не имеет решения.");
                con.print(kStars25);
                con.print();
                break;
            case Outcome::NotUnique:
                con.print("Ршение не единственное!");
                con.print("************************");
                con.print();
                con.print(kStars25);
                con.print();
                break;
            case Outcome::Answer:
                con.color(10);
                con.print("ОТВЕТ:");
                con.print("******");
                con.print();
                if (!complex) {
                    for (int k = 1; k <= N; ++k) con.print("X(", k, ")=", X(k));
                } else {
                    for (int k = 1; k <= N; ++k) con.print(" Z(", k, ")=", X(k), kPlusJ, X(N + k));
                    con.print();
                }
                con.print(kStars25);
                con.print();
                break;
        }
        con.color(7);
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
        con.cls();
    }
}

}  // namespace circuits
