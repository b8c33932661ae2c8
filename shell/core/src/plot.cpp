#include "shell/plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// A colour, background or palette argument: rounded like a coordinate, then its low bits (a
// negative number in two's complement, so -1 keeps all bits set).
int low_bits(Real v, int modulus) {
    double m = std::fmod(std::nearbyint(v.value()), static_cast<double>(modulus));
    if (m < 0) m += modulus;
    return static_cast<int>(m);
}

std::uint8_t colour_of(std::optional<Real> c) {
    return static_cast<std::uint8_t>(c ? low_bits(*c, 4) : 3);
}

void set(Machine& m, long long x, long long y, std::uint8_t c) {
    if (x < 0 || x >= kPlotW || y < 0 || y >= kPlotH) return;
    m.plot.at(static_cast<int>(x), static_cast<int>(y)) = c;
    m.dirty = true;
}

// floor(a / b) for b > 0.
long long floor_div(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rasterises the line between whole-number pixel endpoints: along the longer axis every pixel, the
// other coordinate rounded from the exact line (halves downward on the screen). Only the visible
// stretch is walked.
void raster_line(Machine& m, long long x1, long long y1, long long x2, long long y2, std::uint8_t c) {
    const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long major_max = steep ? kPlotH - 1 : kPlotW - 1;
    if (dx == 0) {
        set(m, x1, y1, c);
        return;
    }
    for (long long u = std::max(x1, 0LL); u <= std::min(x2, major_max); ++u) {
        const long long v = y1 + floor_div(2 * (u - x1) * dy + dx, 2 * dx);
        if (steep) set(m, v, u, c);
        else set(m, u, v, c);
    }
}

// Endpoints as far out as this are rasterised exactly; a longer line is first cut down to this box,
// which moves no pixel on the screen by more than rounding.
constexpr long double kFar = 1e6L;

// Cohen-Sutherland clipping of the segment to the box |x|, |y| <= kFar; false if nothing is left. A cut
// point takes the box edge exactly, so that a vertical or horizontal line keeps its coordinate.
bool clip_far(long double& x1, long double& y1, long double& x2, long double& y2) {
    auto code = [](long double x, long double y) {
        return (x < -kFar ? 1 : 0) | (x > kFar ? 2 : 0) | (y < -kFar ? 4 : 0) | (y > kFar ? 8 : 0);
    };
    for (int pass = 0; pass < 8; ++pass) {
        const int c1 = code(x1, y1), c2 = code(x2, y2);
        if ((c1 | c2) == 0) return true;
        if (c1 & c2) return false;
        const int out = c1 ? c1 : c2;
        long double x, y;
        if (out & 4 || out & 8) {
            y = out & 4 ? -kFar : kFar;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else {
            x = out & 1 ? -kFar : kFar;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (out == c1) {
            x1 = x;
            y1 = y;
        } else {
            x2 = x;
            y2 = y;
        }
    }
    return false;
}

}  // namespace

void Plot::enter() {
    Machine& m = con_.machine();
    if (m.mode == Mode::Plot) return;
    con_.page_done();
    m.mode = Mode::Plot;
    m.plot = PlotScreen{};
    m.fg = 7;
    m.bg = 0;
    m.cells.fill(Cell{});
    m.history.clear();
    m.row = m.col = 1;
    m.wrap_pending = false;
}

void Plot::exit() {
    Machine& m = con_.machine();
    if (m.mode != Mode::Plot) return;
    con_.page_done();
    m.mode = Mode::Text;
    m.plot.window = false;
    m.fg = 7;
    m.bg = 0;
    m.cells.fill(Cell{});
    m.history.clear();
    m.row = m.col = 1;
    m.wrap_pending = false;
}

void Plot::colors(Real b, Real p) {
    PlotScreen& s = screen();
    s.background = low_bits(b, 16);
    s.palette = low_bits(p, 2);
    s.default_palette = false;
}

void Plot::window(Real xa, Real ya, Real xb, Real yb) {
    if (xa == xb || ya == yb) fault(5);
    PlotScreen& s = screen();
    s.window = true;
    s.xmin = std::min(xa, xb).value();
    s.xmax = std::max(xa, xb).value();
    s.ymin = std::min(ya, yb).value();
    s.ymax = std::max(ya, yb).value();
}

Plot::Pixel Plot::to_pixel(Real x, Real y) const {
    const PlotScreen& s = con_.machine().plot;
    if (s.window) {
        x = (x - s.xmin) * 319 / (s.xmax - s.xmin);
        y = 199 - (y - s.ymin) * 199 / (s.ymax - s.ymin);
    }
    return {std::nearbyint(x.value()), std::nearbyint(y.value())};
}

void Plot::point(Real x, Real y, std::optional<Real> colour) {
    const Pixel p = to_pixel(x, y);
    PlotScreen& s = screen();
    s.cursor_x = x.value();
    s.cursor_y = y.value();
    if (p.x >= 0 && p.x < kPlotW && p.y >= 0 && p.y < kPlotH)
        set(con_.machine(), static_cast<long long>(p.x), static_cast<long long>(p.y), colour_of(colour));
}

void Plot::line(Real x1, Real y1, Real x2, Real y2, std::optional<Real> colour) {
    const Pixel a = to_pixel(x1, y1), b = to_pixel(x2, y2);
    PlotScreen& s = screen();
    s.cursor_x = x2.value();
    s.cursor_y = y2.value();
    long double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    auto far = [](long double v) { return std::fabs(v) > kFar; };
    if (far(ax) || far(ay) || far(bx) || far(by)) {
        if (!clip_far(ax, ay, bx, by)) return;
        ax = std::nearbyint(ax);
        ay = std::nearbyint(ay);
        bx = std::nearbyint(bx);
        by = std::nearbyint(by);
    }
    raster_line(con_.machine(), static_cast<long long>(ax), static_cast<long long>(ay), static_cast<long long>(bx),
                static_cast<long long>(by), colour_of(colour));
}

template <class Keep>
void Plot::outline(Real x, Real y, Real r, std::uint8_t c, Keep keep) {
    const Pixel centre = to_pixel(x, y);
    PlotScreen& s = screen();
    s.cursor_x = x.value();
    s.cursor_y = y.value();
    Real rx = abs(r);
    if (s.window) rx = rx * 319 / (s.xmax - s.xmin);
    const Real ry = rx * 5 / 6;
    const double a = std::nearbyint(rx.value()), b = std::nearbyint(ry.value());
    Machine& m = con_.machine();
    auto put = [&](double px, double py) {
        if (px >= 0 && px < kPlotW && py >= 0 && py < kPlotH && keep(px - centre.x, centre.y - py, a, b))
            set(m, static_cast<long long>(px), static_cast<long long>(py), c);
    };
    // Both sweeps together give a closed outline: by columns where it is flat, by rows where steep.
    const double xlo = std::max(0.0, centre.x - a), xhi = std::min<double>(kPlotW - 1, centre.x + a);
    for (int px = xlo <= xhi ? static_cast<int>(std::ceil(xlo)) : kPlotW; px <= xhi; ++px) {
        const double d = px - centre.x;
        const double h = a == 0 ? b : std::nearbyint(b * std::sqrt(std::max(0.0, 1 - (d / a) * (d / a))));
        put(px, centre.y - h);
        put(px, centre.y + h);
    }
    const double ylo = std::max(0.0, centre.y - b), yhi = std::min<double>(kPlotH - 1, centre.y + b);
    for (int py = ylo <= yhi ? static_cast<int>(std::ceil(ylo)) : kPlotH; py <= yhi; ++py) {
        const double d = py - centre.y;
        const double w = b == 0 ? a : std::nearbyint(a * std::sqrt(std::max(0.0, 1 - (d / b) * (d / b))));
        put(centre.x - w, py);
        put(centre.x + w, py);
    }
}

void Plot::circle(Real x, Real y, Real r, std::optional<Real> colour) {
    outline(x, y, r, colour_of(colour), [](double, double, double, double) { return true; });
}

void Plot::arc(Real x, Real y, Real r, Real from, Real to, std::optional<Real> colour) {
    constexpr double kDeg = 180 / 3.141592653589793;
    const double lo = from.value(), span = std::fmod(std::fmod(to.value() - lo, 360.0) + 360.0, 360.0);
    outline(x, y, r, colour_of(colour), [&](double dx, double dy, double a, double b) {
        // The angle of the pixel as a point of the round circle the ellipse stands for.
        const double u = a == 0 ? 0 : dx / a, v = b == 0 ? 0 : dy / b;
        const double at = std::fmod(std::fmod(std::atan2(v, u) * kDeg - lo, 360.0) + 360.0, 360.0);
        return at <= span;
    });
}

void Plot::label(Real x, Real y, std::string_view text, std::optional<Real> colour) {
    const Pixel at = to_pixel(x, y);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    const std::uint8_t c = colour_of(colour);
    Machine& m = con_.machine();
    long long x0 = static_cast<long long>(std::clamp(at.x, -1e6, 1e6));
    const long long y0 = static_cast<long long>(std::clamp(at.y, -1e6, 1e6));
    for (char32_t ch : from_utf8(text)) {
        const auto& rows = glyph(ch);
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b)
                if ((rows[static_cast<std::size_t>(r)] >> (7 - b)) & 1) set(m, x0 + b, y0 + r, c);
        x0 += 8;
    }
}

void Plot::clear() { plot_clear(con_.machine()); }

void Plot::frame(Real L, Real T, Real R, Real B, Real A) {
    const Real dx = (R - L) / 40, dy = (B - T) / 40;
    line(L, T, L, B);
    line(L, A, R, A);
    // The tick loops run as counting loops over accumulated offsets, limits taken once; a frame with
    // no width or height gets no ticks rather than an endless loop.
    if (dx > 0) {
        const Real minor_end = dx * 40, major_step = dx * 10, major_end = R - dx;
        for (Real o = 0; o <= minor_end; o = o + dx) line(L + o, A, L + o, A + 3);
        for (Real o = 0; o <= major_end; o = o + major_step) line(L + o, A, L + o, A + 6);
    }
    if (dy > 0) {
        const Real minor_end = dy * 40, major_step = dy * 10, major_end = B;
        for (Real o = 0; o <= minor_end; o = o + dy) line(L, T + o, L - 3, T + o);
        for (Real o = 0; o <= major_end; o = o + major_step) line(L, T + o, L - 6, T + o);
    }
}

void Plot::curve_point(Real t, Real v, Real tmin, Real tmax, Real vmin, Real vmax, Real L, Real T, Real R,
                       Real B, std::optional<Real> colour) {
    const Real px = (t - tmin) * (R - L) / (tmax - tmin) + L;
    const Real py = (v - vmin) * (T - B) / (vmax - vmin) + B;
    point(px, py, colour);
}

void Plot::scale_loop(std::string_view prompt, PromptAt at, Real b, Real p,
                      const std::function<void(Real)>& draw) {
    for (;;) {
        if (at.row != 0) con_.locate(at.row, at.col);
        const Real scale = con_.ask(prompt);
        con_.cls();
        if (scale <= 0) {
            exit();
            return;
        }
        enter();
        colors(b, p);
        draw(scale);
    }
}

void Plot::key_wait_exit() {
    con_.wait_key();
    exit();
}
