// Synthesis of an asymmetric microstrip line: the width of a strip of zero thickness for a wanted wave
// impedance, in closed form, and the effective permittivity of the result.
#include "lines/calculators.hpp"
#include "lines/microstrip.hpp"

namespace lines {
namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│                                                      │",
    "│     Синтез несимметричной микрополосковой линии      │",
    "│                                                      │",
    "└──────────────────────────────────────────────────────┘",
};

constexpr std::string_view kDrawing[] = {
    "            <---------- W=? ----------->                ",
    "           ┌────────────────────────────┐               ",
    "           │ ////////////////////////// │               ",
    "     ┌─────┴────────────────────────────┴──────┐        ",
    "     │  h             Zв               Er<16   │        ",
    "     ├─────────────────────────────────────────┤        ",
    "     │ /////////////////////////////////////// │        ",
    "     └─────────────────────────────────────────┘        ",
};

}  // namespace

void microstrip_synthesis(Console& con) {
    for (;;) {
        const auto substrate = enter_substrate(con, kHeader, kDrawing);
        if (!substrate) return;
        const Real Er = substrate->Er, h = substrate->h;
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) continue;

        const Real A = sqrt((1 + Er) / 2) * (Zv / 60) + ((0.12 / Er + 0.226) * (Er - 1)) / (1 + Er);
        const Real B = (PI * 60 * PI) / (sqrt(Er) * Zv);
        Real u;
        if (A > 2.1) {  // narrow strip
            u = 8 / (exp(A) - 2 * exp(-A));
        } else {  // wide strip; needs B > 1, which every permittivity from 1 up gives here
            u = 2 * (B - 1) / PI - 2 * log(2 * B - 1) / PI +
                ((0.293 + log(B - 1)) - 0.517 / Er) * (Er - 1) / (Er * PI);
        }
        const Real W = h * u;

        const Real Eeff = effective_permittivity(Er, u);

        con.color(10);
        con.print();
        con.print("Ширина полоски W=", picture("###.### мм "), W, " (W/h=", picture("###.###)"), u);
        con.print("Эффективная диэлектрическая проницаемость Eэфф=", picture("###.##"), Eeff);
        con.color(7);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
