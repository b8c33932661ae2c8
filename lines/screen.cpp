#include "lines/screen.hpp"

namespace lines {

void show_header(Console& con, std::span<const std::string_view> box, int bg) {
    con.cls();
    con.color(15, bg);
    for (std::string_view line : box) con.print(line);
    con.color(7, 0);
}

void open_screen(Console& con, std::span<const std::string_view> box, std::span<const std::string_view> sketch,
                 const Opening& o) {
    show_header(con, box, o.box_bg);
    if (o.gap) con.print("                                                        ");
    if (!sketch.empty()) {
        con.color(14, 5);
        for (std::string_view line : sketch) con.print(line);
        con.color(7, 0);
    }
    if (o.blank_before_prompt) con.print();
    if (o.prompt) con.print("Введите:");
}

}  // namespace lines
