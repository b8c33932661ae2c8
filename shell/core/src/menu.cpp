#include "shell/menu.hpp"

namespace {

constexpr std::string_view kTop = "╔═════════════════════════════════════════════════════════╗";
constexpr std::string_view kBottom = "╚═════════════════════════════════════════════════════════╝";

void line_colour(Console& con, const Real& index, int line) {
    if (index == line) con.color(15, 11);
    else con.color(15, 5);
}

}  // namespace

std::string menu_title(const Program& p, int line) {
    const std::u32string u = from_utf8(p.lines[static_cast<std::size_t>(line - 1)]);
    // the line's frame and the blanks inside it
    const auto first = u.find_first_not_of(U"║│ ");
    const auto last = u.find_last_not_of(U"║│ ");
    std::string s;
    if (first == std::u32string::npos) return s;
    for (std::size_t i = first; i <= last; ++i) s += utf8(u[i]);
    return s;
}

void draw_menu(Console& con, const Program& p, Real& index) {
    con.color(10, 1);
    con.locate(1, 1);
    for (auto t : p.title) con.print(t);
    con.color(15, 5);
    con.print(kTop);
    for (int n = 1; n <= 16; ++n) {
        line_colour(con, index, n);
        con.print(p.lines[static_cast<std::size_t>(n - 1)]);
    }
    if (index > 16) index = 0;
    line_colour(con, index, 0);
    con.print(p.lines[16]);
    con.color(15, 5);
    con.write(kBottom);
    con.color(7, 0);
}

void run_menu(Console& con, const Program& p) {
    Real index = 0;
    for (;;) {
        con.cls();
        draw_menu(con, p, index);
        for (;;) {
            const Key k = con.wait_key();
            if (k == keys::Enter) break;
            if (!k.extended()) continue;
            if (k == keys::Down) index += 1;
            if (k == keys::Up) index -= 1;
            if (k == keys::PgUp || k == keys::Home) index = 1;
            if (k == keys::PgDn || k == keys::End) index = 0;
            if (p.ext27_exits && k == keys::AltRightBracket) index = 0;
            if (index < 0) index = 16;
            draw_menu(con, p, index);
        }
        bool ran = false;
        for (int n = 1; n <= 16 && !ran; ++n) {
            if (index != n) continue;
            con.module = n;
            con.tell([&](DialogueListener& l) { l.calculator_started(n, menu_title(p, n)); });
            p.calculators[static_cast<std::size_t>(n - 1)](con);
            con.module = 0;
            con.tell([&](DialogueListener& l) { l.calculator_ended(n); });
            index = n;
            ran = true;
        }
        if (!ran && index == 0) con.exec("./trasn.exe");
    }
}
