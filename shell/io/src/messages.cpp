#include "shell/messages.hpp"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "shell/process.hpp"

// cmake/translations.cmake sets these from the install directories; the defaults serve builds of
// the sources outside it.
#ifndef MESSAGES_DOMAIN
#define MESSAGES_DOMAIN "course-design"
#endif
#ifndef LOCALE_DIR
#define LOCALE_DIR "/usr/local/share/locale"
#endif
#ifndef LOCALE_DIR_FROM_BIN
#define LOCALE_DIR_FROM_BIN "../share/locale"
#endif

#ifdef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

// The browser edition's catalogues are in its memory file system (web/CMakeLists.txt).
#define EMBEDDED_LOCALE_DIR "/locale"

// gettext reads a catalogue through the C library's __map_file. Emscripten's maps files with an mmap
// that does not give back what musl's gettext expects of it (the first translated message faults),
// so here the file is read into memory instead: the catalogue stays for the program's life, as a
// mapping would.
extern "C" const unsigned char* __map_file(const char* path, std::size_t* size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    unsigned char* data = end > 0 && ::lseek(fd, 0, SEEK_SET) == 0
                              ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(end)))
                              : nullptr;
    std::size_t got = 0;
    while (data != nullptr && got < static_cast<std::size_t>(end)) {
        const ssize_t n = ::read(fd, data + got, static_cast<std::size_t>(end) - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (data == nullptr || got != static_cast<std::size_t>(end)) {
        std::free(data);
        return nullptr;
    }
    *size = got;
    return data;
}
#endif

#ifndef __EMSCRIPTEN__
namespace {

// The catalogues beside the program (the build tree, or an installation moved to another prefix),
// else where the installation put them.
std::string locale_dir() {
    if (const std::string exe = own_executable(); !exe.empty()) {
        const std::filesystem::path beside = std::filesystem::path(exe).parent_path() / LOCALE_DIR_FROM_BIN;
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) return beside.lexically_normal().string();
    }
    return LOCALE_DIR;
}

}  // namespace
#endif

void init_messages() {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
#ifdef __EMSCRIPTEN__
    ::bindtextdomain(MESSAGES_DOMAIN, EMBEDDED_LOCALE_DIR);
#else
    ::bindtextdomain(MESSAGES_DOMAIN, locale_dir().c_str());
#endif
}

void messages_done() { std::setlocale(LC_CTYPE, "C"); }

UserCharset::UserCharset() {
    if (const char* now = std::setlocale(LC_CTYPE, nullptr)) saved_ = now;
    std::setlocale(LC_CTYPE, "");
}

UserCharset::~UserCharset() { std::setlocale(LC_CTYPE, saved_.c_str()); }

const char* tr(const char* msgid) { return ::dgettext(MESSAGES_DOMAIN, msgid); }

std::string format_message(std::string_view fmt, std::initializer_list<std::string_view> args) {
    std::string out;
    std::size_t next = 0;  // the argument of the next plain "%s"
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 == fmt.size()) {
            out += fmt[i];
            continue;
        }
        if (fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1, n = 0;
        while (j < fmt.size() && j < i + 3 && fmt[j] >= '0' && fmt[j] <= '9')
            n = n * 10 + static_cast<std::size_t>(fmt[j++] - '0');
        const bool positional = n > 0 && j < fmt.size() && fmt[j] == '$';
        if (positional) ++j;
        else j = i + 1;
        const std::size_t index = positional ? n - 1 : next;
        if (j < fmt.size() && fmt[j] == 's' && index < args.size()) {
            out += shown_text(args.begin()[index]);
            if (!positional) ++next;
            i = j;
            continue;
        }
        out += fmt[i];
    }
    return out;
}

std::string shown_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case 0x1B: out += "\\e"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += '?';  // a C1 control in UTF-8: CSI and OSC to a terminal that takes them
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
