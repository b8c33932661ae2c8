// Any double, infinities, NaNs and subnormals included: free format either writes the number's
// 16-digit text or, for a value that cannot be shown, stops with Fault 6 and nothing else.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.hpp"
#include "shell/format.hpp"
#include "shell/real.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, data, size < 8 ? size : 8);
    double x;
    std::memcpy(&x, bytes, 8);

    std::string s;
    try {
        s = free_format(x);
    } catch (const Fault& f) {
        FUZZ_CHECK(f.code == 6);
        FUZZ_CHECK(!std::isfinite(x));
        return 0;
    }
    FUZZ_CHECK(std::isfinite(x));

    // Sign place, digits, trailing blank: nothing but " -.0123456789E+" can appear.
    FUZZ_CHECK(s.size() >= 3 && s.size() <= 24);
    FUZZ_CHECK(s.front() == ' ' || s.front() == '-');
    FUZZ_CHECK(s.back() == ' ');
    const std::string body = s.substr(1, s.size() - 2);
    FUZZ_CHECK(body.find_first_not_of("0123456789.E+-") == std::string::npos);

    if (!(std::fabs(x) >= DBL_MIN)) {  // zero, negative zero and subnormals
        FUZZ_CHECK(s == " 0 ");
        return 0;
    }
    FUZZ_CHECK((s.front() == '-') == (x < 0));
    FUZZ_CHECK(body[0] != '0');  // no "0" before the point, no leading zeros

    // The value shown is the number rounded to 16 significant digits.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", x);
    const double expect = std::strtod(buf, nullptr);
    const double shown = std::strtod((s.front() == '-' ? "-" + body : body).c_str(), nullptr);
    FUZZ_CHECK(shown == expect);

    // Exponent form exactly below 0.1 and from 1E16 on, with three exponent digits.
    const double m = std::fabs(expect);
    const std::size_t e = body.find('E');
    FUZZ_CHECK((e != std::string::npos) == (m < 0.1 || m >= 1e16));
    if (e != std::string::npos) {
        FUZZ_CHECK(body.size() == e + 5);
        FUZZ_CHECK(body[e + 1] == '+' || body[e + 1] == '-');
        FUZZ_CHECK(body[e - 1] != '.');
        if (body.find('.') != std::string::npos) FUZZ_CHECK(body[e - 1] != '0');
    } else if (body.find('.') != std::string::npos) {
        FUZZ_CHECK(body.back() != '0' && body.back() != '.');  // trailing zeros removed
        FUZZ_CHECK(expect != std::trunc(expect));              // whole numbers have no point
    }

    // What is shown reads back as the same number at an entry prompt.
    if (m >= 1e-305 && m <= 1e305) FUZZ_CHECK(parse_answer(s)[0] == expect);
    return 0;
}
