#include "lines/smith_chart.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/format.hpp"

namespace lines {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180 / kPi;
constexpr double kAspect = 5.0 / 6.0;

// What is drawn in which colour: the grid and its scales, the calculation's circles, its turns and points.
constexpr int kGrid = 1, kCircle = 2, kTurn = 3, kPoint = 3;

// The legend: columns 23-40 of the text grid.
constexpr int kLegendCol = 23, kLegendWidth = 40 - kLegendCol + 1;

struct Complex {
    double re, im;
};

// a/b without overflow in the intermediate products (Smith's method).
Complex divide(Complex a, Complex b) {
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double r = b.im / b.re, d = b.re + b.im * r;
        return {(a.re + a.im * r) / d, (a.im - a.re * r) / d};
    }
    const double r = b.re / b.im, d = b.re * r + b.im;
    return {(a.re * r + a.im) / d, (a.im * r - a.re) / d};
}

int length(std::string_view s) { return static_cast<int>(from_utf8(s).size()); }

// The pixel of Г, which is drawn on the rim if it lies outside.
Gamma on_chart(Gamma g) {
    if (!std::isfinite(g.re) || !std::isfinite(g.im)) return {1, 0};
    const double m = modulus(g);
    if (m > 1) return {g.re / m, g.im / m};
    return g;
}

double angle_of(Gamma g) { return std::atan2(g.im, g.re) * kDeg; }

}  // namespace

Gamma gamma_of(Normalised z) {
    if (z.infinite || !std::isfinite(z.r) || !std::isfinite(z.x)) return {1, 0};
    const Complex g = divide({z.r - 1, z.x}, {z.r + 1, z.x});
    if (!std::isfinite(g.re) || !std::isfinite(g.im)) return {1, 0};
    return {g.re, g.im};
}

Gamma quotient(Gamma a, Gamma b) {
    const Complex q = divide({a.re, a.im}, {b.re, b.im});
    return {q.re, q.im};
}

Normalised normalised_of(Gamma g) {
    if (g.re == 1 && g.im == 0) return {0, 0, true};
    const Complex z = divide({1 + g.re, g.im}, {1 - g.re, -g.im});
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) return {0, 0, true};
    return {z.re, z.im, false};
}

double modulus(Gamma g) { return std::hypot(g.re, g.im); }

Gamma turned(Gamma g, double wavelengths) {
    // Г(l) = Г·e^(−j·4π·l/λ); whole half wavelengths come back exactly.
    const double turns = std::fmod(2 * wavelengths, 1.0);
    const double phi = -2 * kPi * turns;
    const double c = std::cos(phi), s = std::sin(phi);
    return {g.re * c - g.im * s, g.re * s + g.im * c};
}

double vswr(Gamma g) {
    const double m = modulus(g);
    if (m >= 1) return 0;
    const double k = (1 + m) / (1 - m);
    return std::isfinite(k) ? k : 0;
}

std::string vswr_note(Gamma g) {
    // Past the rim (an active load) there is no standing-wave ratio to write.
    if (modulus(g) > 1 + 1e-12) return "";
    const double k = vswr(g);
    return k == 0 ? "|Г|=" + chart_number(1) : "КСВ=" + chart_number(k);
}

std::string vswr_text(Gamma g) {
    const std::string note = vswr_note(g);
    return note.empty() || vswr(g) != 0 ? note : "КСВ=бесконечность";
}

ChartPixel chart_pixel(Gamma g) {
    const Gamma p = on_chart(g);
    return {kChartX + kChartR * p.re, kChartY - kChartR * kAspect * p.im};
}

