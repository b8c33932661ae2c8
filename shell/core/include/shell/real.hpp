// The number type of both programs and the faults of their runtime.
//
// Every quantity is a Real: a double whose arithmetic stops the program on a fault. Division by zero stops with 11, a result too large for a double with 6, a square root of a
// negative number, a logarithm of a non-positive number or a power without a real value with 5, and a
// table index outside its bounds with 9. The stop is a Fault exception; the program's main loop turns
// it into the error stop line. NaN and infinity therefore never exist in a Real.
#pragma once

#include <array>
#include <cmath>
#include <compare>
#include <cstddef>

struct Fault {
    int code;
};

[[noreturn]] inline void fault(int code) { throw Fault{code}; }

class Real {
public:
    constexpr Real() = default;
    constexpr Real(double v) : v_(v) {}  // NOLINT: implicit, so literals read as in the formulas

    constexpr double value() const { return v_; }
    explicit constexpr operator double() const { return v_; }

    friend Real operator+(Real a, Real b) { return checked(a.v_ + b.v_); }
    friend Real operator-(Real a, Real b) { return checked(a.v_ - b.v_); }
    friend Real operator*(Real a, Real b) { return checked(a.v_ * b.v_); }
    friend Real operator/(Real a, Real b) {
        if (b.v_ == 0.0) fault(11);
        return checked(a.v_ / b.v_);
    }
    friend constexpr Real operator-(Real a) { return Real(-a.v_); }
    friend constexpr Real operator+(Real a) { return a; }
    Real& operator+=(Real b) { return *this = *this + b; }
    Real& operator-=(Real b) { return *this = *this - b; }
    Real& operator*=(Real b) { return *this = *this * b; }
    Real& operator/=(Real b) { return *this = *this / b; }

    friend constexpr bool operator==(Real a, Real b) { return a.v_ == b.v_; }
    friend constexpr std::partial_ordering operator<=>(Real a, Real b) { return a.v_ <=> b.v_; }

    // A result that left the doubles: overflow (the operands are always finite).
    static Real checked(double r) {
        if (std::isinf(r)) fault(6);
        if (std::isnan(r)) fault(5);
        return Real(r);
    }

private:
    double v_ = 0.0;
};

// The program constant, set once by the shell; calculators use it, never a library constant.
inline constexpr Real PI = 3.141592653589793;

inline Real sqrt(Real x) {
    if (x.value() < 0) fault(5);
    return Real(std::sqrt(x.value()));
}
inline Real log(Real x) {  // natural logarithm
    if (x.value() <= 0) fault(5);
    return Real(std::log(x.value()));
}
inline Real log10(Real x) {  // written as LOG(x)/LOG(10) where a formula needs it; this is exact enough
    return log(x) / log(Real(10));
}
inline Real exp(Real x) { return Real::checked(std::exp(x.value())); }
inline Real sin(Real x) { return Real::checked(std::sin(x.value())); }
inline Real cos(Real x) { return Real::checked(std::cos(x.value())); }
inline Real tan(Real x) { return Real::checked(std::tan(x.value())); }
inline Real atan(Real x) { return Real(std::atan(x.value())); }
inline Real abs(Real x) { return Real(std::fabs(x.value())); }
// INT: the largest whole number not above x.
inline Real floor(Real x) { return Real(std::floor(x.value())); }
// FIX: the whole part, towards zero.
inline Real trunc(Real x) { return Real(std::trunc(x.value())); }
inline Real sgn(Real x) { return Real(x.value() > 0 ? 1.0 : x.value() < 0 ? -1.0 : 0.0); }

// x^y as the runtime computes it: 0 to a negative power divides by zero, a negative base needs a whole
// exponent.
inline Real pow(Real x, Real y) {
    const double a = x.value(), b = y.value();
    if (a == 0.0 && b < 0.0) fault(11);
    if (a < 0.0 && std::trunc(b) != b) fault(5);
    return Real::checked(std::pow(a, b));
}
inline Real sq(Real x) { return x * x; }

// A table with the runtime's bounds check: indices lo..hi as declared, a Real index rounds to the
// nearest whole number (ties to even), anything outside stops with 9.
template <class T, int Lo, int Hi>
class Table {
public:
    static_assert(Lo <= Hi);
    T& operator()(Real i) { return data_[slot(i)]; }
    const T& operator()(Real i) const { return data_[slot(i)]; }
    T& operator[](Real i) { return data_[slot(i)]; }
    const T& operator[](Real i) const { return data_[slot(i)]; }
    static constexpr int lo = Lo, hi = Hi;

private:
    static std::size_t slot(Real i) {
        const double r = std::nearbyint(i.value());
        if (!(r >= Lo && r <= Hi)) fault(9);
        return static_cast<std::size_t>(static_cast<int>(r) - Lo);
    }
    std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> data_{};
};

// A two-dimensional table, both indices checked as above.
template <class T, int Lo, int Hi1, int Hi2>
class Table2 {
public:
    T& operator()(Real i, Real j) { return rows_(i)(j); }
    const T& operator()(Real i, Real j) const { return rows_(i)(j); }

private:
    Table<Table<T, Lo, Hi2>, Lo, Hi1> rows_;
};

// A whole number of a count entered by the user: the loops run while the index does not exceed it.
inline int whole(Real x) {
    const double f = std::floor(x.value());
    if (f > 1e9) return 1000000000;
    if (f < -1e9) return -1000000000;
    return static_cast<int>(f);
}
