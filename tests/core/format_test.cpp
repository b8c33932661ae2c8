// Free format, number pictures and answer conversion.
#include "shell/format.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "shell/real.hpp"

namespace {

// ---------------------------------------------------------------------------------------------------
// Free format

struct FreeCase {
    double x;
    const char* text;
};

const FreeCase kFree[] = {
    {0.0, " 0 "},
    {-0.0, " 0 "},
    {5e-324, " 0 "},                       // subnormals show as zero, never with "-"
    {-2.2250738585072009e-308, " 0 "},     // the largest subnormal
    {2.2250738585072014e-308, " 2.225073858507201E-308 "},  // the smallest normal
    {120, " 120 "},
    {-7, "-7 "},
    {0.1, " .1 "},
    {0.09, " 9E-002 "},
    {0.05, " 5E-002 "},
    {0.5, " .5 "},
    {-0.5, "-.5 "},
    {-0.25, "-.25 "},
    {1.0 / 3.0, " .3333333333333333 "},
    {2.0 / 3.0, " .6666666666666666 "},   // .66666666666666663 rounds down at 16 digits
    {12345.678, " 12345.678 "},
    {0.001234, " 1.234E-003 "},
    {1.5e20, " 1.5E+020 "},
    {-2.5e-7, "-2.5E-007 "},
    {123456789012345, " 123456789012345 "},
    {1e15, " 1000000000000000 "},
    {9999999999999998, " 9999999999999998 "},  // 16 digits: still a whole number
    {1e16, " 1E+016 "},
    {12345678901234567.0, " 1.234567890123457E+016 "},
    {1e100, " 1E+100 "},
    {1.7976931348623157e308, " 1.797693134862316E+308 "},
    {0.09999999999999999, " 9.999999999999999E-002 "},  // the double below .1
    {0.3, " .3 "},
    {0.1 + 0.2, " .3 "},                     // .30000000000000004: 16 digits hide the error
    {100.25, " 100.25 "},
    // Rounding at the 16th digit, ties to even on the exact binary value.
    {1234567890123456.5, " 1234567890123456 "},
    {1234567890123457.5, " 1234567890123458 "},
    {1234567890123456.25, " 1234567890123456 "},
    {1234567890123456.75, " 1234567890123457 "},  // rounds up into a whole number
    {4503599627370495.5, " 4503599627370496 "},
    {9999999999999999.0, " 1E+016 "},             // the literal is the double 1E16
    {0.99999999999999989, " .9999999999999999 "},  // 1 - 2^-53: ...9889 rounds up, stays below 1
    {PI.value(), " 3.141592653589793 "},
};

TEST(FreeFormat, Examples) {
    for (const auto& c : kFree) EXPECT_EQ(free_format(c.x), c.text) << "x = " << c.x;
}

TEST(FreeFormat, InfinityAndNanStopWithCode6) {
    for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        try {
            free_format(x);
            ADD_FAILURE() << "no fault for " << x;
        } catch (const Fault& f) {
            EXPECT_EQ(f.code, 6);
        }
    }
}

// An independent rendering from glibc's printf (the library uses std::to_chars).
std::string oracle(double x) {
    if (std::fabs(x) < DBL_MIN) return " 0 ";
    const std::string sign = x < 0 ? "-" : " ";
    const double a = std::fabs(x);
    char e15[64];
    std::snprintf(e15, sizeof e15, "%.15E", a);
    const double r = std::strtod(e15, nullptr);  // the value at 16 significant digits
    const int exp = std::atoi(std::strchr(e15, 'E') + 1);
    char buf[512];
    if (r >= 0.1 && r < 1e16) {
        if (r == std::trunc(r)) {
            std::snprintf(buf, sizeof buf, "%.0f", r);
            return sign + buf + " ";
        }
        std::snprintf(buf, sizeof buf, "%.*f", 15 - exp, a);
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        return sign + s + " ";
    }
    std::string m(e15, std::strchr(e15, 'E'));
    while (m.back() == '0') m.pop_back();
    if (m.back() == '.') m.pop_back();
    std::snprintf(buf, sizeof buf, "E%c%03d ", exp < 0 ? '-' : '+', std::abs(exp));
    return sign + m + buf;
}

