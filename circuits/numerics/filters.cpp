#include "circuits/numerics/filters.hpp"

#include <cmath>
#include <limits>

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

namespace {

// The arithmetic-geometric mean of 1 and b (0 < b <= 1), L = LN(1/b). Below 1E-8 its limit
// (PI/2)/LN(4/b), whose relative error is about b²/4.
double agm1(double b, double L) {
    if (b < 1e-8) return (PI.value() / 2) / (std::log(4.0) + L);
    double a = 1;
    for (int i = 0; i < 64 && a - b > 4 * std::numeric_limits<double>::epsilon() * a; ++i) {
        const double next = (a + b) / 2;
        b = std::sqrt(a * b);
        a = next;
    }
    return a;
}

}  // namespace

std::optional<Real> elliptic_order(Real W3, Real lnP) {
    const double w = W3.value(), l = lnP.value();
    if (!(w > 1) || !(l > 0)) return std::nullopt;
    // K(k) = (PI/2)/AGM(1, k') and K(k') = (PI/2)/AGM(1, k); the complements without cancellation:
    // k'² = (1 - k)(1 + k), k1'² = 1 - 1/P = -EXPM1(-LN P).
    const double k = 1 / w, kc = std::sqrt((1 - k) * (1 + k));
    const double k1 = std::exp(-l / 2), k1c = std::sqrt(-std::expm1(-l));
    const double N = agm1(k, std::log(w)) * agm1(k1c, -std::log(k1c)) /
                     (agm1(kc, -std::log(kc)) * agm1(k1, l / 2));
    if (!std::isfinite(N)) return std::nullopt;
    return Real(N);
}

}  // namespace circuits::numerics
