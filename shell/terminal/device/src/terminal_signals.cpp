#include "terminal_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <cstddef>
#include <cstring>
#include <vector>

namespace term::signals {

namespace {

// ---- what the handlers may touch

volatile sig_atomic_t g_busy = 0;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_end = 0;        // a signal that ends the program, noted while busy
volatile sig_atomic_t g_stop = 0;       // a stop, noted while busy
volatile sig_atomic_t g_continued = 0;  // stopped and continued while computing
int g_wake[2] = {-1, -1};               // self-pipe: wakes the wait when a signal is noted
int g_out = -1;
int g_tty = -1;
termios g_saved{};
bool g_have_saved = false;
char g_reset[512];
std::size_t g_reset_len = 0;
char g_remove[4096];
volatile sig_atomic_t g_have_remove = 0;

// Signals whose default action ends the program, other than the faults below. SIGPIPE and SIGXFSZ
// are not among them: each comes with a write, which then fails and is reported as a failed write.
constexpr int kEndSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGIO, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults of the program itself: restored, then the signal ends it as it would have (with a core).
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP, SIGSYS};

struct Saved {
    int sig;
    struct sigaction old;
};
std::vector<Saved> g_installed;

void restore_terminal() {
    if (!g_active) return;
    g_active = 0;
    if (g_reset_len > 0) {
        const ssize_t n = ::write(g_out, g_reset, g_reset_len);
        (void)n;
    }
    if (g_have_saved) ::tcsetattr(g_tty, TCSANOW, &g_saved);
}

void remove_file() {
    if (g_have_remove) ::unlink(g_remove);
}

void wake() {
    const int saved_errno = errno;
    const ssize_t n = ::write(g_wake[1], "s", 1);
    (void)n;
    errno = saved_errno;
}

void on_end_signal(int sig) {
    if (!g_busy) {
        restore_terminal();
        remove_file();
        ::_exit(128 + sig);
    }
    if (g_end == 0) g_end = sig;
    wake();
}

void on_crash(int sig) {
    restore_terminal();
    remove_file();
    // SA_RESETHAND has put back the default action: the re-raised signal ends the program on return.
    ::raise(sig);
}

void on_write_signal(int) {}

// The default action of SIGTSTP, from inside its handler or outside: stops here until SIGCONT.
void stop_here() {
    struct sigaction dfl {}, ours {};
    sigemptyset(&dfl.sa_mask);
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &dfl, &ours);
    sigset_t tstp, old;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, &old);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

void on_stop(int) {
    if (g_busy) {
        g_stop = 1;
        wake();
        return;
    }
    const int saved_errno = errno;
    const bool had_terminal = g_active != 0;
    restore_terminal();
    stop_here();
    if (had_terminal) g_continued = 1;
    errno = saved_errno;
}

// Continued after a stop that was not ours (SIGSTOP): whoever had the terminal meanwhile may have
// changed its modes and screen, so the next picture takes it again from the start.
void on_continue(int) {
    if (!g_active) return;
    g_continued = 1;
    wake();
}

void take(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {}, old {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN && handler != on_crash) return;  // nohup and the like
    ::sigaction(sig, &sa, nullptr);
    g_installed.push_back({sig, old});
}

}  // namespace

void save_modes(int tty, int out) {
    g_tty = tty;
    g_out = out;
    g_have_saved = ::tcgetattr(tty, &g_saved) == 0;
}

void set_reset(std::string_view bytes) {
    g_reset_len = std::min(bytes.size(), sizeof g_reset);
    std::memcpy(g_reset, bytes.data(), g_reset_len);
}

void set_remove(std::string_view path) {
    g_have_remove = 0;
    if (path.empty() || path.size() >= sizeof g_remove) return;
    std::memcpy(g_remove, path.data(), path.size());
    g_remove[path.size()] = '\0';
    g_have_remove = 1;
}

void set_active(bool on) { g_active = on ? 1 : 0; }

bool set_busy(bool on) {
    const bool was = g_busy != 0;
    g_busy = on ? 1 : 0;
    return was;
}

bool install() {
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_end = 0;
    g_stop = 0;
    g_continued = 0;
    // no SA_RESTART: a wait returns to look at what was noted
    for (int sig : kEndSignals) take(sig, on_end_signal, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take(sig, on_end_signal, 0);
    take(SIGTSTP, on_stop, 0);
    take(SIGCONT, on_continue, SA_RESTART);
    // a write to a closed pipe or beyond the file size limit fails with EPIPE or EFBIG instead
    take(SIGPIPE, on_write_signal, SA_RESTART);
    take(SIGXFSZ, on_write_signal, SA_RESTART);
    // a stack of its own, so that a stack overflow is restored from too
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    const bool on_stack = ::sigaltstack(&ss, nullptr) == 0;
    for (int sig : kCrashSignals) take(sig, on_crash, SA_RESETHAND | (on_stack ? SA_ONSTACK : 0));
    return true;
}

void uninstall() {
    for (auto it = g_installed.rbegin(); it != g_installed.rend(); ++it) ::sigaction(it->sig, &it->old, nullptr);
    g_installed.clear();
    if (g_wake[0] >= 0) ::close(g_wake[0]);
    if (g_wake[1] >= 0) ::close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
}

int wake_fd() { return g_wake[0]; }

void drain_wake() {
    char buf[16];
    while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

bool noted() { return g_end != 0 || g_stop != 0; }

int pending_end() { return g_end; }

bool take_stop() {
    if (!g_stop) return false;
    g_stop = 0;
    return true;
}

bool continued() { return g_continued != 0; }

bool take_continued() {
    if (!g_continued) return false;
    g_continued = 0;
    return true;
}

void sleep(double seconds) {
    seconds = std::min(seconds, 1e6);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    const bool was = set_busy(true);
    while (::nanosleep(&ts, &ts) == -1 && errno == EINTR && !noted()) {
    }
    set_busy(was);
}

void stop_process() { stop_here(); }

}  // namespace term::signals
