// Primary and, for a lossless line, secondary parameters of a two-wire line of copper wires.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_section.hpp"
#include "shell/plot.hpp"

namespace lines {

namespace {

void draw_cross_section(Console& con, Plot& plot) {
    plot.window(-160, 100, 160, -100);
    const Real R = 80;  // half the axis distance
    plot.circle(-80, 0, 30, 2);
    plot.circle(80, 0, 30, 2);
    draw_span(plot, R);
    plot.line(R, 0, 110, 0, 5);  // the radius
    con.locate(24, 21);
    con.write("D");
    con.locate(12, 32);
    con.write("r");
    con.locate(1, 11);
    con.write("Двухпроводная линия");
}

}  // namespace

void two_wire_line(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│          Расчет парметров двухпроводной линии        │",
        "│                                                      │",
        "│                  <------D------->                    │",
        "│          Cu    (  )           ( r-)    Cu            │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr SecondaryLabels labels = {
        "Волновое сопротивление Zв=",
        "Длина волны  Lambda=",
        "Фазовая скорость Vф=",
    };

    for (;;) {
        show_section(con, draw_cross_section, header);
        const Real r = con.ask(" Введите радиус проводов, (мм) r=");
        if (r <= 0) return;
        const Real D = con.ask(" -расстояние между осями проводов, (мм) D=");
        if (D <= 0 || D <= r) return;
        const Real f = con.ask(" -чатоту (Гц) f=");
        if (f <= 0) return;
        const Real Er = con.ask(" -эквивалентную диэлектрическую проницаемость Er=");

        const Real w = (PI * 2) * f;
        Primary p;
        p.Ro = (sqrt(f) * 0.0833) / r;
        p.Lo = log(D / r) * 0.0004;
        p.Co = 1.05E-6 / (log(D / r) * 36);
        p.Go = f * 5E-11 + 1E-8;
        add_reactances(p, w);

        // Touching wires (D = 2r) give Zв = 0 and alfa divides by it; Er = 0 divides here and a
        // negative Er has no square root: each stops the program.
        print_results(con, p, w, [&] { return (log10((D - r) / r) * 276) / sqrt(Er); }, labels);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
