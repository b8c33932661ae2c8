// A variants table and a session file as anyone may write them: byte 0 says where the session text
// ends and the table begins. Reading them never fails; what is kept is what was asked for: each run
// from a menu line of the file, each row from a line of the table, each value a number, each error
// naming its line (or saying the text is no session of the program).
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "shell/variants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = std::min<std::size_t>(all.size(), data[0] * all.size() / 255);
    std::string error;
    const auto session = read_session(all.substr(0, split), "circuits", error);
    if (!session) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    std::size_t entries = 0;
    for (const RecordedRun& run : *session) {
        FUZZ_CHECK(run.line >= 1 && run.line <= 16);
        entries += run.entries.size();
        for (const RecordedEntry& e : run.entries)
            FUZZ_CHECK(e.kind == Entry::Kind::Number || e.kind == Entry::Kind::Select || e.kind == Entry::Kind::Key);
    }
    const std::string_view table = all.substr(split);
    const VariantTable t = read_variants(table, *session);
    std::size_t lines = 1;
    for (char c : table) lines += c == '\n';
    int last = 1;
    for (const VariantRow& row : t.rows) {
        FUZZ_CHECK(row.line > last && static_cast<std::size_t>(row.line) <= lines);
        last = row.line;
        FUZZ_CHECK(!row.name.empty());
        for (const VariantValue& v : row.values) {
            FUZZ_CHECK(!v.value.empty());
            FUZZ_CHECK(v.value.find_first_not_of("+-.0123456789eE") == std::string::npos);
            FUZZ_CHECK(v.index >= 0 && static_cast<std::size_t>(v.index) <= entries);
            FUZZ_CHECK(v.index > 0 || !v.suffix.empty());
        }
    }
    for (const std::string& e : t.errors) FUZZ_CHECK(e.rfind("line ", 0) == 0);
    // a table's cells written back as CSV are one record each
    for (const VariantRow& row : t.rows) {
        std::vector<std::string> fields{row.name};
        for (const VariantValue& v : row.values) fields.push_back(v.value);
        const std::string rec = csv_record(fields, ',');
        FUZZ_CHECK(rec.size() >= 2 && rec.substr(rec.size() - 2) == "\r\n");
    }
    return 0;
}
