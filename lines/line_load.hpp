// The load of a line, Zн = Rн + jXн, as the line calculators ask for it.
#pragma once

#include <string_view>

#include "shell/console.hpp"

namespace lines {

inline constexpr std::string_view kLoadResistancePrompt = "  резистивное сопротивление нагрузки, (Ом) Rн=";
// The reactance prompt comes in two spacings; each screen keeps its own.
inline constexpr std::string_view kLoadReactancePrompt = "  реактивное сопротивление нагрузки, (Ом) Xн=";
inline constexpr std::string_view kLoadReactancePromptWide = "  реактивное сопротивление нагрузки,  (Ом) Xн=";

struct Load {
    Real r;  // Rн; a negative value stands for the infinite load (open circuit)
    Real x;  // Xн; 0 for the open circuit
};

enum class LoadCase { Short, Open, General };

// Rн = Xн = 0 is the short circuit, Rн < 0 the open circuit, anything else a general load.
LoadCase load_case(const Load& z);

enum class OpenNote { Shown, Silent };

// Asks Rн, then Xн. For a negative Rн the reactance is not asked and counts as 0; with
// OpenNote::Shown the open circuit is announced on its own line first.
Load ask_load(Console& con, std::string_view reactance_prompt, OpenNote note);

}  // namespace lines
