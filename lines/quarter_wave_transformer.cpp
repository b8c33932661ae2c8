// Quarter-wave section matching a lossless line to a resistive load.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/screen.hpp"
#include "lines/smith_chart.hpp"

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

    // Lives outside the loop because the drawing registered by offer keeps a pointer to this
    // object; each pass replaces the drawing, not the key.
    ChartKey chart(con);
    for (;;) {
        // Comes before the new entries, so a chart of the previous result is not on offer while
        // they are being typed.
        chart.withdraw();
        open_screen(con, box, schematic);
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) return;
        const Real Rn = con.ask(" сопротивление нагрузки, (Ом) Rн=");
        // Zero is let through as a shorted load, unlike Zv and f, where zero leaves. It makes Zтр
        // zero, which the drawing below handles separately.
        if (Rn < 0) return;
        const Real f = con.ask(" частоту, (Гц) f=");
        if (f <= 0) return;

        // The section is taken as air-filled.
        const Real wavelength = 300000000 / f;
        const Real Ltr = wavelength / 4;
        // The geometric mean of the two resistances: Zv = 50 and Rn = 200 give 100 Ohm. At f =
        // 300000000 Hz the wavelength is 1 m and the section 0.25 m long.
        const Real Ztr = sqrt(Rn * Zv);

        con.color(10);
        con.print("Волновое сопротивление л/4 трансформатора Zтр=", Ztr, " Ом");
        con.print("Длина волны л=", wavelength, " м");
        con.print("Длина л/4 трансформатора Lтр=", Ltr, " м");
        // On the chart normalised to Zтр the section turns the load half round to Zв/Zтр, which is the
        // centre once normalised to Zв.
        const double ztr = Ztr.value(), zv = Zv.value(), rn = Rn.value();
        chart.offer(
            [=](SmithChart& c) {
                // Zv is above 0 here, so a zero ztr comes from a shorted load. The limits are then
                // written directly, zl as a short and z1 as an open circuit, to avoid dividing by
                // zero. With 50 and 200 Ohm zl is 2 and z1 is 0.5, giving reflections of 1/3 and
                // -1/3.
                const Normalised zl = ztr == 0 ? Normalised{0, 0} : Normalised{rn / ztr, 0};
                const Normalised z1 = ztr == 0 ? Normalised{0, 0, true} : Normalised{zv / ztr, 0};
                const Gamma gl = gamma_of(zl), g1 = gamma_of(z1), matched{0, 0};
                c.circle(modulus(gl), vswr_note(gl));
                // A quarter wavelength is 180 degrees on the chart, so the arc runs from gl to g1
                // on the circle just drawn.
                c.turn(gl, 0.25);
                // Marks the change of reference from Zтр to Zv, not a movement along the line.
                // With ztr = 0 there is no finite ratio to change by, and the stroke is left out.
                if (ztr != 0) c.stroke(g1, matched);
                c.point(gl, "Rн");
                c.point(g1, "z1");
                c.point(matched, "");
                c.legend("Zтр=", ztr);
                c.legend("zн=Rн/Zтр=", zl.r);
                // Passing the whole Normalised picks the overload that writes infinity in words;
                // the r of an infinite value is just a placeholder 0.
                if (z1.infinite) c.legend("z1=", z1);
                else c.legend("z1=Zв/Zтр=", z1.r);
                c.legend("L/lambda=", 0.25);
                c.legend(vswr_text(gl));
                c.legend("");
                c.legend("в центре:");
                c.legend(" Z1/Zв=1, КСВ=1");
            },
            "Четвертьволновой трансформатор");
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
