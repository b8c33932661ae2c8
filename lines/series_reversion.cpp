// Reversion of a power series with leading coefficient 1.
#include "lines/series_reversion.hpp"

#include "lines/calculators.hpp"
#include "lines/screen.hpp"

namespace lines {

namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│              Обращение степенного ряда               │",
    "│  Y=X+A(2)*X^2+...+A(N)*X^N+...                       │",
    "│              в                                       │",
    "│  X=B(1)*Y+B(2)*Y^2+...+A(N)*Y^N+...                  │",
    "└──────────────────────────────────────────────────────┘",
};

}  // namespace

// Fixed-point iteration X = Y - A(2)·X^2 - ... - A(n)·X^n on series truncated at degree n: the sum is
// taken by Horner's scheme with series products, and pass n settles B(n).
Series revert_series(Series a, int n) {
    Series b, p, q;
    a(1) = 0;
    b(0) = 0;
    b(1) = 1;
    for (int pass = 2; pass <= n; ++pass) {
        b(pass) = 0;
        for (int i = 0; i <= pass; ++i) p(i) = 0;
        for (int k = pass; k >= 1; --k) {
            q(0) = p(0) - a(k);
            for (int i = 1; i <= pass; ++i) q(i) = p(i);
            for (int i = 0; i <= pass; ++i) {
                p(i) = 0;
                for (int j = 0; j <= i; ++j) p(i) = p(i) + q(i - j) * b(j);
            }
        }
        for (int i = 2; i <= pass; ++i) b(i) = p(i);
    }
    return b;
}

void series_reversion(Console& con) {
    for (;;) {
        show_header(con, kHeader);
        const Real N = con.ask(" Введите (N>1) N=");
        if (N == 0) return;
        if (N < 1) continue;
        // A fractional count acts as its whole part; the tables end at kMaxTerms.
        const int n = whole(N);
        if (n > kMaxTerms) continue;

        Series a;
        for (int k = 2; k <= n; ++k) {
            con.write("A(", k, ")=");
            a(k) = con.ask("");
        }
        const Series b = revert_series(a, n);

        con.color(10);
        con.print();
        con.print("Коэффициенты обращенного степенного ряда");
        for (int i = 1; i <= n; ++i) con.print("B(", i, ")=", b(i));
        con.color(7, 0);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
