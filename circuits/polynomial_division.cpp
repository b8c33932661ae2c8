// Polynomial division into a continued fraction: Z(s) = Q(K)s + 1/(Q(K-1)s + 1/(... + 1/Q(0))).
// Every step divides the numerator by the denominator once, keeps the quotient's s-coefficient and
// turns the remainder into the next denominator.
#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

constexpr std::string_view kHeader[] = {
    "┌─────────────────────────────────────────────────────┐",
    "│           Программа деления полиномов               │",
    "│                                                     │",
    "│     A(K)*S^K+...+A(0) на B(K-1)*S^(K-1)+...+B(0)    │",
    "│                                                     │",
    "└─────────────────────────────────────────────────────┘",
};

constexpr std::string_view kAnswer[] = {
    "*** О Т В Е Т: ***",
    "                   1",
    "Zвх2(s) = Ls + ---------",
    "                      1",
    "               Cs + -----",
    "                    ...+R",
};

// True when the denominator B(0..top) is the zero polynomial.
bool vanished(const Table<Real, 0, 20>& B, int top) {
    for (int i = 0; i <= top; ++i)
        if (B(i) != 0) return false;
    return true;
}

}  // namespace

void polynomial_division(Console& con) {
    for (;;) {
        show_header(con, kHeader, {.bg = 2});
        const int K = whole(con.ask("Введите K="));
        if (K <= 0) return;
        // The tables keep their places during the expansion; a degree beyond them stops with 9.
        Table<Real, 0, 21> A, R;
        Table<Real, 0, 20> B;
        Table<Real, 0, 10> Q;
        con.print(" Введите коэффициенты делимого полинома от A(K) до A(0)");
        for (int i = K; i >= 0; --i) {
            con.write("A(", i, ")=");
            const Real v = con.ask("");
            A(i) = v;
        }
        con.print(" Введите коэффициенты делимого полинома от B(K-1) до B(0)");
        for (int i = K - 1; i >= 0; --i) {
            con.write("B(", i, ")=");
            const Real v = con.ask("");
            B(i) = v;
        }
        con.cls();
        con.color(10);
        for (auto line : kAnswer) con.print(line);
        // A lossless ladder leaves a remainder of exactly zero: the expansion ends there, with the
        // values found so far, instead of dividing by it.
        int lowest = 0;
        for (int n = K; n >= 1; --n) {
            if (n < K && B(n - 1) == 0 && vanished(B, n - 1)) {
                lowest = n + 1;
                break;
            }
            const Real q = A(n) / B(n - 1);
            Q(n) = q;
            for (int i = K; i >= 1; --i) R(i) = A(i) - q * B(i - 1);
            R(0) = A(0);
            for (int i = K - 1; i >= 0; --i) A(i) = B(i);
            // The remainder's top coefficient has cancelled; it is not carried over.
            if (n >= 2)
                for (int i = K - 2; i >= 0; --i) B(i) = R(i);
            B(0) = R(0);
        }
        if (lowest == 0 && B(0) == 0) lowest = 1;
        if (lowest == 0) {
            const Real last = A(0) / B(0);
            Q(0) = last;
        }
        for (int i = K; i >= lowest; --i) {
            if (i % 2 == 1) con.print("  ", Q(i));
            else if (i != K) con.print("     ", Q(i));
            else con.print(Q(i));
        }
        con.color(7);
        if (!con.yes(" Повторить деление (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
