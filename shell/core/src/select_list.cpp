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

int choose(Console& con, const SelectList& list, int selection) {
    draw(con, list, selection);
    for (;;) {
        const Key k = con.wait_key();
        if (k == keys::Enter) return selection;
        if (!k.extended()) continue;
        selection = select_step(list, selection, k);
        draw(con, list, selection);
    }
}
