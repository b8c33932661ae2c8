/*
 * Turns the machine's screen into a Frame of glyphs. Text mode copies its cells one for one, while
 * a plot becomes braille, each character standing for 2x4 dots. The dots go in first and the
 * plot's text characters are then laid over them. For a terminal with fewer rows, a plot first
 * gives up its empty rows, and is squeezed as a whole only when those do not suffice.
 */
#include "shell/term_frame.hpp"

#include <algorithm>

#include "plot_cells.hpp"

namespace term {

namespace {

// Braille dot bits: dots 1-3 down the left column, 4-6 down the right, 7 and 8 the bottom row.
constexpr std::uint8_t kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

Frame braille_frame(const Machine& m, int rows) {
    const PlotScreen& p = m.plot;
    const PlotColours pc(p);
    Frame f;
    // Cells without a dot are skipped below, so the background has to be in place beforehand.
    f.fill(Glyph{U' ', pc.text[3], pc.bg});
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            int count[4] = {};
            std::uint8_t bits = 0;
            for (int dy = 0; dy < 4; ++dy) {
                // A dot covers one band of pixel rows, and its height depends on `rows`: 25 rows
                // make 100 bands of 2 pixel rows, 20 rows make 80 bands of 2 and 3 in turn
                // (starting at 0, 2, 5, 7).
                const int y0 = band_top(4 * r + dy, 4 * rows), y1 = band_top(4 * r + dy + 1, 4 * rows);
                for (int dx = 0; dx < 2; ++dx) {
                    bool on = false;
                    for (int y = y0; y < y1; ++y) {
                        for (int px = 0; px < 2; ++px) {
                            const int colour = p.at(4 * c + 2 * dx + px, y) & 3;
                            // One visible pixel is enough to light the dot, so thin lines survive
                            // the reduction.
                            if (pc.drawn[colour]) {
                                on = true;
                                ++count[colour];
                            }
                        }
                    }
                    if (on) bits |= kDot[dy][dx];
                }
            }
            if (bits == 0) continue;
            // A cell has one foreground for all its dots, so the most frequent drawn colour wins
            // and a tie goes to the lower number. Some count is above zero here, because `bits` is
            // not 0.
            int best = 1;
            for (int colour = 2; colour < 4; ++colour)
                if (count[colour] > count[best]) best = colour;
            f[static_cast<std::size_t>(r * kCols + c)] = Glyph{static_cast<char32_t>(0x2800 + bits), pc.text[best], pc.bg};
        }
    }
    // The text grid: real characters read better than their braille rendering.
    put_text_grid(m, pc, f, rows);
    return f;
}

void put_text_grid(const Machine& m, const PlotColours& pc, Frame& f, int rows) {
    bool taken[kRows * kCols] = {};
    for (int r = 1; r <= kRows; ++r) {
        // Pixel row 8r-4 is the middle of text row r. With 20 rows, text rows 3 and 4 (pixels 20
        // and 28) both land in frame row 2.
        const int row = (8 * r - 4) * rows / kPlotH;
        for (int c = 1; c <= kPlotCols; ++c) {
            const char32_t ch = m.cell(r, c).ch;
            if (ch == U' ' || ch == 0) continue;
            const auto at = static_cast<std::size_t>(row * kCols + 2 * (c - 1));
            // Blanks never claim a place, so a lower character still shows where the upper row has
            // none.
            if (taken[at]) continue;
            taken[at] = true;
            f[at] = Glyph{ch, pc.text[3], pc.bg};
            f[at + 1] = Glyph{U' ', pc.text[3], pc.bg};
        }
    }
}


Frame fitted_plot_frame(const Machine& m, bool blocks, int rows) {
    rows = std::clamp(rows, 1, kRows);
    const Frame whole = blocks ? blocks_frame(m) : braille_frame(m, kRows);
    // a row with no character and no pixel of a drawing colour
    const PlotColours pc(m.plot);
    // `r` counts from 0, but m.cell counts from 1, hence r + 1.
    auto empty = [&](int r) {
        for (int c = 1; c <= kPlotCols; ++c)
            if (m.cell(r + 1, c).ch != U' ' && m.cell(r + 1, c).ch != 0) return false;
        for (int y = 8 * r; y < 8 * r + 8; ++y)
            for (int x = 0; x < kPlotW; ++x)
                if (pc.drawn[m.plot.at(x, y) & 3]) return false;
        return true;
    };
    int left_out = kRows - rows;
    bool keep[kRows];
    // Rows are given up from the bottom, and once enough are gone the rest stay, empty or not.
    for (int r = kRows - 1; r >= 0; --r) {
        keep[r] = left_out == 0 || !empty(r);
        if (!keep[r]) --left_out;
    }
    // Too few empty rows: the choice in `keep` is dropped and the whole height is drawn into
    // `rows` instead.
    if (left_out > 0) return blocks ? blocks_frame(m, rows) : braille_frame(m, rows);
    // The kept rows move up together, and the frame below them stays blank.
    Frame f = blank_plot_frame(m);
    int to = 0;
    for (int r = 0; r < kRows; ++r) {
        if (!keep[r]) continue;
        std::copy_n(whole.begin() + r * kCols, kCols, f.begin() + to * kCols);
        ++to;
    }
    return f;
}

Frame frame(const Machine& m) {
    if (m.mode == Mode::Plot) return braille_frame(m, kRows);
    Frame f;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Cell& c = m.cells[i];
        f[i] = Glyph{c.ch, c.fg, static_cast<std::uint8_t>(c.bg & 7)};
    }
    return f;
}

}  // namespace term
