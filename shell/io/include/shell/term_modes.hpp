// How the terminal front-end shows colours and the plot screen, as the command line chooses them.
#pragma once

#include <optional>
#include <string_view>

// Auto: true colour where the terminal says it has it (COLORTERM, terminfo RGB/Tc), else the
// terminal's own 16 colours.
enum class TermColours { Auto, C16, C256, Truecolor };
// Auto: kitty images or sixels where the terminal answers that it shows them, else braille dots
// (half blocks on the Linux console).
enum class TermGraphics { Auto, Sixel, Kitty, Braille, Blocks };

// TERM of the Linux console, whose font has neither braille nor images.
bool is_linux_console(std::string_view term);

std::optional<TermColours> term_colours_named(std::string_view name);
std::optional<TermGraphics> term_graphics_named(std::string_view name);
