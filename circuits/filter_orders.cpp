// Quick synthesis of a low-pass filter from f2, f3, the passband ripple and the stopband attenuation:
// the Butterworth order and poles, on request the Chebyshev ones, and the Zolotarev (elliptic) order.
// Both polynomial designs offer an attenuation table and an attenuation plot.
#include <functional>

#include "circuits/calculators.hpp"
#include "circuits/numerics/filters.hpp"
#include "shell/header_box.hpp"
#include "shell/plot.hpp"

namespace circuits {

namespace {

// The order used for a computed order N: N itself when whole, otherwise the next whole number up.
Real round_up(Real N) {
    Real n = floor(N);
    if (n < N) n = n + 1;
    return n;
}

// Complete elliptic integral of the first kind K from the complementary parameter m1 = 1 - (SIN alpha)^2
// of the modular angle alpha and L = LN(1/m1): the polynomial approximation of Abramowitz and Stegun
// 17.3.34, error below this.
constexpr double kEllipticError = 2e-8;

Real elliptic_k_of(Real m1, Real L) {
    const Real ka = 1.38629436112 +
                    m1 * (0.09666344259 + m1 * (0.03590092383 + m1 * (0.03742563713 + m1 * 0.01451196212)));
    const Real kb = 0.5 +
                    m1 * (0.12498593597 + m1 * (0.06880248576 + m1 * (0.03328355346 + m1 * 0.00441787012)));
    return L * kb + ka;
}

// K for the modular angle alpha (radians).
Real elliptic_k(Real alpha) {
    const Real m1 = 1 - sq(sin(alpha));
    return elliptic_k_of(m1, log(1 / m1));
}

// K for the angle alpha as written, unless 1 - (SIN alpha)^2 lost its digits (or all of them: a
// division by zero) and the integral from the exact complementary parameter m1, L = LN(1/m1), differs
// from it by more than the approximation's own error: then that one.
Real elliptic_k_checked(Real alpha, Real m1, Real L) {
    const Real exact = elliptic_k_of(m1, L);
    try {
        const Real written = elliptic_k(alpha);
        if (abs(written - exact) <= kEllipticError) return written;
    } catch (const Fault& f) {
        if (f.code != 11) throw;
    }
    return exact;
}

// A list of poles longer than this shows its first poles and how many there are.
constexpr int kPolesShown = 100;
constexpr std::string_view kPolesCut = "   Показаны первые 100 полюсов из n=";
// The Chebyshev recurrence runs for orders up to this; beyond, the polynomial comes in closed form.
constexpr int kRecurrenceLimit = 1000000;

bool overflow(const Fault& f) { return f.code == 6; }

Real butterworth_attenuation(Real E, Real n, Real w) {
    try {
        return 10 * log10(E * E * pow(sq(w), n) + 1);
    } catch (const Fault& f) {
        if (!overflow(f)) throw;
    }
    // Only where the power overflows: the same attenuation from logarithms.
    return numerics::butterworth_attenuation(E, n, w);
}

Real chebyshev_attenuation(Real E, Real n, Real w) {
    // Only for an order past the recurrence's limit: the closed form.
    if (n > kRecurrenceLimit) return numerics::chebyshev_attenuation(E, n, w);
    try {
        Real T = 1;
        if (n == 1) T = w;
        if (n >= 2) {
            Real t0 = 1, t1 = w;
            for (int k = 2, last = whole(n); k <= last; ++k) {
                T = 2 * w * t1 - t0;
                t0 = t1;
                t1 = T;
            }
        }
        return 10 * log10(((E * E) * T) * T + 1);
    } catch (const Fault& f) {
        if (!overflow(f)) throw;
    }
    // Only where T or E·E·T·T overflows: the same attenuation from logarithms.
    return numerics::chebyshev_attenuation(E, n, w);
}

// The poles pole(k), k = 1..n, at most kPolesShown of them.
void pole_list(Console& con, Real n, const std::function<void(Real)>& pole) {
    const int shown = n > kPolesShown ? kPolesShown : whole(n);
    for (int k = 1; k <= shown; ++k) pole(k);
    if (n > kPolesShown) con.print(kPolesCut, n);
}

// What the filter has to meet: band edges in kHz, passband ripple and stopband attenuation in dB.
struct Filter {
    Real f2, f3, dA, Amin;
};

void summary(Console& con, const Filter& s) {
    con.print(" Граничная частота полосы пропускания   f2=", s.f2, " кГц");
    con.print(" Граничная частота полосы непропускания f3=", s.f3, " кГц");
    con.print(" Ширина переходной полосы ", s.f3 - s.f2, " кГц");
    con.print(" Неравномерность ослабления в полосе пропускания ДЕЛЬТА А=", s.dA, " дБ");
    con.print(" Минимальное ослабление в полосе непропускания Amin=", s.Amin, " дБ");
}

constexpr std::string_view kRule = "------------------------------------------------";
// The line under each row of an attenuation table, marked with the design's letter.
constexpr std::string_view kButterworthRule = "--------------------------------------------------------------------Б-";
constexpr std::string_view kChebyshevRule = "-----------------------------------------------------------------Ч-";

// The attenuation table loop and the attenuation plot of one design. `attenuation` gives A in dB at
// a normalised frequency; `lowest` is the smallest full scale the plot accepts.
void attenuation_dialogue(Console& con, Real f2, Real W3, std::string_view separator, Real lowest,
                          const std::function<Real(Real)>& attenuation) {
    con.color(7);
    if (con.yes(" Нужен расчтет характеристики ослабления (Да-1, Нет-0)", Yes::ExactlyOne)) {
        for (;;) {
            con.color(7);
            const Real f = con.ask(" Введите текущую частоту (кГц) f=");
            if (f < 0) break;
            const Real w = f / f2;
            const Real A = attenuation(w);
            con.color(10);
            con.print();
            con.print(" f=", f, " кГц", zone, "ОМЕГА=", w, zone, "A=", A, " дБ");
            con.print(separator);
        }
    }

    con.color(7);
    if (!con.yes(" Построить график (Да-1, Нет-0)", Yes::NonZero)) return;
    Plot plot(con);
    plot.scale_loop("Введите (дБ) Amax=", {25, 2}, 15, 0, [&](Real amax) {
        if (amax < lowest) amax = lowest;
        if (amax > 999) amax = 900;
        con.print("          Характеристика ослабления");
        plot.frame(60, 10, 300, 160, 160);

        const Real tmax = 2 * floor(W3);
        const Real f_step = tmax / 4;
        // The sums of the steps decide how many labels and points there are; the counters only keep
        // them within the five label places and 101 points.
        int col = 4;
        Real v = 0;
        for (int label = 0; label < 5 && v <= tmax; ++label, v = v + f_step) {
            con.locate(22, col);
            con.print(picture("##.##"), v);
            col += 8;
        }
        con.locate(20, 35);
        con.print("f/f2");

        // The label for 0 is left out; the rows advance only with a label.
        const Real a_step = abs(amax - 0) / 4;
        int row = 2;
        v = amax;
        for (int label = 0; label < 5 && v >= 0; ++label, v = v - a_step) {
            if (v == 0) continue;
            con.locate(row, 1);
            con.print(picture("###.##"), v);
            row += 5;
        }
        con.locate(2, 9);
        con.print("A, дБ");

        const Real t_step = tmax / 100;
        Real t = 0;
        for (int point = 0; point <= 100 && t <= tmax; ++point, t = t + t_step)
            plot.curve_point(t, attenuation(t), 0, tmax, 0, amax, 60, 10, 300, 160);
    });
}

// The common part of the Butterworth and Chebyshev screens, up to the heading of the poles.
void orders_screen(Console& con, std::string_view title, const Filter& s, Real W3, Real E, Real N, Real n) {
    con.cls();
    con.color(10);
    con.print(title);
    summary(con, s);
    con.print();
    con.print(" Нормированная частота  ОМЕГА 3=", W3);
    con.print(" Коэффициент неравномероности E=", E);
    con.print(" Число реактивных элементов (порядок передаточной функции):");
    con.print("        N=", N, "   n=", n);
    con.print(kRule);
    con.print("   Полюсы передаточной функции ");
}

// Returns the order, so that a design of order 0 or below can skip what needs poles.
Real butterworth(Console& con, const Filter& s, Real W3, Real E) {
    Real N;
    try {
        N = log10((pow(10, s.Amin * 0.1) - 1) / sq(E)) / (log10(W3) * 2);
    } catch (const Fault& f) {
        if (!overflow(f)) throw;
        // Only where 10^(Amin·0.1) overflows: its logarithm directly.
        N = (numerics::log10_of_power_of_ten_less_one(s.Amin * 0.1) - 2 * log10(E)) / (log10(W3) * 2);
    }
    const Real n = round_up(N);
    orders_screen(con, "         ФНЧ - БАТТЕРВОРТА:", s, W3, E, N, n);
    if (n <= 0) return n;
    const Real R = pow(1 / E, 1 / n);
    pole_list(con, n, [&](Real k) {
        const Real theta = ((n - 1) + 2 * k) * PI / (2 * n);
        con.print("S(", k, ")=", R * cos(theta), "+J*", R * sin(theta));
    });
    attenuation_dialogue(con, s.f2, W3, kButterworthRule, 0.3,
                         [&](Real w) { return butterworth_attenuation(E, n, w); });
    return n;
}

// E is the ripple factor of the Butterworth design.
void chebyshev(Console& con, const Filter& s, Real W3, Real E) {
    // The two logarithms make the ratio of two inverse hyperbolic cosines.
    Real N;
    try {
        const Real D = sqrt((pow(10, s.Amin * 0.1) - 1) / sq(E));
        N = log10(sqrt(sq(D) - 1) + D) / log10(sqrt(sq(W3) - 1) + W3);
    } catch (const Fault& f) {
        if (!overflow(f)) throw;
        // Only where a power or a square overflows: the same ratio from logarithms.
        N = numerics::chebyshev_order(s.Amin, E, W3);
    }
    const Real n = round_up(N);
    orders_screen(con, "           ФНЧ - Чебышева:", s, W3, E, N, n);
    if (n <= 0) return;
    const Real beta = pow(sqrt(1 + 1 / sq(E)) + 1 / E, 1 / n);
    pole_list(con, n, [&](Real k) {
        const Real theta = (2 * k - 1) * PI / (2 * n);
        con.print(" S(", k, ")=", sin(theta) * (1 / beta - beta) * 0.5, "+J*",
                  cos(theta) * (1 / beta + beta) * 0.5);
    });
    attenuation_dialogue(con, s.f2, W3, kChebyshevRule, 0.2,
                         [&](Real w) { return chebyshev_attenuation(E, n, w); });
}

void zolotarev(Console& con, const Filter& s, Real W3) {
    const Real x = 1 / W3;
    const Real m = atan(x / sqrt(1 - sq(x)));  // arcsin x
    // The complementary parameters are 1 - x² = (1 - x)(1 + x) for m and x² for 90-m; as written they
    // come from 1 - SIN², which cancels for a ratio f3/f2 far above 1 or close to it.
    const Real m1 = (1 - x) * (1 + x);
    const Real Km = elliptic_k_checked(m, m1, -log(m1));
    const Real K90 = elliptic_k_checked(PI / 2 - m, x * x, 2 * log(W3));
    Real lnP;
    try {
        const Real P = (pow(10, s.Amin * 0.1) - 1) / (pow(10, s.dA * 0.1) - 1);
        lnP = log(P);
    } catch (const Fault& f) {
        if (!overflow(f)) throw;
        // Only where 10^(Amin·0.1) overflows: LN P from the logarithms of both powers.
        lnP = (numerics::log10_of_power_of_ten_less_one(s.Amin * 0.1) -
               numerics::log10_of_power_of_ten_less_one(s.dA * 0.1)) * log(Real(10));
    }
    const Real N = Km * (lnP * 0.732 / log(Real(10)) + 0.881) / K90;
    Real n = round_up(N);
    // N approximates the ratio of four integrals to about 0.2 %: near a whole number it may round up
    // to one order too few (or too many). The exact ratio decides there.
    if (const auto exact = numerics::elliptic_order(W3, lnP)) {
        if (round_up(*exact) != n) n = round_up(*exact);
    }
    con.cls();
    con.color(10);
    con.print("      ФНЧ - ЗОЛОТАРЕВА:");
    summary(con, s);
    con.print();
    con.print(" Нормированная частота  ОМЕГА 3=", W3);
    con.print("                      1/ОМЕГА 3=", 1 / W3);
    con.print(" Полный эллиптический интеграл первого рода K(m)=", Km);
    con.print("  где m=", m * 180 / PI, " град ");
    con.print(" Полный эллиптический интеграл первого рода K(90-m)=", K90);
    con.print("  где 90-m=", (PI / 2 - m) * 180 / PI, " град ");
    con.print();
    con.print(" Число реактивных элементов:");
    con.print("        N=", N, "   n=", n);
    con.print(kRule);
}

}  // namespace

void filter_orders(Console& con) {
    static constexpr std::string_view header[] = {
        "┌─────────────────────────────────────────────────────┐",
        "│           Ускоренный синтез фильтра ФНЧ             │",
        "│   с Баттервортовской, Чебышевской и Золотаревской   │",
        "│            характеристиками ослабления              │",
        "└─────────────────────────────────────────────────────┘",
    };

    for (;;) {
        Filter s;
        for (;;) {
            show_header(con, header, {.bg = 2});
            s.f2 = con.ask("Введите граничную частоту полосы пропускания (кГц) f2=");
            if (s.f2 <= 0) continue;
            con.print();
            s.f3 = con.ask("граничную частоту полосы непропускания (кГц) f3=");
            if (s.f3 <= s.f2) continue;
            break;
        }
        con.print();
        do s.dA = con.ask("неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=");
        while (s.dA <= 0);
        con.print();
        do s.Amin = con.ask("минимальное ослабление в полосе непропускания (дБ) Amin=");
        while (s.Amin <= 0);

        const Real W3 = s.f3 / s.f2;
        const Real E = sqrt(pow(10, s.dA * 0.1) - 1);

        // Without poles (Amin not above the ripple) neither the Butterworth curve nor the Chebyshev
        // design is offered.
        if (butterworth(con, s, W3, E) > 0) {
            con.color(7);
            if (con.yes(" ФНЧ - Чебышева (Да-1)", Yes::ExactlyOne)) chebyshev(con, s, W3, E);
        }
        con.color(7);
        if (con.yes(" ФНЧ - Золотарева (Да-1)", Yes::ExactlyOne)) zolotarev(con, s, W3);

        con.color(7);
        if (!con.yes(" Повторить синтез (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
