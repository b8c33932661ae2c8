// The plot page as an image (sixel or kitty) where the terminal shows them and the picture fits it at
// a whole scale.
#pragma once

#include <string>
#include <utility>

#include "shell/term_detect.hpp"
#include "shell/term_image.hpp"
#include "temp_file.hpp"

namespace term {

class PlotImages {
public:
    // `out_fd`: the terminal, asked for its size in pixels where it did not answer; `fallback`: the
    // character plot where an image does not fit.
    void start(int out_fd, TermGraphics fallback) {
        out_fd_ = out_fd;
        fallback_ = fallback;
    }
    // How the plot page shows on `rows` x `cols` with what the terminal said.
    TermGraphics mode(const TerminalReport& r, TermGraphics detected, int rows, int cols) const;
    // The bytes that show the plot of `m` in `mode` (Sixel or Kitty) over what was shown: kitty
    // pictures in temporary files where the terminal reads ours.
    std::string show(const Machine& m, TermGraphics mode, const TerminalReport& r, int rows, int cols);
    ShownImage& shown() { return shown_; }

private:
    std::pair<int, int> cell_size(const TerminalReport& r, int rows, int cols) const;
    int scale(const TerminalReport& r, int rows, int cols) const;
    int out_fd_ = -1;
    TermGraphics fallback_ = TermGraphics::Braille;
    ShownImage shown_;
    PictureStore files_ = [](std::string_view png) { return temp_graphics_file(png); };
};

}  // namespace term
