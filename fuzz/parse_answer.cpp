// Any byte string typed at an entry prompt. The first byte says how many numbers the prompt reads
// (0-4), the rest is the line. The conversion never fails: every number is finite and either 0 or
// inside the range the runtime accepts, and plain decimals read exactly as the C library reads them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "shell/format.hpp"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// "[+-]digits[.digits][E[+-]digits]" with at most 15 digits before the exponent and at most 3 in
// it: a number the conversion must read like strtod whenever the value is well inside the range.
bool plain_decimal(std::string_view s) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size() && digit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && digit(s[i]); ++i) ++digits;
    }
    if (digits == 0 || digits > 15) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t e = 0;
        for (; i < s.size() && digit(s[i]); ++i) ++e;
        if (e == 0 || e > 3) return false;
    }
    return i == s.size();
}

bool same(const std::vector<double>& a, const std::vector<double>& b, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (!(a[k] == b[k])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int count = size > 0 ? data[0] % 5 : 1;
    const std::string_view line(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                                size > 0 ? size - 1 : 0);
    const std::vector<double> all = parse_answer(line, count);
    FUZZ_CHECK(all.size() == static_cast<std::size_t>(count));
    for (double v : all) {
        FUZZ_CHECK(std::isfinite(v));
        FUZZ_CHECK(v == 0 || (std::fabs(v) >= 1e-306 && std::fabs(v) <= 1e307));
    }
    // The first numbers do not depend on how many the prompt reads.
    for (int k = 1; k < count; ++k) FUZZ_CHECK(same(parse_answer(line, k), all, static_cast<std::size_t>(k)));
    // Leading blanks are skipped, and a letter at the end of the line changes nothing.
    const std::string s(line);
    FUZZ_CHECK(same(parse_answer(" " + s, count), all, all.size()));
    FUZZ_CHECK(same(parse_answer(s + "x", count), all, all.size()));

    // A prompt for one number: a comma may be its point; a line without one reads as above.
    const double single = parse_single_answer(line);
    FUZZ_CHECK(std::isfinite(single));
    FUZZ_CHECK(single == 0 || (std::fabs(single) >= 1e-306 && std::fabs(single) <= 1e307));
    if (line.find(',') == std::string_view::npos) FUZZ_CHECK(single == parse_answer(line)[0]);

    if (plain_decimal(line)) {
        std::string c(line);
        for (char& ch : c)
            if (ch == 'D' || ch == 'd') ch = 'E';
        const double r = std::strtod(c.c_str(), nullptr);
        const double v = parse_answer(line)[0];
        if (r == 0 || (std::fabs(r) > 1e-300 && std::fabs(r) < 1e300)) FUZZ_CHECK(v == r);
    }
    return 0;
}
