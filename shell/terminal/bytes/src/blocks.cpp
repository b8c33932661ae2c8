#include <algorithm>

#include "shell/term_frame.hpp"

namespace term {

namespace {

struct PlotColours {
    std::uint8_t bg;
    std::uint8_t text[4];
    bool drawn[4];
    explicit PlotColours(const PlotScreen& p) {
        bg = static_cast<std::uint8_t>(plot_colour(p, 0) & 15);
        for (int c = 0; c < 4; ++c) {
            text[c] = static_cast<std::uint8_t>(plot_colour(p, c) & 15);
            drawn[c] = c != 0 && text[c] != bg;
        }
    }
};

// The characters of the 40-column text grid, each in the first of its two columns.
void put_text_grid(const Machine& m, const PlotColours& pc, Frame& f) {
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kPlotCols; ++c) {
            const char32_t ch = m.cell(r, c).ch;
            if (ch == U' ' || ch == 0) continue;
            const auto at = static_cast<std::size_t>((r - 1) * kCols + 2 * (c - 1));
            f[at] = Glyph{ch, pc.text[3], pc.bg};
            f[at + 1] = Glyph{U' ', pc.text[3], pc.bg};
        }
    }
}

// The colour a 4x4 square of pixels from (x0, y0) shows as.
std::uint8_t square(const PlotScreen& p, const PlotColours& pc, int x0, int y0) {
    int count[4] = {};
    for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x) ++count[p.at(x, y) & 3];
    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (pc.drawn[c] && count[c] > 0 && (best == 0 || count[c] > count[best])) best = c;
    return best == 0 ? pc.bg : pc.text[best];
}

}  // namespace

Frame blocks_frame(const Machine& m) {
    const PlotColours pc(m.plot);
    Frame f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const std::uint8_t top = square(m.plot, pc, 4 * c, 8 * r), bottom = square(m.plot, pc, 4 * c, 8 * r + 4);
            Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            // A bright colour goes in the foreground, where terminals of 8 colours show it (bold).
            if (top == bottom) g = top >= 8 ? Glyph{U'█', top, top} : Glyph{U' ', pc.text[3], top};
            else if (top < 8 && bottom >= 8) g = Glyph{U'▄', bottom, top};
            else g = Glyph{U'▀', top, bottom};
        }
    }
    put_text_grid(m, pc, f);
    return f;
}

Frame blank_plot_frame(const Machine& m) {
    const PlotColours pc(m.plot);
    Frame f;
    f.fill(Glyph{U' ', pc.text[3], pc.bg});
    return f;
}

}  // namespace term
