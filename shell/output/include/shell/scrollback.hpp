// Looking back at the rows that scrolled off the screen, the same way in every front-end that shows
// the screen: the front-end turns its keys into moves of the view and shows view(m) in place of m.
//
// The view stands `offset` rows back: its top rows are the newest rows of the history, the rest the
// top of the screen, and the top-right corner says how far back it is. Any other key, and any change
// the program makes to the screen, returns the view to the screen itself.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/device.hpp"
#include "shell/screen.hpp"

namespace scroll_keys {
// What the front-ends make of Shift+PgUp, Shift+PgDn and the mouse wheel; never handed to the program.
inline constexpr Key PageBack = Key::ext(0xF0), PageForward = Key::ext(0xF1), WheelBack = Key::ext(0xF2),
                     WheelForward = Key::ext(0xF3);
}  // namespace scroll_keys

class Scrollback {
public:
    static constexpr int kPageRows = kRows - 1;  // a page move keeps one row of what was shown
    static constexpr int kWheelRows = 3;

    // Takes `k` if it moves the view (true). Any other key returns the view to the screen (false:
    // the key is the program's).
    bool handle(const Machine& m, Key k);
    // Rows back from the screen, 0 when the screen itself is shown.
    int offset() const { return offset_; }
    // What to show for `m`: m itself, or the view back in its history (the cursor not shown).
    const Machine& view(const Machine& m);

private:
    void scroll(const Machine& m, int rows);
    bool changed(const Machine& m) const;

    int offset_ = 0;
    std::uint64_t end_ = 0;  // the history's end and the screen when the view moved back
    std::optional<Machine> live_;
    Machine view_;
};

// The mark in the view's top-right corner.
std::string scrollback_mark(int offset);
