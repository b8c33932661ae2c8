/*
 * Carries a two-conductor line from its primary parameters to the printed results. A calculator
 * first calls show_section, whose drawing may use draw_span, then fills in the primary parameters
 * and completes them with add_reactances. print_results comes last, because its lossless test
 * compares those reactances with the losses.
 */
#include "lines/line_section.hpp"

namespace lines {

namespace {

// Secondary parameters of a lossless line.
struct Secondary {
    Real Zv;      // ohm
    Real alfa;    // Np/km
    Real beta;    // rad/km
    Real Lambda;  // km
    Real Vf;      // km/s
};

// "Much less" means a factor of more than ten in both pairs: Ro = 5 needs wLo above 50.
bool lossless(const Primary& p) { return p.wLo * 0.1 > p.Ro && p.wCo * 0.1 > p.Go; }

// beta is set before Lambda and Vf, which divide by it. alfa adds the conductor loss Ro / Zv and
// the dielectric loss Zv * Go, half of each.
Secondary secondary(const Primary& p, Real w, Real Zv) {
    Secondary s;
    s.Zv = Zv;
    s.alfa = ((p.Ro / Zv) + Zv * p.Go) * 0.5;
    s.beta = w * sqrt(p.Co * p.Lo);
    s.Lambda = (PI * 2) / s.beta;
    s.Vf = w / s.beta;
    return s;
}

void print_primary(Console& con, const Primary& p) {
    con.print("  П е р в и ч н ы е   п а р а м е т р ы:");
    con.print("Сопротивление Ro=", p.Ro, "Ом/км", tab(49), "wLo=", p.wLo, " Ом/км");
    con.print("Проводимость  Go=", p.Go, "См/км", tab(49), "wCo=", p.wCo, " Cм/км");  // Latin C in the last one
    con.print("Индуктивность Lo=", p.Lo, "Гн/км");
    con.print("Емкость       Co=", p.Co, "Ф/км");
}

void print_secondary(Console& con, const Secondary& s, const SecondaryLabels& labels) {
    con.print("Можно считать что линия без потерь! (Ro<<wLo и Go<<wCo)");
    con.print("  В т о р и ч н ы е   п а р а м е т р ы:");
    con.print(labels.Zv, s.Zv, " Ом");
    con.print("Коэффициент ослабления alfa=", s.alfa, "Hn/км");  // Latin H and n
    con.print("Коэффициент фазы       beta=", s.beta, "рад/км");
    con.print(labels.Lambda, s.Lambda, "км");
    con.print(labels.Vf, s.Vf, "км/с");
}

}  // namespace

void add_reactances(Primary& p, Real w) {
    p.wLo = w * p.Lo;
    p.wCo = w * p.Co;
}

void print_results(Console& con, const Primary& p, Real w, const std::function<Real()>& Zv,
                   const SecondaryLabels& labels) {
    con.color(10);
    print_primary(con, p);
    if (lossless(p)) print_secondary(con, secondary(p, w, Zv()), labels);
    con.color(7, 0);
}

void show_section(Console& con, void (*draw)(Console&, Plot&), std::span<const std::string_view> header) {
    con.cls();
    Plot plot(con);
    plot.enter();
    draw(con, plot);
    plot.key_wait_exit();

    con.color(15, 4);
    for (std::string_view line : header) con.print(line);
    con.color(7, 0);
}

// For R = 80 the dimension lies at y = -80 and the extension lines start 5 units beyond it, at y =
// -85.
void draw_span(Plot& plot, Real R) {
    plot.line(-R, -R, R, -R, 5);
    plot.line(-R, -R - 5, -R, 0, 5);
    plot.line(R, -R - 5, R, 0, 5);
}

}  // namespace lines
