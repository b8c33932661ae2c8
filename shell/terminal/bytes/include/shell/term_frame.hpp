// The terminal's picture of the machine as character cells: text, braille dots or half blocks. Pure,
// no curses, shared by the device and the tests.
#pragma once

#include <array>
#include <cstdint>

#include "shell/screen.hpp"

namespace term {

// The ANSI number of text colour c (0-15): the text palette has red and blue the other way round.
constexpr int ansi(int c) { return (c & 0b1010) | ((c & 1) << 2) | ((c >> 2) & 1); }

// One terminal cell: a character in text palette colours (fg 0-31, 16-31 blinking; bg 0-15).
struct Glyph {
    char32_t ch = U' ';
    std::uint8_t fg = 7, bg = 0;
    bool operator==(const Glyph&) const = default;
};
using Frame = std::array<Glyph, kRows * kCols>;

// The 80x25 picture of the machine. Text: the cells, backgrounds reduced to their low three bits.
// Plot: 2x4 braille dots a cell, one dot for each 2x2 pixel block holding any pixel that differs from
// the background, in the cell's most frequent drawing colour over the plot background; a non-blank
// character of the 40-column text grid shows in the first of its two columns, in colour 3, with a
// blank beside it.
Frame frame(const Machine& m);

// The plot as half blocks: each cell shows two squares of 4x4 pixels (upper and lower half), each in
// the most frequent drawing colour of its pixels, or the background; the 40-column text grid as
// characters, as in the braille frame. In `rows` rows as braille_frame.
Frame blocks_frame(const Machine& m, int rows = kRows);
// The braille frame of a plot page in its first `rows` rows (the rest the plot's background): the
// pixels in bands of 200 / (4 * rows) rows for each row of dots.
Frame braille_frame(const Machine& m, int rows);
// The plot page in a terminal of `rows` < 25 rows, braille or blocks (`blocks`) in the first `rows`
// rows: rows without anything in them are left out, from the bottom; where there are not
// enough of those, the picture is scaled into the rows there are.
Frame fitted_plot_frame(const Machine& m, bool blocks, int rows);
// Under an image: the plot's background in every cell.
Frame blank_plot_frame(const Machine& m);

}  // namespace term
