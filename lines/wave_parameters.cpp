// Wave impedance and propagation constant of a line with losses, from its primary parameters.
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/screen.hpp"

namespace lines {

// Turns a line's four primary parameters at one frequency into its wave impedance and propagation
// constant. Each pass asks for f, Ro, Lo, Go and Co, forms the series impedance Zo and the shunt
// admittance Yo, and keeps both as modulus and argument in degrees. In that form the complex
// square roots are simple: Zв takes the root of the quotient and half the difference of the
// arguments, V the root of the product and half their sum. Attenuation and phase constant are then
// the two projections of V. Nothing is carried over from one pass to the next.
void wave_parameters(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│ Расчет волновых (вторичных) параметров длинной линии │",
        "│                                                      │",
        "│        Zв=SQR(Zo/Yo) - волновое сопротивление        │",
        "│        Zo=Ro+J*(W*Lo), Yo=Go+J*(W*Co)                │",
        "│        lambda=2*PI/B - длина волны                   │",
        "│        V=A+J*B - коэффициент распространения         │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        "               Ro                                       ",
        "            ┌───────┐    Lo                             ",
        "       o────┤       ├───OOOO────┬───────┬──────o        ",
        "            └───────┘           │      ┌┴┐              ",
        "                               ─┴─  Co │ │ Go           ",
        "            Zв-?, V-?          ─┬─     │ │              ",
        "            Uф-?, lambda-?      │      └┬┘              ",
        "       o────────────────────────┴───────┴──────o        ",
        "                                                        ",
    };
    static constexpr std::string_view primary[] = {"(Ом/м),  Ro=", "(Гн/м),  Lo=", "(Cм/м),  Go=", "(Ф/м),   Co="};

    for (;;) {
        open_screen(con, box, schematic, {.prompt = false});
        const Real f = con.ask(" Введите частоту f, (Гц) =");
        if (f <= 0) return;
        con.print(" Введите первичные парметры:");
        Real p[4];  // Ro, Lo, Go, Co
        // The prompts and p share one index, so their order must stay Ro, Lo, Go, Co. Zero is
        // accepted, since an ideal line has no losses; a negative value ends the calculator.
        for (int i = 0; i < 4; ++i) {
            p[i] = con.ask(primary[i]);
            if (p[i] < 0) return;
        }
        const Real Ro = p[0], Lo = p[1], Go = p[2], Co = p[3];

        const Real w = (PI * 2) * f;
        const Real X = Lo * w;
        const Real Bc = Co * w;
        const Real Zo_mod = sqrt(Ro * Ro + X * X);
        // Ro = 0 would divide by zero, so the argument of a pure reactance is set directly.
        const Real Zo_arg = Ro == 0 ? Real(90) : atan(X / Ro) * 180 / PI;
        const Real Yo_mod = sqrt(Go * Go + Bc * Bc);

        con.cls();
        con.color(10);
        con.print("    Первичные параметры длинной линии:");
        con.print("Zo=", Ro, "+J*", X, " Ом/м");
        con.print("Yo=", Go, "+J*", Bc, " Cм/м");
        // With Go and Co both 0 the quotient Zo/Yo does not exist, so only Zo and Yo are shown.
        if (Yo_mod != 0) {
            const Real Yo_arg = Go == 0 ? Real(90) : atan(Bc / Go) * 180 / PI;
            const Real Zw_mod = sqrt(Zo_mod / Yo_mod);
            const Real Zw_arg = (Zo_arg - Yo_arg) / 2;
            const Real V_mod = sqrt(Yo_mod * Zo_mod);
            const Real V_arg = (Yo_arg + Zo_arg) / 2;
            // exactly 90 degrees is the lossless line, whose attenuation must come out as exactly 0
            const Real A = V_arg == 90 ? Real(0) : cos(PI * V_arg / 180) * V_mod;
            // One neper is 20·lg(e) decibels: A = 0.1 Нп/м gives about 0.869 Дб/м.
            const Real A_dB = 8.6858896 * A;
            const Real B = sin(PI * V_arg / 180) * V_mod;

            con.print();
            con.print("   Волновые (вторичные) параметры длинной линии ");
            con.print();
            con.print("     Волновое сопротивление:");
            con.print("Zв=", Zw_mod, "*EXP(J*", Zw_arg, "град.)  Ом");
            con.print();
            con.print("     Коэффициент распространения:");
            con.print("V =", V_mod, "*EXP(J*", V_arg, "град.)  1/м");
            con.print();
            con.print("Коэффициент ослабления A =", A, " Нп/м ");
            con.print("                       A =", A_dB, " Дб/м ");
            con.print("Коэффициент фазы       B =", B, " рад/м");
            con.print();
            // B is 0 when Zo is 0, or when Lo and Co are both 0; there is then no wave to give a
            // velocity or length.
            if (B != 0) {
                // For Ro = Go = 0, Lo = 2.5E-7 and Co = 1E-10 this gives 2E8 м/c, with Zв = 50 Ом.
                const Real Uf = w / B;
                const Real wavelength = (PI * 2) / B;
                con.print("Фазовая скорость       Uф=", Uf, " м/c");
                con.print("Длина волны        lambda=", wavelength, " м");
            }
        }
        con.color(7);
        con.print();
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace lines
