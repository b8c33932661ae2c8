#include "key_map.hpp"

#include <cstring>
#include <string>
#include <utility>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "shell/scrollback.hpp"

namespace term::keymap {

namespace {

// Every cursor and editing key in both of the forms terminals send (CSI and SS3, and the numbered
// forms of Home and End): the terminal type lists one, and a terminal in application keypad mode,
// a multiplexer or a script may send the other.
constexpr struct {
    const char* bytes;
    int code;
} kBothForms[] = {
    {"\033[A", KEY_UP},     {"\033OA", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033OB", KEY_DOWN},
    {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},  {"\033[D", KEY_LEFT},   {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},   {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},    {"\033OF", KEY_END},    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    // Shift+PgUp and Shift+PgDn as xterm sends them
    {"\033[5;2~", KEY_SPREVIOUS}, {"\033[6;2~", KEY_SNEXT},
};

// Only where the terminal type does not say (nor uses the bytes for another key).
void define(const std::string& bytes, int code) {
    if (::key_defined(bytes.c_str()) == 0) ::define_key(bytes.c_str(), code);
}

}  // namespace

void define_keys() {
    for (const auto& k : kBothForms) define(k.bytes, k.code);
    // With Shift, Alt or Ctrl (ESC [ 1 ; m A, ESC [ 3 ; m ~): the plain key, but PgUp and PgDn.
    constexpr std::pair<char, int> kLetters[] = {{'A', KEY_UP},   {'B', KEY_DOWN}, {'C', KEY_RIGHT},
                                                 {'D', KEY_LEFT}, {'H', KEY_HOME}, {'F', KEY_END}};
    // PgUp and PgDn with one look back through the history (xterm keeps Shift+PgUp for its own)
    constexpr std::pair<int, int> kNumbered[] = {{2, KEY_IC}, {3, KEY_DC}, {5, KEY_SPREVIOUS}, {6, KEY_SNEXT}};
    for (int mod = 2; mod <= 8; ++mod) {
        const std::string m = std::to_string(mod);
        for (const auto& [final, code] : kLetters) define("\033[1;" + m + final, code);
        for (const auto& [n, code] : kNumbered) define("\033[" + std::to_string(n) + ";" + m + "~", code);
    }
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
        // Cursor keys with Ctrl or Alt (xterm's kUP5 and the like) count as the plain key; PgUp and
        // PgDn with Ctrl or Alt look back through the history, as with Shift.
        if (const char* name = ::keyname(code)) {
            static constexpr struct {
                const char* prefix;
                Key key;
            } kModified[] = {{"kUP", keys::Up},    {"kDN", keys::Down},  {"kLFT", keys::Left},
                             {"kRIT", keys::Right}, {"kHOM", keys::Home}, {"kEND", keys::End},
                             {"kPRV", scroll_keys::PageBack}, {"kNXT", scroll_keys::PageForward},
                             {"kIC", keys::Insert},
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
