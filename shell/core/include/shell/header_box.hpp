// The header box a calculator's first screen opens with: its title and formulas in a single frame.
#pragma once

#include <span>
#include <string_view>

#include "shell/console.hpp"

struct HeaderBox {
    int bg = 4;          // the box's background
    bool blank = false;  // an empty line under the box, still in the box's colours
    int fg = 15;
};

// Clears the screen and writes the box's lines in its colours; the colours are 7 on 0 afterwards.
void show_header(Console& con, std::span<const std::string_view> box, const HeaderBox& h = {});
