#include "shell/process.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

void on_sigpipe(int) {}

}  // namespace

std::string own_executable() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return "";
    path.resize(static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path;
}

void exec_program(const std::string& path) {
    std::fflush(stdout);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    char* const argv[] = {const_cast<char*>(base.c_str()), nullptr};
    ::execv(path.c_str(), argv);
}

// A handler that does nothing rather than SIG_IGN: exec resets a handler, while an ignored SIGPIPE
// would stay ignored in the program the launcher starts.
void take_sigpipe() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_sigpipe;
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &sa, nullptr);
    // So is a file grown to the size limit (EFBIG)
    ::sigaction(SIGXFSZ, &sa, nullptr);
}
