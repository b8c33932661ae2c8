// Quarter-wave section matching a lossless line to a resistive load.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/screen.hpp"

namespace lines {

void quarter_wave_transformer(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│            Согласование линии без потерь             │",
        "│         с резистивной нагрузкой с помощью            │",
        "│          четвертьволнового трансформатора            │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        "                L            Lтр=?                      ",
        "           <──────────><───────────────>                ",
        "           o──────────o      л/4                        ",
        "                      └────────────────o                ",
        "                                      ┌┴┐ Rн            ",
        "              Zв             Zтр=?    │ │               ",
        "                                      └┬┘               ",
        "                      ┌────────────────o                ",
        "           o──────────o   Согласующий                   ",
        "                        четвертьволновой трансформатор  ",
    };

    for (;;) {
        open_screen(con, box, schematic);
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) return;
        const Real Rn = con.ask(" сопротивление нагрузки, (Ом) Rн=");
        if (Rn < 0) return;
        const Real f = con.ask(" частоту, (Гц) f=");
        if (f <= 0) return;

        // The section is taken as air-filled.
        const Real wavelength = 300000000 / f;
        const Real Ltr = wavelength / 4;
        const Real Ztr = sqrt(Rn * Zv);

        con.color(10);
        con.print("Волновое сопротивление л/4 трансформатора Zтр=", Ztr, " Ом");
        con.print("Длина волны л=", wavelength, " м");
        con.print("Длина л/4 трансформатора Lтр=", Ltr, " м");
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
