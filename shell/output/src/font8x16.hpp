// The 8x16 font of the text screen, generated at build time from a console font (tools/psf2c.py).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Glyph16 {
    char32_t ch;
    std::array<std::uint8_t, 16> rows;  // top row first, bit 7 the leftmost pixel
};

extern const Glyph16 kFont8x16[];  // sorted by character
extern const std::size_t kFont8x16Size;
