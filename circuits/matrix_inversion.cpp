// Inversion of a complex square matrix of order up to 20.
#include <optional>
#include <vector>

#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "circuits/numerics/complex_inverse.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

// An inverse is taken when C C' is the identity to this, in the maximum norm.
constexpr double kResidual = 1e-10;

// The inversion in real arithmetic first. Where the real part is singular, the inversion overflows or
// C C' is not the identity, complex Gauss-Jordan elimination with partial pivoting takes over. A
// matrix singular to working precision has no inverse to show.
bool invert_soundly(const ComplexMatrix& c, ComplexMatrix& inverse, int n) {
    bool inverted = false;
    std::optional<Fault> overflow;
    try {
        inverted = complex_inverse(c, inverse, n);
    } catch (const Fault& fault) {
        if (fault.code != 6) throw;
        overflow = fault;
    }
    std::vector<numerics::Complex> C, X;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            C.emplace_back(c.re(i, j).value(), c.im(i, j).value());
            if (inverted) X.emplace_back(inverse.re(i, j).value(), inverse.im(i, j).value());
        }
    const double residual = inverted ? numerics::inverse_residual(C, X, n) : 0;
    if (inverted && residual <= kResidual) return true;
    const auto y = numerics::inverse(C, n);
    if (!y) {
        if (overflow) throw *overflow;
        return false;
    }
    if (inverted && !(numerics::inverse_residual(C, *y, n) < residual)) return true;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const numerics::Complex& x = (*y)[static_cast<std::size_t>((i - 1) * n + (j - 1))];
            inverse.re(i, j) = x.real();
            inverse.im(i, j) = x.imag();
        }
    return true;
}

}  // namespace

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
        if (invert_soundly(c, inverse, n)) {
            show_matrix(con, inversion_display, n, n,
                        [&](int i, int j) { return ComplexValue{inverse.re(i, j), inverse.im(i, j)}; });
        } else {
            con.print("Матрица вырождена!");
        }
        if (!con.yes("ПОВТОРИТЬ (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
