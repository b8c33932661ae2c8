// The 8x8 font of the plot screen, generated at build time from a console font (tools/psf2c.py).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Glyph {
    char32_t ch;
    std::array<std::uint8_t, 8> rows;  // top row first, bit 7 the leftmost pixel
};

extern const Glyph kFont8x8[];  // sorted by character
extern const std::size_t kFont8x8Size;
