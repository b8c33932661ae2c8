// The program: the command line, the front-end it chooses, the menu shell, and how the session ends
// (the error stop, the end of input, a failed write).
#pragma once

#include "shell/menu.hpp"

int run_main(const Program& p, int argc, char** argv);
