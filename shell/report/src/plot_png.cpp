/*
 * Turns a plot screen into PNG bytes: a four-entry palette from the plot's colours, pixels masked
 * to palette indices, and the encoded string copied into a byte vector.
 */
#include "shell/png.hpp"
#include "shell/report.hpp"

std::vector<std::uint8_t> plot_png(const PlotScreen& p) {
    std::vector<std::uint32_t> palette(4);
    for (int c = 0; c < 4; ++c) palette[static_cast<std::size_t>(c)] = kTextRgb[static_cast<std::size_t>(plot_colour(p, c))];
    std::vector<std::uint8_t> px(p.px.size());
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = p.px[i] & 3;
    const std::string png = encode_png(kPlotW, kPlotH, palette, px);
    return std::vector<std::uint8_t>(png.begin(), png.end());
}
