#include "shell/select_list.hpp"

#include <charconv>
#include <string>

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

int select_step(const SelectList& list, int selection, int scan) {
    if (scan == 80) selection += 1;
    if (scan == 72) selection -= 1;
    if (scan == 73 || scan == 71) selection = list.first;
    if (scan == 81 || scan == 79) selection = list.last;
    if (selection < list.low) selection = list.high;
    if (selection > list.high) selection = list.low;
    return selection;
}

namespace {

bool has_entry(const SelectList& list, int n) {
    for (const SelectLine& line : list.lines)
        if (line.is_entry && line.number == n) return true;
    return false;
}

// The chosen entry, as a step of the dialogue: its number, and its text for whoever reads it.
int chosen(Console& con, const SelectList& list, int selection) {
    Entry e{Entry::Kind::Select, {}, std::to_string(selection)};
    for (const SelectLine& line : list.lines)
        if (line.is_entry && line.number == selection) {
            const std::u32string u = from_utf8(line.text);
            const auto first = u.find_first_not_of(U"│║ ");
            const auto last = u.find_last_not_of(U"│║ ");
            for (std::size_t i = first; first != std::u32string::npos && i <= last; ++i) e.prompt += utf8(u[i]);
        }
    con.took(e);
    return selection;
}

}  // namespace

int choose(Console& con, const SelectList& list, int selection) {
    const Console::Turn t = con.turn(Entry::Kind::Select, "");
    if (t.planned) {
        int planned = 0;
        const std::string& a = t.planned->answer;
        const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), planned);
        if (ec == std::errc{} && end == a.data() + a.size() && has_entry(list, planned)) {
            if (t.quiet) {
                // the list as the keys that chose the entry left it
                draw(con, list, selection);
                if (planned != selection) draw(con, list, planned);
                return chosen(con, list, planned);
            }
            selection = planned;
        } else if (t.quiet) {
            con.step_does_not_fit();
        }
    }
    draw(con, list, selection);
    for (;;) {
        const Key k = con.read_key();
        if (k == keys::Enter) return chosen(con, list, selection);
        if (!k.extended()) continue;
        selection = select_step(list, selection, k.scan);
        draw(con, list, selection);
    }
}
