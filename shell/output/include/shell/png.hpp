// PNG pictures: one writer for every picture the programs make (files beside a log or in --png's
// folder, screenshots, the terminal's kitty images). A picture of few colours is written as a palette
// of the bits it needs (4 for the 16 text colours, 2 for a plot's four), which is what keeps a
// page of the machine at a few kilobytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/render.hpp"
#include "shell/screen.hpp"

// The PNG of a picture of palette indices (row by row from the top, at most 256 entries, each RGB);
// "" if it cannot be made. Entry `transparent` (if any) is see-through: a patch laid over a picture.
std::string encode_png(int width, int height, const std::vector<std::uint32_t>& palette,
                       const std::vector<std::uint8_t>& px, int transparent = -1);
// The PNG of an RGB picture: as a palette where it has at most 256 colours, as RGB otherwise.
std::string encode_png(const Image& image);

// Writes PNG bytes to a file; false, errno saying why, if the file could not be written.
bool write_png_file(const std::string& png, const std::string& path);

// Writes the plot screen, each pixel as a scale x scale square; false if the file could not be written.
bool write_png(const PlotScreen& p, const std::string& path, int scale);
