// The guided wavelength in a microstrip line and its common fractions, the free-space wavelength and
// the period, from the effective permittivity and the frequency.
#include "lines/calculators.hpp"
#include "lines/screen.hpp"

namespace lines {
namespace {

constexpr std::string_view kHeader[] = {
    "┌──────────────────────────────────────────────────────┐",
    "│                                                      │",
    "│      Расчет длины волны в микрополосковой линии      │",
    "│                                                      │",
    "└──────────────────────────────────────────────────────┘",
};

}  // namespace

void microstrip_wavelength(Console& con) {
    for (;;) {
        // With an empty sketch open_screen goes straight from the gap under the box to the word
        // above the entries.
        open_screen(con, kHeader, {});

        const Real Eeff = con.ask(" эффективная диэлектрическая проницаемость Eэфф=");
        // Zero is the way out to the caller; a negative value starts the screen again, so neither
        // reaches the root and the division below.
        if (Eeff == 0) return;
        if (Eeff < 0) continue;
        const Real f = con.ask(" частоту, (ГГц) f=");  // GHz
        if (f <= 0) continue;

        // 300 is the speed of light in mm times GHz, which lets f stay as entered. Eeff = 4 and f
        // = 3 give 300 / (2 * 3) = 50 mm, against Lo = 100 mm in free space.
        const Real Lv = 300 / (sqrt(Eeff) * f);  // mm
        const Real Lv2 = Lv / 2;
        const Real Lv4 = Lv / 4;
        const Real Lv34 = Lv * 3 / 4;
        const Real Lv8 = Lv / 8;
        const Real Lo = 300 / f;

        con.color(10);
        con.print();
        con.print("Длина волны в микрополосковой линии  Lв  =", Lv, " мм");
        con.print("                                     Lв/2=", Lv2, " мм");
        con.print("                                     Lв/4=", Lv4, " мм");
        con.print("                                   3*Lв/4=", Lv34, " мм");
        con.print("                                     Lв/8=", Lv8, " мм");
        con.print();
        con.print("Длина волны в свободном пространстве Lo=", Lo, " мм");
        // f is in GHz, so the period in seconds carries the factor 1E-09: f = 2 gives 5E-10.
        con.print("Период колебаний T=", 1E-09 / f, " c");
        con.color(7);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
