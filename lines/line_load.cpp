/*
 * Reads a load and sorts it into the case that decides which line formulas apply.
 */
#include "lines/line_load.hpp"

namespace lines {

LoadCase load_case(const Load& z) {
    if (z.r == 0 && z.x == 0) return LoadCase::Short;
    // The sign of the resistance alone decides; the reactance is not looked at.
    if (z.r < 0) return LoadCase::Open;
    return LoadCase::General;
}

Load ask_load(Console& con, std::string_view reactance_prompt, OpenNote note) {
    Load z{};
    z.r = con.ask(kLoadResistancePrompt);
    if (z.r < 0) {
        if (note == OpenNote::Shown) con.print("(холостой ход)");
        return z;
    }
    z.x = con.ask(reactance_prompt);
    return z;
}

}  // namespace lines
