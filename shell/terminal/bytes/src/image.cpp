#include "shell/term_image.hpp"

#include <algorithm>
#include <utility>

namespace term {

std::string ShownImage::show(Indexed p, TermGraphics mode) {
    const bool same = mode_ == mode && p.width == px_.width && p.palette == px_.palette;
    if (same && p.px == px_.px) return "";
    std::string s = "\x1b" "7";
    if (mode == TermGraphics::Kitty) {
        if (mode_ == mode) s += kitty_delete(kImageId);
        s += "\x1b[1;1H" + kitty_image(p, kImageId);
    } else {
        // from the first row that changed
        int y0 = 0;
        const auto w = static_cast<std::ptrdiff_t>(p.width);
        if (same)
            while (y0 < p.height &&
                   std::equal(p.px.begin() + y0 * w, p.px.begin() + (y0 + 1) * w, px_.px.begin() + y0 * w))
                ++y0;
        // ?80 (sixel display mode): the image at the top-left, the screen not scrolled even where the
        // image reaches the last row; ?8452 for terminals without it: the cursor beside the image,
        // not below it.
        s += "\x1b[?80h\x1b[?8452h\x1b[1;1H" + sixel_image(p, y0, p.height) + "\x1b[?8452l\x1b[?80l";
    }
    s += "\x1b" "8";
    mode_ = mode;
    px_ = std::move(p);
    return s;
}

std::string ShownImage::leave() {
    std::string s = mode_ == TermGraphics::Kitty ? kitty_delete(kImageId) : "";
    mode_ = TermGraphics::Braille;
    px_ = Indexed{};
    return s;
}

}  // namespace term
