#include <algorithm>

#include "shell/term_frame.hpp"

#include "plot_cells.hpp"

namespace term {

namespace {

// The colour the pixels of columns x0 to x0+3 and rows y0 to y1 (exclusive) show as.
std::uint8_t square(const PlotScreen& p, const PlotColours& pc, int x0, int y0, int y1) {
    int count[4] = {};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x0 + 4; ++x) ++count[p.at(x, y) & 3];
    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (pc.drawn[c] && count[c] > 0 && (best == 0 || count[c] > count[best])) best = c;
    return best == 0 ? pc.bg : pc.text[best];
}

}  // namespace

Frame blocks_frame(const Machine& m, int rows) {
    const PlotColours pc(m.plot);
    Frame f;
    f.fill(Glyph{U' ', pc.text[3], pc.bg});
    for (int r = 0; r < rows; ++r) {
        const int y0 = band_top(2 * r, 2 * rows), y1 = band_top(2 * r + 1, 2 * rows), y2 = band_top(2 * r + 2, 2 * rows);
        for (int c = 0; c < kCols; ++c) {
            const std::uint8_t top = square(m.plot, pc, 4 * c, y0, y1), bottom = square(m.plot, pc, 4 * c, y1, y2);
            Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            // A bright colour goes in the foreground, where terminals of 8 colours show it (bold).
            if (top == bottom) g = top >= 8 ? Glyph{U'█', top, top} : Glyph{U' ', pc.text[3], top};
            else if (top < 8 && bottom >= 8) g = Glyph{U'▄', bottom, top};
            else g = Glyph{U'▀', top, bottom};
        }
    }
    put_text_grid(m, pc, f, rows);
    return f;
}

Frame blank_plot_frame(const Machine& m) {
    const PlotColours pc(m.plot);
    Frame f;
    f.fill(Glyph{U' ', pc.text[3], pc.bg});
    return f;
}

}  // namespace term
