#include "cells.hpp"

#include <cstdlib>
#include <cwchar>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

namespace term {

namespace {

// What a cell may show: control characters as blanks, anything not one column wide as "?".
wchar_t displayable(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return L' ';
    const auto w = static_cast<wchar_t>(ch);
    return ::wcwidth(w) == 1 ? w : L'?';
}

}  // namespace

void CellWriter::start(bool colour, TermColours wanted) {
    if (colour && ::has_colors()) {
        ::start_color();
        // beyond 80x25 the terminal keeps its own colours; every machine cell has a pair of its own
        ::use_default_colors();
        colours_ = ::COLORS >= 16 ? 16 : ::COLORS >= 8 ? 8 : 0;
    }
    if (colour) {
        const bool rgb_cap = ::tigetflag("RGB") > 0 || ::tigetflag("Tc") > 0;
        const TermColours c = resolve_colours(wanted, std::getenv("COLORTERM"), rgb_cap, ::COLORS);
        rgb_ = c == TermColours::Truecolor;
        if (c == TermColours::C256 && colours_ > 0) colours_ = 256;
        // curses keeps out of the cursor's way: the painter places it
        if (rgb_) ::leaveok(stdscr, TRUE);
    }
}

short CellWriter::pair_for(int fg, int bg) {
    const int key = fg * 256 + bg;
    if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    if (next_pair_ < ::COLOR_PAIRS &&
        ::init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
        pairs_[key] = next_pair_;
        return next_pair_++;
    }
    // Out of pairs (8-colour terminals have 63): keep at least the background right.
    for (const auto& [k, pair] : pairs_)
        if (k % 256 == bg) return pair;
    return 0;
}

void CellWriter::draw(int y, int x, const Glyph& g) {
    const Look l = look(g, colours_);
    attr_t a = A_NORMAL;
    if (l.bold) a |= A_BOLD;
    if (l.blink) a |= A_BLINK;
    if (l.reverse) a |= A_REVERSE;
    const short pair = colours_ > 0 ? pair_for(l.fg, l.bg) : 0;
    const wchar_t text[2] = {displayable(g.ch), L'\0'};
    cchar_t cc;
    ::setcchar(&cc, text, a, pair, nullptr);
    // The bottom-right cell reports ERR (the cursor cannot move on) but is written all the same.
    ::mvwadd_wch(stdscr, y, x, &cc);
}

void CellWriter::begin() {
    if (rgb_) ::wrefresh(stdscr);
}

void CellWriter::put(int y, int x, const Glyph& g) {
    if (!rgb_) return draw(y, x, g);
    Glyph shown = g;
    shown.ch = static_cast<char32_t>(displayable(g.ch));
    painter_.cell(y, x, shown);
}

std::string CellWriter::end(bool cursor, int y, int x) {
    if (rgb_) {
        if (cursor) painter_.cursor(y, x);
        return painter_.take();
    }
    if (cursor) ::wmove(stdscr, y, x);
    ::wrefresh(stdscr);
    return "";
}

}  // namespace term
