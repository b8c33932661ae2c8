// Number texts: the free format, number pictures and the conversion of typed answers.
// Pure functions, no I/O. All strings are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The default text of a number: sign place (blank or "-"), up to 16 significant digits, no "0" before
// the point, exponent form "E+nnn" below 0.1 or from 1E16 on, and a trailing blank.
// Infinity or NaN: Fault 6.
std::string free_format(double x);

// A number picture such as "###.### мм " or "_U(#.#_)". Each call of next() formats one number through
// the next field; after the last field the picture starts again from its beginning.
class Picture {
public:
    explicit Picture(std::string_view picture);
    // The text for one number: literal text before its field (the leading literal only when the
    // picture (re)starts), the field, and the literal text up to the next field or the end.
    std::string next(double x);
    // The same text in its three parts: the literal text before the field, the field, and after it.
    struct Parts {
        std::string before, field, after;
    };
    Parts next_parts(double x);

private:
    struct Field {
        std::string before;  // literal text in front of the field
        int width = 0;       // "#" before the point
        int decimals = 0;    // "#" after the point
        bool point = false;
    };
    std::vector<Field> fields_;
    std::string tail_;       // literal text after the last field
    std::size_t at_ = 0;
};

// One-shot form of a picture for a single number.
std::string picture_text(std::string_view pic, double x);

// The answer typed at an entry prompt, read as `count` numbers (missing numbers are 0).
std::vector<double> parse_answer(std::string_view line, int count = 1);

// The answer at a prompt that reads one number. A single comma that stands where the decimal point
// would ("1,5", "-0,5") is read as the point; any other answer reads as parse_answer reads it.
double parse_single_answer(std::string_view line);
