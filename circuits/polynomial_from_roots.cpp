// The monic polynomial (S-S1)(S-S2)...(S-SK) of K complex roots, multiplied out one root at a time.
#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

// The last title lines name the roots as X+J*Y pairs, which is the form in which they are asked
// for below.
constexpr std::string_view kHeader[] = {
    "┌─────────────────────────────────────────────────────┐",
    "│           Программа образования полинома            │",
    "│                                                     │",
    "│         S^K+...A(3)*S^3+A(2)*S^2+A(1)*S+A(0)        │",
    "│                                                     │",
    "│        по корням S1=X1+J*Y1, ... , SK=XK+J*YK       │",
    "│                                                     │",
    "└─────────────────────────────────────────────────────┘",
};

}  // namespace

// Each new root turns the polynomial of degree i-1 into one of degree i by C(j, i) = C(j-1, i-1) -
// Si*C(j, i-1), with the complex product written out in parts. Roots 1 and 2 give S-1 and then
// S^2-3S+2.
void polynomial_from_roots(Console& con) {
    for (;;) {
        show_header(con, kHeader, {.bg = 2});
        const int K = whole(con.ask("Введите количество корней K="));
        if (K <= 0) return;
        // Ten roots at most: an eleventh stops with 9 once its real part is typed.
        Table<Real, 0, 10> X, Y;
        for (int i = 1; i <= K; ++i) {
            con.write(" X(", i, ")=");
            const Real x = con.ask("");
            X(i) = x;
            con.write(" Y(", i, ")=");
            // X and Y have the same bounds, so an index that passed for X(i) passes here too.
            Y(i) = con.ask("");
            con.print();
        }
        // C(j, i): coefficient of S^j after the first i factors, real and imaginary parts.
        Table2<Real, 0, 10, 10> CR, CI;
        // The empty product is 1; the first root reads it as C(0, 0).
        CR(0, 0) = 1;
        CI(0, 0) = 0;
        for (int i = 1; i <= K; ++i) {
            for (int j = 1; j <= i; ++j) {
                // The constant term has no lower power to take over, so it is just -Si times the
                // old constant.
                if (j == 1) {
                    const Real a = CR(0, i - 1), b = CI(0, i - 1);
                    CR(0, i) = (-a) * X(i) + Y(i) * b;
                    CI(0, i) = (-a) * Y(i) - X(i) * b;
                } else if (j < i) {
                    // Column i-1 is read and column i written, so old coefficients are never
                    // overwritten before use.
                    const Real p = CR(j - 2, i - 1), q = CI(j - 2, i - 1);
                    const Real a = CR(j - 1, i - 1), b = CI(j - 1, i - 1);
                    CR(j - 1, i) = (p - X(i) * a) + Y(i) * b;
                    CI(j - 1, i) = (q - Y(i) * a) - X(i) * b;
                } else {
                    // The old leading coefficient is 1, so the product with Si reduces to Si
                    // itself. This branch needs i >= 2, which keeps i-2 in range; for i = 1 the
                    // first branch runs instead.
                    const Real p = CR(i - 2, i - 1), q = CI(i - 2, i - 1);
                    CR(i - 1, i) = p - X(i);
                    CI(i - 1, i) = q - Y(i);
                }
            }
            // The leading 1 is stored because the next root and the printout both read it.
            CR(i, i) = 1;
            CI(i, i) = 0;
        }
        con.print();
        con.color(10);
        for (int j = 0; j <= K; ++j)
            con.print(" A(", j, ")=", CR(j, K), "+J*", CI(j, K), zone, "при S^", j);
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
