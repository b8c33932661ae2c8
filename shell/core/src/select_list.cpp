#include "shell/select_list.hpp"

void draw(Console& con, const SelectList& list, int selection) {
    con.locate(list.place.row, list.place.col);
    if (list.place.break_first) con.newline();
    for (const SelectLine& line : list.lines) {
        const bool lit = line.is_entry && line.number == selection;
        con.color(kSelectFg, lit ? kSelectedBg : kUnselectedBg);
        con.print(line.text);
    }
    for (int i = 0; i < list.gap; ++i) con.newline();
    con.color(7, 0);
    con.newline();
}

int select_step(const SelectList& list, int selection, Key k) {
    if (k == keys::Down) selection += 1;
    if (k == keys::Up) selection -= 1;
    if (k == keys::PgUp || k == keys::Home) selection = list.first;
    if (k == keys::PgDn || k == keys::End) selection = list.last;
    if (selection < list.low) selection = list.high;
    if (selection > list.high) selection = list.low;
    return selection;
}

std::string select_line_text(std::string_view line) {
    const std::u32string u = from_utf8(line);
    const auto first = u.find_first_not_of(U"│║ ");
    std::string s;
    if (first == std::u32string::npos) return s;
    for (std::size_t i = first; i <= u.find_last_not_of(U"│║ "); ++i) s += utf8(u[i]);
    return s;
}

namespace {

// What the listeners hear of a choice: the chosen line's text, trimmed, and its number.
void tell_choice(Console& con, const SelectList& list, int selection) {
    Entry e{Entry::Kind::Select, {}, std::to_string(selection)};
    for (const SelectLine& line : list.lines) {
        if (!line.is_entry || line.number != selection) continue;
        e.prompt = select_line_text(line.text);
        break;
    }
    con.tell([&](DialogueListener& l) { l.entry(e); });
}

}  // namespace

int choose(Console& con, const SelectList& list, int selection) {
    draw(con, list, selection);
    for (;;) {
        const Key k = con.wait_key();
        if (k == keys::Enter) {
            tell_choice(con, list, selection);
            return selection;
        }
        if (!k.extended()) continue;
        selection = select_step(list, selection, k);
        draw(con, list, selection);
    }
}
