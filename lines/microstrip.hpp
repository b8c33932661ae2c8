// What the microstrip analysis and synthesis share: the substrate entry and the effective permittivity.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "shell/console.hpp"

namespace lines {

struct Substrate {
    Real Er;  // relative permittivity, up to 16
    Real h;   // thickness, mm
};

// Opens the screen and asks for Er and h, again on a fresh screen until Er is within 0..16 and h is
// above 0. Nothing for Er = 0: back to the menu.
std::optional<Substrate> enter_substrate(Console& con, std::span<const std::string_view> box,
                                         std::span<const std::string_view> sketch);

// Eeff of a strip of zero thickness with u = W/h, the wide-strip formula from u = 1 up.
Real effective_permittivity(Real Er, Real u);

}  // namespace lines
