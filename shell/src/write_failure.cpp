#include "shell/write_failure.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool write_fully(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;  // a write that takes nothing and says nothing: the device is full
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string write_failure_text(const WriteFailed& f) {
    return "cannot write to " + f.file + ": " + std::strerror(f.error != 0 ? f.error : EIO);
}
