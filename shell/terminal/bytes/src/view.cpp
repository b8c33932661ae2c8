/*
 * Decides what a terminal of a given size shows of the machine. shown_of picks the frame for the
 * mode and the graphics in use, and pairs it with a View, the window onto that frame. view_glyph
 * then answers for single positions, adding the status line and the marks at the sides. Where a
 * frame is too large, the window follows the cursor.
 */
#include "shell/term_view.hpp"

#include <algorithm>
#include <string>

#include "shell/messages.hpp"

namespace term {

// `cursor` counts from 1 and the result from 0, so cursor - shown puts the cursor last in the
// window: 10 of 25 rows with the cursor in row 18 start at 8. A cursor in row 5 gives 0.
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
    // With no rows at all there is none to give up, and the view stays cut without a status line.
    if (v.cut && v.rows > 0) {
        // the last row goes to the status line
        --v.rows;
        // Worked out again for the smaller window, which might otherwise leave the cursor's row
        // under the status line.
        v.top = v.rows > 0 ? view_start(v.rows, kRows, cursor_row) : 0;
    }
    return v;
}

Glyph view_glyph(const View& v, const Frame& f, int term_rows, int term_cols, int y, int x, std::string_view status) {
    constexpr std::uint8_t kMarkFg = 0, kMarkBg = 7;  // reverse video
    if (v.cut && y == v.rows) {
        const std::string needed = std::to_string(kCols) + "x" + std::to_string(kRows);
        const std::string has = std::to_string(term_cols) + "x" + std::to_string(term_rows);
        // `status` is the message pattern, filled with the size needed and the size there is, in
        // that order.
        const std::u32string line = U"⌄ " + from_utf8(format_message(status, {needed, has})) + U" ";
        const char32_t ch = static_cast<std::size_t>(x) < line.size() ? line[static_cast<std::size_t>(x)] : U'⌄';
        return Glyph{ch, kMarkFg, kMarkBg};
    }
    if (x == v.cols - 1 && v.left + v.cols < kCols) return Glyph{U'›', kMarkFg, kMarkBg};
    if (x == 0 && v.left > 0) return Glyph{U'‹', kMarkFg, kMarkBg};
    return f[static_cast<std::size_t>((y + v.top) * kCols + x + v.left)];
}

// A plot character takes two columns and the cursor stands on the first: column 40 becomes 79. A
// column past the last is held at the last.
int cursor_column(const Machine& m) {
    return m.mode == Mode::Plot ? 2 * std::min(m.col, kPlotCols) - 1 : std::min(m.col, kCols);
}

Shown shown_of(const Machine& m, TermGraphics mode, int rows, int cols, std::string_view status) {
    Shown s;
    s.term_rows = rows;
    s.term_cols = cols;
    s.status = status;
    const bool image = mode == TermGraphics::Sixel || mode == TermGraphics::Kitty;
    const bool blocks = mode == TermGraphics::Blocks;
    if (m.mode == Mode::Plot && image) {
        // the image shows whole over the plot's background
        s.frame = blank_plot_frame(m);
        // Never cut, so view_glyph adds no status line over the image.
        s.view = View{std::min(rows, kRows), std::min(cols, kCols), 0, 0, false};
        return s;
    }
    // From half the height up (13 of 25 rows); with fewer, the plot is not fitted but scrolled by
    // view_of below.
    if (m.mode == Mode::Plot && rows < kRows && rows >= (kRows + 1) / 2) {
        // the whole height in the rows there are; a cut at the sides takes one of them for the status
        for (int fit = rows;; --fit) {
            s.frame = fitted_plot_frame(m, blocks, fit);
            s.view = View{fit, std::max(0, std::min(cols, kCols)), 0, 0, false};
            s.view.left = s.view.cols > 0 ? view_start(s.view.cols, kCols, cursor_column(m)) : 0;
            // Just the columns can be lost here, since the fitted rows hold the whole height.
            for (int r = 0; r < fit && !s.view.cut && s.view.cols < kCols; ++r)
                for (int c = 0; c < kCols; ++c) {
                    const Glyph& g = s.frame[static_cast<std::size_t>(r * kCols + c)];
                    const bool shown = c >= s.view.left && c < s.view.left + s.view.cols;
                    if (!shown && (g.ch != U' ' || (g.bg & 7) != 0)) s.view.cut = true;
                }
            if (!s.view.cut || fit < rows) return s;
        }
    }
    // frame() draws text and braille plots alike, so only blocks need a case of their own.
    s.frame = m.mode != Mode::Plot ? frame(m) : blocks ? blocks_frame(m) : frame(m);
    s.view = view_of(rows, cols, m.row, cursor_column(m), s.frame);
    return s;
}

}  // namespace term
