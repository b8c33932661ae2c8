// The terminal front-end (ncursesw): shows the machine at the top-left of a real terminal and reads its
// keys. The pieces below the device are pure and shared with the tests.
#pragma once

#include <memory>
#include <string>

#include "shell/device.hpp"
#include "shell/screen.hpp"
#include "shell/term_frame.hpp"
#include "shell/term_modes.hpp"

struct TerminalOptions {
    const char* term = nullptr;  // terminfo name; nullptr: $TERM
    int in_fd = 0;
    int out_fd = 1;
    // Restore the terminal on every signal that would end the program (and end with 128+N) and on
    // crashes; stop on Ctrl-Z and take the terminal again when continued.
    bool signals = true;
    // Use the terminal's colours where it has them; without, the screen shows as on a terminal that
    // has none (bold, reverse video, blink: see term::look).
    bool colour = true;
    // How colours are written where there are colours (Auto: COLORTERM and terminfo decide).
    TermColours colours = TermColours::Auto;
    // How plots are shown; Auto, Sixel and Kitty ask the terminal at start (its cell size, and for
    // Auto what it can show) and take its answers out of the input.
    TermGraphics graphics = TermGraphics::Auto;
};

// nullptr when the terminal cannot show a screen (unknown type, no cursor addressing) or while
// another terminal device exists.
std::unique_ptr<Device> make_terminal_device(const TerminalOptions& options);
// Why the last make_terminal_device() gave nullptr, for a message to the user.
std::string terminal_error();
