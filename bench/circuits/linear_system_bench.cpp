// A data-entry-heavy session: a real 20 x 20 linear system typed in whole (441 answers, each echoed
// and scrolled), solved and listed, through the scripted front-end that keeps every page.
#include <benchmark/benchmark.h>

#include <string>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"

namespace {

void BM_LinearSystem20(benchmark::State& state) {
    constexpr int n = 20;
    for (auto _ : state) {
        Session s;
        s.script.answer("0").answer(std::to_string(n));
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) s.script.answer(i == j ? std::to_string(2 * n) : "1." + std::to_string(i + j));
            s.script.answer(std::to_string(i));  // B(i)
            s.script.answer("1");                // the equation is right
        }
        s.script.answer("0");  // no repeat
        if (s.run(circuits::linear_systems).end != End::Returned) state.SkipWithError("dialogue did not finish");
        benchmark::DoNotOptimize(s.script.pages.data());
    }
}
BENCHMARK(BM_LinearSystem20)->Unit(benchmark::kMicrosecond);

}  // namespace
