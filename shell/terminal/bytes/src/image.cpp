#include "shell/term_image.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace term {

namespace {

// The rectangle of the pixels whose colour differs between `a` and `b` (of one size): x0, y0, x1, y1
// (exclusive); x0 == x1 where none does.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1; }
};

Box changes(const Indexed& a, const Indexed& b) {
    Box box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.palette[a.at(x, y)] != b.palette[b.at(x, y)]) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    if (box.x1 == 0) return Box{};
    return box;
}

}  // namespace

std::string ShownImage::kitty_deletes() const {
    std::string s;
    for (int i = 0; i <= patches_; ++i) s += kitty_delete(kImageId + i);
    return s;
}

std::string ShownImage::show(Indexed p, TermGraphics mode, int cell_w, int cell_h, const PictureStore* store) {
    const bool same_size = mode_ == mode && p.width == px_.width && p.height == px_.height && !px_.px.empty();
    const Box box = same_size ? changes(p, px_) : Box{0, 0, p.width, p.height};
    if (same_size && box.empty()) return "";
    std::string s = "\x1b" "7";
    if (mode == TermGraphics::Kitty) {
        // the choice by what each costs in the escapes; then through the store where there is one
        std::string patch, patch_png, patch_at, patch_keys;
        const std::string whole_png = png_bytes(p);
        const std::string whole = "\x1b[1;1H" + kitty_png(whole_png, kImageId);
        if (same_size && cell_w > 0 && cell_h > 0 && patches_ < kMaxPatches) {
            // the changed rectangle, the rest of it transparent, in a palette of the colours it has
            Indexed r;
            r.width = box.x1 - box.x0;
            r.height = box.y1 - box.y0;
            r.palette = {0};  // 0: transparent
            std::vector<int> index(p.palette.size(), -1);
            r.px.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) {
                    const std::uint8_t c = p.at(x, y);
                    if (px_.palette[px_.at(x, y)] == p.palette[c]) {
                        r.px.push_back(0);
                        continue;
                    }
                    if (index[c] < 0) {
                        index[c] = static_cast<int>(r.palette.size());
                        r.palette.push_back(p.palette[c]);
                    }
                    r.px.push_back(static_cast<std::uint8_t>(index[c]));
                }
            patch_keys = "X=" + std::to_string(box.x0 % cell_w) + ",Y=" + std::to_string(box.y0 % cell_h) +
                         ",z=" + std::to_string(patches_ + 1) + ",";
            patch_at = "\x1b[" + std::to_string(box.y0 / cell_h + 1) + ";" + std::to_string(box.x0 / cell_w + 1) + "H";
            patch_png = png_bytes(r, 0);
            patch = patch_at + kitty_png(patch_png, kImageId + patches_ + 1, patch_keys);
            if (patch.size() >= whole.size() || r.palette.size() > 256) patch.clear();
        }
        if (!patch.empty()) {
            s += store != nullptr ? patch_at + kitty_png(patch_png, kImageId + patches_ + 1, patch_keys, store) : patch;
            ++patches_;
        } else {
            if (mode_ == mode) s += kitty_deletes();
            s += store != nullptr ? "\x1b[1;1H" + kitty_png(whole_png, kImageId, "", store) : whole;
            patches_ = 0;
        }
    } else {
        // ?80 (sixel display mode): the image at the top-left, the screen not scrolled even where the
        // image reaches the last row; ?8452 for terminals without it: the cursor beside the image,
        // not below it.
        s += "\x1b[?80h\x1b[?8452h\x1b[1;1H" + sixel_changes(p, box.y0, box.y1, same_size ? &px_ : nullptr) +
             "\x1b[?8452l\x1b[?80l";
    }
    s += "\x1b" "8";
    mode_ = mode;
    px_ = std::move(p);
    return s;
}

std::string ShownImage::leave() {
    std::string s = mode_ == TermGraphics::Kitty ? kitty_deletes() : "";
    mode_ = TermGraphics::Braille;
    px_ = Indexed{};
    patches_ = 0;
    return s;
}

}  // namespace term
