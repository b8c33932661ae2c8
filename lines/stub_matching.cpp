// Single short-circuited stub matching a lossless line to a complex load.
#include <cmath>
#include <limits>
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_load.hpp"
#include "lines/screen.hpp"
#include "lines/smith_chart.hpp"

namespace lines {

void stub_matching(Console& con) {
    static constexpr std::string_view box[] = {
        "┌───────────────────────────────────────────────────────┐",
        "│ Согласование линии без потерь с комплексной нагрузкой │",
        "│         при помощи короткозамкнутого шлейфа           │",
        "└───────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        "                            L1=? min                     ",
        "                        <──────────────>                 ",
        "           o────────────o──────────────┐                 ",
        "                          \\           ┌┴┐                ",
        "           Zв, beta          \\        │ │ Zн=Rн+j*Xн     ",
        "                               o      └┬┘                ",
        "           o────────────o──────│───────┘                 ",
        "                         \\     │                         ",
        "                           \\   │ Короткозамкнутый        ",
        "                       Lш=?  \\ │ шлейф                   ",
        "                               o                         ",
    };
    static constexpr std::string_view kMetre = " м";
    // The roots as written stand while their denominator Rн·Zв - Zв² keeps 12 of its 16 digits: its
    // rounding error, a unit in the last place of Rн·Zв + Zв², stays below 1E-12 of it.
    static constexpr Real kKeptDigits = std::numeric_limits<double>::epsilon() * 1e12;

    ChartKey chart(con);
    for (;;) {
        chart.withdraw();
        open_screen(con, box, schematic, {.gap = false});
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv == 0) return;
        if (Zv < 0) continue;
        // A negative resistance is no load here: the entry starts again before Xн is asked.
        const Load zn = ask_load(con, kLoadReactancePromptWide, OpenNote::Silent);
        const Real Rn = zn.r, Xn = zn.x;
        if (Rn < 0) continue;
        if (Rn == Zv && Xn == 0) continue;  // already matched
        const Real beta = con.ask("  коэффициент фазы, (рад/м) beta=");
        if (beta <= 0) return;

        // The length belonging to a tangent t, kept within the first half wavelength.
        const auto distance = [&](Real t) { return t > 0 ? atan(t) / beta : (PI + atan(t)) / beta; };

        // The two roots of tg(beta·L1) at which the input conductance is 1/Zв.
        const Real W = sqrt((Zv * Rn) * ((Rn - Zv) * (Rn - Zv) + Xn * Xn));
        const Real den = Rn * Zv - Zv * Zv;
        Real La, Lb;
        if (den == 0) {
            // Rн = Zв: the quadratic degenerates to one finite root; its other root has gone to
            // infinity, the quarter-wave point, where the load's own conductance 1/Zв is seen.
            const Real t = -Xn / (2 * Zv);
            La = distance(t);
            Lb = (PI / 2) / beta;
        } else if (abs(den) >= kKeptDigits * (Rn * Zv + Zv * Zv)) {
            const Real t1 = (Xn * Zv + W) / den;
            const Real t2 = (Xn * Zv - W) / den;
            La = distance(t1);
            Lb = distance(t2);
        } else {
            // Only where Rн·Zв - Zв² cancels (Rн close to Zв): the denominator as Zв·(Rн - Zв), and
            // the root whose numerator cancels as well from the product of the roots,
            // t1·t2 = -(Xн² + Rн·(Rн - Zв))/(Zв·(Rн - Zв)).
            const Real d = Zv * (Rn - Zv);
            const Real sum = Xn >= 0 ? Xn * Zv + W : Xn * Zv - W;  // no cancellation
            const Real other = -(Xn * Xn + Rn * (Rn - Zv)) / sum;
            La = distance(Xn >= 0 ? sum / d : other);
            Lb = distance(Xn >= 0 ? other : sum / d);
        }
        Real L1 = La;
        if (Lb < La) L1 = Lb;

        // q = 1/(B·Zв), B the input susceptance at L1; the stub's tg(beta·Lш) = q cancels it.
        const Real t = tan(L1 * beta);
        const Real q_num = Rn * Rn + (t * Zv + Xn) * (t * Zv + Xn);
        const Real q_den = ((Rn * Rn + Xn * Xn) - Zv * Zv) * t + (Xn * Zv) * (t * t - 1);
        // A purely reactive load can make the susceptance vanish at L1 (q_den exactly 0); the stub then
        // takes the limit of an infinite q, a quarter wavelength, instead of stopping the program.
        const Real Lsh = q_den == 0 ? (PI / 2) / beta : distance(q_num / q_den);

        con.print();
        con.color(10);
        con.print("Длина участка линии L1=", L1, kMetre);
        con.print("Длина шлейфа Lш=", Lsh, kMetre);
        // Read as admittances: the load's yн = Zв/Zн turns by L1 onto the circle g = 1, where the stub's
        // susceptance -ctg(beta·Lш) takes it along that circle to the centre.
        const double zv = Zv.value(), rn = Rn.value(), xn = Xn.value(), b = beta.value();
        const double l1 = L1.value() * b / (2 * PI.value()), lsh = Lsh.value() * b / (2 * PI.value());
        chart.offer(
            [=](SmithChart& c) {
                const Gamma gz = gamma_of({rn / zv, xn / zv});
                const Gamma gy{-gz.re, -gz.im}, g1 = turned(gy, l1), matched{0, 0};
                c.circle(modulus(gy), vswr_note(gy));
                c.turn(gy, l1);
                c.to_centre(g1);
                c.point(gy, "yн");
                c.point(g1, "y1");
                c.point(matched, "");
                c.legend("yн=Yн*Zв=", normalised_of(gy));
                c.legend("y1=", normalised_of(g1));
                c.legend("L1/lambda=", l1);
                c.legend("Lш/lambda=", lsh);
                const double t = std::tan(2 * PI.value() * lsh);
                if (t != 0 && std::isfinite(t)) c.legend("bш=", -1 / t);
            },
            "Короткозамкнутый шлейф", SmithChart::Reads::Admittance);
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
