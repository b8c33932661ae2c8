#include "shell/term_image.hpp"

#include <algorithm>

#include "shell/render.hpp"

namespace term {

Indexed plot_picture(const Machine& m, int scale) {
    scale = std::clamp(scale, 1, 16);
    // The renderer shows every plot pixel as a 2x2 square: its top-left pixel is the plot pixel.
    const Image img = render(m);
    Indexed p;
    p.width = kPlotW * scale;
    p.height = kPlotH * scale;
    p.px.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    std::uint8_t row[kPlotW];
    for (int py = 0; py < kPlotH; ++py) {
        for (int px = 0; px < kPlotW; ++px) {
            const std::uint32_t rgb = img.at(2 * px, 2 * py);
            auto it = std::find(p.palette.begin(), p.palette.end(), rgb);
            if (it == p.palette.end()) it = p.palette.insert(p.palette.end(), rgb);
            row[px] = static_cast<std::uint8_t>(it - p.palette.begin());
        }
        for (int dy = 0; dy < scale; ++dy) {
            auto out = p.px.begin() + static_cast<std::ptrdiff_t>(py * scale + dy) * p.width;
            for (int px = 0; px < kPlotW; ++px) out = std::fill_n(out, scale, row[px]);
        }
    }
    return p;
}

int image_scale(int cell_w, int cell_h, int rows, int cols) {
    if (cell_w <= 0 || cell_h <= 0) return rows >= kRows && cols >= kCols ? 1 : 0;
    // the plot page's cells, or as many as the terminal has
    const int w = cell_w * std::min(cols, kCols), h = cell_h * std::min(rows, kRows);
    return std::clamp(std::min(w / kPlotW, h / kPlotH), 0, 16);
}

}  // namespace term
