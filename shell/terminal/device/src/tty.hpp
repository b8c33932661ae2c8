// Setting up the terminal for curses: the character type, the streams curses writes and reads, the
// input modes, and the bytes that undo what curses set.
#pragma once

#include <cstdio>
#include <string>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

namespace term::tty {

// The screens are Cyrillic and box drawing: the character type is UTF-8 whatever the locale says.
// Only LC_CTYPE changes, so number formatting and parsing elsewhere keep the C conventions.
void use_utf8();

// The terminal as curses sees it: `out` the terminal's output, `in` its input, read by the device,
// and `keys` what curses reads as keys, written at `keys_w` (the input without the terminal's answers).
struct Streams {
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    std::FILE* keys = nullptr;
    int keys_w = -1;

    // Copies of the descriptors, so that curses closing its streams leaves the caller's; the errno of
    // the failure where false.
    bool open(int in_fd, int out_fd);
    void close();
};

// The terminal type named in messages: `term`, else $TERM, else "".
std::string term_name(const char* term);

// The curses screen for terminal type `term` (nullptr: $TERM, named `name`) on `io`; for a type the
// terminfo database lacks whose name says it follows xterm, xterm-256color's, with `stood_in` set to
// the name. nullptr where there is none.
SCREEN* new_screen(const char* term, const std::string& name, const Streams& io, std::string& stood_in);
// Once the screen is given back, one line on standard error for the type xterm-256color stood in for
// (if any; then no more).
void tell_stand_in(std::string& stood_in);

// The curses screen's input modes: keys one at a time, no echo, no waiting inside curses (the waits
// block in poll(), where a signal can wake them), and typed keys kept across a stop.
void program_modes(int tty);

// The bytes that leave curses' screen (terminfo's sgr0, op, cnorm, rmkx, rmcup, padding left out).
std::string reset_bytes();

}  // namespace term::tty
