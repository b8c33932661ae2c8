// The pipe front-end: keys from standard input bytes, every page written to standard output.
#pragma once

#include <memory>
#include <string>

#include "shell/device.hpp"

struct PipeOptions {
    std::string png_dir;  // where every page is also written as PNG ("" for none)
};

std::unique_ptr<Device> make_pipe_device(const PipeOptions& options, int in_fd = 0, int out_fd = 1);
// The page written at the end of input.
void pipe_last_page(Device& pipe, const Machine& m);
