// Six ordinary differential equations integrated over to..tmax in 250 steps: classical fourth-order
// Runge-Kutta for the first-order one, its Nystrom form for y'' = f(t, y, y') for the others. The
// solution is shown as a plot of y(t), re-drawn at any full scale the user asks for.
#include <string_view>

#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"
#include "shell/plot.hpp"

namespace circuits {

namespace {

constexpr std::string_view kHeader[] = {
    "┌─────────────────────────────────────────────────────────┐",
    "│  Решение дифференциальных уравнений методом Рунге-Кутта │",
    "│              для  to <= t <= tmax                       │",
    "│  y'+q*y=M              -1                               │",
    "│  y''+2*p*y'+Wo^2*y=M   -2                               │",
    "│  y''-M*(1-y*y)*y'+y=0  -3   (Ван-дер-Поля)              │",
    "│  y''+2*p*y'+Wo^2*y=M*COS(W*t+V)   -4                    │",
    "│  y''+p*y'+y^3=M*SIN(t) -5   (Дуффинга)                  │",
    "│  y''-M*(1-y*y)*y'+y=A*COS(W*t+V)  -6   (Синхронизация)  │",
    "│                                                         │",
    "└─────────────────────────────────────────────────────────┘",
};

// 250 steps, and one more when rounding leaves the accumulated time just short of tmax.
constexpr int kStoreSize = 251;

struct Equation {
    int K = 0;
    Real q, p, P, Q, W, V, A, M;  // P = 2*p and Q = Wo^2 for the damped oscillators

    Real first(Real Y) const { return (-q) * Y + M; }

