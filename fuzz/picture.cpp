// Any picture string with any number: bytes 0-7 are the number, byte 8 how many numbers one
// statement formats (1-4, alternating x and -x), the rest the picture. A picture never fails for a
// finite number; a number that cannot be shown stops with Fault 6 where a field would show it.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "check.hpp"
#include "shell/format.hpp"
#include "shell/real.hpp"

namespace {

// "###.##", ".##" or "###": one field and nothing else. Width and decimals are set for it.
bool only_field(std::string_view p, int& width, int& decimals) {
    std::size_t i = 0;
    while (i < p.size() && p[i] == '#') ++i;
    width = static_cast<int>(i);
    decimals = 0;
    if (i < p.size() && p[i] == '.') {
        ++i;
        while (i < p.size() && p[i] == '#') ++i, ++decimals;
        if (decimals == 0) return false;
    }
    return i == p.size() && width + decimals > 0 && width + decimals < 40;
}

std::size_t count(const std::string& s, const char* word) {
    std::size_t n = 0;
    for (std::size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    double x;
    std::memcpy(&x, data, 8);
    const int calls = 1 + data[8] % 4;
    const std::string_view pic(reinterpret_cast<const char*>(data) + 9, size - 9);

    Picture p(pic);
    Picture zero(pic);
    Picture ones(pic);
    std::string out, out_one;
    for (int k = 0; k < calls; ++k) {
        const double v = k % 2 == 0 ? x : -x;
        std::string t;
        try {
            t = p.next(v);
        } catch (const Fault& f) {
            FUZZ_CHECK(f.code == 6);
            FUZZ_CHECK(!std::isfinite(v));
            return 0;
        }
        // A number that cannot be shown reached no field: the text is the one any number gives.
        if (!std::isfinite(v)) FUZZ_CHECK(t == zero.next(0.0));
        else zero.next(0.0);
        out += t;
        out_one += ones.next(1.0);
    }
    // A field writes digits, blanks, signs, "." and "%E+" only: "nan" or "inf" can come from the
    // literal text alone, and then the same text shows it for any number.
    for (const char* bad : {"nan", "inf", "NAN", "INF"}) FUZZ_CHECK(count(out, bad) == count(out_one, bad));

    int width = 0, decimals = 0;
    if (!std::isfinite(x) || !only_field(pic, width, decimals)) return 0;
    const std::string one = picture_text(pic, x);
    if (one[0] == '%') {
        // The number did not fit: "%" and its free-format text without the blank sign place.
        const std::string f = free_format(x);
        FUZZ_CHECK(one == "%" + (f[0] == ' ' ? f.substr(1) : f));
        return 0;
    }
    FUZZ_CHECK(one.size() == static_cast<std::size_t>(width + (decimals > 0 ? 1 + decimals : 0)));
    FUZZ_CHECK(one.find_first_not_of(" -.0123456789") == std::string::npos);
    // The field shows the 16-digit value rounded to its decimals, its sign kept.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", x);
    // (zero, negative zero and the subnormals are 0, without a sign, as in free format)
    const double expect = std::fabs(x) >= DBL_MIN ? std::strtod(buf, nullptr) : 0.0;
    const double shown = std::strtod(one.c_str(), nullptr);
    const double unit = std::pow(10.0, -decimals);
    FUZZ_CHECK(std::fabs(shown - expect) <= unit * 0.5000001 + std::fabs(expect) * 1e-15);
    if (expect < 0) FUZZ_CHECK(one.find('-') != std::string::npos);
    return 0;
}
