#include "shell/term_frame.hpp"


namespace term {

namespace {

// Braille dot bits: dots 1-3 down the left column, 4-6 down the right, 7 and 8 the bottom row.
constexpr std::uint8_t kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

Frame plot_frame(const Machine& m) {
    const PlotScreen& p = m.plot;
    const auto bg = static_cast<std::uint8_t>(plot_colour(p, 0) & 15);
    std::uint8_t text[4];
    bool drawn[4];
    for (int c = 0; c < 4; ++c) {
        text[c] = static_cast<std::uint8_t>(plot_colour(p, c) & 15);
        // a drawing colour that equals the background is as invisible as the background itself
        drawn[c] = c != 0 && text[c] != bg;
    }
    Frame f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            int count[4] = {};
            std::uint8_t bits = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    bool on = false;
                    for (int py = 0; py < 2; ++py) {
                        for (int px = 0; px < 2; ++px) {
                            const int colour = p.at(4 * c + 2 * dx + px, 8 * r + 2 * dy + py) & 3;
                            if (drawn[colour]) {
                                on = true;
                                ++count[colour];
                            }
                        }
                    }
                    if (on) bits |= kDot[dy][dx];
                }
            }
            Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            if (bits == 0) {
                g = Glyph{U' ', text[3], bg};
                continue;
            }
            int best = 1;
            for (int colour = 2; colour < 4; ++colour)
                if (count[colour] > count[best]) best = colour;
            g = Glyph{static_cast<char32_t>(0x2800 + bits), text[best], bg};
        }
    }
    // The text grid: real characters read better than their braille rendering.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kPlotCols; ++c) {
            const char32_t ch = m.cell(r, c).ch;
            if (ch == U' ' || ch == 0) continue;
            const auto at = static_cast<std::size_t>((r - 1) * kCols + 2 * (c - 1));
            f[at] = Glyph{ch, text[3], bg};
            f[at + 1] = Glyph{U' ', text[3], bg};
        }
    }
    return f;
}

}  // namespace

Frame frame(const Machine& m) {
    if (m.mode == Mode::Plot) return plot_frame(m);
    Frame f;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Cell& c = m.cells[i];
        f[i] = Glyph{c.ch, c.fg, static_cast<std::uint8_t>(c.bg & 7)};
    }
    return f;
}

}  // namespace term
