// Linear systems A*X=B, real or complex, by Gauss elimination on normalised rows. A complex system of
// N equations is solved as the real system of its 2N real and imaginary parts. The solution is put
// back into the entered equations: a residual above 0.05 means no solution, a row reduced to zeros
// means the solution is not unique. Where the elimination fails, partial pivoting takes over.
#include <string>

#include "circuits/calculators.hpp"
#include "circuits/numerics/linear_systems.hpp"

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

using numerics::Outcome;
using numerics::System;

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
        numerics::SystemVector X;
        switch (numerics::solve_system(sys, n, X)) {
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
