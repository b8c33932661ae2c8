/*
 * Builds page records from the history's running row numbers, remembering where the last record
 * ended so that rows are not repeated.
 */
#include "shell/transcript.hpp"

#include <algorithm>

std::string dropped_rows_line(std::uint64_t count) {
    // appended, not "[" + ...: g++ 12 at -O3 warns of a false overlap in operator+(const char*, string&&)
    std::string line = "[";
    line += std::to_string(count);
    line += " rows scrolled away here and were not kept]";
    return line;
}

std::string Transcript::page(const Machine& m) {
    const History& h = m.history;
    std::string s;
    // With written_ 100, first() 130 and end 150, the record reports 30 lost rows and then writes
    // rows 130 to 149.
    std::uint64_t from = std::max(written_, h.start);
    if (from < h.first()) {
        s += dropped_rows_line(h.first() - from);
        s += '\n';
        from = h.first();
    }
    for (std::uint64_t n = from; n < h.end; ++n) {
        s += h.rows[static_cast<std::size_t>(n - h.first())].text();
        s += '\n';
    }
    written_ = h.end;
    s += m.page_text();
    s += "\f\n";
    return s;
}
