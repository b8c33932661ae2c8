// Thirty answer sheets: the filter-order calculator with its plot replayed for thirty rows of values,
// each made into its report, and the one table of all of them. The whole should take well under a
// second.
#include <benchmark/benchmark.h>

#include <string>

#include "circuits/calculators.hpp"
#include "shell/session_file.hpp"
#include "shell/variants.hpp"

namespace {

// Each line holds a prompt and, after its question mark, the answer given; the benchmark puts the
// heading in front. The f2 and Amin prompts are the ones the table's columns name.
constexpr const char* kSession =
    "menu 3: Расчет порядков и кривых ослабления разных фильтров\n"
    "Введите граничную частоту полосы пропускания (кГц) f2=? 1\n"
    "граничную частоту полосы непропускания (кГц) f3=? 2\n"
    "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? 1\n"
    "минимальное ослабление в полосе непропускания (дБ) Amin=? 40\n"
    "Нужен расчтет характеристики ослабления (Да-1, Нет-0)? 1\n"
    "Введите текущую частоту (кГц) f=? 2\n"
    "Введите текущую частоту (кГц) f=? -1\n"
    "Построить график (Да-1, Нет-0)? 1\n"
    "Введите (дБ) Amax=? 50\n"
    "Введите (дБ) Amax=? 0\n"
    "ФНЧ - Чебышева (Да-1)? 1\n"
    "Повторить синтез (Да-1, Нет-0)? 0\n";

// Semicolons part the fields, so the comma stays inside the f2 field: row 1 reads 1;1,1;31 and row
// 30 reads 30;1,30;60.
std::string table() {
    std::string t = "вариант;f2;Amin\n";
    for (int i = 1; i <= 30; ++i) t += std::to_string(i) + ";1," + std::to_string(i) + ";" + std::to_string(30 + i) + "\n";
    return t;
}

void BM_ThirtyVariantsWithPlots(benchmark::State& state) {
    std::string error;
    // Session and table are read once before the loop, so their parsing stays out of the measured
    // time.
    const RecordedSession session = *read_session(session_file_heading("circuits") + "\n" + kSession, "circuits", error);
    const VariantTable t = read_variants(table(), session);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::pair<std::string, SessionRecord>> done;
        for (const VariantRow& row : t.rows) {
            SessionRecord rec;
            replay_variant(circuits::program(), session, row, rec, error);
            // The report has to be made before rec is moved into done, which keeps the records for
            // the joint table after the row loop.
            bytes += report_html(rec, {}).size();
            done.emplace_back(row.name, std::move(rec));
        }
        bytes += variants_csv(done, {}).size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ThirtyVariantsWithPlots)->Unit(benchmark::kMillisecond);

}  // namespace
