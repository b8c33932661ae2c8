/*
 * Carries a complex matrix from the keyboard to the screen and inverts it using real matrices
 * only. A size is asked first, then the elements are typed in and checked, with corrections until
 * the user accepts them; a result is listed page by page from a callback. The variant constants
 * hold the texts and the few switches by which the calculators differ, so the dialogue code is
 * shared. The inversion combines two real inverses with real products and reports failure through
 * its return value.
 */
#include "circuits/complex_matrix.hpp"

#include <utility>

namespace circuits {

const EntryVariant addition_first{
    "Введите Re(A(", "Введите Im(A(", false, false, "A(I,J), I=", "Re(A(", "Im(A(", false};
const EntryVariant addition_second{
    "Введите Re(B(", "Введите Im(B(", false, false, "B(I,J), I=", "Re(B(", "Im(B(", false};
const EntryVariant multiplication_first{
    "Введите Re(A(", "Введите Im(A(", true, true, "A(I,J), K=", "Re(A(", "Im(A(", false};
const EntryVariant multiplication_second{
    "Введите Re(C(", "Введите Im(C(", true, true, "C(K,J), K=", "Re(C(", "Im(C(", true};
// The inversion's correction asks for the imaginary part as "Im(A(": that is how its screen reads.
const EntryVariant inversion_entry{
    "Введите Re(C(", "Введите Im(C(", true, true, "C(I,J), I=", "Re(C(", "Im(A(", false};

const DisplayVariant addition_display{"------------------------------------------ ", "Ответ:", 1, "C(", true};
const DisplayVariant multiplication_display{"Ответ:", "------------------------------------------ ", 1, "P(",
                                            false};
// The empty second title is skipped by show_matrix, and column 10 makes it write a tab before the
// title.
const DisplayVariant inversion_display{"Обращенная матрица:", "", 10, "C'(", false};

namespace {

// A position typed at a correction must name an element of the matrix.
bool inside(Real x, int n) { return x == floor(x) && x >= 1 && x <= n; }

// Both indices are asked again if either is outside the matrix or not whole, and both parts of the
// element must be retyped even when one was right.
void correct(Console& con, const EntryVariant& v, ComplexMatrix& m, int rows, int cols) {
    Real i, j;
    do {
        i = con.ask(v.row_index);
        j = con.ask("        J=");
    } while (!inside(i, rows) || !inside(j, cols));
    con.write(v.re_fix, i, ",", j, "))=");
    m.re(i, j) = con.ask("");
    con.write(v.im_fix, i, ",", j, "))=");
    m.im(i, j) = con.ask("");
    if (v.blank_after_fix) con.print();
}

// The bounds are those of the whole matrix, so a check after row 3 can still correct row 1. The
// question returns after each correction.
void check(Console& con, const EntryVariant& v, ComplexMatrix& m, int rows, int cols) {
    if (v.blank_before_check) con.print();
    while (!con.yes(" Все верно (Да-1, Нет-0)", Yes::ExactlyOne)) correct(con, v, m, rows, cols);
}

}  // namespace

// Values between 0 and 1 are refused like negative ones; only an exact 0 leaves.
std::optional<int> ask_first_size(Console& con, std::string_view prompt) {
    for (;;) {
        const Real size = con.ask(prompt);
        if (size == 0) return std::nullopt;
        if (size >= 1 && size <= kMatrixMax) return whole(size);
    }
}

int ask_size(Console& con, std::string_view prompt) {
    Real size;
    do size = con.ask(prompt);
    while (size > kMatrixMax || size < 1);
    return whole(size);
}

void enter_matrix(Console& con, const EntryVariant& v, ComplexMatrix& m, int rows, int cols) {
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            con.write(v.re_entry, i, ",", j, "))=");
            m.re(i, j) = con.ask("");
            con.write(v.im_entry, i, ",", j, "))=");
            m.im(i, j) = con.ask("");
            con.print();
        }
        if (v.check_each_row) check(con, v, m, rows, cols);
    }
    if (!v.check_each_row) check(con, v, m, rows, cols);
}

