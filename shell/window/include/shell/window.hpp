// The window front-end (SDL2): the machine's own 640x400 picture, scaled by whole numbers, and its
// keyboard.
//
// - The picture is that of render(): blinking text changes every 16 frames of the 70 Hz text mode
//   (about 2.2 blinks a second), the cursor every 8 frames (about 4.4 a second). The plot screen has
//   no cursor. The picture is shown at 4:3, as on the display the screens were made for (the plot
//   screen's circles round, its pixels 5x6 where the window is large enough, else the largest 4:3
//   rectangle by nearest neighbour); Ctrl-Shift-A switches to square pixels at the largest whole
//   scale that fits and back. The window keeps its size between pages either way.
// - Keys as in the terminal: cursor keys, Home, End, PgUp, PgDn, Insert, Delete and F1-F11 as
//   extended keys (the keypad's with Num Lock off too), Enter 13, Esc 27, Backspace 8, Tab 9, typed
//   characters (any layout) as themselves. Keys pressed during a pause wait for the next key wait.
// - F12 is never passed on: it saves the picture as screen-YYYYMMDD-HHMMSS-mmm.png in the current
//   directory.
// - Closing the window ends the program with status 128+15, as SIGTERM does.
#pragma once

#include <memory>
#include <string>

#include "shell/device.hpp"

// The window; nullptr when this build has no window front-end or no window can be opened.
std::unique_ptr<Device> make_window_device();
// Why the last make_window_device() gave nullptr, to follow "--window " in a message.
std::string window_error();
