// Sum of two complex matrices of up to 20 x 20.
#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"

namespace circuits {

void matrix_addition(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────────┐",
        "│            Сложение комплексных матриц                   │",
        "│           с размерностью (М*N)<=(20*20)                  │",
        "│                                                          │",
        "│               A(I,J)+B(I,J)=C(I,J)                       │",
        "│            где A=Re(A)+j*Im(A),                          │",
        "│                B=Re(B)+j*Im(B),                          │",
        "│                C=Re(C)+j*Im(C).                          │",
        "└──────────────────────────────────────────────────────────┘",
    };
    for (;;) {
        con.cls();
        con.color(15, 4);
        for (auto line : header) con.print(line);
        con.print();
        con.color(7, 0);

        Real m;
        for (;;) {
            m = con.ask(" Введите число строк M=");
            if (m == 0) return;
            if (m >= 1 && m <= 20) break;
        }
        Real n;
        do n = con.ask(" Введите число столбцов N=");
        while (n > 20 || n < 1);
        const int rows = whole(m), cols = whole(n);
        con.print();
        con.print();

        ComplexMatrix a, b, c;
        enter_matrix(con, addition_first, a, rows, cols);
        con.print();
        con.print();
        enter_matrix(con, addition_second, b, rows, cols);
        for (int i = 1; i <= rows; ++i) {
            for (int j = 1; j <= cols; ++j) {
                c.re(i, j) = b.re(i, j) + a.re(i, j);
                c.im(i, j) = b.im(i, j) + a.im(i, j);
            }
        }
        show_matrix(con, addition_display, rows, cols,
                    [&](int i, int j) { return ComplexValue{c.re(i, j), c.im(i, j)}; });
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
