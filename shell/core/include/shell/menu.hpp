// The menu shell: title box, the 17-line selection menu, its keys, dispatch and the launcher exit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shell/console.hpp"

using Calculator = void (*)(Console&);

struct Program {
    std::string_view name;                       // "circuits" or "lines"
    std::array<std::string_view, 5> title;       // the title box
    std::array<std::string_view, 17> lines;      // menu lines 1-16, then "Выход"
    std::array<Calculator, 16> calculators;
    bool ext27_exits;                            // an extended key with code 27 moves to "Выход"
};

// The menu's main loop. Returns only by an exception: the launcher fault, the end of input.
[[noreturn]] void run_menu(Console& con, const Program& p);
// Runs a calculator as the menu does: Up at an entry prompt runs it again from the start as it was,
// with the answers given so far (see Console::begin_run). `opened`: the run of a saved session.
void run_calculator(Console& con, Calculator calc, std::optional<OpenedRun> opened = std::nullopt);
// Menu line `line` (1-16) without its frame and blanks: the calculator's name.
std::string menu_title(const Program& p, int line);
// Draws the title box and menu with line `index` highlighted (index > 16 becomes 0).
void draw_menu(Console& con, const Program& p, Real& index);
