// The terminal's keys as curses reads them, and the machine's keys they are.
#pragma once

#include <cwchar>
#include <optional>

#include "shell/key.hpp"

namespace term::keymap {

// The sequences curses is to know besides those of the terminal type.
void define_keys();
// The mouse wheel as keys (the wheel only: the terminal's own selection keeps working with Shift);
// false where the terminal has no mouse.
bool take_wheel();
// The key of what wget_wch() read (`status` KEY_CODE_YES for a curses key code), if any.
std::optional<Key> key_of(int status, wint_t wc);

}  // namespace term::keymap
