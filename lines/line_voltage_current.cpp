// Voltage and current along a lossless line, tabulated over one wavelength.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "lines/calculators.hpp"
#include "lines/line_load.hpp"
#include "lines/screen.hpp"
#include "lines/smith_chart.hpp"

namespace lines {
namespace {

struct Phasor {
    Real re, im;
};

// Voltage in volts and current in amperes at one position of the line. The formulas passed to
// tables return both together, so a single pass serves the two tables and the chart.
struct Wave {
    Phasor u, i;
};

// These name the end from which the position is counted and go into the chart legend. Being
// constants, they stay valid for a chart that holds just a view of them.
constexpr std::string_view kFromLoad = "от нагрузки", kFromGenerator = "от генератора";

struct Headings {
    std::string_view voltage, current;
};

// One table row: the position, the complex value and its modulus.
void table_row(Console& con, std::string_view position, Real d, Phasor v, std::string_view unit_then_label,
               std::string_view unit) {
    // The length of the complex value, printed in the last column: 3 + j4 gives 5.
    const Real modulus = sqrt(v.re * v.re + v.im * v.im);
    con.print(picture(position), d, "=", picture("####.####"), v.re, "  +J*", v.im, unit_then_label, modulus,
              unit);
    con.print("---------------------------------------------------------");
}

// Г = (U − Zв·I)/(U + Zв·I) at a point of the line; none where U + Zв·I is 0 (no wave towards the
// load: nothing to place on the chart) or too large for a number.
std::optional<Gamma> reflection(const Wave& w, double zv) {
    // Computed in plain double, so an overflow ends as a non-finite quotient that the test below
    // turns into no point. U = 100, I = 1 and Zв = 50 give Г = (100 - 50) / (100 + 50) = 1/3.
    const Gamma b{w.u.re.value() + zv * w.i.re.value(), w.u.im.value() + zv * w.i.im.value()};
    if (b.re == 0 && b.im == 0) return std::nullopt;
    const Gamma g = quotient({w.u.re.value() - zv * w.i.re.value(), w.u.im.value() - zv * w.i.im.value()}, b);
    if (!std::isfinite(g.re) || !std::isfinite(g.im)) return std::nullopt;
    return g;
}

// The rows' points on the chart, numbered 1 to 11; rows that fall on one pixel share one label.
void chart_of_rows(SmithChart& c, const std::array<std::optional<Gamma>, 11>& points, std::string_view direction) {
    // The first usable point is enough for the circle and the |Г| legend, because |Г| does not
    // change along a lossless line.
    std::optional<Gamma> first;
    bool outside = false;
    for (const auto& g : points)
        if (g) {
            if (!first) first = g;
            // Freely entered generator values can give this: U1 = -100, I1 = 1 and Zв = 50 make Г
            // = -150 / -50 = 3.
            if (modulus(*g) > 1) outside = true;
        }
    if (first) c.circle(modulus(*first), vswr_note(*first));
    std::array<bool, 11> done{};
    // Each row not yet labelled opens a group and collects the later rows on its pixel. Г repeats
    // after half a wavelength, which is five rows, so a typical mismatched load gives the labels
    // "1,6,11", "2,7", "3,8", "4,9" and "5,10".
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!points[k] || done[k]) continue;
        const ChartPixel p = chart_pixel(*points[k]);
        std::string name;
        // Starting at k itself puts the opening row into its own label and marks it done.
        for (std::size_t j = k; j < points.size(); ++j) {
            if (!points[j] || done[j]) continue;
            const ChartPixel q = chart_pixel(*points[j]);
            if (std::nearbyint(q.x) != std::nearbyint(p.x) || std::nearbyint(q.y) != std::nearbyint(p.y)) continue;
            done[j] = true;
            if (!name.empty()) name += ",";
            name += chart_number(static_cast<double>(j + 1));
        }
        // With a matched line Г is 0 in all rows, so they share the centre and the long list is
        // shortened to "1-11".
        c.point(*points[k], name == "1,2,3,4,5,6,7,8,9,10,11" ? "1-11" : name);
    }
    c.legend(direction);
    c.legend("точка k:");
    c.legend(" l/lambda=(k-1)/10");
    if (first) {
        c.legend("|Г|=", modulus(*first));
        c.legend(vswr_text(*first));
    } else {
        c.legend("U+Zв*I=0");
    }
    if (outside) c.legend("|Г|>1: на ободе");
}

