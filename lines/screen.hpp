// The opening of a line calculator's screen: the header box, the sketch of the line and the word that
// asks for the entries.
#pragma once

#include <span>
#include <string_view>

#include "shell/console.hpp"
#include "shell/header_box.hpp"

namespace lines {

// Where one opening differs from another.
struct Opening {
    int box_bg = 4;                    // the box is white on this background
    bool gap = true;                   // a blank line between the box and the sketch
    bool blank_before_prompt = false;  // an empty line between the sketch and "Введите:"
    bool prompt = true;                // "Введите:" under the sketch
};

// show_header, the sketch yellow on magenta (an empty one is left out), then "Введите:" in 7 on 0.
void open_screen(Console& con, std::span<const std::string_view> box, std::span<const std::string_view> sketch,
                 const Opening& o = {});

}  // namespace lines
