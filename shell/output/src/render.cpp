/*
 * Draws a machine's screen into an RGB picture, taking the text or the plot path by its mode. Text
 * goes cell by cell through the font table, with the cursor laid over it last; the plot path
 * ignores the blink phase. The comparison and the copy of screens cover what these two paths read,
 * so a new input to the drawing must be added to both.
 */
#include "shell/render.hpp"

#include <algorithm>

#include "font8x16.hpp"

namespace {

void put(Image& img, int x, int y, std::uint32_t rgb) {
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x));
    img.rgb[i] = static_cast<std::uint8_t>(rgb >> 16);
    img.rgb[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    img.rgb[i + 2] = static_cast<std::uint8_t>(rgb);
}

void render_text(const Machine& m, BlinkPhase phase, Image& img) {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = m.cells[static_cast<std::size_t>(r * kCols + c)];
            const std::uint32_t bg = kTextRgb[cell.bg & 7];
            const std::uint32_t fg = kTextRgb[cell.fg & 15];
            // Bit 4 of the foreground marks blinking text; the colour itself is in the low four
            // bits. A hidden cell is still painted, with its background.
            const bool hidden = (cell.fg & 16) != 0 && !phase.text;
            const auto& rows = text_glyph(cell.ch);
            for (int y = 0; y < 16; ++y) {
                const unsigned bits = hidden ? 0 : rows[static_cast<std::size_t>(y)];
                // Bit 7 is the leftmost pixel: a row of 0x81 colours x 0 and x 7.
                for (int x = 0; x < 8; ++x) put(img, 8 * c + x, 16 * r + y, (bits >> (7 - x)) & 1 ? fg : bg);
            }
        }
    }
    if (!phase.cursor) return;
    // Row and column count from 1. The clamp keeps a position outside the screen from indexing
    // past the cells.
    const int r = std::clamp(m.row, 1, kRows) - 1, c = std::clamp(m.col, 1, kCols) - 1;
    const std::uint32_t fg = kTextRgb[m.cells[static_cast<std::size_t>(r * kCols + c)].fg & 15];
    for (int y = kCursorTop; y <= kCursorBottom; ++y)
        for (int x = 0; x < 8; ++x) put(img, 8 * c + x, 16 * r + y, fg);
}

void render_plot(const PlotScreen& p, Image& img) {
    std::uint32_t colour[4];
    for (int c = 0; c < 4; ++c) colour[c] = kTextRgb[static_cast<std::size_t>(plot_colour(p, c) & 15)];
    for (int y = 0; y < kImageH; ++y)
        for (int x = 0; x < kImageW; ++x) put(img, x, y, colour[p.at(x / 2, y / 2) & 3]);
}

}  // namespace

Image render(const Machine& m, BlinkPhase phase) {
    Image img;
    img.rgb.resize(3 * static_cast<std::size_t>(kImageW) * kImageH);
    if (m.mode == Mode::Plot) render_plot(m.plot, img);
    else render_text(m, phase, img);
    return img;
}

const std::array<std::uint8_t, 16>& text_glyph(char32_t c) {
    auto find = [](char32_t ch) -> const Glyph16* {
        const Glyph16* end = kFont8x16 + kFont8x16Size;
        // The binary search relies on the font table being sorted by character.
        const Glyph16* g =
            std::lower_bound(kFont8x16, end, ch, [](const Glyph16& a, char32_t b) { return a.ch < b; });
        return g != end && g->ch == ch ? g : nullptr;
    };
    static const std::array<std::uint8_t, 16> kBlank{};
    if (c < 0x20) return kBlank;  // control characters are not shown, as in the terminal
    if (const Glyph16* g = find(c)) return g->rows;
    // The replacement character comes first, then '?', then a blank glyph if the font has neither.
    const Glyph16* fallback = find(U'\uFFFD');
    if (!fallback) fallback = find(U'?');
    return fallback ? fallback->rows : kBlank;
}

bool same_picture(const Machine& a, const Machine& b) {
    if (a.mode != b.mode) return false;
    if (a.mode == Mode::Plot) {
        // Compares the resolved colours, so different settings that give the same four colours
        // count as equal. Cells and cursor play no part in plot mode.
        for (int c = 0; c < 4; ++c)
            if (plot_colour(a.plot, c) != plot_colour(b.plot, c)) return false;
        return a.plot.px == b.plot.px;
    }
    // The cursor's position counts even while it is not drawn, as the answer must hold for every
    // phase.
    return a.row == b.row && a.col == b.col && a.cells == b.cells;
}

void take_screen(Machine& to, const Machine& from) {
    to.mode = from.mode;
    to.cells = from.cells;
    to.plot = from.plot;
    to.row = from.row;
    to.col = from.col;
}
