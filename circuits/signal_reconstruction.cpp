// A periodic signal rebuilt from its constant term and up to 20 harmonics, in one of three forms of
// the Fourier series: a table of 21 values over one period and plots at any vertical scale.
#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"
#include "shell/plot.hpp"

namespace circuits {

namespace {

struct Series {
    Real form;     // 1: A cos + B sin, 2: M cos(kwt + F), 3: M sin(kwt + F); any other form adds nothing
    int count;     // harmonics
    Real a0;       // A(0)/2
    Table<Real, 1, 20> A, B, M, F;  // F in radians

    Real u(Real wt) const {
        Real s = 0;
        for (int k = 1; k <= count; ++k) {
            if (form == 1) s = (cos(wt * k) * A(k) + sin(wt * k) * B(k)) + s;
            if (form == 2) s = cos(wt * k + F(k)) * M(k) + s;
            if (form == 3) s = sin(wt * k + F(k)) * M(k) + s;
        }
        return a0 + s;
    }
};

void draw_plot(Console& con, Plot& plot, const Series& sp, Real ymax) {
    con.locate(1, 1);
    con.print("  График восстановленного сигнала u(wt)");
    plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);

    // The horizontal range is 6.28, not 2*PI as in the table.
    const Real tmax = 6.28;
    const Real w_step = tmax / 4;
    int col = 13;
    for (Real w = 0; w <= tmax; w = w + w_step) {
        if (w == 0) continue;
        con.locate(14, col);
        con.print(picture("#.##"), w);
        col += 8;
    }
    const Real vmin = -ymax;
    const Real v_step = -abs(ymax - vmin) / 4;
    int row = 2;
    for (Real v = ymax; v >= vmin; v = v + v_step) {
        con.locate(row, 1);
        con.print(picture("####.#"), v);
        row += 5;
    }

    const Real t_step = tmax / 100;
    for (Real wt = 0; wt <= tmax; wt = wt + t_step)
        plot.curve_point(wt, sp.u(wt), 0, tmax, vmin, ymax, 60, 10, 300, 180);
}

}  // namespace

void signal_reconstruction(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────────┐",
        "│       Восстановление сигнала по его спектру              │",
        "│                                                          │",
        "│ u(wt)=A(0)/2+Sum [A(K)*Cos(K*wt)+B(K)*Sin(K*wt)]   -1    │",
        "│ u(wt)=A(0)/2+Sum [M(K)*Cos(K*wt+F)]                -2    │",
        "│ u(wt)=A(0)/2+Sum [M(K)*Sin(K*wt+F)]                -3    │",
        "│                K= 1, 2, ... , 20                         │",
        "└──────────────────────────────────────────────────────────┘",
    };

    for (;;) {
        show_header(con, header, {.bg = 4, .blank = true});

        Series sp;
        sp.form = con.ask(" Выберите вид ряда Фурье");
        if (sp.form < 1) return;
        const Real K = con.ask("Введите число гармоник исследуемого сигнала (<=20) K=");
        if (K <= 0 || K > 20) continue;
        sp.count = whole(K);
        sp.a0 = con.ask(" Введите постоянную составляющую сигнала A(0)/2=");
        if (sp.form == 1) con.print(" Введите амплитуду");
        else con.print(" Введите амплитуду и фазу");
        for (int k = 1; k <= sp.count; ++k) {
            if (sp.form == 1) {
                con.write("A(", k, ")=");
                sp.A(k) = con.ask("");
                con.write("B(", k, ")=");
                sp.B(k) = con.ask("");
            } else {
                con.write("M(", k, ")=");
                sp.M(k) = con.ask("");
                con.write("F( град )=");
                sp.F(k) = con.ask("") * PI / 180;
            }
            con.print();
        }

        con.cls();
        con.color(15, 5);
        con.print("Значение восстановленного сингала");
        con.print("   wt        u(wt)               ");
        const Real step = 2 * PI / 20;
        int i = 0;
        for (Real wt = 0; wt <= 2 * PI; wt = wt + step) {
            if (i % 2 == 0) con.color(14, 1);
            else con.color({}, 4);
            con.write(picture(" ##.## "), wt);
            con.write("     u(", i, ")=");
            con.print(tab(22), picture(" #####.#### "), sp.u(wt));
            ++i;
        }
        con.color(7, 0);

        Plot plot(con);
        // Leaving the loop also leaves the plot screen, if one was drawn.
        plot.scale_loop("Введите Ymax=", {24, 2}, 15, 0, [&](Real ymax) { draw_plot(con, plot, sp, ymax); });
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
