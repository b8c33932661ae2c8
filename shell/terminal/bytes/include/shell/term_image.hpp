// The plot as an image on terminals that show them: the picture at a whole scale, sixel and kitty
// bytes, and the image on the screen with what it takes to change it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/screen.hpp"
#include "shell/term_modes.hpp"

namespace term {

// A picture of at most 256 colours: one palette index a pixel, row by row from the top.
struct Indexed {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // RGB
    std::vector<std::uint8_t> px;
    std::uint8_t at(int x, int y) const {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The renderer's plot picture with each plot pixel as a scale x scale square (1-16).
Indexed plot_picture(const Machine& m, int scale);

// The largest whole scale (at most 16) at which the 320x200 plot fits the plot page's 80x25 cells of
// `cell_w` x `cell_h` pixels, or the `rows` x `cols` of a smaller terminal; 0 where it does not fit.
// Cells of unknown size (0) take the picture at 1 where the terminal has the 80x25.
int image_scale(int cell_w, int cell_h, int rows, int cols);

// `p` as one sixel image in which only the pixel rows from `y0` to `y1` (exclusive) are painted, every
// pixel of them; the rest is "transparent" and leaves what the terminal shows. The palette in percent.
std::string sixel_image(const Indexed& p, int y0, int y1);
inline std::string sixel_image(const Indexed& p) { return sixel_image(p, 0, p.height); }
// The same with only the pixels whose colour differs from `before` (a picture of the same size) painted
// (all where `before` is nullptr).
std::string sixel_changes(const Indexed& p, int y0, int y1, const Indexed* before);

// Standard base64 with padding.
std::string base64(std::string_view in);
// `p` as a PNG (palette colour type), for the kitty protocol; palette entry `transparent` (if not -1)
// fully transparent.
std::string png_bytes(const Indexed& p, int transparent = -1);
// Where a terminal reads our files (it said so): keeps a picture's PNG in a new temporary file, which
// the terminal deletes once it has read it, and gives the file's absolute path; "" where it could not.
using PictureStore = std::function<std::string(std::string_view png)>;

// Transmits and shows image `id` at the cursor, the cursor staying where it is, with no answer from
// the terminal: the PNG in base64 chunks of 4096 bytes. `keys`: more of them for the placement
// ("X=3,Y=5,z=2,"), each with its comma.
std::string kitty_image(const Indexed& p, int id, std::string_view keys = "", int transparent = -1);
// The same for a PNG; with a `store` that keeps it, one escape naming its temporary file (t=t).
std::string kitty_png(std::string_view png, int id, std::string_view keys = "", const PictureStore* store = nullptr);
// Deletes image `id` and its placements.
std::string kitty_delete(int id);

// The one image the plot page shows, at the top-left cell, and the bytes that change it. Each batch
// saves the cursor first and puts it back last.
class ShownImage {
public:
    // The bytes that show `p` in `mode` (Sixel or Kitty) where the picture shown is the one before:
    // nothing for the same picture; for a picture of the same size only what changed: in sixel the
    // changed pixels of the rows that changed (the others are left as they are), in kitty a picture of
    // the changed rectangle, its unchanged pixels transparent, placed over the one shown (where the
    // cell size `cell_w` x `cell_h` is known, and where that costs less than a whole picture; at most
    // kMaxPatches over one whole picture). Kitty pictures go through `store` where it keeps them, the
    // choice between a whole picture and a changed rectangle the same either way.
    std::string show(Indexed p, TermGraphics mode, int cell_w = 0, int cell_h = 0, const PictureStore* store = nullptr);
    // The bytes that take the image away: kitty's are deleted; sixel pixels stay until their cells are
    // written again, which is the caller's to do.
    std::string leave();
    // Sixel or Kitty while an image shows, else Braille.
    TermGraphics mode() const { return mode_; }
    bool showing() const { return mode_ == TermGraphics::Sixel || mode_ == TermGraphics::Kitty; }
    // The screen was cleared: the next picture goes whole.
    void cleared() { px_ = Indexed{}; }

    // At most this many kitty pictures over the whole one.
    static constexpr int kMaxPatches = 64;

private:
    std::string kitty_deletes() const;
    TermGraphics mode_ = TermGraphics::Braille;
    Indexed px_;
    int patches_ = 0;  // kitty pictures placed over the whole one
};

// The one image's kitty number.
constexpr int kImageId = 1;

}  // namespace term
