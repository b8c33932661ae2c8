// Reflection coefficient, travelling-wave and standing-wave ratios at the load of a line.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_load.hpp"
#include "lines/screen.hpp"
#include "lines/smith_chart.hpp"

namespace lines {

void reflection_coefficient(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│          Расчет коэффициента отражения p             │",
        "│  в конце однородной линии с волновым сопротивлением  │",
        "│                 Zв=Re(Zв)+J*Im(Zв)                   │",
        "│ нагруженной на комплексное сопротивление Zн=Rн+j*Xн  │",
        "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)  │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        "   Вход    o─────────────────────────o─┐  Выход         ",
        "                                      ┌┴┐               ",
        "                      Zв,         p=? │ │ Zн=Rн+j*Xн    ",
        "                                      │ │               ",
        "                                      └┬┘               ",
        "           o─────────────────────────o─┘                ",
    };

    // Must outlive the drawings it offers, as they refer back to it; hence one key for all passes
    // of the loop.
    ChartKey chart(con);
    for (;;) {
        chart.withdraw();
        // Leaves out the spacer row between box and sketch; the other settings of the opening keep
        // their defaults.
        open_screen(con, box, schematic, {.gap = false});
        const Real ReZv = con.ask(" действительную часть волнового сопротивления, (Ом) Re(Zв)=");
        // A positive real part is what keeps the denominator N below above zero for every load
        // with Rn from 0 up.
        if (ReZv <= 0) return;
        // Taken with either sign and without a check; zero describes a line with a purely
        // resistive impedance.
        const Real ImZv = con.ask(" мнимую часть волнового сопротивления, (Ом) Im(Zв)=");
        const Load zn = ask_load(con, kLoadReactancePromptWide, OpenNote::Silent);
        const Real Rn = zn.r, Xn = zn.x;

        // p = (Zн − Zв)/(Zн + Zв); the open circuit reflects fully.
        Real p_re = 1, p_im = 0;
        // A negative Rn stands for the open circuit and skips the division, leaving p = 1 from the
        // line above.
        if (Rn >= 0) {
            const Real a = Rn - ReZv;
            const Real b = Xn - ImZv;
            const Real c = ReZv + Rn;
            const Real d = ImZv + Xn;
            // The complex quotient is taken by multiplying with the conjugate of c + jd, whose
            // squared modulus is N. Zv = 50 and Rn = 100, both real, give a = 50, c = 150, N =
            // 22500 and p = 7500 / 22500 = 1/3.
            const Real N = c * c + d * d;
            p_re = (a * c + b * d) / N;
            p_im = (b * c - a * d) / N;
        }
        const Real p_mod = sqrt(p_re * p_re + p_im * p_im);
        // Full reflection gives 0 and a matched load 1. For p = 1/3 it is (2/3) / (4/3) = 0.5, so
        // the standing-wave ratio printed below is 2.
        const Real kbv = (1 - p_mod) / (p_mod + 1);
        const Real percent = 100 * p_mod;

        con.color(10);
        con.print();
        if (load_case(zn) == LoadCase::Open) con.print("Режим холостого хода.");
        if (load_case(zn) == LoadCase::Short) con.print("Режим короткого замыкания.");
        con.print("  Коэффициент отражения p=", p_re, "+J*", p_im);
        con.print("  Модуль │p│*100% = ", picture("####.##"), percent, "%");
        con.print("  Коэффициент бегущей волны КБВ=", kbv);
        // At full reflection the ratio is infinite, so the line is left out instead of dividing by
        // zero.
        if (kbv != 0) con.print("  Коэффициент стоячей волны КСВ=", 1 / kbv);
        // The drawing captures this pair of plain doubles by copy, so it does not depend on the
        // locals of this pass.
        const Gamma p{p_re.value(), p_im.value()};
        chart.offer(
            [=](SmithChart& c) {
                c.circle(modulus(p), vswr_note(p));
                c.point(p, "zн");
                // Normalised serves here just as a pair of numbers: its overload writes the real
                // part and then the imaginary part on a second row.
                c.legend("p=", Normalised{p.re, p.im});
                c.legend("|p|=", modulus(p));
                c.legend(vswr_text(p));
                // A complex Zв can reflect more than it receives: such a p lies outside the chart.
                if (modulus(p) > 1) c.legend("|p|>1: на ободе");
            },
            "Коэффициент отражения p");
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
