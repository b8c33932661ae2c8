// Keys as values: what the machine's keyboard delivers, and the named keys the programs use.
#pragma once

#include <cstdint>

// A key as the keyboard delivers it: an ordinary key is one character (13 Enter, 27 Esc, 8 Backspace,
// any Unicode letter); an extended key is a zero followed by its scan code.
struct Key {
    char32_t ch = 0;
    std::uint8_t scan = 0;
    bool extended() const { return ch == 0; }
    bool operator==(const Key&) const = default;

    static constexpr Key chr(char32_t c) { return Key{c, 0}; }
    static constexpr Key ext(std::uint8_t s) { return Key{0, s}; }
};

namespace keys {
inline constexpr Key Enter = Key::chr(13), Esc = Key::chr(27), Backspace = Key::chr(8), Tab = Key::chr(9);
inline constexpr Key Up = Key::ext(72), Down = Key::ext(80), Left = Key::ext(75), Right = Key::ext(77),
                     Home = Key::ext(71), End = Key::ext(79), PgUp = Key::ext(73), PgDn = Key::ext(81),
                     Insert = Key::ext(82), Delete = Key::ext(83);
// Alt+], extended code 27: one menu takes it for "to the exit line".
inline constexpr Key AltRightBracket = Key::ext(27);
// F1-F10: 59-68; F11, F12: 133, 134.
constexpr Key F(int n) { return Key::ext(static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)); }
}  // namespace keys
