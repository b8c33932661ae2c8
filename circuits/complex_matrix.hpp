// Complex matrices of the matrix calculators (addition, multiplication, inversion): storage, the entry
// dialogue with its check and correction, the paged display of a result, and the inversion in real
// arithmetic.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "shell/console.hpp"
#include "shell/real.hpp"

namespace circuits {

inline constexpr int kMatrixMax = 20;

// A real matrix of up to 20 x 20, indices from 1; only the leading part is used.
using RealMatrix = Table2<Real, 1, kMatrixMax, kMatrixMax>;

struct ComplexMatrix {
    RealMatrix re, im;
};

struct ComplexValue {
    Real re, im;
};

// How one matrix is typed in: the texts and the place of the check differ from use to use.
struct EntryVariant {
    std::string_view re_entry;     // before "I,J))=" when an element is typed in
    std::string_view im_entry;
    bool check_each_row;           // the check after every row, else once after the whole matrix
    bool blank_before_check;
    std::string_view row_index;    // the correction's row prompt
    std::string_view re_fix;       // before "i,j))=" when an element is corrected
    std::string_view im_fix;
    bool blank_after_fix;
};

// How a result matrix is listed.
struct DisplayVariant {
    std::string_view title1;
    std::string_view title2;       // empty: a single title line
    int title_column;              // the titles start here
    std::string_view prefix;       // before "I,J)="
    bool blank_after;              // an empty line closes the display
};

// The sizes the addition and the multiplication ask for first.
inline constexpr std::string_view kRowsPrompt = " Введите число строк M=";
inline constexpr std::string_view kColumnsPrompt = " Введите число столбцов N=";

// A size of 1 to 20, asked again until it is one. The first size of a calculator also takes 0, which
// leads back to the menu: nothing then.
std::optional<int> ask_first_size(Console& con, std::string_view prompt);
int ask_size(Console& con, std::string_view prompt);

// The variants of the three calculators.
extern const EntryVariant addition_first, addition_second;
extern const EntryVariant multiplication_first, multiplication_second;
extern const EntryVariant inversion_entry;
extern const DisplayVariant addition_display, multiplication_display, inversion_display;

// Reads a rows x cols matrix element by element, with the check and any corrections.
void enter_matrix(Console& con, const EntryVariant& v, ComplexMatrix& m, int rows, int cols);

// Lists a rows x cols result, 15 element lines on the first screen and 14 on each later one.
// `element` gives element (I, J) just before its line is written.
void show_matrix(Console& con, const DisplayVariant& v, int rows, int cols,
                 const std::function<ComplexValue(int, int)>& element);

// R = P * Q for n x n real matrices.
void real_product(const RealMatrix& p, const RealMatrix& q, RealMatrix& r, int n);

// W^-1 by Gauss-Jordan elimination: the pivot is the first non-zero element at or below the diagonal.
// False when a pivot column holds only zeros.
bool real_inverse(const RealMatrix& w, RealMatrix& inverse, int n);

// C^-1 of an n x n complex matrix in real arithmetic: Re = (A + B A^-1 B)^-1, Im = -Re B A^-1, with
// A = Re C and B = Im C. False when A or A + B A^-1 B is singular.
bool complex_inverse(const ComplexMatrix& c, ComplexMatrix& inverse, int n);

}  // namespace circuits
