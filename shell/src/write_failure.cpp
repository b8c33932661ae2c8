#include "shell/write_failure.hpp"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <string_view>

#include "shell/messages.hpp"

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

namespace {

// The files a WriteFailed names, each with its whole line, so that a translation can word it as its
// language needs; "%s" in `file` is the name the file goes by.
struct Wording {
    const char* file;
    const char* line;
};
constexpr Wording kWordings[] = {
    {"standard output", N_("cannot write to standard output: %s")},
    {"the log file", N_("cannot write to the log file: %s")},
    {"the log file '%s'", N_("cannot write to the log file '%s': %s")},
    {"the picture '%s'", N_("cannot write to the picture '%s': %s")},
};

// The name in `file` where it has the form of `pattern` ("%s" at most once), or nullopt.
std::optional<std::string_view> name_in(std::string_view file, std::string_view pattern) {
    const std::size_t at = pattern.find("%s");
    if (at == std::string_view::npos) return file == pattern ? std::optional<std::string_view>("") : std::nullopt;
    const std::string_view before = pattern.substr(0, at), after = pattern.substr(at + 2);
    if (file.size() < before.size() + after.size() || !file.starts_with(before) || !file.ends_with(after))
        return std::nullopt;
    return file.substr(before.size(), file.size() - before.size() - after.size());
}

}  // namespace

std::string write_failure_text(const WriteFailed& f) {
    // Put together in the user's character set: it may be told after the front-end has set another.
    std::string saved = "C";
    if (const char* now = std::setlocale(LC_CTYPE, nullptr)) saved = now;
    std::setlocale(LC_CTYPE, "");
    const std::string why = std::strerror(f.error != 0 ? f.error : EIO);
    std::string text;
    for (const Wording& w : kWordings) {
        const std::optional<std::string_view> name = name_in(f.file, w.file);
        if (!name) continue;
        text = std::string_view(w.file).find("%s") == std::string_view::npos
                   ? format_message(tr(w.line), {why})
                   : format_message(tr(w.line), {*name, why});
        break;
    }
    if (text.empty()) text = format_message(tr("cannot write to %s: %s"), {f.file, why});
    std::setlocale(LC_CTYPE, saved.c_str());
    return text;
}
