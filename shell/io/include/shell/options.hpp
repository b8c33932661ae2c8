// The command line of both programs. Parsing is a pure function of the arguments; run_main acts on
// the result.
#pragma once

#include <string>
#include <string_view>

#include "shell/term_modes.hpp"

enum class ColorWhen { Auto, Always, Never };

struct Options {
    std::string png_dir;   // --png DIR: plot pages also as PNG (in pipe mode every page)
    bool png_all = false;  // --png-all DIR: every page also as PNG, in every front-end
    std::string log_file;  // --log FILE: append every page shown to FILE
    std::string save_file;  // --save FILE: the session's entries, a line each, as they are given
    std::string open_file;  // --open FILE: a saved session replayed before the user goes on
    ColorWhen color = ColorWhen::Auto;
    bool window = false;   // --window: a window of its own instead of the terminal
    TermColours colours = TermColours::Auto;     // --colors=16|256|truecolor
    TermGraphics graphics = TermGraphics::Auto;  // --graphics=auto|sixel|kitty|braille|blocks
    std::string report_file;   // --report FILE.html: the session as a report
    std::string results_file;  // --results FILE.csv: its entries and results as a table
    bool decimal_comma = false;  // --decimal-comma: ';' and decimal commas in the report's tables
    std::string variants_file;   // --variants FILE.csv: the --open session once for each row, no screen
    std::string out_dir;         // --out DIR: where the variants' reports go
};

struct ParsedOptions {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    Options options;
    std::string error;  // Usage: what is wrong with the arguments
};

// Long options as GNU programs take them: "--log FILE" or "--log=FILE", "--color" alone meaning
// always, "--" ending the options. --help and --version take effect where they stand; the programs
// take no other arguments.
ParsedOptions parse_options(int argc, const char* const* argv);

// Whether the terminal shows colours (where it has them): --color=always and =never decide, auto
// follows NO_COLOR (no colours when it is set and not empty).
bool colours_wanted(ColorWhen when, const char* no_color);

std::string help_text(std::string_view program);
std::string version_text(std::string_view program);
// The lines for standard error after a usage error.
std::string usage_text(std::string_view program, std::string_view error);

// The exit status of a usage error (the log file that cannot be opened too), and of a terminal that
// cannot show the screen.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoTerminal = 1;
