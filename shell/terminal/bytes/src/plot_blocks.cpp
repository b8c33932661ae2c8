/*
 * Draws a plot with half-block characters and chooses which part of a frame a small terminal
 * shows. Each cell covers 4x8 pixels, and its upper and lower 4x4 squares get one colour each,
 * with the text characters written over them. For the terminal, view_of fixes the window and
 * whether anything is lost outside it, and view_glyph then gives the glyph for each position from
 * that View and the same frame.
 */
#include <algorithm>

#include "shell/term_graphics.hpp"

namespace term {

namespace {

struct PlotColours {
    std::uint8_t bg;
    std::uint8_t text[4];
    bool drawn[4];
    explicit PlotColours(const PlotScreen& p) {
        bg = static_cast<std::uint8_t>(plot_colour(p, 0) & 15);
        for (int c = 0; c < 4; ++c) {
            text[c] = static_cast<std::uint8_t>(plot_colour(p, c) & 15);
            // Colour 0 is never drawn, nor is one that looks the same as the background.
            drawn[c] = c != 0 && text[c] != bg;
        }
    }
};

// The characters of the 40-column text grid, each in the first of its two columns.
void put_text_grid(const Machine& m, const PlotColours& pc, Frame& f) {
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kPlotCols; ++c) {
            const char32_t ch = m.cell(r, c).ch;
            if (ch == U' ' || ch == 0) continue;
            // Rows and columns count from 1 in the grid and from 0 in the frame: in 80 columns,
            // row 2, column 3 goes to 80 + 4 = 84.
            const auto at = static_cast<std::size_t>((r - 1) * kCols + 2 * (c - 1));
            f[at] = Glyph{ch, pc.text[3], pc.bg};
            // The second column is blanked so that no block shows right beside the character.
            f[at + 1] = Glyph{U' ', pc.text[3], pc.bg};
        }
    }
}

// The colour a 4x4 square of pixels from (x0, y0) shows as.
std::uint8_t square(const PlotScreen& p, const PlotColours& pc, int x0, int y0) {
    int count[4] = {};
    for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x) ++count[p.at(x, y) & 3];
    // 0 means no drawn colour found yet. Background pixels have no vote: one pixel of a drawn
    // colour among 15 of background colours the whole square. Between drawn colours the larger
    // count wins, a tie going to the lower number.
    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (pc.drawn[c] && count[c] > 0 && (best == 0 || count[c] > count[best])) best = c;
    return best == 0 ? pc.bg : pc.text[best];
}

}  // namespace

Frame blocks_frame(const Machine& m) {
    const PlotColours pc(m.plot);
    Frame f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const std::uint8_t top = square(m.plot, pc, 4 * c, 8 * r), bottom = square(m.plot, pc, 4 * c, 8 * r + 4);
            // With top 3 and bottom 12 this is a lower half block, 12 on 3; with top 12 and bottom
            // 3 an upper one, 12 on 3. Only two different bright halves leave a bright colour in
            // the background.
            Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            // A bright colour goes in the foreground, where terminals of 8 colours show it (bold).
            if (top == bottom) g = top >= 8 ? Glyph{U'█', top, top} : Glyph{U' ', pc.text[3], top};
            else if (top < 8 && bottom >= 8) g = Glyph{U'▄', bottom, top};
            else g = Glyph{U'▀', top, bottom};
        }
    }
    // After the blocks, since it overwrites the cells they filled.
    put_text_grid(m, pc, f);
    return f;
}

Frame blank_plot_frame(const Machine& m) {
    const PlotColours pc(m.plot);
    Frame f;
    f.fill(Glyph{U' ', pc.text[3], pc.bg});
    return f;
}

// The cut is judged with all the terminal's rows in use; only then is one taken for the status
// line.
View view_of(int term_rows, int term_cols, int cursor_row, int cursor_col, const Frame& f) {
    View v;
    v.rows = std::max(0, std::min(term_rows, kRows));
    v.cols = std::max(0, std::min(term_cols, kCols));
    v.top = v.rows > 0 ? view_start(v.rows, kRows, cursor_row) : 0;
    v.left = v.cols > 0 ? view_start(v.cols, kCols, cursor_col) : 0;
    // Cut only where something is lost: the blank rows below the menu in 80x24 are not.
    for (int r = 0; r < kRows && !v.cut; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const bool shown = r >= v.top && r < v.top + v.rows && c >= v.left && c < v.left + v.cols;
            const Glyph& g = f[static_cast<std::size_t>(r * kCols + c)];
            // A blank whose background is 0 or 8 counts as nothing lost, as only the low three
            // bits are tested.
            if (!shown && (g.ch != U' ' || (g.bg & 7) != 0)) {
                v.cut = true;
                break;
            }
        }
    }
    if (v.cut && v.rows > 0) {
        // the last row goes to the status line
        --v.rows;
        // One row fewer may push the cursor out, so the start is worked out again: with 24 rows
        // and the cursor in row 24 of 25, `top` goes from 0 to 1.
        v.top = v.rows > 0 ? view_start(v.rows, kRows, cursor_row) : 0;
    }
    return v;
}

// `y` and `x` count from 0 in the terminal and are not checked: they must lie inside the view, or
// in the status row just below it when the view is cut.
Glyph view_glyph(const View& v, const Frame& f, int term_rows, int term_cols, int y, int x) {
    constexpr std::uint8_t kMarkFg = 0, kMarkBg = 7;  // reverse video
    if (v.cut && y == v.rows) {
        const std::u32string status = U"⌄ " + from_utf8(std::to_string(kCols) + "x" + std::to_string(kRows) +
                                                         " needed, the terminal has " + std::to_string(term_cols) +
                                                         "x" + std::to_string(term_rows) + " ");
        const char32_t ch = static_cast<std::size_t>(x) < status.size() ? status[static_cast<std::size_t>(x)] : U'⌄';
        return Glyph{ch, kMarkFg, kMarkBg};
    }
    // Tested before the left mark, so a view one column wide with both sides hidden shows this
    // one.
    if (x == v.cols - 1 && v.left + v.cols < kCols) return Glyph{U'›', kMarkFg, kMarkBg};
    if (x == 0 && v.left > 0) return Glyph{U'‹', kMarkFg, kMarkBg};
    return f[static_cast<std::size_t>((y + v.top) * kCols + x + v.left)];
}

}  // namespace term
