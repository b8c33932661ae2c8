// What the braille and the half-block frames of a plot share: its colours, and where its text grid
// goes in a frame of fewer rows.
#pragma once

#include <cstdint>

#include "shell/term_frame.hpp"

namespace term {

struct PlotColours {
    std::uint8_t bg;
    std::uint8_t text[4];
    bool drawn[4];
    explicit PlotColours(const PlotScreen& p) {
        bg = static_cast<std::uint8_t>(plot_colour(p, 0) & 15);
        for (int c = 0; c < 4; ++c) {
            text[c] = static_cast<std::uint8_t>(plot_colour(p, c) & 15);
            // a drawing colour that equals the background is as invisible as the background itself
            drawn[c] = c != 0 && text[c] != bg;
        }
    }
};

// The first pixel row of band `i` of `bands` over the plot's 200 (the last band ends at 200).
constexpr int band_top(int i, int bands) { return i * kPlotH / bands; }

// The characters of the 40-column text grid, each in the first of its two columns, in the frame row
// of `rows` that holds the middle of its pixels; where two text rows share a frame row, the upper
// one's characters stay.
void put_text_grid(const Machine& m, const PlotColours& pc, Frame& f, int rows);

}  // namespace term