// The voltage table over positions 0, 0.1, ..., 1 wavelength, then the current table on request.
// `at(c, s)` gives the voltage and current for cos θ and sin θ of a position. The currents are kept
// from the voltage pass, one per row.
template <class At>
void tables(Console& con, ChartKey& chart, Real Zv, std::string_view direction, Headings h, At at) {
    // Indexed by the row number k, which runs from 1; element 0 stays unused.
    Table<Real, 0, 11> i_re, i_im;
    std::array<std::optional<Gamma>, 11> points{};
    con.cls();
    con.color(10);
    con.print(h.voltage);
    Real k = 0;
    // The running sum of tenths stays just below 1 on the eleventh row, which therefore still counts.
    for (Real d = 0; d <= 1; d = d + 0.1) {
        // Raised before use, so the first row is number 1.
        k = k + 1;
        // One wavelength is a full turn of the phase: d = 0.2 gives 72 degrees.
        const Real theta = (PI * 2) * d;
        const Wave w = at(cos(theta), sin(theta));
        i_re(k) = w.i.re;
        i_im(k) = w.i.im;
        // Rows count from 1 but the array from 0, so row 1 goes to points[0].
        const auto n = static_cast<std::size_t>(k.value()) - 1;
        if (n < points.size()) points[n] = reflection(w, Zv.value());
        table_row(con, "_U(#.#_)", d, w.u, " B,     Uд.=", " B");
    }
    // Offered before the question, so the chart is there even if the current table is declined. It
    // captures the finished points by copy and does not hold on to `at`, whose closure refers to
    // locals of the caller.
    chart.offer([=](SmithChart& c) { chart_of_rows(c, points, direction); }, "Напряжение и ток вдоль линии");
    if (!con.yes(" Вывести значения тока (Да-1, Нет-0)", Yes::NonZero)) return;
    con.cls();
    con.print(h.current);
    k = 0;
    // This loop must step exactly like the voltage loop, as k is the link between a position and
    // the current stored for it.
    for (Real d = 0; d <= 1; d = d + 0.1) {
        k = k + 1;
        table_row(con, "_I(#.#_)", d, {i_re(k), i_im(k)}, " A,    Iд.=", " A");
    }
}

// From the load towards the generator: the load and its voltage (or, shorted, its current) are known.
void from_load(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│     Расчет напряжения и тока вдоль длинной линии     │",
        "│        без потерь от нагрузки к генератору           │",
        "│   U(l/lambda)=Re[ U(l/lambda) ]+j*Im[ U(l/lambda) ], │",
        "│   I(l/lambda)=Re[ I(l/lambda) ]+j*Im[ I(l/lambda) ], │",
        "│ U2 - комплексное напряжение на нагрузке;             │",
        "│ I2 - комплексный ток в нагрузке.                     │",
        "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)  │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        " Начало линии       y=l/lambda         Конец линии      ",
        "           1<───────────────────────── 0                ",
        "           o───────────────────────────┐I2              ",
        "                                      ┌┴┐               ",
        "                Zв                 U2 │ │ Zн=Rн+j*Xн    ",
        "   Вход                               │ │               ",
        "               U(y)=?, I(y)=?         └┬┘               ",
        "           o───────────────────────────┘                ",
    };
    // One object for all passes: the chart offered by tables remains until the next pass withdraws
    // it.
    ChartKey chart(con);
    for (;;) {
        chart.withdraw();
        open_screen(con, box, schematic, {.box_bg = 2});
        // Zв is a divisor in the open and general formulas, and a value not above 0 serves as the
        // way back.
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) return;
        const Load zn = ask_load(con, kLoadReactancePromptWide, OpenNote::Shown);
        const Real Rn = zn.r, Xn = zn.x;
        switch (load_case(zn)) {
            case LoadCase::Short: {
                const Real I2r = con.ask("  действительную часть I2, (A) Re(I2)=");
                const Real I2i = con.ask("  мнимую часть         I2, (A) Im(I2)=");
                tables(con, chart, Zv, kFromLoad, {"--- Комплексное напряжение ------- Действующее значение --y- (короткое замыкание)", "--- Комплексный ток  ------------- Действующее значение --y- (короткое замыкание)"}, [&](Real c, Real s) {
                    return Wave{{(-I2i) * Zv * s, Zv * I2r * s}, {c * I2r, c * I2i}};
                });
                break;
            }
            case LoadCase::Open: {
                const Real U2r = con.ask("  действительную часть U2, (B) Re(U2)=");
                const Real U2i = con.ask("  мнимую часть         U2, (B) Im(U2)=");
                tables(con, chart, Zv, kFromLoad, {"--- Комплексное напряжение ------- Действующее значение --y- (холостой ход)", "--- Комплексный ток  ------------- Действующее значение --y- (холостой ход)"}, [&](Real c, Real s) {
                    return Wave{{c * U2r, c * U2i}, {(-U2i) * s / Zv, s * U2r / Zv}};
                });
                break;
            }
            case LoadCase::General: {
                const Real U2r = con.ask("  действительную часть U2, (B) Re(U2)=");
                const Real U2i = con.ask("  мнимую часть         U2, (B) Im(U2)=");
                // The squared modulus of Zн, by which the formulas divide to get I2 = U2/Zн. It is
                // above 0, as the zero load went to the short-circuit case.
                const Real N = Rn * Rn + Xn * Xn;
                // U(y) = U2·cos θ + j·I2·Zв·sin θ, I(y) = I2·cos θ + j·(U2/Zв)·sin θ, I2 = U2/Zн
                tables(con, chart, Zv, kFromLoad, {"*** Комплексное напряжение ******* Действующее значение **y*", "=== Комплексный ток  ============= Действующее значение ==y="}, [&](Real c, Real s) {
                    // The parts of I2 are (Rн·U2r + Xн·U2i) / N and (Rн·U2i - Xн·U2r) / N, written
                    // out in place; multiplying by j swaps them and negates the new real part. U2
                    // = 100, Zн = 100 and Zв = 50 give I2 = 1 and, a quarter wavelength away, U =
                    // j50 and I = j2.
                    return Wave{{c * U2r - (Zv * (Rn * U2i - Xn * U2r)) * s / N,
                                 c * U2i + (Zv * (Rn * U2r + Xn * U2i)) * s / N},
                                {c * (Rn * U2r + Xn * U2i) / N - s * U2i / Zv,
                                 c * (Rn * U2i - Xn * U2r) / N + s * U2r / Zv}};
                });
                break;
            }
        }
        // tables leaves the text light green whether or not the currents were shown, so the colour
        // is put back here.
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

