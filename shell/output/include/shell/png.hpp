// PNG pictures of the plot screen.
#pragma once

#include <string>

#include "shell/screen.hpp"

// Writes the plot screen, each pixel as a scale x scale square; false if the file could not be written.
bool write_png(const PlotScreen& p, const std::string& path, int scale);
