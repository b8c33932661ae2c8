// Inductance of a single-layer air-core HF coil from its winding diameter, length and turns.
#include "lines/calculators.hpp"
#include "lines/coil_winding.hpp"

namespace lines {

namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│                                                      │",
    "│            Расчет индуктивности однослойной          │",
    "│         цилиндрической высокочастотной катушки       │",
    "│                   без сердечника                     │",
    "│                                                      │",
    "└──────────────────────────────────────────────────────┘",
};

constexpr std::string_view kDrawing[] = {
    "                 <----- H ----->                        ",
    "           ┌─────┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬─────┐  L=?             ",
    "         D │     │││││││││││││││     │                  ",
    "           └─────┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴─────┘                  ",
    "                       W                                ",
};

}  // namespace

void coil_inductance(Console& con) {
    for (;;) {
        const auto winding = enter_winding(con, kHeader, kDrawing);
        if (!winding) return;
        const Real D = winding->D, H = winding->H;
        // A fractional number of turns is taken as it is.
        const Real W = con.ask(" число витков W=");
        if (W <= 0) continue;

        const Real HD = H / D;
        // Short-solenoid approximation: D in cm, L in microhenry.
        const Real L = (D * 0.01 * W * W) / (0.44 + HD);

        con.color(10);
        con.print();
        con.print("Индуктивность катушки L=", picture("######.### мкГн "), L);
        con.color(7, 0);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
