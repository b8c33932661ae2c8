// Primary and, for a lossless line, secondary parameters of a coaxial cable with copper conductors.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_section.hpp"
#include "shell/plot.hpp"

namespace lines {

namespace {

// Two circles 8 units apart give the outer conductor its wall. draw_span marks D, and the three
// lines after it mark d in the same style but closer in: with r = 20 the dimension lies at y = -35
// and its extension lines run from y = -40 to 0.
void draw_cross_section(Console& con, Plot& plot) {
    plot.window(-160, 100, 160, -100);
    const Real R = 80;  // the outer conductor
    const Real r = 20;  // the inner conductor
    plot.circle(0, 0, R, 2);
    plot.circle(0, 0, R + 8, 2);
    plot.circle(0, 0, r, 2);
    draw_span(plot, R);
    plot.line(-r, -r - 15, r, -r - 15, 5);
    plot.line(-r, -r - 20, -r, 0, 5);
    plot.line(r, -r - 20, r, 0, 5);
    con.locate(8, 23);
    con.write("Er");
    con.locate(24, 21);
    con.write("D");
    con.locate(18, 20);
    con.write("d");
    con.locate(1, 11);
    con.write("Коаксиальный кабель");
    con.locate(2, 10);
    con.write("с медными проводниками");
}

}  // namespace

void coaxial_cable(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│          Расчет парметров коаксиального кабеля       │",
        "│                                                      │",
        "│                Cu     (<-d->)                        │",
        "│                Cu  (<----D---->)                     │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr SecondaryLabels labels = {
        "Волновое сопротивление   Zв=",
        "Длина волны      Lambda=",
        "Фазовая скорость     Vф=",
    };

    for (;;) {
        show_section(con, draw_cross_section, header);
        const Real d = con.ask(" Введите диаметр внутреннего проводника, (мм) d=");
        if (d <= 0) return;
        const Real D = con.ask(" -внутренний диаметр внешнего проводника, (мм) D=");
        // D must exceed d, because equal diameters make log(D / d) zero and Co divides by it.
        if (D <= 0 || D <= d) return;
        const Real f = con.ask(" -чатоту, (Гц) f=");
        if (f <= 0) return;
        const Real tg = con.ask(" -тангенс угла диэлектрических потерь tg=");
        const Real Er = con.ask(" -эквивалентную диэлектрическую проницаемость Er=");

        const Real w = (PI * 2) * f;
        Primary p;
        // Skin-effect resistance grows with the square root of the frequency. With d = 1, D = 10
        // and f = 1E6 it is 1.1 * 0.0835 * 1000 = 91.85 ohm/km.
        p.Ro = ((1 / d + 1 / D) * 0.0835) * sqrt(f);
        p.Lo = log(D / d) * 0.0002;
        // D / d = 10 and Er = 2.25 give about 5.43E-8 F/km; with Lo near 4.61E-4 H/km the wave
        // impedance comes to about 92 ohm.
        p.Co = (Er * 1E-6) / (log(D / d) * 18);
        p.Go = w * p.Co * tg;
        // This has to run before print_results, whose lossless test reads wLo and wCo.
        add_reactances(p, w);

        // A negative Er can pass the test; the square root then stops the program.
        print_results(con, p, w, [&] { return sqrt(p.Lo / p.Co); }, labels);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
