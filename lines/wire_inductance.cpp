// Self-inductance of a straight round wire (device leads), low-frequency approximation.
#include "lines/calculators.hpp"
#include "lines/screen.hpp"

namespace lines {

namespace {

// Estimates the inductance of a straight round wire from its diameter and length, both in
// millimetres, and shows it in nanohenries. The dialogue repeats until a size of zero or less is
// entered or the repeat prompt is declined.
constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│                                                      │",
    "│                Расчет индуктивности                  │",
    "│      прямолинейного проводника круглого сечения      │",
    "│                                                      │",
    "│      Для приближенного определения индуктивности     │",
    "│  выводов СВЧ диодов, транзисторов и других приборов. │",
    "│                                                      │",
    "└──────────────────────────────────────────────────────┘",
};

constexpr std::string_view kSketch[] = {
    "            <---------- H ----------->                  ",
    "           ┌─────────────────────────┐  L=?             ",
    "         d │                         │                  ",
    "           └─────────────────────────┘                  ",
    "               d < H  и  H < Lв/10                      ",
};

}  // namespace

void wire_inductance(Console& con) {
    for (;;) {
        open_screen(con, kHeader, kSketch, {.blank_before_prompt = true});

        const Real d = con.ask(" диаметр проводника, (мм) d=");
        if (d <= 0) return;
        const Real H = con.ask(" длинну проводника,  (мм) H=");
        if (H <= 0) return;
        // A wire no longer than it is thick starts the entry again instead of ending. Past this
        // test ln(4H/d) exceeds ln 4, about 1.386, so L always comes out positive.
        if (H <= d) continue;

        // L = 2E-7·H·(ln(4H/d) - 1 + d/(2H)) henry with H in metres; here H and d are in mm.
        Real L = (H * 2E-10) * ((log((H * 4) / d) - 1) + d / (H * 2));
        // For d = 1 and H = 10 the bracket is 3.689 - 1 + 0.05 = 2.739, and 2E-9 times that is
        // 5.478 нГн.
        L = 1E9 * L;  // nH

        con.color(10);
        con.print();
        con.print("Индуктивность проводника", "\t", "L=", picture("######.### нГн "), L);
        con.color(7, 0);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
