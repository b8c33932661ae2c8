// The header box a calculator screen opens with.
#pragma once

#include <span>
#include <string_view>

#include "shell/console.hpp"

namespace circuits {

struct Header {
    int bg;              // the box's background
    bool blank = false;  // an empty line under the box, before the colours go back
    int fg = 15;
};

// Clears the screen and shows the box in its colours; the colours are 7 on 0 afterwards.
void show_header(Console& con, std::span<const std::string_view> box, const Header& h);

}  // namespace circuits
