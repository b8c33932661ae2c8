#include "shell/write_failure.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "shell/messages.hpp"

bool write_fully(int fd, std::string_view bytes, std::size_t* written) {
    std::size_t done = 0;
    if (written != nullptr) *written = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;  // a write that takes nothing and says nothing: the device is full
            return false;
        }
        done += static_cast<std::size_t>(n);
        if (written != nullptr) *written = done;
    }
    return true;
}

std::string write_failure_text(const WriteFailed& f) {
    // Put together in the user's character set: it may be told after the front-end has set another.
    const UserCharset charset;
    const std::string why = std::strerror(f.error != 0 ? f.error : EIO);
    // one whole line for each file, so that a translation can word it as its language needs
    std::string text;
    switch (f.file) {
        case WriteFailed::File::StandardOutput:
            text = format_message(tr("cannot write to standard output: %s"), {why});
            break;
        case WriteFailed::File::Log:
            text = f.path.empty() ? format_message(tr("cannot write to the log file: %s"), {why})
                                  : format_message(tr("cannot write to the log file '%s': %s"), {f.path, why});
            break;
        case WriteFailed::File::Picture:
            text = format_message(tr("cannot write to the picture '%s': %s"), {f.path, why});
            break;
        case WriteFailed::File::Report:
            text = format_message(tr("cannot write to the report file '%s': %s"), {f.path, why});
            break;
        case WriteFailed::File::Session:
            text = format_message(tr("cannot write to the session file '%s': %s"), {f.path, why});
            break;
    }
    return text;
}
