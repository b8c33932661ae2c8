#include "shell/scrollback.hpp"

#include <algorithm>
#include <cstring>

#include "shell/plot_pixels.hpp"
#include "shell/transcript.hpp"

std::string scrollback_mark(int offset) { return "[-" + std::to_string(offset) + "]"; }

bool Scrollback::changed(const Machine& m) const {
    if (!live_) return true;
    const Machine& l = *live_;
    return m.history.end != end_ || m.mode != l.mode || m.cells != l.cells ||
           (m.mode == Mode::Plot && m.plot.px != l.plot.px);
}

namespace {

// Rows of this page that the history had to let go.
std::uint64_t dropped(const History& h) { return h.first() > h.start ? h.first() - h.start : 0; }

}  // namespace

void Scrollback::scroll(const Machine& m, int rows) {
    if (offset_ > 0 && changed(m)) offset_ = 0;
    // above the oldest row kept, a line says how many went before it
    const int kept = static_cast<int>(m.history.rows.size()) + (dropped(m.history) > 0 ? 1 : 0);
    offset_ = std::clamp(offset_ + rows, 0, kept);
    if (offset_ == 0) {
        live_.reset();
        return;
    }
    end_ = m.history.end;
    if (!live_) live_.emplace();
    live_->mode = m.mode;
    live_->cells = m.cells;
    live_->plot = m.plot;
}

bool Scrollback::handle(const Machine& m, Key k) {
    if (k == scroll_keys::PageBack) scroll(m, kPageRows);
    else if (k == scroll_keys::PageForward) scroll(m, -kPageRows);
    else if (k == scroll_keys::WheelBack) scroll(m, kWheelRows);
    else if (k == scroll_keys::WheelForward) scroll(m, -kWheelRows);
    else {
        offset_ = 0;
        live_.reset();
        return false;
    }
    return true;
}

const Machine& Scrollback::view(const Machine& m) {
    if (offset_ > 0 && changed(m)) {
        offset_ = 0;
        live_.reset();
    }
    if (offset_ == 0) return m;
    const History& h = m.history;
    const bool plot = m.mode == Mode::Plot;
    view_.mode = m.mode;
    view_.plot = m.plot;
    view_.fg = m.fg;
    view_.bg = m.bg;
    // Screen row r of the view is history row end - offset + r - 1 while that is in the history.
    for (int r = 1; r <= kRows; ++r) {
        const std::int64_t back = static_cast<std::int64_t>(offset_) - (r - 1);  // rows above the screen's top
        std::uint8_t* band = view_.plot.px.data() + static_cast<std::size_t>(8 * kPlotW * (r - 1));
        if (back > static_cast<std::int64_t>(h.rows.size())) {
            const std::u32string text = from_utf8(dropped_rows_line(dropped(h)));
            for (int c = 1; c <= kCols; ++c)
                view_.cell(r, c) = Cell{c <= static_cast<int>(text.size()) && c <= view_.width()
                                            ? text[static_cast<std::size_t>(c - 1)]
                                            : U' ',
                                        7, 0};
            if (plot) {
                std::fill(band, band + 8 * kPlotW, std::uint8_t{0});
                for (int c = 1; c <= kPlotCols; ++c) plot_draw_cell(view_, r, c);
            }
        } else if (back > 0) {
            const History::Row& row = h.rows[h.rows.size() - static_cast<std::size_t>(back)];
            for (int c = 1; c <= kCols; ++c) view_.cell(r, c) = row.cells[static_cast<std::size_t>(c - 1)];
            if (plot) {
                if (row.band.size() == static_cast<std::size_t>(8 * kPlotW))
                    std::copy(row.band.begin(), row.band.end(), band);
                else std::fill(band, band + 8 * kPlotW, std::uint8_t{0});
            }
        } else {
            const int from = r - offset_;
            for (int c = 1; c <= kCols; ++c) view_.cell(r, c) = m.cell(from, c);
            if (plot)
                std::memcpy(band, m.plot.px.data() + static_cast<std::size_t>(8 * kPlotW * (from - 1)),
                            static_cast<std::size_t>(8 * kPlotW));
        }
    }
    // The mark, in the colours of a highlight, over the top-right corner.
    const std::string mark = scrollback_mark(offset_);
    const int w = view_.width();
    const int at = w - static_cast<int>(mark.size()) + 1;
    for (std::size_t i = 0; i < mark.size(); ++i) {
        const int c = at + static_cast<int>(i);
        view_.cell(1, c) = Cell{static_cast<char32_t>(mark[i]), 0, 7};
        if (plot) plot_draw_cell(view_, 1, c);
    }
    // The front-ends show no cursor in the view; a terminal smaller than the screen shows its top,
    // where the mark is.
    view_.row = 1;
    view_.col = 1;
    return view_;
}