std::string chart_number(double v) {
    if (v != 0 && std::isfinite(v)) {
        const int e = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        if (e < 3) {
            const double p = std::pow(10.0, 3 - e);
            v = std::nearbyint(v * p) / p;
        } else {
            const double p = std::pow(10.0, e - 3);
            v = std::nearbyint(v / p) * p;
        }
    }
    std::string s = free_format(v == 0 ? 0.0 : v);
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

SmithChart::SmithChart(Console& con, std::string_view title, Reads reads) : con_(con), plot_(con) {
    plot_.enter();
    plot_.colors(0, 1);
    con_.locate(1, 1);
    con_.write(title);
    if (reads == Reads::Admittance) {
        con_.locate(2, 1);
        con_.write("(диаграмма проводимостей)");
    }
    con_.locate(25, 1);
    con_.write("Любая клавиша - возврат к расчету");

    const double cx = kChartX, cy = kChartY, R = kChartR;
    plot_.circle(cx, cy, R, kGrid);
    plot_.line(cx - R, cy, cx + R, cy, kGrid);
    static constexpr double kValues[] = {0.2, 0.5, 1, 2, 5};
    for (double r : kValues) {
        // The circle of resistance r: centre r/(1 + r) on the real axis, radius 1/(1 + r).
        const double x = cx + R * (r / (1 + r));
        plot_.circle(x, cy, R / (1 + r), kGrid);
        plot_.label(x - R / (1 + r) + 2, cy - 9, chart_number(r), kGrid);
    }
    for (double x : kValues) {
        // The arcs of reactance ±x: centres 1 ± j/x, radius 1/x, inside the unit circle from the rim
        // point (x² − 1 + 2jx)/(x² + 1) to the point 1.
        const Gamma rim{(x * x - 1) / (x * x + 1), 2 * x / (x * x + 1)};
        double from = std::atan2(rim.im - 1 / x, rim.re - 1) * kDeg;
        if (from < 0) from += 360;
        plot_.arc(cx + R, cy - R * kAspect / x, R / x, from, 270, kGrid);
        plot_.arc(cx + R, cy + R * kAspect / x, R / x, 90, 360 - from, kGrid);
        for (int sign : {1, -1}) {
            const std::string text = chart_number(sign * x);
            const ChartPixel p = chart_pixel({rim.re * 0.84, sign * rim.im * 0.84});
            plot_.label(p.x - 4 * length(text), p.y - 4, text, kGrid);
        }
    }
    // The wavelength scale: l/λ from the short-circuit point clockwise, ticks every 0.025.
    for (int k = 0; k < 20; ++k) {
        const double a = (180 - 720 * (k * 0.025)) / kDeg;
        const double len = k % 4 == 0 ? 1.06 : 1.03;
        plot_.line(cx + R * std::cos(a), cy - R * kAspect * std::sin(a), cx + R * len * std::cos(a),
                   cy - R * kAspect * len * std::sin(a), kGrid);
        if (k % 4 == 0) {
            const std::string text = chart_number(k * 0.025);
            const double lx = cx + R * 1.13 * std::cos(a), ly = cy - R * kAspect * 1.16 * std::sin(a);
            plot_.label(lx - 4 * length(text), ly - 4, text, kGrid);
        }
    }
    plot_.label(0, 18, "к генератору", kGrid);
    // Its arrow: clockwise along the rim.
    plot_.arc(cx, cy, R * 1.12, 130, 170, kGrid);
    const double head = 130 / kDeg;
    const double hx = cx + R * 1.12 * std::cos(head), hy = cy - R * kAspect * 1.12 * std::sin(head);
    plot_.line(hx, hy, hx - 5, hy - 1, kGrid);
    plot_.line(hx, hy, hx - 2, hy + 4, kGrid);
}

void SmithChart::point(Gamma g, std::string_view name) {
    const ChartPixel p = chart_pixel(g);
    const double x = std::nearbyint(p.x), y = std::nearbyint(p.y);
    for (int d = -1; d <= 1; ++d) plot_.line(x - 1, y + d, x + 1, y + d, kPoint);
    plot_.label(x + 4, y - 11, name, kPoint);
}

void SmithChart::circle(double radius, std::string_view note) {
    if (!(radius >= 0)) return;
    radius = std::min(radius, 1.0);
    if (radius > 0) plot_.circle(kChartX, kChartY, kChartR * radius, kCircle);
    if (note.empty()) return;
    // Under the real axis where the circle crosses it at r = КСВ; where that would run into the
    // legend, under the circle's lowest point, and for the largest circles as far right as it goes.
    const double w = 8 * length(note), right = 8 * (kLegendCol - 1) - 2;
    const double x = kChartX + kChartR * radius + 3;
    if (x + w <= right) plot_.label(x, kChartY + 3, note, kCircle);
    else if (radius <= 0.8) plot_.label(kChartX - w / 2, kChartY + kChartR * kAspect * radius + 3, note, kCircle);
    else plot_.label(right - w, kChartY + 3, note, kCircle);
}

void SmithChart::turn(Gamma g, double wavelengths) {
    g = on_chart(g);
    const double m = modulus(g);
    if (m == 0 || wavelengths == 0 || !std::isfinite(wavelengths)) return;
    const double degrees = 720 * wavelengths;
    const double start = angle_of(g);
    if (std::fabs(degrees) >= 360) {
        plot_.circle(kChartX, kChartY, kChartR * m, kTurn);
    } else if (degrees > 0) {
        plot_.arc(kChartX, kChartY, kChartR * m, start - degrees, start, kTurn);
    } else {
        plot_.arc(kChartX, kChartY, kChartR * m, start, start - degrees, kTurn);
    }
}

void SmithChart::to_centre(Gamma g) {
    // The circle r = 1: centre 1/2, radius 1/2; the chart's centre is its point at 180 degrees.
    const Gamma p = on_chart(g);
    const double a = std::atan2(p.im, p.re - 0.5) * kDeg;
    const double cx = kChartX + kChartR / 2, r = kChartR / 2;
    if (a >= 0) plot_.arc(cx, kChartY, r, a, 180, kTurn);
    else plot_.arc(cx, kChartY, r, 180, a, kTurn);
}

void SmithChart::stroke(Gamma a, Gamma b) {
    const ChartPixel p = chart_pixel(a), q = chart_pixel(b);
    plot_.line(p.x, p.y, q.x, q.y, kTurn);
}

void SmithChart::text_row(std::string_view text) {
    if (row_ > 24) return;
    con_.locate(row_++, kLegendCol);
    con_.write(text);
}

void SmithChart::legend(std::string_view text) { text_row(text); }

void SmithChart::legend(std::string_view label, double v) {
    const std::string n = chart_number(v);
    if (length(label) + length(n) <= kLegendWidth) {
        text_row(std::string(label) + n);
    } else {
        text_row(label);
        text_row(n);
    }
}

void SmithChart::legend(std::string_view label, Normalised z) {
    if (z.infinite) {
        legend(label);
        legend(" бесконечность");
        return;
    }
    legend(label, z.r);
    legend("  +J*", z.x);
}

void ChartKey::offer(std::function<void(SmithChart&)> draw, std::string title, SmithChart::Reads reads) {
    con_.offer([this, draw = std::move(draw), title = std::move(title), reads] {
        const Machine before = con_.machine();
        {
            SmithChart chart(con_, title, reads);
            draw(chart);
        }
        con_.read_key();
        con_.page_done();
        con_.machine() = before;
    });
}

}  // namespace lines
