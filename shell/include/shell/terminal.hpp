// The terminal front-end (ncursesw): shows the machine at the top-left of a real terminal and reads its
// keys. The pieces below the device are pure and shared with the tests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/device.hpp"
#include "shell/screen.hpp"
#include "shell/term_modes.hpp"

struct TerminalOptions {
    const char* term = nullptr;  // terminfo name; nullptr: $TERM
    int in_fd = 0;
    int out_fd = 1;
    // Restore the terminal on every signal that would end the program (and end with 128+N) and on
    // crashes; stop on Ctrl-Z and take the terminal again when continued.
    bool signals = true;
    // Use the terminal's colours where it has them; without, the screen shows as on a terminal that
    // has none (bold, reverse video, blink: see term::look).
    bool colour = true;
    // How colours are written where there are colours (Auto: COLORTERM and terminfo decide).
    TermColours colours = TermColours::Auto;
    // How plots are shown; Auto, Sixel and Kitty ask the terminal at start (its cell size, and for
    // Auto what it can show) and take its answers out of the input.
    TermGraphics graphics = TermGraphics::Auto;
};

// nullptr when the terminal cannot show a screen (unknown type, no cursor addressing) or while
// another terminal device exists.
std::unique_ptr<Device> make_terminal_device(const TerminalOptions& options);
// Why the last make_terminal_device() gave nullptr, for a message to the user.
std::string terminal_error();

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
