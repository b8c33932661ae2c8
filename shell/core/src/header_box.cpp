/*
 * Clears the screen, prints the box in the header's colours, then returns to colour 7 on 0.
 */
#include "shell/header_box.hpp"

void show_header(Console& con, std::span<const std::string_view> box, const HeaderBox& h) {
    con.cls();
    con.color(h.fg, h.bg);
    for (std::string_view line : box) con.print(line);
    if (h.blank) con.print();
    con.color(7, 0);
}
