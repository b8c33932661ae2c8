// The pieces of the terminal front-end that turn the machine into bytes for terminals that can do more
// than 16 colours and character cells: exact colours, the plot as an image (sixel, kitty), half
// blocks, and what the terminal answers about itself. All pure, so that the tests can check the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/render.hpp"
#include "shell/screen.hpp"
#include "shell/term_modes.hpp"
#include "shell/term_frame.hpp"

namespace term {

// ---- colours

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

// ---- the plot as a picture

// A picture of at most 256 colours: one palette index a pixel, row by row from the top.
struct Indexed {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // RGB
    std::vector<std::uint8_t> px;
    std::uint8_t at(int x, int y) const {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The renderer's plot picture with each plot pixel as a scale x scale square (1-16).
Indexed plot_picture(const Machine& m, int scale);

// The largest whole scale (at most 16) at which the 320x200 plot fits the plot page's 80x25 cells of
// `cell_w` x `cell_h` pixels, or the `rows` x `cols` of a smaller terminal; 0 where it does not fit.
// Cells of unknown size (0) take the picture at 1 where the terminal has the 80x25.
int image_scale(int cell_w, int cell_h, int rows, int cols);

// `p` as one sixel image in which only the pixel rows from `y0` to `y1` (exclusive) are painted, every
// pixel of them; the rest is "transparent" and leaves what the terminal shows. The palette in percent.
std::string sixel_image(const Indexed& p, int y0, int y1);
inline std::string sixel_image(const Indexed& p) { return sixel_image(p, 0, p.height); }

// `p` as a PNG (palette colour type), for the kitty protocol.
std::string png_bytes(const Indexed& p);
// Transmits and shows image `id` at the cursor, the cursor staying where it is, with no answer from
// the terminal: the PNG in base64 chunks of 4096 bytes.
std::string kitty_image(const Indexed& p, int id);
// Deletes image `id` and its placements.
std::string kitty_delete(int id);

// ---- character cells

// The plot as half blocks: each cell shows two squares of 4x4 pixels (upper and lower half), each in
// the most frequent drawing colour of its pixels, or the background; the 40-column text grid as
// characters, as in the braille frame.
Frame blocks_frame(const Machine& m);
// Under an image: the plot's background in every cell.
Frame blank_plot_frame(const Machine& m);

// The view of a terminal smaller than 80x25 (for the cells of text and character plots; an image shows
// whole at a smaller scale): `rows` x `cols` cells of frame `f`, the machine's from
// row `top` and column `left` (from 0), around the cursor (term::view_start). Where that leaves out
// something that shows (a character, a background other than black), the view is cut: the last
// terminal row becomes a status line saying the size needed, with ⌄ along it, and the cut sides show
// › in the last or ‹ in the first column, all in reverse video.
struct View {
    int rows = 0, cols = 0;  // the machine's cells shown; a cut view has its status line below them
    int top = 0, left = 0;
    bool cut = false;
};
View view_of(int term_rows, int term_cols, int cursor_row, int cursor_col, const Frame& f);
// Glyph (y, x) of the view (terminal positions from 0).
Glyph view_glyph(const View& v, const Frame& f, int term_rows, int term_cols, int y, int x);

// ---- what the terminal says about itself

// Sent once at start; the device attributes come last, so their answer ends the detection.
std::string detection_queries(bool kitty);

struct TerminalReport {
    bool done = false;    // the device attributes came: every earlier answer is in
    bool sixel = false;   // attribute 4
    bool kitty = false;   // the graphics query was answered OK
    int cell_w = 0, cell_h = 0;   // CSI 6;h;w t
    int win_w = 0, win_h = 0;     // CSI 4;h;w t
};

// Takes the terminal's input: answers to the queries (early or late) are taken out, everything else
// (typed keys) comes back in order. A sequence that may still become an answer waits for its end.
class ReplyReader {
public:
    std::string feed(std::string_view bytes);
    // What is held back, for when nothing has followed in time (a lone ESC is the Esc key).
    std::string flush();
    bool holding() const { return !held_.empty(); }
    const TerminalReport& report() const { return r_; }

private:
    // 0: not an answer, 1: an answer (consumed), 2: needs more bytes
    int answer(std::string_view s, std::size_t& used);
    std::string held_;
    TerminalReport r_;
};

// The plot mode for a terminal: `wanted` unless Auto; else kitty, then sixel, as reported, else blocks
// on the Linux console and braille elsewhere.
TermGraphics resolve_graphics(TermGraphics wanted, const TerminalReport& r, std::string_view term);

}  // namespace term
