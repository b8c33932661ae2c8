#include "tty.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

namespace term::tty {

namespace {

bool codeset_is_utf8() {
    const char* cs = ::nl_langinfo(CODESET);
    return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// Appends terminfo string `cap` to `out`, dropping "$<...>" padding.
void add_cap(std::string& out, const char* cap) {
    char* s = ::tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    for (; *s != '\0'; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end != nullptr) {
                s = const_cast<char*>(end);
                continue;
            }
        }
        out += *s;
    }
}

}  // namespace

void use_utf8() {
    std::setlocale(LC_CTYPE, "");
    if (codeset_is_utf8()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && codeset_is_utf8()) return;
    }
}

bool Streams::open(int in_fd, int out_fd) {
    const int o = ::fcntl(out_fd, F_DUPFD_CLOEXEC, 3);
    const int i = ::fcntl(in_fd, F_DUPFD_CLOEXEC, 3);
    out = o >= 0 ? ::fdopen(o, "w") : nullptr;
    in = i >= 0 ? ::fdopen(i, "r") : nullptr;
    int key_pipe[2] = {-1, -1};
    if (out != nullptr && in != nullptr && ::pipe2(key_pipe, O_CLOEXEC) == 0) {
        keys = ::fdopen(key_pipe[0], "r");
        keys_w = key_pipe[1];
        if (keys == nullptr) ::close(key_pipe[0]);
    }
    if (out != nullptr && in != nullptr && keys != nullptr) return true;
    const int err = errno;
    if (out == nullptr && o >= 0) ::close(o);
    if (in == nullptr && i >= 0) ::close(i);
    errno = err;
    return false;
}

void Streams::close() {
    if (out != nullptr) std::fclose(out);
    if (in != nullptr) std::fclose(in);
    if (keys != nullptr) std::fclose(keys);
    if (keys_w >= 0) ::close(keys_w);
    out = in = keys = nullptr;
    keys_w = -1;
}

std::string term_name(const char* term) {
    if (term == nullptr) term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

void program_modes(int tty) {
    ::cbreak();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(25);
    // Keys typed after a Ctrl-Z stay queued for after the continue (the line discipline would flush
    // what it holds); curses keeps this in its program modes.
    termios modes{};
    if (::tcgetattr(tty, &modes) == 0) {
        modes.c_lflag |= NOFLSH;
        ::tcsetattr(tty, TCSANOW, &modes);
        ::def_prog_mode();
    }
}

std::string reset_bytes() {
    std::string reset;
    for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) add_cap(reset, cap);
    return reset;
}

}  // namespace term::tty
