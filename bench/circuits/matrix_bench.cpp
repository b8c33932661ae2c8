// The heaviest work of the matrix calculators: inverting a full 20 x 20 complex matrix, and the whole
// inversion dialogue with its 800 answers and paged listing.
#include <benchmark/benchmark.h>

#include <string>

#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "shell/scripted.hpp"

namespace {

// A well-conditioned matrix: diagonally dominant real part, a small imaginary part.
circuits::ComplexMatrix sample(int n) {
    circuits::ComplexMatrix c;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            c.re(i, j) = i == j ? Real(2 * n) : Real(1.0 / (i + j));
            c.im(i, j) = Real(0.25 * ((i * 7 + j * 3) % 5) - 0.5);
        }
    }
    return c;
}

void BM_ComplexInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const circuits::ComplexMatrix c = sample(n);
    circuits::ComplexMatrix inverse;
    for (auto _ : state) {
        benchmark::DoNotOptimize(circuits::complex_inverse(c, inverse, n));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComplexInverse)->Arg(4)->Arg(20);

void BM_InversionDialogue(benchmark::State& state) {
    constexpr int n = 20;
    const circuits::ComplexMatrix c = sample(n);
    for (auto _ : state) {
        Session s;
        s.script.answer(std::to_string(n));
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                s.script.answer(free_format(c.re(i, j).value()));
                s.script.answer(free_format(c.im(i, j).value()));
            }
            s.script.answer("1");
        }
        for (int pause = 15; pause <= n * n; pause += 14) s.script.answer("1");
        s.script.answer("0");  // no repeat
        if (s.run(circuits::matrix_inversion).end != End::Returned) state.SkipWithError("dialogue did not finish");
    }
}
BENCHMARK(BM_InversionDialogue)->Unit(benchmark::kMillisecond);

}  // namespace
