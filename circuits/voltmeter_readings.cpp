// What five kinds of voltmeter show for a constant plus three harmonics, open and closed input,
// direct and reversed connection. The rectifier meters integrate 101 samples of one period.
#include "circuits/calculators.hpp"
#include "circuits/harmonics.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

// The samples bound 100 equal steps, so both ends of the period are stored. The count has to stay
// odd: the summing loop takes samples in pairs and must leave the last one over, because it is the
// first point again.
constexpr int kSamples = 101;
using Samples = Table<Real, 1, kSamples>;

// The reading of a rectifier meter: the mean of f over the period (Simpson-type sum, weight 4 on the
// odd-numbered samples and 2 on the even-numbered ones; f_1 and f_101 are the same point), scaled by
// the RMS-to-mean ratio of a sine.
Real rectified_mean(const Samples& f, Real h, Real period) {
    // The loop below never reaches f(101), so that sample enters only here. As it equals f(1) for
    // a periodic signal, the two halves cancel and the point is counted once, through f(1).
    Real s = (f(1) - f(kSamples)) / 2;
    // Pairs run from (1, 2) to (99, 100). Weights 2 and 1 here become 4 and 2 through the factor 2
    // in the next step.
    for (int i = 2; i <= kSamples; i += 2) s = f(i - 1) * 2 + s + f(i);
    // A constant c gives s = 50 * 3c = 150c, and 150c * 2h / 3 = 100hc, which is c times the
    // period.
    s = ((h * 2) * s) / 3;
    // About 1.11: a full-wave rectified sine has mean 2/PI and RMS 1/sqrt(2) of its amplitude.
    const Real k = PI / (sqrt(Real(2)) * 2);
    return (s * k) / period;
}

}  // namespace

