#include "key_map.hpp"

#include <cstring>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "shell/scrollback.hpp"

namespace term::keymap {

void define_keys() {
    // Shift+PgUp and Shift+PgDn as xterm sends them, where the terminal type does not say
    if (::key_defined("\033[5;2~") == 0) ::define_key("\033[5;2~", KEY_SPREVIOUS);
    if (::key_defined("\033[6;2~") == 0) ::define_key("\033[6;2~", KEY_SNEXT);
}

bool take_wheel() {
    if (::mousemask(BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr) == 0) return false;
    ::mouseinterval(0);
    return true;
}

std::optional<Key> key_of(int status, wint_t wc) {
    if (status == KEY_CODE_YES) {
        switch (static_cast<int>(wc)) {
            // the shifted keys count as the plain ones
            case KEY_UP: case KEY_SR: return keys::Up;
            case KEY_DOWN: case KEY_SF: return keys::Down;
            case KEY_LEFT: case KEY_SLEFT: return keys::Left;
            case KEY_RIGHT: case KEY_SRIGHT: return keys::Right;
            case KEY_HOME: case KEY_SHOME: case KEY_A1: case KEY_FIND: return keys::Home;
            case KEY_END: case KEY_SEND: case KEY_C1: case KEY_SELECT: case KEY_LL: return keys::End;
            case KEY_PPAGE: case KEY_A3: return keys::PgUp;
            case KEY_NPAGE: case KEY_C3: return keys::PgDn;
            // Shift+PgUp and Shift+PgDn look back through the history
            case KEY_SPREVIOUS: return scroll_keys::PageBack;
            case KEY_SNEXT: return scroll_keys::PageForward;
            case KEY_IC: case KEY_SIC: return keys::Insert;
            case KEY_DC: case KEY_SDC: return keys::Delete;
            case KEY_B2: return Key::ext(76);  // the keypad's centre key
            case KEY_BTAB: return Key::ext(15);
            case KEY_MOUSE: {
                MEVENT e{};
                if (::getmouse(&e) != OK) return std::nullopt;
                if (e.bstate & BUTTON4_PRESSED) return scroll_keys::WheelBack;
                if (e.bstate & BUTTON5_PRESSED) return scroll_keys::WheelForward;
                return std::nullopt;
            }
            case KEY_ENTER: return keys::Enter;
            case KEY_BACKSPACE: return keys::Backspace;
            default: break;
        }
        const int code = static_cast<int>(wc);
        if (code >= KEY_F0 + 1 && code <= KEY_F0 + 12) return keys::F(code - KEY_F0);
        // Cursor keys with Ctrl or Alt (xterm's kUP5 and the like) count as the plain key.
        if (const char* name = ::keyname(code)) {
            static constexpr struct {
                const char* prefix;
                Key key;
            } kModified[] = {{"kUP", keys::Up},    {"kDN", keys::Down},  {"kLFT", keys::Left},
                             {"kRIT", keys::Right}, {"kHOM", keys::Home}, {"kEND", keys::End},
                             {"kPRV", keys::PgUp},  {"kNXT", keys::PgDn}, {"kIC", keys::Insert},
                             {"kDC", keys::Delete}};
            for (const auto& m : kModified) {
                const std::size_t n = std::strlen(m.prefix);
                if (std::strncmp(name, m.prefix, n) == 0 && name[n] >= '0' && name[n] <= '9') return m.key;
            }
        }
        return std::nullopt;
    }
    switch (wc) {
        case L'\r': case L'\n': return keys::Enter;
        case 127: case 8: return keys::Backspace;
        case 0: return std::nullopt;  // a zero would read as the start of an extended key
        default: return Key::chr(static_cast<char32_t>(wc));
    }
}

}  // namespace term::keymap
