// Inductance of a single-layer air-core HF coil from its winding diameter, length and turns.
#include <string>

#include "lines/calculators.hpp"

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
        con.cls();
        con.color(15, 4);
        for (auto line : kHeader) con.print(line);
        con.color(7, 0);
        con.print(std::string(56, ' '));
        con.color(14, 5);
        for (auto line : kDrawing) con.print(line);
        con.color(7, 0);
        con.print("Введите:");

        const Real D = con.ask(" диаметр намотки, (см) D=");
        if (D == 0) return;
        if (D < 0) continue;
        const Real H = con.ask(" длинну намотки,  (см) H=");
        if (H <= 0) continue;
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
