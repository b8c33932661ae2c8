// What a terminal smaller than 80x25 shows of a frame.
#pragma once

#include <string_view>

#include "shell/messages.hpp"
#include "shell/term_frame.hpp"
#include "shell/term_modes.hpp"

namespace term {

// The first machine row (or column), from 0, that a terminal of `shown` rows shows of `total` rows,
// keeping the cursor's row `cursor` (from 1) on the screen: the top while the cursor fits there, else
// the rows that end with the cursor's row.
int view_start(int shown, int total, int cursor);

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
// The status line's words: "%s needed, the terminal has %s" with the sizes in place of the %s.
inline constexpr const char* kStatusText = N_("%s needed, the terminal has %s");
// Glyph (y, x) of the view (terminal positions from 0); `status` the status line's words.
Glyph view_glyph(const View& v, const Frame& f, int term_rows, int term_cols, int y, int x,
                 std::string_view status = kStatusText);

// The terminal column (from 1) of the machine's cursor: a plot column is two terminal columns.
int cursor_column(const Machine& m);

// What a terminal of `rows` x `cols` shows of machine `m`, with plots in `mode` (an image shows whole
// over the plot's background, so nothing is cut).
// A plot page in braille or blocks on a terminal of fewer rows (down to half the 25) is fitted into
// the rows there are (term::fitted_plot_frame); the text screen shows the rows around the cursor.
struct Shown {
    Frame frame;
    View view;
    int term_rows = 0, term_cols = 0;
    std::string_view status = kStatusText;  // the status line's words (see view_glyph)
    // The terminal rows written: the view's and its status line.
    int height() const { return view.rows + (view.cut ? 1 : 0); }
    Glyph at(int y, int x) const { return view_glyph(view, frame, term_rows, term_cols, y, x, status); }
};
Shown shown_of(const Machine& m, TermGraphics mode, int rows, int cols, std::string_view status = kStatusText);

}  // namespace term
