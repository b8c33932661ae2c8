// Files for the terminal to read: the graphics query's pixel and the kitty pictures, where the
// terminal runs on this machine.
#pragma once

#include <string>
#include <string_view>

namespace term {

// A new file of `bytes` in the temporary directory ($TMPDIR where it is an absolute path, else /tmp),
// readable by its owner only, with "tty-graphics-protocol" in its name: a terminal deletes such a file
// once it has read it. Its path, or "" (and no file) where it could not be made and written whole.
std::string temp_graphics_file(std::string_view bytes);

// Removes the file at `path`, if it is there.
void remove_file(const std::string& path);

}  // namespace term
