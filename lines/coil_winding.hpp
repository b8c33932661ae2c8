// The winding of a single-layer coil as both coil screens ask for it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "shell/console.hpp"

namespace lines {

struct Winding {
    Real D;  // winding diameter, cm
    Real H;  // winding length, cm
};

// Opens the screen and asks for D and H, again on a fresh screen until both are above 0. Nothing for
// D = 0: back to the menu.
std::optional<Winding> enter_winding(Console& con, std::span<const std::string_view> box,
                                     std::span<const std::string_view> sketch);

}  // namespace lines
