// A full menu redraw into the machine model, as after every cursor key.
#include <benchmark/benchmark.h>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"

static void BM_MenuRedraw(benchmark::State& state) {
    Script script;
    Console con(script);
    Real index = 3;
    for (auto _ : state) {
        draw_menu(con, circuits::program(), index);
        benchmark::DoNotOptimize(con.machine().cells.data());
    }
}
BENCHMARK(BM_MenuRedraw);
