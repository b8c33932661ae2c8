// Any bytes opened as a session file of either program (the first byte chooses): reading never
// fails, and a file that is read replays to its end or to the line where it stops fitting, which is
// a line of the file; the bytes a continued file keeps end at a line's start.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "circuits/calculators.hpp"
#include "lines/calculators.hpp"
#include "shell/session_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Program& p = (data[0] & 1) ? lines::program() : circuits::program();
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // most inputs get the right heading, so that the lines after it are what is taken apart
    const std::string text = (data[0] & 2) ? body : session_file_heading(p.name) + "\n" + body;
    std::string error;
    const SessionFile f = parse_session(text, p.name, error);
    if (!error.empty()) return 0;
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const Misfit m = find_misfit(p, f);
    FUZZ_CHECK(m.line >= 0 && m.line <= lines);
    FUZZ_CHECK(m.keep >= 0 && static_cast<std::size_t>(m.keep) <= text.size());
    FUZZ_CHECK(m.keep == 0 || text[static_cast<std::size_t>(m.keep) - 1] == '\n' ||
               static_cast<std::size_t>(m.keep) == text.size());
    return 0;
}
