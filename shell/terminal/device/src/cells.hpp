// The cells of the screen as the terminal's colours allow: by curses in 8, 16 or 256 colours (one
// colour pair for each pair of colours), or as 24-bit escapes around curses.
#pragma once

#include <string>
#include <unordered_map>

#include "shell/term_colours.hpp"
#include "shell/term_modes.hpp"

namespace term {

class CellWriter {
public:
    // Once curses has the screen: `colour` false shows the screen as a terminal without colours would.
    void start(bool colour, TermColours wanted);
    bool rgb() const { return rgb_; }
    // Before the cells of a picture: curses' own changes first (the clear after a resize).
    void begin();
    void put(int y, int x, const Glyph& g);
    // After the cells: the hardware cursor at (y, x) where `cursor`. The bytes to send, if any.
    std::string end(bool cursor, int y, int x);

private:
    short pair_for(int fg, int bg);
    void draw(int y, int x, const Glyph& g);
    int colours_ = 0;
    bool rgb_ = false;  // cells written with 24-bit colours by painter_, not by curses
    RgbPainter painter_;
    std::unordered_map<int, short> pairs_;  // (fg * 256 + bg) -> colour pair
    short next_pair_ = 1;
};

}  // namespace term