// From the generator towards the load: the generator's voltage and current are known.
void from_generator(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│     Расчет напряжения и тока вдоль длинной линии     │",
        "│          без потерь от генератора к нагрузки         │",
        "│   U(l/lambda)=Re[ U(l/lambda) ]+j*Im[ U(l/lambda) ], │",
        "│   I(l/lambda)=Re[ I(l/lambda) ]+j*Im[ I(l/lambda) ], │",
        "│                                                      │",
        "│ U1 - комплексное напряжение генератора;              │",
        "│ I1 - комплексный ток генератора.                     │",
        "└──────────────────────────────────────────────────────┘",
    };
    static constexpr std::string_view schematic[] = {
        " Начало линии       x=l/lambda         Конец линии      ",
        "           0─────────────────────────> 1                ",
        "           o───────────────────────────┐                ",
        "              I1                      ┌┴┐               ",
        " Генератор U1           Zв            │ │ Нагрузка      ",
        "                                      │ │               ",
        "               U(x)=?, I(x)=?         └┬┘               ",
        "           o───────────────────────────┘                ",
    };
    // As in from_load, the object outlives the single pass and is withdrawn at the start of the
    // next.
    ChartKey chart(con);
    for (;;) {
        chart.withdraw();
        open_screen(con, box, schematic, {.box_bg = 14});
        const Real Zv = con.ask(" волновое сопротивление, (Ом) Zв=");
        if (Zv <= 0) return;
        // No load is asked for: voltage and current at one point already fix the whole wave, and
        // the load follows from them. Any values are accepted, zeros included.
        const Real I1r = con.ask("  действительную часть тока I1, (A) Re(I1)=");
        const Real I1i = con.ask("  мнимую часть тока         I1, (A) Im(I1)=");
        const Real U1r = con.ask("   действительную часть напряжения U1, (B) Re(U1)=");
        const Real U1i = con.ask("   мнимую часть напряжения         U1, (B) Im(U1)=");
        // U(x) = U1·cos θ − j·I1·Zв·sin θ, I(x) = I1·cos θ − j·(U1/Zв)·sin θ
        tables(con, chart, Zv, kFromGenerator, {"*** Комплексное напряжение ******* Действующее значение **x*", "=== Комплексный ток  ============= Действующее значение ==x="}, [&](Real c, Real s) {
            // The j terms have the opposite sign to those of from_load, because the position now
            // runs towards the load. U1 = 100, I1 = 1 and Zв = 50 give U = -j50 and I = -j2 after
            // a quarter wavelength.
            return Wave{{c * U1r + (Zv * I1i) * s, c * U1i - (Zv * I1r) * s},
                        {c * I1r + (s * U1i) / Zv, c * I1i - (s * U1r) / Zv}};
        });
        con.color(7);
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::ExactlyOne)) return;
    }
}

}  // namespace

// Chooses the end of the line whose values are known and hands over to the routine for it. That
// routine repeats on its own screen, and when it returns this one ends as well, so changing the
// direction means entering the calculator again.
void line_voltage_current(Console& con) {
    static constexpr std::string_view box[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│     Расчет напряжения и тока вдоль длинной линии     │",
        "│                      без потерь                      │",
        "│ Введите:                                             │",
        "│ 1 - если расчет U(y) и I(y) от нагрузки к генератору │",
        "│ 2 - если расчет U(x) и I(x) от генератора к нагрузки │",
        "│                                                      │",
        "│ U - комплексное напряжение;                          │",
        "│ I - комплексный ток; lambda - длина волны в линии;   │",
        "│ l - длина линии.                                     │",
        "└──────────────────────────────────────────────────────┘",
    };
    show_header(con, box, {.bg = 1});
    con.write("Введите (1 или 2) =");
    const Real direction = con.ask("");
    // The comparison is exact: an entry other than 1 or 2, such as 1.5, ends the calculator
    // without a table.
    if (direction == 1) from_load(con);
    else if (direction == 2) from_generator(con);
}

}  // namespace lines
