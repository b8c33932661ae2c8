// --window in the terminal programs. They link no windowing library: the window front-end is a
// program of its own, NAME-window in the directory of the running executable, which takes the same
// arguments. --window replaces this process with it, argv[0] kept (the window's title and messages
// name the program as it was called); make_window_device() returns only when that cannot be done.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "shell/messages.hpp"
#include "shell/process.hpp"
#include "shell/window.hpp"

namespace {

// Why there is no window, put into words by window_error() in the language and character set in
// force when it is told: its "%s" are the window program and strerror(err).
struct Unavailable {
    const char* text = N_("is not available in this build");
    std::string window;
    int err = 0;
};
Unavailable g_error;

// This process's arguments, argv[0] included, as the kernel keeps them.
std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\0', at);
        args.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return args;
}

}  // namespace

std::unique_ptr<Device> make_window_device() {
    const std::string self = own_executable();
    std::vector<std::string> args = own_arguments();
    if (self.empty() || args.empty()) {
        g_error = {N_("is not available: the program's own path cannot be read from /proc"), "", 0};
        return nullptr;
    }
    const std::string window = self + "-window";
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(window.c_str(), argv.data());
    const int e = errno;
    if (e == ENOENT)
        g_error = {N_("is not available in this build: there is no %s (the window front-end is built where SDL2 "
                      "is installed)"),
                   window, 0};
    else
        g_error = {N_("is not available: cannot start %s: %s"), window, e};
    return nullptr;
}

std::string window_error() {
    return format_message(tr(g_error.text), {g_error.window, std::strerror(g_error.err)});
}
