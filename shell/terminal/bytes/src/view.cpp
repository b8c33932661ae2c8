#include "shell/term_view.hpp"

#include <algorithm>
#include <string>

namespace term {

int view_start(int shown, int total, int cursor) {
    if (shown >= total) return 0;
    return std::clamp(cursor - shown, 0, total - shown);
}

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
            if (!shown && (g.ch != U' ' || (g.bg & 7) != 0)) {
                v.cut = true;
                break;
            }
        }
    }
    if (v.cut && v.rows > 0) {
        // the last row goes to the status line
        --v.rows;
        v.top = v.rows > 0 ? view_start(v.rows, kRows, cursor_row) : 0;
    }
    return v;
}

Glyph view_glyph(const View& v, const Frame& f, int term_rows, int term_cols, int y, int x) {
    constexpr std::uint8_t kMarkFg = 0, kMarkBg = 7;  // reverse video
    if (v.cut && y == v.rows) {
        const std::u32string status = U"⌄ " + from_utf8(std::to_string(kCols) + "x" + std::to_string(kRows) +
                                                         " needed, the terminal has " + std::to_string(term_cols) +
                                                         "x" + std::to_string(term_rows) + " ");
        const char32_t ch = static_cast<std::size_t>(x) < status.size() ? status[static_cast<std::size_t>(x)] : U'⌄';
        return Glyph{ch, kMarkFg, kMarkBg};
    }
    if (x == v.cols - 1 && v.left + v.cols < kCols) return Glyph{U'›', kMarkFg, kMarkBg};
    if (x == 0 && v.left > 0) return Glyph{U'‹', kMarkFg, kMarkBg};
    return f[static_cast<std::size_t>((y + v.top) * kCols + x + v.left)];
}

int cursor_column(const Machine& m) {
    return m.mode == Mode::Plot ? 2 * std::min(m.col, kPlotCols) - 1 : std::min(m.col, kCols);
}

Shown shown_of(const Machine& m, TermGraphics mode, int rows, int cols) {
    Shown s;
    s.term_rows = rows;
    s.term_cols = cols;
    const bool image = mode == TermGraphics::Sixel || mode == TermGraphics::Kitty;
    if (m.mode != Mode::Plot) s.frame = frame(m);
    else if (image) s.frame = blank_plot_frame(m);
    else if (mode == TermGraphics::Blocks) s.frame = blocks_frame(m);
    else s.frame = frame(m);
    s.view = m.mode == Mode::Plot && image ? View{std::min(rows, kRows), std::min(cols, kCols), 0, 0, false}
                                           : view_of(rows, cols, m.row, cursor_column(m), s.frame);
    return s;
}

}  // namespace term
