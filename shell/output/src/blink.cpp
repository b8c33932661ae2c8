/*
 * Turns a running time in milliseconds into the blink phase to draw, and keeps drawn pictures so
 * that a blink alone needs no new drawing. The cached pictures belong to one machine state and are
 * dropped together when that state would look different. The box of two pictures limits a repaint
 * to the rectangle where they differ.
 */
#include "shell/blink.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

BlinkPhase blink_phase_at(double ms, bool cursor) {
    BlinkPhase phase;
    phase.text = static_cast<long long>(ms / kTextBlinkMs) % 2 == 0;
    phase.cursor = cursor && static_cast<long long>(ms / kCursorBlinkMs) % 2 == 0;
    return phase;
}

// The cast cuts off the fraction, so the added 1 puts the wake-up past the switch instead of just
// before it.
int ms_to_next_blink(double ms) { return static_cast<int>(kCursorBlinkMs - std::fmod(ms, kCursorBlinkMs)) + 1; }

PixelBox changed_box(const Image& pa, const Image& pb) {
    PixelBox box{pa.width, pa.height, 0, 0};
    const std::size_t row = 3 * static_cast<std::size_t>(pa.width);
    for (int y = 0; y < pa.height; ++y) {
        const std::uint8_t* a = pa.rgb.data() + row * static_cast<std::size_t>(y);
        const std::uint8_t* b = pb.rgb.data() + row * static_cast<std::size_t>(y);
        if (std::equal(a, a + row, b)) continue;
        box.y0 = std::min(box.y0, y);
        box.y1 = y + 1;
        // The scans below need no bounds: a row that gets here holds a differing pixel, which
        // stops both.
        int l = 0, r = pa.width;
        while (std::equal(a + 3 * l, a + 3 * l + 3, b + 3 * l)) ++l;
        while (std::equal(a + 3 * r - 3, a + 3 * r, b + 3 * r - 3)) --r;
        box.x0 = std::min(box.x0, l);
        box.x1 = std::max(box.x1, r);
    }
    if (box.y1 == 0) return {};
    return box;
}

const Image& BlinkPictures::picture(const Machine& m, BlinkPhase phase) {
    if (!have_model_ || !same_picture(m, model_)) {
        take_screen(model_, m);
        have_model_ = true;
        for (auto& row : pictures_)
            for (auto& p : row) p.reset();
    }
    std::optional<Image>& p = pictures_[phase.text][phase.cursor];
    if (!p) p = render(m, phase);
    return *p;
}

void BlinkPictures::reset() {
    have_model_ = false;
    for (auto& row : pictures_)
        for (auto& p : row) p.reset();
}
