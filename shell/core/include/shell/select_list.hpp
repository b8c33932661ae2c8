// A selection list drawn on the text screen: a run of lines, some of them numbered entries, one of which
// is highlighted. Down/Up step the selection, PgUp/Home and PgDn/End jump to the first and last entry,
// Enter chooses. Ordinary keys other than Enter are ignored without a redraw; every extended key
// redraws the whole list at its place, even when the selection did not change.
//
//   static constexpr SelectLine lines[] = {
//       SelectLine::entry(1, "  Запомнить результат в Z1    "),
//       SelectLine::entry(0, "  Закончить                   "),
//   };
//   static constexpr SelectList list{lines, 1, 0, 0, 1, {12, 1, true}, 0};
//   int choice = choose(con, list, 0);
#pragma once

#include <span>
#include <string_view>

#include "shell/console.hpp"

struct SelectLine {
    std::string_view text;
    bool is_entry = false;
    int number = 0;  // the selection value of an entry

    static constexpr SelectLine entry(int n, std::string_view t) { return SelectLine{t, true, n}; }
    static constexpr SelectLine plain(std::string_view t) { return SelectLine{t, false, 0}; }
};

// Where the list is drawn: the cursor goes to (row, col), then one line break if `break_first`.
struct SelectPlace {
    int row = 1;
    int col = 1;
    bool break_first = false;
};

struct SelectList {
    std::span<const SelectLine> lines;  // top to bottom; each line is written with a line break
    int first;                          // the entry PgUp / Home select
    int last;                           // the entry PgDn / End select
    int low;                            // a selection below `low` becomes `high`
    int high;                           // a selection above `high` becomes `low`
    SelectPlace place;
    int gap;  // line breaks after the last line, before the colours go back to 7 on 0 and a last break
};

// Colours of the entries: the selected one white on light cyan (shown cyan), the others white on
// magenta. Plain lines take the colours of an entry that is not selected.
inline constexpr int kSelectFg = 15, kSelectedBg = 11, kUnselectedBg = 5;

// Draws the list at its place with `selection` highlighted, then the closing breaks and colours.
void draw(Console& con, const SelectList& list, int selection);

// The selection after extended key k (wrap rules applied).
int select_step(const SelectList& list, int selection, Key k);

// A line's text without its frame and the blanks around it: what listeners hear of a choice.
std::string select_line_text(std::string_view line);

// Draws the list and runs its keys until Enter; returns the chosen entry's number. The listeners hear
// the choice as an entry of kind Select.
int choose(Console& con, const SelectList& list, int selection);
