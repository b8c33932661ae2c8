// This process among others: the program it is, the program that replaces it, the signals of
// writes that fail.
#pragma once

#include <string>

// The running executable's path (symbolic links resolved), or "" if it cannot be read. A program
// replaced while it runs (an upgrade) reads as "PATH (deleted)": the one now at that path is as good.
std::string own_executable();

// Replaces this process with the program at `path`, argv[0] its file name, once standard output is
// flushed. Returns only when that cannot be done, errno saying why.
void exec_program(const std::string& path);

// A reader that has gone away shows as EPIPE at the write that failed, reported like any other
// failed write.
void take_sigpipe();