// V1 and V2 come straight from the entered values, while V3, V4 and V5 are taken from the sampled
// waveform. Everything is computed before the results screen is drawn.
void voltmeter_readings(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│       Программа расчета показаний вольтметров        │",
        "│                                                      │",
        "│    V1 - электромагнитной системы                     │",
        "│    V2 - магнитоэлектрической системы                 │",
        "│    V3 - с однополупериодным выпрямлением             │",
        "│    V4 - с двухполупериодным выпрямлением             │",
        "│    V5 - цифровой (пиковый)                           │",
        "│                                                      │",
        "│   при несинусоидальном (Т=2*PI) периодическим        │",
        "│               напряжении                             │",
        "│                                                      │",
        "│ u(wt)=Uo+U1*Sin(wt+F1)+U2*Sin(2wt+F2)+U3*Sin(3wt+F3) │",
        "│                                                      │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view inputs[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│        Все шкалы вольтметров проградуированы         │",
        "│          в среднеквадратических значениях            │",
        "│                                                      │",
        "│          ┌──────┐                                    │",
        "│  o───────┤+     │                                    │",
        "│          │   V  │   Вольтметр с открытым входом      │",
        "│  o───────┤-     │                                    │",
        "│          └──────┘                                    │",
        "│      C   ┌──────┐                                    │",
        "│  o──┤├───┤+     │                                    │",
        "│          │   V  │   Вольтметр с закрытым входом      │",
        "│  o───────┤-     │                                    │",
        "│          └──────┘                                    │",
        "│                                                      │",
        "└──────────────────────────────────────────────────────┘",
    };

    for (;;) {
        show_header(con, header, {.bg = 4});
        const Real uo = con.ask(kConstantPrompt);

        // This clears the first box and the answer under it, so uo has to be read before.
        show_header(con, inputs, {.bg = 3});
        Real u[3], f[3];
        for (int n = 0; n < 3; ++n) {
            const Harmonic entered = ask_harmonic(con, n + 1);
            u[n] = entered.amplitude;
            // Phases are entered in degrees and kept in radians for sin: 90 becomes PI/2.
            f[n] = PI * entered.phase / 180;
        }
        const Real u1 = u[0], u2 = u[1], u3 = u[2];
        const Real f1 = f[0], f2 = f[1], f3 = f[2];

        const Real period = PI * 2;
        // One step is 3.6 degrees of the first harmonic, and 10.8 degrees of the third.
        const Real h = period / (kSamples - 1);
        Samples v, full, fullc, pos, neg, posc, negc;
        Real wt = 0;
        for (int i = 1; i <= kSamples; ++i) {
            v(i) = sin(f1 + wt) * u1 + uo + sin(wt * 2 + f2) * u2 + sin(wt * 3 + f3) * u3;
            full(i) = abs(v(i));
            fullc(i) = abs(v(i) - uo);
            pos(i) = v(i) >= 0 ? v(i) : Real(0);
            // The negative half is stored as a positive magnitude, so pos + neg = full at each
            // sample and a reversed meter can use the same averaging.
            neg(i) = v(i) <= 0 ? abs(v(i)) : Real(0);
            // Behind the closed input's capacitor the rectifier sees u - Uo alone, the alternating part;
            // for Uo = 0 these are the open input's samples.
            posc(i) = v(i) - uo >= 0 ? v(i) - uo : Real(0);
            negc(i) = uo - v(i) >= 0 ? uo - v(i) : Real(0);
            wt = h + wt;
        }

        // Harmonics of different order add as squares, each sine giving half its squared
        // amplitude, so phases don't matter. With uo = 3 and u1 = 4 alone this is sqrt(9 + 8) =
        // 4.12, and 2.83 without the constant.
        const Real v1_open = sqrt(uo * uo + u1 * u1 / 2 + u2 * u2 / 2 + u3 * u3 / 2);
        const Real v1_closed = sqrt(u1 * u1 / 2 + u2 * u2 / 2 + u3 * u3 / 2);
        // A half-wave rectifier passes half of a sine's area, hence the factor 2: u1 = 10 alone
        // gives 3.54 * 2 = 7.07, its RMS value.
        const Real v3_open = rectified_mean(pos, h, period) * 2;
        const Real v3_rev_open = rectified_mean(neg, h, period) * 2;
        const Real v3_closed = rectified_mean(posc, h, period) * 2;
        // The alternating part averages to zero, so its two halves have equal areas and this
        // matches v3_closed apart from rounding.
        const Real v3_rev_closed = rectified_mean(negc, h, period) * 2;
        const Real v4_open = rectified_mean(full, h, period);
        const Real v4_closed = rectified_mean(fullc, h, period);
        // Starting from a real sample keeps the search right for signals that stay wholly above or
        // below zero.
        Real largest = v(1), smallest = v(1);
        for (int i = 1; i <= kSamples; ++i) {
            if (v(i) >= largest) largest = v(i);
            if (v(i) <= smallest) smallest = v(i);
        }
        // The peak is the largest sample, so a crest between two samples reads slightly low. For
        // uo = 5 and u1 = 10 at zero phase it is 15, giving 10.61 open and 7.07 closed.
        const Real v5_open = largest / sqrt(Real(2));
        const Real v5_closed = (largest - uo) / sqrt(Real(2));
        const Real v5_rev_open = smallest / sqrt(Real(2));

        con.cls();
        con.color(10);
        con.print(tab(10), "Позания вольтметров ");
        con.print();
        con.print("Прямое включение,   открытый вход V1=", v1_open, " B");
        con.print("прямое включение,   закрытый вход V1=", v1_closed, " B");
        con.print();
        // The harmonics average to zero over a period, which leaves the constant; reversing the
        // leads only changes its sign.
        con.print("Прямое включение,   открытый вход V2=", uo, " B");
        con.print("обратное включение, открытый вход V2=", -uo, " B");
        con.print();
        con.print("Прямое включение,   открытый вход V3=", v3_open, " B");
        con.print("прямое включение,   закрытый вход V3=", v3_closed, " B");
        con.print("обратное включение, открытый вход V3=", v3_rev_open, " B");
        con.print("обратное включение, закрытый вход V3=", v3_rev_closed, " B");
        con.print();
        con.print("Прямое включение,   открытый вход V4=", v4_open, " B");
        con.print("прямое включение,   закрытый вход V4=", v4_closed, " B");
        // Full-wave rectification ignores polarity, so the reversed lines reuse the direct values.
        con.print("обратное включение, открытый вход V4=", v4_open, " B");
        con.print("обратное включение, закрытый вход V4=", v4_closed, " B");
        con.print();
        con.print("Прямое включение,   открытый вход V5=", v5_open, " B");
        con.print("прямое включение,   закрытый вход V5=", v5_closed, " B");
        con.print("обратное включение, открытый вход V5=", v5_rev_open, " B");

        con.color(7);
        con.print();
        con.write(" Повторить (Да-1, Нет-0)");
        // Any other pass starts again from the first question, with no value carried over.
        if (!con.yes("", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
