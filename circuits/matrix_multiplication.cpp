// Product of complex matrices A (M x N) and C (N x L), each size up to 20.
#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "shell/header_box.hpp"

namespace circuits {

// Only the two factors are stored. The product exists just as a function passed to the display,
// which supplies i and j and gets one element back, so both factors must be filled in before the
// display starts.
void matrix_multiplication(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────────┐",
        "│            Умножение комплексных матриц                  │",
        "│           с размерностью (М*N)<=(20*20)                  │",
        "│                                                          │",
        "│                A(M,N)*C(N,L)=P(M,L)                      │",
        "│            где A=Re(A)+j*Im(A),                          │",
        "│                C=Re(C)+j*Im(C),                          │",
        "│                P=Re(P)+j*Im(P).                          │",
        "└──────────────────────────────────────────────────────────┘",
    };
    for (;;) {
        show_header(con, header, {.bg = 4, .blank = true});

        const auto m = ask_first_size(con, kRowsPrompt);
        if (!m) return;
        const int rows = *m;
        // This size is both the column count of A and the row count of C, so asking for it once
        // keeps the factors compatible.
        const int inner = ask_size(con, kColumnsPrompt);
        const int cols = ask_size(con, " Введите число столбцов L=");
        con.print();
        con.print();

        ComplexMatrix a, c;
        enter_matrix(con, multiplication_first, a, rows, inner);
        con.print();
        enter_matrix(con, multiplication_second, c, inner, cols);
        // Each element of the product is formed just before its line is shown.
        show_matrix(con, multiplication_display, rows, cols, [&](int i, int j) {
            Real s_re = 0, s_im = 0;
            for (int k = 1; k <= inner; ++k) {
                // Row i of A times column j of C, one complex product per k. With a = 1+2j and c =
                // 3+4j the first step gives 3 + 0 - 8 = -5 here and 4 + 0 + 6 = 10 below. The
                // running sum enters between the two products, and that order decides the
                // rounding.
                s_re = ((c.re(k, j) * a.re(i, k)) + s_re) - (c.im(k, j) * a.im(i, k));
                s_im = ((c.im(k, j) * a.re(i, k)) + s_im) + (c.re(k, j) * a.im(i, k));
            }
            return ComplexValue{s_re, s_im};
        });
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
