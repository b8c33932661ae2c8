// The sum of a constant and the first three harmonics: its value at chosen angles, a table over one
// period and a plot of the four components and their sum.
#include "circuits/calculators.hpp"
#include "circuits/harmonics.hpp"
#include "shell/header_box.hpp"
#include "shell/plot.hpp"

namespace circuits {

namespace {

// One set of inputs, filled in completely before the methods are used. The single angles, the
// table and the plot all go through these methods, so they show the same values.
struct Voltage {
    Real uo, u1, f1, u2, f2, u3, f3;  // phases in radians

    // The angle is in radians, like the phases; the harmonic's number multiplies the angle but not
    // the phase.
    Real g1(Real wt) const { return sin(f1 + wt) * u1; }
    Real g2(Real wt) const { return sin(wt * 2 + f2) * u2; }
    Real g3(Real wt) const { return sin(wt * 3 + f3) * u3; }
    Real u(Real wt) const { return ((g1(wt) + uo) + g2(wt)) + g3(wt); }
};

// One plot at half-height ymax: frame, scale labels, then the constant, the three harmonics and the
// sum, one curve after the other with a pause between them.
void draw_plot(Console& con, Plot& plot, const Voltage& v, Real ymax) {
    con.locate(1, 1);
    con.print("          Графики гармоник и u(wt)");
    // The last argument is 95, halfway between 10 and 180, where zero lies on a scale from -ymax
    // to ymax. The other four numbers recur in the curve_point call and must stay equal to it.
    plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);

    // The angle axis ends at 6.28, not at 2*PI.
    const Real tmax = 6.28;
    const Real label_step = tmax / 4;
    int col = 13;
    for (Real a = 0; a <= tmax; a = a + label_step) {
        // Zero gets no label and is skipped before the column moves on, so 1.57 stands at column
        // 13 and 3.14 at column 21.
        if (a == 0) continue;
        con.locate(14, col);
        con.write(picture("#.##"), a);
        col += 8;
    }
    // A quarter of the full height 2*ymax: for ymax = 100 the labels are 100, 50, 0, -50 and -100,
    // on rows 2, 7, 12, 17 and 22.
    const Real volt_step = abs(ymax - (-ymax)) / 4;
    int row = 2;
    for (Real y = ymax; y >= -ymax; y = y - volt_step) {
        con.locate(row, 1);
        con.write(picture("####.#"), y);
        row += 5;
    }

    const Real t_step = tmax / 100;
    for (int k = 1; k <= 5; ++k) {
        for (Real t = 0; t <= tmax; t = t + t_step) {
            Real y = 0;
            switch (k) {
                case 1: y = v.uo; break;
                case 2: y = v.g1(t); break;
                case 3: y = v.g2(t); break;
                case 4: y = v.g3(t); break;
                default: y = v.u(t); break;
            }
            // The sum, drawn last, gets 3 as its final argument where the components get 1.
            plot.curve_point(t, y, 0, tmax, -ymax, ymax, 60, 10, 300, 180, k == 5 ? 3 : 1);
        }
        con.pause(2);
    }
}

}  // namespace

void resulting_voltage(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│    Программа расчета результирующего напряжения      │",
        "│                                                      │",
        "│ u(wt)=Uo+U1*Sin(wt+F1)+U2*Sin(2wt+F2)+U3*Sin(3wt+F3) │",
        "│                                                      │",
        "└──────────────────────────────────────────────────────┘",
    };

    for (;;) {
        show_header(con, header, {.bg = 4});
        Voltage v;
        v.uo = con.ask(kConstantPrompt);
        Real amplitude[3], phase[3];
        for (int h = 0; h < 3; ++h) {
            const Harmonic entered = ask_harmonic(con, h + 1);
            amplitude[h] = entered.amplitude;
            phase[h] = entered.phase;
        }
        v.u1 = amplitude[0];
        v.u2 = amplitude[1];
        v.u3 = amplitude[2];
        // Phases are entered in degrees and the sines need radians: 90 becomes PI/2.
        v.f1 = (PI * phase[0]) / 180;
        v.f2 = (PI * phase[1]) / 180;
        v.f3 = (PI * phase[2]) / 180;

        for (;;) {
            con.color(7);
            const Real wt = con.ask("wt (рад)=");
            // A negative angle ends the questions; 0 is an ordinary angle and is evaluated.
            if (wt < 0) break;
            con.color(10);
            con.print("Постоянная составляющая Uo=", v.uo, " B");
            con.print("Первая гармоника G1(wt)=", v.g1(wt), " B");
            con.print("Вторая гармоника G2(2wt)=", v.g2(wt), " B");
            con.print("Третья гармоника G3(3wt)=", v.g3(wt), " B");
            con.print(zone, "u(wt)=", v.u(wt), " B");
        }

        if (con.yes(" Нужна таблица (Да-1, Нет-0)", Yes::NonZero)) {
            con.cls();
            con.color(15, 5);
            con.print("  n      wt      u(wt)   G1(wt)   G2(2wt)  G3(3wt)    Uo ");
            // A twentieth of the period, 18 degrees a row.
            const Real step = (PI * 2) / 20;
            int n = 0;
            for (Real wt = 0; wt <= PI * 2; wt = wt + step) {
                // Even and odd rows get different backgrounds, which makes the wide rows easier to
                // follow.
                con.color(14, n % 2 == 0 ? 1 : 4);
                con.print(picture("###"), n, picture("######.##"), wt, v.u(wt), v.g1(wt), v.g2(wt),
                          v.g3(wt), v.uo);
                ++n;
            }
            // Without this the row colours would carry over into the next question.
            con.color(7, 0);
        }

        if (con.yes(" Нужен график (Да-1, Нет-0)", Yes::NonZero)) {
            Plot plot(con);
            // The callback receives the scale alone and takes the voltage by reference, so another
            // ymax redraws the same curves without new input.
            plot.scale_loop("Введите Ymax=", {25, 2}, 15, 0,
                            [&](Real ymax) { draw_plot(con, plot, v, ymax); });
        }

        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
