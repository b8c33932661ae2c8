// The one UTF-8 decoder of the screen and the keys: well-formed characters in, anything else out.
#include <gtest/gtest.h>

#include <string_view>

#include "shell/utf8.hpp"

using namespace std::literals;

TEST(Utf8, FirstCharacterOfBytes) {
    struct Case {
        std::string_view bytes;
        Utf8Step::Kind kind;
        char32_t ch;
        std::size_t length;
    };
    const Case cases[] = {
        {"A"sv, Utf8Step::Char, U'A', 1},
        {"\x7F"sv, Utf8Step::Char, 0x7F, 1},
        {"\xC2\x80"sv, Utf8Step::Char, 0x80, 2},            // the smallest two-byte character
        {"Ж!"sv, Utf8Step::Char, U'Ж', 2},
        {"\xE0\xA0\x80"sv, Utf8Step::Char, 0x800, 3},
        {"\xED\x9F\xBF"sv, Utf8Step::Char, 0xD7FF, 3},       // just below the surrogates
        {"\xEE\x80\x80"sv, Utf8Step::Char, 0xE000, 3},       // just above them
        {"⌄"sv, Utf8Step::Char, U'⌄', 3},
        {"\xF0\x90\x80\x80"sv, Utf8Step::Char, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF"sv, Utf8Step::Char, 0x10FFFF, 4},
        {"\xC0\x8D"sv, Utf8Step::Invalid, 0, 0},             // an overlong CR
        {"\xC1\xBF"sv, Utf8Step::Invalid, 0, 0},
        {"\xE0\x9F\xBF"sv, Utf8Step::Invalid, 0, 0},         // overlong three bytes
        {"\xF0\x8F\xBF\xBF"sv, Utf8Step::Invalid, 0, 0},     // overlong four bytes
        {"\xED\xA0\x80"sv, Utf8Step::Invalid, 0, 0},         // surrogates
        {"\xED\xBF\xBF"sv, Utf8Step::Invalid, 0, 0},
        {"\xF4\x90\x80\x80"sv, Utf8Step::Invalid, 0, 0},     // beyond U+10FFFF
        {"\x80"sv, Utf8Step::Invalid, 0, 0},                 // a continuation byte alone
        {"\xF8\x88\x80\x80\x80"sv, Utf8Step::Invalid, 0, 0}, // five-byte forms are none
        {"\xFF"sv, Utf8Step::Invalid, 0, 0},
        {"\xD0" "A"sv, Utf8Step::Invalid, 0, 0},             // cut short by another character
        {"\xE2\x8C" "A"sv, Utf8Step::Invalid, 0, 0},
        {""sv, Utf8Step::Incomplete, 0, 0},
        {"\xD0"sv, Utf8Step::Incomplete, 0, 0},              // the rest may still come
        {"\xE2\x8C"sv, Utf8Step::Incomplete, 0, 0},
        {"\xF0\x90\x80"sv, Utf8Step::Incomplete, 0, 0},
    };
    for (const Case& c : cases) {
        const Utf8Step s = utf8_step(c.bytes);
        EXPECT_EQ(s.kind, c.kind) << testing::PrintToString(std::string(c.bytes));
        if (c.kind != Utf8Step::Char) continue;
        EXPECT_EQ(s.ch, c.ch) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(s.length, c.length) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(utf8(c.ch), c.bytes.substr(0, c.length));  // and back
    }
}

TEST(Utf8, TextKeepsOnlyWellFormedCharacters) {
    EXPECT_EQ(from_utf8("Введите B(1)= ⌄"), U"Введите B(1)= ⌄");
    EXPECT_EQ(from_utf8("a\xC0\x8D" "b\xED\xA0\x80" "c\xF4\x90\x80\x80" "d\x80" "e\xD0"sv), U"abcde");
}
