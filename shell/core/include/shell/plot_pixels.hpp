// The plot screen's pixels as the console changes them: its 8x8 text grid, scrolling and clearing.
#pragma once

#include <array>
#include <cstdint>

#include "shell/screen.hpp"

// Draws the glyph of text cell (row, col) in colour 3 over colour 0.
void plot_draw_cell(Machine& m, int row, int col);
// Scrolls the pixels up by one text row (8 pixels); the bottom text row becomes colour 0.
void plot_scroll(Machine& m);
// Clears every pixel to colour 0 (the background).
void plot_clear(Machine& m);

// The 8x8 glyph of c, top row first, bit 7 the leftmost pixel. A character the font lacks shows as
// the replacement glyph.
const std::array<std::uint8_t, 8>& glyph(char32_t c);
