// What a PNG costs to make: a text page (16 colours, 4 bits; its rows of text all different, harder
// than the programs' pages) and a plot (4 colours at twice its size, 2 bits). Counter png_bytes: the
// size it comes to.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "shell/png.hpp"
#include "shell/render.hpp"

namespace {

Machine text_page() {
    Machine m;
    const std::u32string line = U"РАСЧЕТ ПАРАМЕТРОВ КОАКСИАЛЬНОГО КАБЕЛЯ  Zв=75.0 Ом  f=1.00E+06 Гц";
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            Cell& cell = m.cell(r, c);
            cell.ch = r % 3 == 0 ? U' ' : line[static_cast<std::size_t>(c + r) % line.size()];
            cell.fg = static_cast<std::uint8_t>(r % 15 + 1);
            cell.bg = static_cast<std::uint8_t>(r < 4 ? 1 : 0);
        }
    return m;
}

Machine plot_page() {
    Machine m;
    m.mode = Mode::Plot;
    for (int x = 0; x < kPlotW; ++x) {
        m.plot.at(x, kPlotH / 2) = 3;
        for (int k = 1; k <= 3; ++k) {
            const int y = kPlotH / 2 - static_cast<int>(std::lround(40 * std::sin(k * x / 30.0) / k));
            m.plot.at(x, y) = static_cast<std::uint8_t>(k);
        }
    }
    for (int y = 0; y < kPlotH; ++y) m.plot.at(20, y) = 3;
    return m;
}

void BM_Png(benchmark::State& state, Machine (*page)()) {
    const Image picture = render(page());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string png = encode_png(picture);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Png, text_page, text_page)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, plot, plot_page)->Unit(benchmark::kMillisecond);
