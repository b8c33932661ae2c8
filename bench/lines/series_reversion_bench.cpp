// Cost of reverting a full-size series: the work grows as the fourth power of the number of terms.
#include <benchmark/benchmark.h>

#include "lines/series_reversion.hpp"

namespace {

void BM_RevertSeries(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    lines::Series a;
    // Small coefficients keep every pass finite up to the full table.
    for (int k = 2; k <= n; ++k) a(k) = 1.0 / (k * k * 10.0);
    for (auto _ : state) {
        lines::Series b = lines::revert_series(a, n);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_RevertSeries)->Arg(lines::kMaxTerms)->Unit(benchmark::kMillisecond);

}  // namespace
