// Going back in a calculator with 100 entries (a real system of nine equations): the time from the
// Up key to the screen of the previous entry, which the calculator reaches by running again from its
// start with the 99 answers before it. It should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"

namespace {

// Times from the Up key leaving the device to the next wait, where the screen is shown.
class Timed : public Script {
public:
    Key wait_key(const Machine& m) override {
        if (up_given) {
            shown = std::chrono::steady_clock::now();
            up_given = false;
        }
        const Key k = Script::wait_key(m);
        if (k == keys::Up) {
            up_given = true;
            sent = std::chrono::steady_clock::now();
        }
        return k;
    }
    bool up_given = false;
    std::chrono::steady_clock::time_point sent, shown;
};

}  // namespace

static void BM_GoBackInAHundredEntries(benchmark::State& state) {
    for (auto _ : state) {
        Timed dev;
        Console con(dev);
        dev.answer("0").answer("9");
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 10; ++c) dev.answer(std::to_string(r == c ? 10 : 1) + "." + std::to_string(c));
            if (r < 9) dev.answer("1");
        }
        dev.key(keys::Up);  // at the last confirmation, the 101st entry
        try {
            run_calculator(con, circuits::linear_systems);
        } catch (const InputEnded&) {
        }
        if (con.machine().row_text(con.machine().row).find("? 1.10") == std::string::npos) {
            state.SkipWithError("not back at the last answer");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(dev.shown - dev.sent).count());
        benchmark::DoNotOptimize(con.machine().cells.data());
    }
}
BENCHMARK(BM_GoBackInAHundredEntries)->UseManualTime()->Unit(benchmark::kMillisecond);
