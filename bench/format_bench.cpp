// Cost of the number texts: every number on screen goes through free format or a picture, every
// answer through the conversion.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/format.hpp"

namespace {

std::vector<double> mixed_values() {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp(-12, 18);
    std::vector<double> v(1024);
    for (auto& x : v) x = mant(rng) * std::pow(10.0, exp(rng));
    for (std::size_t i = 0; i < v.size(); i += 8) v[i] = static_cast<double>(i);  // some whole numbers
    return v;
}

void BM_FreeFormat(benchmark::State& state) {
    const auto values = mixed_values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(free_format(values[i++ & 1023]));
    }
}
BENCHMARK(BM_FreeFormat);

void BM_PictureTable(benchmark::State& state) {
    // a table line of seven fields, as the harmonics table writes it
    const auto values = mixed_values();
    std::size_t i = 0;
    for (auto _ : state) {
        Picture p("######.##");
        std::string line;
        for (int k = 0; k < 7; ++k) line += p.next(values[i++ & 1023] * 1e-6);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_PictureTable);

void BM_PictureWithUnit(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(picture_text("######.### мкГн ", 2.5 + static_cast<double>(i++ & 255)));
    }
}
BENCHMARK(BM_PictureWithUnit);

void BM_ParseAnswer(benchmark::State& state) {
    const std::string lines[] = {"12", "-3.5e2", "0.000123456789", "30,60,60", "1.23456789012345E+200", "abc"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_answer(lines[i++ % 6], 3));
    }
}
BENCHMARK(BM_ParseAnswer);

}  // namespace
