// Input impedance and admittance of a loaded lossless line.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_load.hpp"
#include "lines/screen.hpp"
#include "lines/smith_chart.hpp"

namespace lines {

// Each pass reads the line and its load, works out Z1 and its admittance by load case, prints them
// and then offers the same result as a chart. A wavelength or wave impedance not above 0 leaves
// the calculator, which also keeps both usable as divisors below.
void input_impedance(Console& con) {
    static constexpr std::string_view box[] = {
        "┌────────────────────────────────────────────────────────┐",
        "│ Расчет входного сопротивления длинной линии без потерь │",
        "│                 Z1=R1+J*X1                             │",
        "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)    │",
        "└────────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        "                      L                                   ",
        "           ────────────────────────────>                  ",
        "           o───────────────────────────┐                  ",
        "                                      ┌┴┐                 ",
        "   Вход    Z1=?,      Zв, lambda      │ │ Zн=Rн+j*Xн      ",
        "                                      └┬┘                 ",
        "           o───────────────────────────┘                  ",
    };
    static constexpr std::string_view kZ = "Входное сопротивление Z1=";
    static constexpr std::string_view kZj = "Входное сопротивление Z1=J*";
    static constexpr std::string_view kY = "Входная проводимость  G1=";
    static constexpr std::string_view kYj = "Входная проводимость  G1=J*";
    static constexpr std::string_view kOhm = " Ом";
    static constexpr std::string_view kSm = " Cм";  // Latin C

    // Declared outside the loop so that one object serves all passes; each pass withdraws the
    // previous chart before asking for new values.
    ChartKey chart(con);
    for (;;) {
        chart.withdraw();
        open_screen(con, box, schematic, {.gap = false});
        const Real lambda = con.ask(" длину волны, (м) lambda=");
        if (lambda <= 0) return;
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) return;
        const Load zn = ask_load(con, kLoadReactancePrompt, OpenNote::Shown);
        const Real Rn = zn.r, Xn = zn.x;
        const Real L = con.ask(" длину линии, (м) L=");

        const Real k = PI * 2 / lambda;
        const Real theta = L * k;
        Real c = cos(theta);
        // Rounding leaves cos(PI / 2) a tiny nonzero number, so without the corrections below a
        // quarter-wave line would show a huge reactance instead of infinity. With lambda = 2 and L
        // = 0.5 the cosine is set to 0 and the sine stays 1.
        Real s = sin(theta);
        // Whole and quarter wavelengths are recognised exactly, so the tangent is exactly 0 or infinite.
        if (L == 0 || L == lambda / 2 || L == lambda) s = 0;
        if (L == lambda / 4 || L == lambda * 3 / 4) c = 0;

        con.print();
        con.color(10);
        // The input impedance as the chart shows it, normalised to Zв.
        Normalised z1{0, 0, true};
        // Sets the chart value along with the printed text, so the two agree. The third field of
        // Normalised marks an infinite impedance.
        const auto infinite = [&] {
            z1 = {0, 0, true};
            con.print("Входное сопротивление Z1=бесконечности", kOhm);
            con.print("Входная проводимость  G1=0", kSm);
        };
        switch (load_case(zn)) {
            case LoadCase::Short:
                if (c != 0) {
                    // Z1 = jZв·tg θ. For Zв = 50 and an eighth of a wavelength X1 is 50 and the
                    // admittance J*-0.02. At half a wavelength X1 is 0, and the admittance line is
                    // left out because it would divide by zero.
                    const Real X1 = s * Zv / c;
                    z1 = {0, X1.value() / Zv.value()};
                    con.print(kZj, X1, kOhm);
                    if (X1 != 0) con.print(kYj, -1 / X1, kSm);
                } else {
                    infinite();
                }
                break;
            case LoadCase::Open:
                if (s != 0) {
                    // Z1 = -jZв·ctg θ, with X1 holding the value before the sign change. For Zв =
                    // 50 and an eighth of a wavelength Z1 is J*-50 and the admittance J*0.02.
                    const Real X1 = c * Zv / s;
                    z1 = {0, -X1.value() / Zv.value()};
                    con.print(kZj, -X1, kOhm);
                    if (X1 != 0) con.print(kYj, 1 / X1, kSm);
                } else {
                    infinite();
                }
                break;
            case LoadCase::General: {
                Real R1, X1;
                if (c != 0) {
                    // Z1 = Zв·(Zн + jZв·tg θ)/(Zв + jZн·tg θ), tg θ as s/c
                    const Real A = Rn * Zv;
                    const Real B = (s * Zv / c + Xn) * Zv;
                    const Real C = Zv - s * Xn / c;
                    const Real D = s * Rn / c;
                    // The numerator is A + jB and the denominator C + jD; N is the squared modulus
                    // of the latter. Zв = 50, Rн = 100, Xн = 0 and tg θ = 1 give A = 5000, B =
                    // 2500, C = 50, D = 100 and N = 12500, hence Z1 = 40 - j30.
                    const Real N = C * C + D * D;
                    // A purely reactive load whose line resonates: the input impedance is infinite.
                    if (N == 0) {
                        infinite();
                        break;
                    }
                    R1 = (C * A + D * B) / N;
                    X1 = (C * B - D * A) / N;
                } else {
                    // quarter-wave inversion Z1 = Zв²/Zн
                    R1 = Zv * Zv * Rn / (Rn * Rn + Xn * Xn);
                    // The divisor cannot be 0 here, as a load with Rн = Xн = 0 has already gone to
                    // the short-circuit case.
                    X1 = -(Zv * Zv) * Xn / (Rn * Rn + Xn * Xn);
                }
                z1 = {R1.value() / Zv.value(), X1.value() / Zv.value()};
                con.print(kZ, R1, "+J*", X1, kOhm);
                const Real M = R1 * R1 + X1 * X1;
                // For Z1 = 40 - j30 M is 2500 and the admittance 0.016 + j0.012. A reactive load
                // can bring Z1 to 0, and then no admittance is printed.
                if (M != 0) con.print(kY, R1 / M, "+J*", -X1 / M, kSm);
                break;
            }
        }
        // In the open case Rн is just a negative marker and must not be normalised as if it were a
        // resistance.
        const Normalised zl = load_case(zn) == LoadCase::Open ? Normalised{0, 0, true}
                                                               : Normalised{Rn.value() / Zv.value(), Xn.value() / Zv.value()};
        const double turn = L.value() / lambda.value();
        // The values are captured by copy, since chart outlives the locals of this pass.
        chart.offer(
            [=](SmithChart& c) {
                const Gamma gl = gamma_of(zl), g1 = gamma_of(z1);
                // A lossless line keeps |Г| constant, so this circle through the load point also
                // passes through z1.
                c.circle(modulus(gl), vswr_note(gl));
                c.turn(gl, turn);
                c.point(gl, "zн");
                c.point(g1, "z1");
                c.legend("zн=Zн/Zв=", zl);
                c.legend("z1=Z1/Zв=", z1);
                c.legend("L/lambda=", turn);
                c.legend("|Г|=", modulus(gl));
                c.legend(vswr_text(gl));
            },
            "Входное сопротивление линии Z1");
        con.color(7);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
