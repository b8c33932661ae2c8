// Fourier series coefficients from equally spaced samples over one period: A(k), B(k) by the
// Goertzel-Clenshaw recurrence, amplitude and phase of each harmonic for the sine form, and the
// amplitude and phase of the harmonics as bar plots.
#include <string_view>

#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"
#include "shell/plot.hpp"

namespace circuits {

namespace {

constexpr std::string_view kHeader[] = {
    "┌─────────────────────────────────────────────────────┐",
    "│ Расчет коэффициентов тригонометрического ряда Фурье │",
    "│                                                     │",
    "│  u(wt)=A(0)/2+SUM [A(K)*COS(K*wt)+B(K)*SIN(K*wt)]   │",
    "│                    0<=wt<=2*PI                      │",
    "│              M(K)=SQR(A(K)^2+B(K)^2)                │",
    "└─────────────────────────────────────────────────────┘",
};

constexpr std::string_view kHarmonicAxis = " 0 1 2  3 4 5  6 7 8 9 10 ...     K*f";

using Store = Table<Real, 0, 60>;

struct Harmonics {
    Real K;
    Store A, B, M, F;  // F: phase in degrees, 0 for a harmonic without amplitude
};

// Samples 0..n at wt = 2*PI*i/n. The first fourteen fill the screen under the prompts; the rest go
// on a fresh one.
void enter_samples(Console& con, Real n, Store& y) {
    for (Real i = 0; i <= n; i = i + 1) {
        const Real wt = PI * 2 / n * i;
        con.write(" wt=", picture("##.##"), wt);
        con.write(tab(35), " u(", i, ")=");
        y(i) = con.ask("");
        if (i == 13) con.cls();
    }
}

// The trigonometric sums over y(0)..y(n-1) for k = 0..K, by the recurrence; the harmonic's cosine
// and sine are carried along by rotation.
void coefficients(const Store& y, Real n, Harmonics& hm) {
    const Real h = Real(2) / n;
    const Real c1 = cos(PI * h), s1 = sin(PI * h);
    Real c = 1, s = 0;
    for (Real k = 0; k <= hm.K; k = k + 1) {
        Real u1 = 0, u2 = 0;
        for (Real j = n - 1; j >= 1; j = j - 1) {
            const Real u0 = c * 2 * u1 + y(j) - u2;
            u2 = u1;
            u1 = u0;
        }
        hm.A(k) = (c * u1 + y(0) - u2) * h;
        hm.B(k) = u1 * h * s;
        const Real cn = c * c1 - s * s1;
        const Real sn = s * c1 + c * s1;
        c = cn;
        s = sn;
    }
}

// Phase of A*cos + B*sin written as M*sin(kwt + F), in degrees, -180 < F <= 180.
Real phase(Real A, Real B) {
    if (B == 0) return A > 0 ? Real(90) : Real(-90);
    const Real F0 = atan(abs(A / B)) * 180 / PI;
    if (A >= 0) return B > 0 ? F0 : 180 - F0;
    return B < 0 ? F0 - 180 : -F0;
}

void show_results(Console& con, Harmonics& hm) {
    con.cls();
    con.color(10);
    con.print(tab(25), "Постоянная составляющая:");
    con.print();
    con.print("A(0)/2=", hm.A(0) / 2);
    con.print();
    con.print(tab(25), "Коэффициенты ряда Фурье:");
    con.print();
    for (Real k = 1; k <= hm.K; k = k + 1) con.print("A(", k, ")=", hm.A(k), tab(35), "B(", k, ")=", hm.B(k));
    con.print();
    con.print(tab(10), "Амплитуды и фазы гармоник (разложение по sin):");
    con.print();
    for (Real k = 1; k <= hm.K; k = k + 1) {
        const Real A = hm.A(k), B = hm.B(k);
        hm.M(k) = sqrt(A * A + B * B);
        if (A == 0 && B == 0) {
            hm.F(k) = 0;
            con.print(" M(", k, ")=0, F=Любое");
            continue;
        }
        hm.F(k) = phase(A, B);
        con.print(" M(", k, ")=", hm.M(k), tab(35), "F=", hm.F(k), " Градус.");
    }
}

// Bars every 18 pixels from x = 10 up from `axis` (pixel y, downward); full scale reaches y = top + 6.
// Heights are limited to full scale from above only, so a negative value hangs below the axis.
template <class Height>
void bars(Plot& plot, const Harmonics& hm, Real top, Real axis, Real full, Height height) {
    for (Real t = 0; t <= 300; t = t + 18) plot.line(t + 10, axis, t + 10, axis + 3);
    for (Real k = 0; k <= hm.K; k = k + 1) {
        const Real x = 18 * k;
        Real v = height(k);
        if (v > full) v = full;
        const Real y = v * ((6 + top) - axis) / full + axis;
        plot.line(x + 10, y, x + 10, axis + 3);
    }
}

void draw_bars(Console& con, Plot& plot, const Harmonics& hm, Real Mmax, Real Fmax) {
    con.cls();
    plot.enter();
    plot.colors(15, 0);

    const Real amid = (160 - 10) / 2 + 10;
    plot.line(10, amid, 300, amid);
    con.locate(2, 2);
    con.print("_", Mmax, tab(10), "АМПЛИТУДНЫЙ СПЕКТР M(K*f)");
    bars(plot, hm, 10, amid, Mmax, [&](Real k) { return k == 0 ? hm.A(0) / 2 : hm.M(k); });
    con.locate(13, 1);
    con.print(kHarmonicAxis);

    const Real fmid = (240 - 120) / 2 + 120;
    plot.line(10, fmid, 300, fmid);
    con.locate(16, 2);
    con.write("_", Fmax, tab(10), "ФАЗОВЫЙ СПЕКТР │F(K*f)│");
    bars(plot, hm, 120, fmid, Fmax, [&](Real k) { return k == 0 ? Real(0) : abs(hm.F(k)); });
    con.locate(25, 1);
    con.write(kHarmonicAxis);

    plot.key_wait_exit();
}

void plots(Console& con, const Harmonics& hm) {
    Plot plot(con);
    do {
        Real Mmax, Fmax;
        do {
            Mmax = con.ask("Введите Mmax(B)=");
            Fmax = con.ask("Введите Fmax(Град)=");
        } while (Mmax <= 0 || Fmax <= 0);
        draw_bars(con, plot, hm, Mmax, Fmax);
    } while (con.yes(" Повторить построение графика (Да-1, Нет-0)", Yes::ExactlyOne));
}

}  // namespace

void fourier_coefficients(Console& con) {
    for (;;) {
        show_header(con, kHeader, {.bg = 4, .blank = true});

        // Fractional counts act as their whole part.
        Harmonics hm;
        hm.K = whole(con.ask("Введите количество требуемых коэффициентов (K<=16) K="));
        if (hm.K <= 0) return;
        if (hm.K > 16) continue;
        Real n;
        for (;;) {
            n = whole(con.ask("Введите номер последнего отсчета (0, ... , 60) n="));
            if (n > 60 || n <= 0 || 2 * hm.K + 1 <= n) break;
            con.print("Число отсчетов недостаточно!");
        }
        if (n > 60 || n <= 0) continue;

        Store y;
        enter_samples(con, n, y);
        coefficients(y, n, hm);
        show_results(con, hm);

        con.color(7);
        if (con.yes(" Нужен график (Да-1, Нет-0)", Yes::NonZero)) plots(con, hm);
        con.color(7);
        if (!con.yes("ПОВТОРИТЬ (ДА-1, НЕТ-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace circuits
