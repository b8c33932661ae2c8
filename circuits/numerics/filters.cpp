#include "circuits/numerics/filters.hpp"

#include <cmath>

namespace circuits::numerics {

Real decibels_above_one(Real L) {
    const double l = L.value();
    // ln(1 + e^l), exact to the last digit for either sign of l
    const double ln = l > 0 ? l + std::log1p(std::exp(-l)) : std::log1p(std::exp(l));
    return Real::checked(10 * ln / std::log(10.0));
}

Real butterworth_attenuation(Real E, Real n, Real w) {
    const double aw = std::fabs(w.value());
    if (aw == 0) return 0;
    return decibels_above_one(Real::checked(2 * std::log(E.value()) + 2 * n.value() * std::log(aw)));
}

Real chebyshev_attenuation(Real E, Real n, Real w) {
    const double e = E.value(), nn = n.value(), x = w.value();
    if (std::fabs(x) <= 1) {
        const double T = std::cos(nn * std::acos(x));
        return Real::checked(10 * std::log10(e * e * T * T + 1));
    }
    // ln|T| = n·acosh|w| + ln((1 + e^(-2n·acosh|w|))/2)
    const double a = nn * std::acosh(std::fabs(x));
    const double lnT = a + std::log1p(std::exp(-2 * a)) - std::log(2.0);
    return decibels_above_one(Real::checked(2 * (std::log(e) + lnT)));
}

Real log10_of_power_of_ten_less_one(Real x) {
    const double v = x.value();
    // 10^x - 1 = 10^x·(1 - 10^-x)
    return Real::checked(v + std::log10(-std::expm1(-v * std::log(10.0))));
}

Real chebyshev_order(Real Amin, Real E, Real W3) {
    const double lnD = (std::log(10.0) * log10_of_power_of_ten_less_one(Amin * 0.1).value() - 2 * std::log(E.value())) / 2;
    // acosh D = ln(D + SQR(D² - 1)), which is ln D + ln 2 once D² - 1 is D² in doubles
    const double acoshD = lnD > 20 ? lnD + std::log(2.0) : std::acosh(std::exp(lnD));
    return Real::checked(acoshD / std::acosh(W3.value()));
}

}  // namespace circuits::numerics
