/*
 * Converts between UTF-8 bytes and code points. utf8_step() decodes one character from the front
 * of the text and tells malformed input from input that merely stops too early; from_utf8() calls
 * it repeatedly and drops what does not decode.
 */
#include "shell/utf8.hpp"

#include <cstdint>

Utf8Step utf8_step(std::string_view s) {
    if (s.empty()) return {Utf8Step::Incomplete};
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) return {Utf8Step::Char, b, 1};
    // n is the number of bytes that follow the lead byte. For C3 A9, C3 gives n = 1 and the bits
    // 3; adding the low six bits of A9 makes E9, with length 2.
    const std::size_t n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
    if (n == 0) return {Utf8Step::Invalid};
    char32_t c = n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k <= n; ++k) {
        // What is there so far is well formed, so more bytes could still complete it.
        if (k >= s.size()) return {Utf8Step::Incomplete};
        const auto cb = static_cast<unsigned char>(s[k]);
        if ((cb & 0xC0) != 0x80) return {Utf8Step::Invalid};
        c = (c << 6) | (cb & 0x3F);
    }
    // The smallest value that needs n following bytes. C0 80 would decode to 0, below 0x80, and is
    // refused as an overlong form; surrogates are refused too.
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {Utf8Step::Invalid};
    return {Utf8Step::Char, c, n + 1};
}

std::string utf8(char32_t c) {
    std::string s;
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // U+2551 comes out as E2 95 91: the top four bits, then two groups of six.
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::u32string from_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Step step = utf8_step(s.substr(i));
        if (step.kind != Utf8Step::Char) {  // a stray, malformed or cut-off byte: skipped
            // Only one byte is skipped, so that a good character right after it survives: C3 41
            // still yields "A".
            ++i;
            continue;
        }
        out += step.ch;
        i += step.length;
    }
    return out;
}
