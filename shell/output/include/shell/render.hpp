// Pictures of the machine as its own display shows it, 640x400: the text screen as 80x25 cells of
// 8x16 glyphs in the text palette, the plot screen with every pixel doubled. The window shows these
// pictures; screenshots and the pipe's PNG pages are these pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/screen.hpp"

inline constexpr int kImageW = 640;
inline constexpr int kImageH = 400;

struct Image {
    int width = kImageW, height = kImageH;
    std::vector<std::uint8_t> rgb;  // row by row from the top, three bytes a pixel
    std::uint32_t at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x));
        return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
    bool operator==(const Image&) const = default;
};

// Which half of their blink the blinking things are in. Pictures that stand still (screenshots,
// pages) show blinking text and no cursor.
struct BlinkPhase {
    bool text = true;     // foregrounds 16-31 are drawn; otherwise their cells show only background
    bool cursor = false;  // the text cursor is drawn (never on the plot screen)
};

// The cursor: an underline on glyph rows 13 and 14 of its cell, in the cell's foreground colour.
inline constexpr int kCursorTop = 13, kCursorBottom = 14;

Image render(const Machine& m, BlinkPhase phase = {});

// Whether a and b show the same picture in every blink phase.
bool same_picture(const Machine& a, const Machine& b);
// What a display keeps of the machine it shows: the screen, the plot and the cursor, not the history.
void take_screen(Machine& to, const Machine& from);

// Writes the picture as a PNG (shell/png.hpp); false, errno saying why, if the file could not be written.
bool write_png(const Image& image, const std::string& path);

// The 8x16 glyph of c, top row first, bit 7 the leftmost pixel. A character the font lacks shows as
// the replacement glyph.
const std::array<std::uint8_t, 16>& text_glyph(char32_t c);
