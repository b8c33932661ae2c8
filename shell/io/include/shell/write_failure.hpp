// Output that did not arrive. A page, log entry or picture that cannot be written ends the program:
// the front-end is restored, one line on standard error says which file and why, and the status is
// kExitIoError. Nothing more is written to that file.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kExitIoError = 74;  // EX_IOERR

struct WriteFailed {
    enum class File { StandardOutput, Log, Picture, Report, Session };
    File file;
    // of the log, the picture, the report or the session file; "" for a log whose name is not known
    std::string path;
    int error = 0;     // errno
};

// Writes all of `bytes` to `fd`, again after EINTR; false with errno set if some could not be written.
// `written`, where given, is how many were.
bool write_fully(int fd, std::string_view bytes, std::size_t* written = nullptr);

// The message line, without the program name: "cannot write to standard output: Broken pipe".
std::string write_failure_text(const WriteFailed& f);
