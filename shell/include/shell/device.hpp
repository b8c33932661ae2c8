// What a front-end provides to the machine: keys, time, and showing the machine.
#pragma once

#include <cstdint>
#include <string>

#include "shell/screen.hpp"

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
// F1-F10: 59-68; F11, F12: 133, 134.
constexpr Key F(int n) { return Key::ext(static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)); }
}  // namespace keys

// Thrown by a front-end whose input has ended (the pipe's end of input, a test's end of script).
struct InputEnded {};

class Device {
public:
    virtual ~Device() = default;
    // Shows the machine and waits for one key (blocking; never spins).
    virtual Key wait_key(const Machine& m) = 0;
    // Shows the machine and lets `seconds` pass.
    virtual void pause(const Machine& m, double seconds) = 0;
    // The page is about to be cleared or replaced.
    virtual void page_done(const Machine& m) { (void)m; }
    // Shows the machine without waiting (a curve has been completed).
    virtual void show(const Machine& m) { (void)m; }
    // Starts `path` in place of this program; returns only if it could not be started.
    virtual void exec(const Machine& m, const std::string& path) = 0;
    // The program ends with the error stop whose line is the cursor's row of `m`.
    virtual void error_stop(const Machine& m) { (void)m; }
};
