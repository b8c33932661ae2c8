/*
 * Shows a selection list and returns the number of the entry chosen. choose() first looks at the
 * planned step for this turn: a quiet one is answered without a key, any other only sets the
 * starting highlight. Otherwise keys go through select_step() and the list is redrawn until Enter.
 * Both ways end in chosen(), so each choice is passed to the console as a Select entry.
 */
#include "shell/select_list.hpp"

#include <charconv>
#include <string>

void draw(Console& con, const SelectList& list, int selection) {
    con.locate(list.place.row, list.place.col);
    if (list.place.break_first) con.newline();
    for (const SelectLine& line : list.lines) {
        // Lines that are no entry never light up, even if their number equals the selection.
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
    // The selection wraps at both ends: with low 0 and high 5, Up from 0 gives -1 and then 5, Down
    // from 5 gives 6 and then 0. Home and End use first and last, which are separate from these
    // limits.
    if (selection < list.low) selection = list.high;
    if (selection > list.high) selection = list.low;
    return selection;
}

// Strips the frame and outer blanks but keeps blanks between words; a line with nothing else gives
// an empty string.
std::string select_line_text(std::string_view line) {
    const std::u32string u = from_utf8(line);
    const auto first = u.find_first_not_of(U"│║ ");
    std::string s;
    if (first == std::u32string::npos) return s;
    for (std::size_t i = first; i <= u.find_last_not_of(U"│║ "); ++i) s += utf8(u[i]);
    return s;
}

namespace {

bool has_entry(const SelectList& list, int n) {
    for (const SelectLine& line : list.lines)
        if (line.is_entry && line.number == n) return true;
    return false;
}

// The chosen entry, as a step of the dialogue: its number, and its text for whoever reads it.
int chosen(Console& con, const SelectList& list, int selection) {
    // The prompt stays empty if no entry has the selected number.
    Entry e{Entry::Kind::Select, {}, std::to_string(selection)};
    for (const SelectLine& line : list.lines)
        if (line.is_entry && line.number == selection) e.prompt = select_line_text(line.text);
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
        // The whole answer must be a number that belongs to an entry: "3x", an empty answer or an
        // unlisted number does not fit.
        if (ec == std::errc{} && end == a.data() + a.size() && has_entry(list, planned)) {
            if (t.quiet) {
                // the list as the keys that chose the entry left it
                draw(con, list, selection);
                // The second drawing leaves the screen as moving from the default to the planned
                // entry would.
                if (planned != selection) draw(con, list, planned);
                return chosen(con, list, planned);
            }
            selection = planned;
        } else if (t.quiet) {
            // Only a quiet step gets here; an unfitting answer that is not quiet is ignored and
            // the caller's selection stays lit.
            con.step_does_not_fit();
        }
    }
    draw(con, list, selection);
    for (;;) {
        const Key k = con.read_key();
        if (k == keys::Enter) return chosen(con, list, selection);
        // Ordinary characters other than Enter do nothing, not even a redraw.
        if (!k.extended()) continue;
        selection = select_step(list, selection, k);
        draw(con, list, selection);
    }
}
