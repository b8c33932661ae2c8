#include "temp_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace term {

std::string temp_graphics_file(std::string_view bytes) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string path = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    path += "/tty-graphics-protocol-XXXXXX";
    // O_CREAT | O_EXCL, mode 0600: never a file that was there before, nor one another user can read
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return "";
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0) at += static_cast<std::size_t>(n);
        else ok = n < 0 && errno == EINTR;
    }
    if (::close(fd) != 0) ok = false;
    if (ok) return path;
    ::unlink(path.c_str());
    return "";
}

void remove_file(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());  // ENOENT: the terminal has deleted it
}

}  // namespace term
