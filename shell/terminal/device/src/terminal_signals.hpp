// The terminal front-end's signals: every signal that would end the program restores the terminal
// first, and a stop (Ctrl-Z, SIGTSTP) hands the terminal back until the program is continued.
//
// The handlers do only async-signal-safe things: one write() of prepared bytes and tcsetattr(). While
// the device is inside curses or a wait ("busy"), a signal is only noted and the device acts on it as
// soon as the call returns; while the program computes, curses is in the middle of nothing and the
// handler restores and ends (or stops) right away.
#pragma once

#include <string_view>

namespace term::signals {

// The terminal to restore: the modes of `tty` now (before curses), and `out`, where the reset bytes go.
void save_modes(int tty, int out);
// The bytes that leave curses' screen: any string the signal cut short ended, the modes the
// program set undone (attributes, cursor, keypad, mouse, sixel display), the main screen.
void set_reset(std::string_view bytes);
// A file to remove when a signal ends the program ("": none).
void set_remove(std::string_view path);
// Curses has the terminal, so that a signal must restore it first.
void set_active(bool on);

// Inside curses or a wait: signals are noted, not acted on. Returns the state before, for a wait
// inside a picture to put back.
bool set_busy(bool on);

// Installs the handlers (a signal the parent ignores stays ignored); false if they could not be.
bool install();
void uninstall();

// Readable when a signal has been noted: a wait polls it beside its input.
int wake_fd();
void drain_wake();

// Something noted that the device must act on.
bool noted();
// The signal that is to end the program (noted while busy), 0 if none.
int pending_end();
// A stop noted while busy; clears it.
bool take_stop();
// The program was stopped and continued while it computed (or stopped by SIGSTOP): the terminal may
// be in the shell's modes and on its main screen. take_continued() clears it.
bool continued();
bool take_continued();
// Sleeps `seconds` (at most a million), or until a signal is noted.
void sleep(double seconds);
// Stops the process as SIGTSTP would and returns once it is continued.
void stop_process();

}  // namespace term::signals
