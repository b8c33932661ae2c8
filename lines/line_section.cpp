#include "lines/line_section.hpp"

namespace lines {

bool lossless(const Primary& p) { return p.wLo * 0.1 > p.Ro && p.wCo * 0.1 > p.Go; }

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

void draw_span(Plot& plot, Real R) {
    plot.line(-R, -R, R, -R, 5);
    plot.line(-R, -R - 5, -R, 0, 5);
    plot.line(R, -R - 5, R, 0, 5);
}

}  // namespace lines
