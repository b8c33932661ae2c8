/*
 * Draws the top of a calculator's screen from box to prompt word, in that order, with Opening
 * switching the optional parts.
 */
#include "lines/screen.hpp"

namespace lines {

void open_screen(Console& con, std::span<const std::string_view> box, std::span<const std::string_view> sketch,
                 const Opening& o) {
    show_header(con, box, {.bg = o.box_bg});
    if (o.gap) con.print("                                                        ");
    if (!sketch.empty()) {
        con.color(14, 5);
        for (std::string_view line : sketch) con.print(line);
        // Without this the prompt would keep the sketch's colours.
        con.color(7, 0);
    }
    if (o.blank_before_prompt) con.print();
    if (o.prompt) con.print("Введите:");
}

}  // namespace lines
