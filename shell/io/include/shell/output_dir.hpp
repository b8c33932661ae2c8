// Checks made before the screen is taken over, so that a wrong path reads plainly on the terminal.
#pragma once

#include <string>

// Why pictures cannot be written into `dir` (it does not exist, is not a directory, or may not be
// written to), or "" when they can.
std::string output_dir_problem(const std::string& dir);