// Doubles of every kind: raw bit patterns, short decimals at all scales, whole numbers and halves
// around 2^53 and 1E16, and neighbours of the form boundaries.
std::vector<double> sample_doubles(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<double> out;
    out.reserve(n);
    while (out.size() < n) {
        const std::uint64_t bits = rng();
        double x = 0;
        switch (out.size() % 6) {
        case 0:
        case 1: std::memcpy(&x, &bits, sizeof x); break;
        case 2: {
            const int digits = 1 + static_cast<int>(bits % 17);
            const long long mant = static_cast<long long>((bits >> 8) % static_cast<std::uint64_t>(
                                                              std::pow(10.0, digits)));
            const int e = static_cast<int>((bits >> 60) * 5 % 60) - 30;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%lld.%lldE%d", mant, static_cast<long long>(bits % 1000), e);
            x = std::strtod(buf, nullptr);
            break;
        }
        case 3: x = static_cast<double>(bits >> (10 + bits % 20)) + ((bits & 1) ? 0.5 : 0.25); break;
        case 4: x = static_cast<double>((bits >> 8) % 20000000000000000ULL); break;
        case 5: {
            const double edges[] = {0.1, 1e16, 1.0, 1e15, 9007199254740992.0, 0.01, 1e-300, 1e300};
            x = edges[bits % 8];
            for (std::uint64_t k = (bits >> 8) % 8; k > 0; --k) x = std::nextafter(x, (bits & 16) ? 0.0 : 1e308);
            break;
        }
        }
        if (!std::isfinite(x)) continue;
        if (bits & (1ULL << 62)) x = -x;
        out.push_back(x);
    }
    return out;
}

