// Analysis of an asymmetric microstrip line: wave impedance and effective permittivity from the
// substrate and the strip, the strip width first corrected for the strip thickness.
#include "lines/calculators.hpp"
#include "lines/microstrip.hpp"

namespace lines {
namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│                                                      │",
    "│     Анализ несимметричной микрополосковой линии      │",
    "│                                                      │",
    "└──────────────────────────────────────────────────────┘",
};

constexpr std::string_view kDrawing[] = {
    "            <---------- W ------------->   t<W/2        ",
    "           ┌────────────────────────────┐               ",
    "        t  │ ////////////////////////// │  t<h          ",
    "     ┌─────┴────────────────────────────┴──────┐        ",
    "     │  h             Zв=?             Er<16   │        ",
    "     ├─────────────────────────────────────────┤        ",
    "     │ /////////////////////////////////////// │        ",
    "     └─────────────────────────────────────────┘        ",
};

}  // namespace

void microstrip_analysis(Console& con) {
    for (;;) {
        const auto substrate = enter_substrate(con, kHeader, kDrawing);
        if (!substrate) return;
        const Real Er = substrate->Er, h = substrate->h;
        const Real W = con.ask(" ширину  полоски, (мм) W=");
        if (W <= 0) continue;
        const Real W_h = W / h;  // shown as entered, whatever the correction makes of it
        const Real t = con.ask(" толщину полоски, (мм) t=");
        if (t < 0 || t > h || t > W / 2) continue;

        const Real T = t / h;
        Real u = W / h;
        // A strip of thickness t acts as a wider one of zero thickness.
        if (t != 0) {
            if (u >= 1 / (2 * PI)) u = W_h + (T / PI) * (log(2 / T) + 1);
            else u = W_h + (T / PI) * (log(4 * PI * W / t) + 1);
        }

        Real Eeff = effective_permittivity(Er, u);
        Real Zv;
        if (u >= 1) {
            Zv = (PI * 120) / sqrt(Eeff);
            Zv = Zv / ((1.393 + u) + 0.667 * log(1.444 + u));
        } else {
            Zv = (60 / sqrt(Eeff)) * log(8 / u + 0.25 * u);
        }
        Zv = floor(100 * Zv + 0.5) / 100;
        Eeff = floor(100 * Eeff + 0.5) / 100;

        con.color(10);
        con.print();
        con.print("Волновое сопротивление ZB=", Zv, " Ом  (W/h=", W_h, ")");
        con.print("Эффективная диэлектрическая проницаемость Eэфф=", Eeff);
        con.color(7);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
