/*
 * Recognises the console's terminal names and looks up colour and graphics words by exact match,
 * case included; an unknown word gives nullopt, which the caller can tell from Auto.
 */
#include "shell/term_modes.hpp"

// The dash keeps other names out: linux-16color matches, linuxvt does not.
bool is_linux_console(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }

std::optional<TermColours> term_colours_named(std::string_view name) {
    if (name == "16") return TermColours::C16;
    if (name == "256") return TermColours::C256;
    if (name == "truecolor" || name == "24bit") return TermColours::Truecolor;
    if (name == "auto") return TermColours::Auto;
    return std::nullopt;
}

std::optional<TermGraphics> term_graphics_named(std::string_view name) {
    if (name == "auto") return TermGraphics::Auto;
    if (name == "sixel") return TermGraphics::Sixel;
    if (name == "kitty") return TermGraphics::Kitty;
    if (name == "braille") return TermGraphics::Braille;
    if (name == "blocks") return TermGraphics::Blocks;
    return std::nullopt;
}
