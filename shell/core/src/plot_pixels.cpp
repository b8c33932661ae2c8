/*
 * Turns pixel numbers into colours and characters into pixels for the plot screen. The pixel store
 * holds numbers from 0 to 3, which plot_colour() resolves through the background and palette.
 * plot_draw_cell() paints a text cell over the pixels with the shapes from glyph().
 */
#include "shell/plot_pixels.hpp"

#include <algorithm>
#include <cstring>

#include "font8x8.hpp"

// Default palette cyan, red, white; palette 0 green, red, brown; palette 1 cyan, magenta, white.
// The dark shades, so that the curves of the white-background plots stay readable.
int plot_colour(const PlotScreen& p, int c) {
    static constexpr int kDefault[4] = {0, 3, 4, 15};
    static constexpr int kPalette[2][4] = {{0, 2, 4, 6}, {0, 3, 5, 15}};
    c &= 3;
    // Number 0 is the background whatever the palette, so the first column of both tables is not
    // read.
    if (c == 0) return p.background & 15;
    return p.default_palette ? kDefault[c] : kPalette[p.palette & 1][c];
}

const std::array<std::uint8_t, 8>& glyph(char32_t c) {
    auto find = [](char32_t ch) -> const Glyph* {
        const Glyph* end = kFont8x8 + kFont8x8Size;
        // The binary search needs the font table sorted by ascending character.
        const Glyph* g =
            std::lower_bound(kFont8x8, end, ch, [](const Glyph& a, char32_t b) { return a.ch < b; });
        return g != end && g->ch == ch ? g : nullptr;
    };
    if (const Glyph* g = find(c)) return g->rows;
    static const std::array<std::uint8_t, 8> kBlank{};
    const Glyph* fallback = find(U'\uFFFD');
    if (!fallback) fallback = find(U'?');
    return fallback ? fallback->rows : kBlank;
}

void plot_draw_cell(Machine& m, int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > kPlotCols) return;
    const auto& rows = glyph(m.cell(row, col).ch);
    // Row 2, column 3 starts at pixel x 16, y 8. Bit 7 of a glyph row is its leftmost pixel, and
    // clear bits are written as 0, so the cell replaces what was drawn there.
    const int x0 = 8 * (col - 1), y0 = 8 * (row - 1);
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            m.plot.at(x0 + b, y0 + r) = ((rows[static_cast<std::size_t>(r)] >> (7 - b)) & 1) ? 3 : 0;
}

void plot_scroll(Machine& m) {
    auto& px = m.plot.px;
    // One text row is eight pixel rows. The ranges overlap, hence memmove.
    const std::size_t band = 8 * kPlotW;
    std::memmove(px.data(), px.data() + band, px.size() - band);
    std::fill(px.end() - static_cast<std::ptrdiff_t>(band), px.end(), std::uint8_t{0});
}

void plot_clear(Machine& m) { m.plot.px.fill(0); }
