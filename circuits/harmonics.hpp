// The entries of u(wt)=Uo+U1*Sin(wt+F1)+U2*Sin(2wt+F2)+U3*Sin(3wt+F3), as both voltage screens ask for
// them.
#pragma once

#include <string_view>

#include "shell/console.hpp"

namespace circuits {

inline constexpr std::string_view kConstantPrompt = "Введите постоянную составляющую, (В) Uo=";

struct Harmonic {
    Real amplitude;
    Real phase;  // degrees, as typed
};

// Harmonic k (1-3): the amplitude, then the phase only if the amplitude is not 0 (else the phase is 0).
Harmonic ask_harmonic(Console& con, int k);

}  // namespace circuits
