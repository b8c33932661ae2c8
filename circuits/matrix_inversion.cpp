// Inversion of a complex square matrix of order up to 20.
#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "shell/header_box.hpp"

namespace circuits {

void matrix_inversion(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────────┐",
        "│            Обращение комплексныой матрицы                │",
        "│            с размерностью (N*N)<=(20*20)                 │",
        "│                                                          │",
        "│                   C(N,N) ==> C'(N,N)                     │",
        "│               где C=Re(C)+j*Im(C),                       │",
        "│                   C'=Re(C')+j*Im(C').                    │",
        "└──────────────────────────────────────────────────────────┘",
    };
    for (;;) {
        show_header(con, header, {.bg = 4, .blank = true});

        const auto order = ask_first_size(con, " Введите размерность N=");
        if (!order) return;
        const int n = *order;
        con.print();

        ComplexMatrix c, inverse;
        enter_matrix(con, inversion_entry, c, n, n);
        if (complex_inverse(c, inverse, n)) {
            show_matrix(con, inversion_display, n, n,
                        [&](int i, int j) { return ComplexValue{inverse.re(i, j), inverse.im(i, j)}; });
        } else {
            con.print("Матрица вырождена!");
        }
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