    Real second(Real t, Real Y, Real Z) const {
        switch (K) {
            case 2: return (-P) * Z - Y * Q + M;
            case 3: return (1 - Y * Y) * M * Z - Y;
            case 4: return (-P) * Z - Y * Q + cos(t * W + V) * M;
            case 5: return (-p) * Z - Y * Y * Y + sin(t) * M;
            default: return (1 - Y * Y) * M * Z - Y + cos(t * W + V) * A;
        }
    }
};

struct Curve {
    Table<Real, 1, kStoreSize> y;
    int count = 0;
};

// The parameters of equation K, in the order of the header's formula.
void ask_parameters(Console& con, Equation& e) {
    // The driving term COS(W*t+V) of equations 4 and 6.
    const auto drive = [&] {
        e.W = con.ask("Введите W=");
        e.V = con.ask("Введите V(град.)=");
        e.V = PI * e.V / 180;
    };
    switch (e.K) {
        case 1:
            e.q = con.ask("Введите q=");
            break;
        case 2:
        case 4:
            e.p = con.ask("Введите p=");
            e.P = e.p * 2;
            e.Q = con.ask("Введите Wo=");
            e.Q = e.Q * e.Q;
            if (e.K == 4) drive();
            break;
        case 5:
            e.p = con.ask("Введите p=");
            break;
        case 6:
            e.A = con.ask("Введите A=");
            if (e.A != 0) drive();
            break;
        default:
            break;
    }
    e.M = con.ask("Введите M=");
}

// Steps until the time reaches tmax, tested after each step. The time advances by two halves of h
// per step; an interval too narrow for the time's own precision could keep it short of tmax for
// ever, so the store's end also ends the run (by then 250 steps of h have covered the interval).
void integrate_first(const Equation& e, Real to, Real tmax, Real h, Real y, Curve& c) {
    c.count = 0;
    Real t = to;
    do {
        const Real k1 = h * e.first(y);
        t = t + h / 2;
        const Real k2 = h * e.first(y + k1 / 2);
        const Real k3 = h * e.first(y + k2 / 2);
        t = t + h / 2;
        const Real k4 = h * e.first(y + k3);
        y = (2 * (k3 + k2) + k1 + k4) / 6 + y;
        c.y(++c.count) = y;
    } while (!(t >= tmax) && c.count < kStoreSize);
}

void integrate_second(const Equation& e, Real to, Real tmax, Real h, Real y, Real z, Curve& c) {
    c.count = 0;
    Real t = to;
    do {
        const Real k1 = e.second(t, y, z) * h;
        t = t + h / 2;
        const Real Y = h * z / 2 + y + h * k1 / 8;
        Real Z = k1 / 2 + z;
        const Real k2 = e.second(t, Y, Z) * h;
        Z = k2 / 2 + z;
        const Real k3 = e.second(t, Y, Z) * h;
        t = t + h / 2;
        const Real Y4 = z * h + y + k3 * h / 2;
        const Real Z4 = k3 + z;
        const Real k4 = e.second(t, Y4, Z4) * h;
        y = ((k2 + k1 + k3) / 6 + z) * h + y;
        z = (2 * (k3 + k2) + k1 + k4) / 6 + z;
        c.y(++c.count) = y;
    } while (!(t >= tmax) && c.count < kStoreSize);
}

void draw(Console& con, Plot& plot, const Curve& c, Real to, Real tmax, Real h, Real Ymax) {
    const Real Ymin = -Ymax;
    con.print("             График функции y(t)");
    const Real L = 60, T = 10, R = 300, B = 180;
    plot.frame(L, T, R, B, (B - T) / 2 + T);

    // Small times and values are labelled in thousandths or millionths; the two axes draw the line
    // between the ranges differently.
    Real ts = 1;
    if (tmax >= 0.0001 && tmax < 0.1) {
        ts = 1000;
        con.locate(15, 37);
        con.write("м");
    } else if (tmax >= 0.000001 && tmax < 0.0001) {
        ts = 1000000;
        con.locate(15, 37);
        con.write("мк");
    }
    Real t = to;
    const Real quarter = (tmax - to) / 4;
    for (int k = 0; k < 4; ++k) {
        t = t + quarter;
        con.locate(14, 12 + 8 * k);
        con.print(picture("##.##"), t * ts);
    }

    Real ys = 1;
    if (Ymax > 0.0001 && Ymax <= 0.01) {
        ys = 1000;
        con.locate(3, 4);
        con.write("м");
    } else if (Ymax > 0.000001 && Ymax <= 0.0001) {
        ys = 1000000;
        con.locate(3, 4);
        con.write("мк");
    }
    const Real step = abs(Ymax - Ymin) / 4;
    int row = 2;
    for (Real y = Ymax; y >= Ymin; y = y - step) {
        con.locate(row, 1);
        con.print(picture("####.##"), y * ys);
        row += 5;
    }

    t = to;
    for (int n = 1; n <= c.count; ++n) {
        t = t + h;
        if (t > tmax) break;
        plot.curve_point(t, c.y(n), to, tmax, Ymin, Ymax, L, T, R, B);
    }
    con.print();
}

}  // namespace

void differential_equations(Console& con) {
    for (;;) {
        show_header(con, kHeader, {.bg = 1, .blank = true, .fg = 10});

        const Real K = con.ask("Выбирите вид уравнения ");
        if (K <= 0) return;
        // Only the six equations of the header are defined.
        if (K > 6 || floor(K) != K) continue;
        Equation e;
        e.K = whole(K);
        ask_parameters(con, e);
        con.print();
        const Real to = con.ask("Введите начальное to=");
        const Real tmax = con.ask("Введите конечное  tmax=");
        if (tmax == to) continue;
        con.print();
        const Real y0 = con.ask("Введите начальное y(to)=");
        const Real h = abs(tmax - to) / 250;
        Curve curve;
        if (e.K == 1) {
            integrate_first(e, to, tmax, h, y0, curve);
        } else {
            const Real z0 = con.ask("Введите начальное dy(to)/dt=");
            integrate_second(e, to, tmax, h, y0, z0, curve);
        }

        Plot plot(con);
        plot.scale_loop("Введите Ymax=", here, 15, 0,
                        [&](Real Ymax) { draw(con, plot, curve, to, tmax, h, Ymax); });
        con.print();
        con.write(" Повторить (Да-1, Нет-0)");
        if (!con.yes("", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
