#include "shell/messages.hpp"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#ifndef MESSAGES_DOMAIN
#error "MESSAGES_DOMAIN, LOCALE_DIR and LOCALE_DIR_FROM_BIN come from cmake/translations.cmake"
#endif

namespace {

// The catalogues beside the program (the build tree, or an installation moved to another prefix),
// else where the installation put them.
std::string locale_dir() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const std::filesystem::path beside =
            std::filesystem::path(std::string(exe, static_cast<std::size_t>(n))).parent_path() /
            LOCALE_DIR_FROM_BIN;
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) return beside.lexically_normal().string();
    }
    return LOCALE_DIR;
}

}  // namespace

void init_messages() {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    ::bindtextdomain(MESSAGES_DOMAIN, locale_dir().c_str());
}

void messages_done() { std::setlocale(LC_CTYPE, "C"); }

const char* tr(const char* msgid) { return ::dgettext(MESSAGES_DOMAIN, msgid); }
