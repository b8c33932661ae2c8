// The terminal's picture of the machine as character cells, and how a cell's colours reach a
// terminal: pure, no curses, shared by the device and the tests.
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

// How a glyph's colours reach a terminal with `colours` colours: ANSI numbers (256: the xterm colours
// nearest to the window's, which are the same in every terminal), bold standing in for
// the bright foregrounds where there are only 8. Where there are none, bold for the bright
// foregrounds and reverse video for the cyan, red, brown and grey backgrounds: the highlight of the
// menu and of the selection lists (cyan among magenta) and every second row of the tables (red among
// blue, cyan among green) stay apart.
struct Look {
    int fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Look&) const = default;
};
Look look(const Glyph& g, int colours);

// The first machine row (or column), from 0, that a terminal of `shown` rows shows of `total` rows,
// keeping the cursor's row `cursor` (from 1) on the screen: the top while the cursor fits there, else
// the rows that end with the cursor's row.
int view_start(int shown, int total, int cursor);

}  // namespace term