void show_matrix(Console& con, const DisplayVariant& v, int rows, int cols,
                 const std::function<ComplexValue(int, int)>& element) {
    con.cls();
    con.color(10);
    for (std::string_view title : {v.title1, v.title2}) {
        if (title.empty()) continue;
        if (v.title_column > 1) con.write(tab(v.title_column));
        con.print(title);
    }
    // Lines since the last pause; the empty lines between rows do not count.
    int lines = 1;
    // The counter is raised after the pause test, so it is 15 at the 15th element, then restarts
    // at 1 and is 2 at the next one: pauses follow elements 15, 29, 43. The answer to the pause is
    // not used.
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            const ComplexValue e = element(i, j);
            con.print(v.prefix, i, ",", j, ")=", e.re, "+j*", e.im);
            if (lines > 14) {
                con.ask("Продолжить (Да-1)");
                con.cls();
                lines = 1;
            }
            ++lines;
        }
        con.print();
    }
    con.color(7);
    if (v.blank_after) con.print();
}

// R must be a different matrix from P and Q, since its elements are written while theirs are still
// being read.
void real_product(const RealMatrix& p, const RealMatrix& q, RealMatrix& r, int n) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            Real s = 0;
            for (int k = 1; k <= n; ++k) s = q(k, j) * p(i, k) + s;
            r(i, j) = s;
        }
    }
}

// W is copied first and the result written last, so a false return leaves the inverse untouched.
// For W = [0 1; 2 0] the rows are swapped, the first is divided by 2, and the right half becomes
// [0 0.5; 1 0].
bool real_inverse(const RealMatrix& w, RealMatrix& inverse, int n) {
    // [W | E], reduced to [E | W^-1].
    Table2<Real, 1, kMatrixMax, 2 * kMatrixMax> t;
    const int n2 = 2 * n;
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n2; ++c) t(r, c) = c <= n ? w(r, c) : Real(c == r + n ? 1 : 0);

    for (int p = 1; p <= n; ++p) {
        int k = p;
        while (t(k, p) == 0) {
            if (k < n) ++k;
            else return false;
        }
        if (k != p)
            for (int c = 1; c <= n2; ++c) std::swap(t(k, c), t(p, c));
        // The pivot itself is divided last, so every other element sees its old value.
        for (int c = n2; c >= p; --c) t(p, c) = t(p, c) / t(p, p);
        // Going from right to left changes the factor t(r, p) last. Columns left of p can be
        // skipped because the pivot row already holds zeros there.
        for (int r = 1; r <= n; ++r) {
            if (r == p) continue;
            for (int c = n2; c >= p; --c) t(r, c) = t(r, c) - t(r, p) * t(p, c);
        }
    }

    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) inverse(r, c) = t(r, c + n);
    return true;
}

// For the 1 x 1 matrix 1+j2, t2 is 4, s is 5, s_inv is 0.2 and t4 is 0.4, which gives 0.2-j0.4.
// The real part must be invertible by itself: j1 returns false. The inverse is written only after
// both real inversions succeed.
bool complex_inverse(const ComplexMatrix& c, ComplexMatrix& inverse, int n) {
    const RealMatrix& a = c.re;
    const RealMatrix& b = c.im;
    RealMatrix a_inv, t1, t2, s, s_inv, t3, t4;
    if (!real_inverse(a, a_inv, n)) return false;
    real_product(b, a_inv, t1, n);
    real_product(t1, b, t2, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s(i, j) = t2(i, j) + a(i, j);
    if (!real_inverse(s, s_inv, n)) return false;
    real_product(s_inv, b, t3, n);
    real_product(t3, a_inv, t4, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            inverse.re(i, j) = s_inv(i, j);
            inverse.im(i, j) = Real(-1) * t4(i, j);
        }
    }
    return true;
}

}  // namespace circuits