TEST(FreeFormat, AgreesWithPrintfOnRandomDoubles) {
    int failures = 0;
    for (double x : sample_doubles(200000, 20240531)) {
        const std::string got = free_format(x);
        const std::string want = oracle(x);
        if (got != want && ++failures <= 10) {
            ADD_FAILURE() << "x = " << std::hexfloat << x << std::defaultfloat << ": got \"" << got
                          << "\", want \"" << want << "\"";
        }
        // What the screen shows can be typed back: the answer reads as the shown 16-digit value.
        if (std::fabs(x) >= 1e-306 && std::fabs(x) < 1e306) {
            char e15[64];
            std::snprintf(e15, sizeof e15, "%.15e", x);
            const double back = parse_answer(got)[0];
            if (back != std::strtod(e15, nullptr) && ++failures <= 10)
                ADD_FAILURE() << "\"" << got << "\" reads back as " << back;
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------------------------------
// Number pictures

struct PictureCase {
    const char* picture;
    double x;
    const char* text;
};

const PictureCase kPictures[] = {
    {"###", 12.5, " 13"},  // half away from zero
    {"###", -12.5, "-13"},
    {"###", 1234, "%1234 "},
    {"###.##", 12345.678, "%12345.678 "},
    {"#.##", 9.996, "%9.996 "},  // the carry makes the integer part too wide
    {"###", 999.5, "%999.5 "},
    {"######.### нГн ", 2.5, "     2.500 нГн "},
    {"######.### мкГн ", 2.5, "     2.500 мкГн "},
    {"###.### мм ", 1.234, "  1.234 мм "},
    {"###.###)", 0.617, "  0.617)"},
    {"#.##", 0.5, "0.50"},
    {"##.##", 0.5, " 0.50"},
    {"##.##", -0.001, "-0.00"},  // a negative value that rounds to zero keeps its "-"
    {"###", -0.4, " -0"},
    {"###", 0.4, "  0"},
    {"####.##", 0.0, "   0.00"},
    {"####.#", -0.0, "   0.0"},
    {"#", 5e-324, "0"},
    // Decimal rounding of the shown digits, not of the binary value (2.675 is 2.67499999...).
    {"#.##", 2.675, "2.68"},
    {"#.##", 1.005, "1.01"},
    {"##.##", 0.1 + 0.2, " 0.30"},
    {"#.####################", 0.1, "0.10000000000000000000"},  // more decimals than digits: zeros
    {"####.####", 1234.5678, "1234.5678"},
    {"####.####", -123.5678, "-123.5678"},
    {"####.####", -1234.5, "%-1234.5 "},  // no place for the "-"
    {"#.##", -0.5, "-.50"},  // a one-place field gives its place to the "-" before the "0"
    {".##", 0.5, ".50"},
    {".##", 1.5, "%1.5 "},
    {".##", -0.5, "%-.5 "},
    // Numbers in exponent form go through the field like any other.
    {"#.###", 1e-5, "0.000"},
    {"#.###", 5e-4, "0.001"},
    {"##.###", -1e-5, "-0.000"},
    {"###.#", 1e20, "%1E+020 "},
    {"######################", 1.5e20, " 150000000000000000000"},
    {"####.#", 1e-300, "   0.0"},
    // "_" quotes the next character, a "." without a "#" after it is text.
    {"_U(#.#_)", 3.25, "U(3.3)"},
    {"_I(#.#_)", -0.04, "I(-.0)"},
    {"_#=##", 7, "#= 7"},
    {"##.", 12.5, "13."},
    {"Ш_", 1, "Ш_"},  // no field: the text alone (a trailing "_" stands for itself)
    {"_Ж#", 1, "Ж1"},
    {"  Модуль │p│*100% = ####.##%", 12.345, "  Модуль │p│*100% =   12.35%"},
};

TEST(NumberPicture, Examples) {
    for (const auto& c : kPictures)
        EXPECT_EQ(picture_text(c.picture, c.x), c.text) << "picture \"" << c.picture << "\", x = " << c.x;
}

TEST(NumberPicture, InfinityStopsWithCode6) {
    try {
        picture_text("###.##", std::numeric_limits<double>::infinity());
        ADD_FAILURE() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.code, 6);
    }
}

std::string run(std::string_view picture, std::initializer_list<double> xs) {
    Picture p(picture);
    std::string s;
    for (double x : xs) s += p.next(x);
    return s;
}

TEST(NumberPicture, SeveralNumbersTakeTheFieldsInTurnAndRestart) {
    // each number gets its field and the text after it; the leading text again after a restart
    EXPECT_EQ(run(" ##.## ", {1, 2, 3}), "  1.00   2.00   3.00 ");
    EXPECT_EQ(run("[#|#]", {1, 2, 3}), "[1|2][3|");
    EXPECT_EQ(run("a=## b=#.# ;", {12, 0.25, -3}), "a=12 b=0.3 ;a=-3 b=");
    EXPECT_EQ(run("######.##", {1, -2.5}), "     1.00    -2.50");

    Picture p("<##>");
    EXPECT_EQ(p.next(1), "< 1>");
    EXPECT_EQ(p.next(99), "<99>");
}

TEST(NumberPicture, FieldsSplitAtASecondPoint) {
    // "##.#" then ".#": a second point starts a field of its own
    EXPECT_EQ(run("##.#.#", {1.25, 0.25}), " 1.3.3");
    EXPECT_EQ(run("##__#", {12, 3}), "12_3");
}

TEST(NumberPicture, WithoutAFieldEveryNumberWritesTheText) {
    EXPECT_EQ(run(" мм ", {1, 2}), " мм  мм ");
    EXPECT_EQ(run("", {1}), "");
}

// ---------------------------------------------------------------------------------------------------
// Answers

struct AnswerCase {
    const char* line;
    int count;
    std::vector<double> numbers;
};

const AnswerCase kAnswers[] = {
    {"12", 1, {12}},
    {"-3.5e2", 1, {-350}},
    {"12abc", 1, {12}},
    {"7x", 1, {7}},
    {"abc", 1, {0}},
    {"", 1, {0}},
    {"   ", 1, {0}},
    {" \t\n 42", 1, {42}},
    {"+7", 1, {7}},
    {"-", 1, {0}},
    {".", 1, {0}},
    {"-.5", 1, {-0.5}},
    {"5.", 1, {5}},
    {"1.2.3", 1, {1.2}},
    {"5 Ом", 1, {5}},
    // several numbers
    {"1,5", 1, {1}},
    {"1,5", 2, {1, 5}},
    {"30,60,60", 3, {30, 60, 60}},
    {"1 , 2", 2, {1, 2}},
    {"1 2", 2, {1, 2}},
    {"1", 3, {1, 0, 0}},
    {"1,,2", 3, {1, 0, 2}},  // an empty place between commas is 0
    {"x,2", 2, {0, 0}},      // a character that fits no number stops the reading
    {"1,5", 0, {}},
    // exponents
    {"5E", 1, {0}},
    {"5E+", 1, {0}},
    {"5e-", 1, {0}},
    {"5Ex", 1, {0}},
    {"5E,3", 2, {0, 3}},
    {"5E3", 1, {5000}},
    {"2.5D-3", 1, {0.0025}},
    {"2.5d2", 1, {250}},
    {"1E0000000000000000000000005", 1, {1e5}},
    // limits: exponent digits up to 324, decimal exponent -306..306; any number of digits, rounded to
    // the nearest double from all of them
    {"123456789012345678", 1, {123456789012345678.0}},
    {"1234567890123456789", 1, {1234567890123456789.0}},
    {"3.14159265358979323", 1, {3.14159265358979323}},
    {"1.000000000000000000", 1, {1}},
    {"000000000000000000001", 1, {1}},
    {"12345678901234567890123456789012345E-34", 1, {1.2345678901234567890123456789012345}},
    // halfway between 1 and the next double but for the 40th digit: rounds up, not to even
    {"1.000000000000000111022302462515654042363167", 1, {1.0000000000000002}},
    {"1.000000000000000111022302462515654042363166", 1, {1}},
    {"1.00000000000000011102230246251565404236316680908203125", 1, {1}},  // exactly halfway: to even
    {"0.00000000000000000000012", 1, {1.2e-22}},
    {"1E306", 1, {1e306}},
    {"9.99E306", 1, {9.99e306}},
    {"1E307", 1, {0}},
    {"100E305", 1, {0}},
    {"0.1E307", 1, {1e306}},
    {"0.000001E312", 1, {1e306}},
    {"1E-306", 1, {1e-306}},
    {"1E-307", 1, {0}},
    {"1E325", 1, {0}},
    {"0E400", 1, {0}},
    {"1E99999999999999999999", 1, {0}},
    // conversion is correctly rounded
    {"0.1", 1, {0.1}},
    {"9007199254740993", 1, {9007199254740992.0}},
    {"2.2250738585072014E-306", 1, {2.2250738585072014e-306}},
    // whole numbers in other bases
    {"&H1F", 1, {31}},
    {"&h1f", 1, {31}},
    {"&O17", 1, {15}},
    {"&17", 1, {15}},
    {"&B101", 1, {5}},
    {"&HFFFF", 1, {65535}},
    {"&H1F,&B11", 2, {31, 3}},
    {"&B102", 1, {2}},
    {"&H20000000000000", 1, {9007199254740992.0}},
    {"&H20000000000001", 1, {0}},
    {"&H", 1, {0}},
    {"&", 1, {0}},
    {"&8", 1, {0}},
};

TEST(Answer, Examples) {
    for (const auto& c : kAnswers) {
        const std::vector<double> got = parse_answer(c.line, c.count);
        EXPECT_EQ(got, c.numbers) << "answer \"" << c.line << "\", count " << c.count;
    }
}

// A prompt for one number reads a single decimal comma as the point; anything else as the list rule does.
TEST(Answer, DecimalCommaAtAPromptForOneNumber) {
    struct Case { const char* line; double value; };
    const Case cases[] = {
        {"1,5", 1.5},   {"-0,5", -0.5},  {",25", 0.25},   {"+2,5E3", 2500}, {" 3,14 Ом", 3.14},
        {"1,5,3", 1},   // two commas: a list typed at the wrong prompt, read up to the first
        {"1.5,3", 1.5}, // the number already has its point
        {"1E2,5", 100}, {"1, 5", 1},  {"1,", 1},  {"1 ,5", 1},  {"12abc,5", 12}, {"&H1,5", 1},
        {"12", 12},     {"abc", 0},      {"", 0},
        {"1234567890,123456789", 1234567890.123456789},  // 19 digits, as with a point
    };
    for (const Case& c : cases) EXPECT_EQ(parse_single_answer(c.line), c.value) << "answer \"" << c.line << "\"";
}

TEST(Answer, ZeroHasNoSign) {
    for (const char* line : {"-0", "-0.000", "-abc", "-1E999", "-5E"})
        EXPECT_FALSE(std::signbit(parse_answer(line)[0])) << line;
}

TEST(Answer, ShortestTextOfEveryDoubleReadsBackExactly) {
    std::mt19937_64 rng(7);
    int failures = 0;
    for (int k = 0; k < 50000; ++k) {
        const std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!(std::fabs(x) >= 1e-306 && std::fabs(x) < 1e306)) continue;
        char buf[64];
        char* end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
        *end = '\0';
        if (k % 2) *std::strchr(buf, 'e') = 'D';
        if (parse_answer(buf)[0] != x && ++failures <= 10) ADD_FAILURE() << buf;
    }
    EXPECT_EQ(failures, 0);
}

// Arbitrary typing never fails and never yields a value that cannot be shown.
TEST(Answer, AnyLineGivesFiniteNumbers) {
    const std::string alphabet = "0123456789.+-eEdD,& \t\nHhOoBbx\xD0\x96";
    std::mt19937_64 rng(3);
    for (int k = 0; k < 20000; ++k) {
        std::string line(rng() % 40, ' ');
        for (auto& c : line) c = alphabet[rng() % alphabet.size()];
        for (double x : parse_answer(line, 3)) ASSERT_TRUE(std::isfinite(x)) << line;
        ASSERT_TRUE(std::isfinite(parse_single_answer(line))) << line;
    }
}

}  // namespace
