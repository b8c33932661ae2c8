/*
 * Readies the locale, descriptors and input modes for curses and collects the bytes that undo its
 * screen. Streams::open() supplies the output stream and the key pipe that new_screen() hands to
 * newterm; program_modes() and reset_bytes() work on the current curses screen, so they come after
 * it. A name that new_screen() leaves in `stood_in` waits there until tell_stand_in() prints and
 * clears it.
 */
#include "tty.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "shell/messages.hpp"
#include "shell/term_detect.hpp"
#include "shell/write_failure.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace term::tty {

namespace {

bool codeset_is_utf8() {
    const char* cs = ::nl_langinfo(CODESET);
    return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// Appends terminfo string `cap` to `out`, dropping "$<...>" padding.
void add_cap(std::string& out, const char* cap) {
    char* s = ::tigetstr(cap);
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; either adds nothing.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    for (; *s != '\0'; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end != nullptr) {
                // The loop's ++s then steps past the '>': "ab$<5>c" gives "abc". A "$<" that is
                // never closed is copied as it stands.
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
        // A locale can exist under such a name, so its codeset is checked too. If none fits, the
        // last setting that succeeded stays.
        if (std::setlocale(LC_CTYPE, name) != nullptr && codeset_is_utf8()) return;
    }
}

bool Streams::open(int in_fd, int out_fd) {
    // Copies are numbered from 3 up, so they never land on a closed standard descriptor, and a
    // program started by exec does not inherit them.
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
    // Closing may change errno. Streams that did open stay in the members for close() to release.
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
    // Cleared, so that a second close() does nothing.
    out = in = keys = nullptr;
    keys_w = -1;
}

std::string term_name(const char* term) {
    if (term == nullptr) term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

SCREEN* new_screen(const char* term, const std::string& name, const Streams& io, std::string& stood_in) {
#if defined(__SANITIZE_ADDRESS__)
    // For a type the terminfo database does not know, newterm keeps memory that nothing can give
    // back; the program ends right after.
    __lsan_disable();
#endif
    SCREEN* screen = ::newterm(term, io.out, io.keys);
    if (screen == nullptr && xterm_like(name)) {
        screen = ::newterm(kXtermFallback, io.out, io.keys);
        if (screen != nullptr) stood_in = name;
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return screen;
}

void tell_stand_in(std::string& stood_in) {
    if (stood_in.empty()) return;
    // in the user's character set
    std::string ctype = "C";
    // Copied, because the next setlocale() may overwrite the string it returned.
    if (const char* now = std::setlocale(LC_CTYPE, nullptr)) ctype = now;
    std::setlocale(LC_CTYPE, "");
    const std::string line = format_message(tr("%s: TERM=%s is not known here; shown as xterm-256color\n"),
                                            {program_invocation_short_name, stood_in});
    std::setlocale(LC_CTYPE, ctype.c_str());
    write_fully(2, line);
    stood_in.clear();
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
    // Where `tty` is no terminal, this step is skipped.
    if (::tcgetattr(tty, &modes) == 0) {
        modes.c_lflag |= NOFLSH;
        ::tcsetattr(tty, TCSANOW, &modes);
        ::def_prog_mode();
    }
}

std::string reset_bytes() {
    std::string reset;
    // rmcup comes last, so the other resets go out before the switch to the main screen.
    for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) add_cap(reset, cap);
    return reset;
}

}  // namespace term::tty
