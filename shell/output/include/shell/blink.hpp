// The text screen blinks as its machine's did at 70 frames a second: the cursor changes every 8
// frames, blinking text every 16. A front-end that shows pixels keeps the pictures of one screen in
// its blink phases and switches between them.
#pragma once

#include <optional>

#include "shell/render.hpp"
#include "shell/screen.hpp"

inline constexpr double kCursorBlinkMs = 8 * 1000.0 / 70;
inline constexpr double kTextBlinkMs = 2 * kCursorBlinkMs;

// The phase at `ms` on a steady clock; `cursor`: whether the cursor may show at all.
BlinkPhase blink_phase_at(double ms, bool cursor);
// Milliseconds from `ms` until the phase next changes (rounded up, at least 1).
int ms_to_next_blink(double ms);

// The bounding box of the pixels in which two pictures of the same size differ: x0..x1-1, y0..y1-1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelBox changed_box(const Image& a, const Image& b);

class BlinkPictures {
public:
    // The picture of m in `phase`, made when first needed; a new screen drops the pictures of the last.
    const Image& picture(const Machine& m, BlinkPhase phase);
    // The pictures are made again from the next screen.
    void reset();
    // The screen of the pictures: the one last asked for.
    const Machine& screen() const { return model_; }

private:
    Machine model_;
    bool have_model_ = false;
    std::optional<Image> pictures_[2][2];
};
