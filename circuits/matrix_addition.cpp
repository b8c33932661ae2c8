// Sum of two complex matrices of up to 20 x 20.
#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "shell/header_box.hpp"

namespace circuits {

// Each pass asks for the sizes, reads both matrices in full, adds them and shows the sum. The
// screen ends when the first size gives no value or the user declines to repeat.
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
        show_header(con, header, {.bg = 4, .blank = true});

        const auto m = ask_first_size(con, kRowsPrompt);
        if (!m) return;
        const int rows = *m;
        // One pair of sizes serves both matrices, because a sum needs equal shapes.
        const int cols = ask_size(con, kColumnsPrompt);
        con.print();
        con.print();

        // Declared inside the loop, so a repeated calculation works on new matrices.
        ComplexMatrix a, b, c;
        enter_matrix(con, addition_first, a, rows, cols);
        con.print();
        con.print();
        enter_matrix(con, addition_second, b, rows, cols);
        // Indices run from 1 up to and including the size. Real and imaginary parts add
        // separately: 1+2j and 3-5j give 4 and -3.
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
