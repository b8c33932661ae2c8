// UTF-8, one way for the whole shell: what the screen holds, what the keyboard brings and what is
// written out. Only well-formed characters count: an overlong form (C0 8D is no Enter), a surrogate
// or a value above U+10FFFF is no character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What starts a byte string: a character of `length` bytes, a byte that starts none (skip it), or
// the start of a character whose remaining bytes have not arrived yet.
struct Utf8Step {
    enum Kind { Char, Invalid, Incomplete } kind;
    char32_t ch = 0;
    std::size_t length = 0;
};
Utf8Step utf8_step(std::string_view s);

std::string utf8(char32_t c);
// The characters of s; a byte that starts no well-formed character is skipped.
std::u32string from_utf8(std::string_view s);
