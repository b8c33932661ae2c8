// How a cell's colours reach a terminal: 8, 16 or 256 colours by number, or 24-bit escapes.
#pragma once

#include <cstdint>
#include <string>

#include "shell/term_frame.hpp"
#include "shell/term_modes.hpp"

namespace term {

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

// The colours to write with: `wanted` unless Auto, else true colour where COLORTERM says truecolor or
// 24bit or terminfo has RGB or Tc, else 16. 256 needs a terminal of 256 colours (else 16).
TermColours resolve_colours(TermColours wanted, const char* colorterm, bool terminfo_rgb, int terminal_colours);

// The xterm 256-colour number (16-255: the colour cube and the grey ramp, which are the same in every
// terminal) nearest to `rgb`.
int xterm256(std::uint32_t rgb);

// Cells written as 24-bit colour escapes: cursor moves only where a cell does not follow the last one,
// attributes only where they change. Every batch ends with the attributes off, as curses expects them.
class RgbPainter {
public:
    void cell(int y, int x, const Glyph& g);  // terminal row and column from 0
    void cursor(int y, int x);
    // The bytes of the batch; the next batch starts afresh.
    std::string take();

private:
    std::string out_;
    int y_ = -1, x_ = -1;  // where the terminal's cursor is, -1: not known
    int fg_ = -1, bg_ = -1, blink_ = -1;
};

}  // namespace term
