// Turns of a single-layer air-core HF coil for a wanted inductance, and the thickest wire that fits.
#include "lines/calculators.hpp"
#include "lines/coil_winding.hpp"

namespace lines {

namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│         Расчет числа витков в однослойной            │",
    "│               высокочастотной катушки                │",
    "│                                                      │",
    "│    1) при H/D=0.4 резистивное сопротивление катушки  │",
    "│  будет минимальным;                                  │",
    "│    2) рекомендуется выбирать 0.2<=H/D<=2.            │",
    "└──────────────────────────────────────────────────────┘",
};

constexpr std::string_view kDrawing[] = {
    "                    <----- H ----->                     ",
    "              ┌─────┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬─────┐  L            ",
    "            D │     │││││││││││││││     │               ",
    "              └─────┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴─────┘               ",
    "                       W=?    d=?                       ",
};

}  // namespace

void coil_turns(Console& con) {
    for (;;) {
        const auto winding = enter_winding(con, kHeader, kDrawing);
        if (!winding) return;
        const Real D = winding->D, H = winding->H;
        const Real L = con.ask(" индуктивность катушки, (мкГн) L=");
        if (L <= 0) continue;

        const Real HD = H / D;
        // The coil inductance formula solved for the turns; a part turn does not count, so round down.
        // Fewer than one turn leaves W = 0 and the wire diameter stops with a division by zero.
        const Real W = floor(10 * sqrt((0.44 + HD) * L / D));
        const Real d = (H * 10) / W;  // mm

        con.color(10);
        con.print();
        con.print("Число витков W=", W);
        con.write("Отношение    H/D=", HD);
        if (HD < 0.2 || HD > 2) con.write("( Рекомендуется выбрать 0.2<=H/D<=2 )");
        con.newline();
        con.print("Диаметр провода с изоляцией  d=", picture("######.### мм "), d);
        con.color(7, 0);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
