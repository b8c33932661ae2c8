#include "images.hpp"

#include <sys/ioctl.h>

namespace term {

TermGraphics PlotImages::mode(const TerminalReport& r, TermGraphics detected, int rows, int cols) const {
    const bool image = detected == TermGraphics::Sixel || detected == TermGraphics::Kitty;
    return image && scale(r, rows, cols) == 0 ? fallback_ : detected;
}

std::string PlotImages::show(const Machine& m, TermGraphics mode, const TerminalReport& r, int rows, int cols) {
    // pictures placed over the one shown only where the terminal said its cell size: a size worked
    // out from the window's may be a pixel off
    return shown_.show(plot_picture(m, scale(r, rows, cols)), mode, r.cell_w, r.cell_h,
                       r.kitty_file ? &files_ : nullptr);
}

int PlotImages::scale(const TerminalReport& r, int rows, int cols) const {
    const auto [cell_w, cell_h] = cell_size(r, rows, cols);
    return image_scale(cell_w, cell_h, rows, cols);
}

// The cell size in pixels: as the terminal answered, else from its text area, else from the kernel's
// window size; 0 x 0 when nothing says.
std::pair<int, int> PlotImages::cell_size(const TerminalReport& r, int rows, int cols) const {
    if (r.cell_w > 0 && r.cell_h > 0) return {r.cell_w, r.cell_h};
    if (r.win_w > 0 && r.win_h > 0 && cols > 0 && rows > 0) return {r.win_w / cols, r.win_h / rows};
    winsize ws{};
    if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
        return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
    return {0, 0};
}

}  // namespace term
