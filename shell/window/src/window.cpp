#include "shell/window.hpp"

#if HAVE_SDL2

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <optional>

#include "shell/blink.hpp"
#include "shell/page_pictures.hpp"
#include "shell/process.hpp"
#include "shell/render.hpp"
#include "shell/scrollback.hpp"
#include "shell/write_failure.hpp"

namespace {

std::string g_error = "is not available in this build";

#if defined(SDL_VIDEO_DRIVER_X11)
// A window destroyed by another client (xdotool windowclose, a session that ends) is gone before SDL
// hears of it, and the requests SDL still makes about it fail; Xlib's own handler would end the
// program with status 1. Such a failure only says that the window was closed.
Window g_x_window = 0;
XErrorHandler g_x_previous = nullptr;
bool g_window_gone = false;

int on_x_error(Display* d, XErrorEvent* e) {
    if (g_x_window != 0 && e->resourceid == g_x_window) {
        g_window_gone = true;
        return 0;
    }
    return g_x_previous != nullptr ? g_x_previous(d, e) : 0;
}

// libX11 is loaded by SDL, not linked to the program: its handler is set where it is there.
void watch_x_window(SDL_Window* win) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetErrorHandler"))) {
        g_x_window = info.info.x11.window;
        g_window_gone = false;
        const XErrorHandler before = set(on_x_error);
        if (before != on_x_error) g_x_previous = before;
    }
    ::dlclose(x11);
}
bool window_gone() { return g_window_gone; }
#else
void watch_x_window(SDL_Window*) {}
bool window_gone() { return false; }
#endif

// A key that is not a character: cursor and editing keys, function keys, and the keypad's with
// Num Lock off (with it on, the keypad types digits).
std::optional<Key> extended_key(const SDL_Keysym& k) {
    const bool num = (k.mod & KMOD_NUM) != 0;
    switch (k.scancode) {
        case SDL_SCANCODE_UP: return keys::Up;
        case SDL_SCANCODE_DOWN: return keys::Down;
        case SDL_SCANCODE_LEFT: return keys::Left;
        case SDL_SCANCODE_RIGHT: return keys::Right;
        case SDL_SCANCODE_HOME: return keys::Home;
        case SDL_SCANCODE_END: return keys::End;
        case SDL_SCANCODE_PAGEUP: return keys::PgUp;
        case SDL_SCANCODE_PAGEDOWN: return keys::PgDn;
        case SDL_SCANCODE_INSERT: return keys::Insert;
        case SDL_SCANCODE_DELETE: return keys::Delete;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: case SDL_SCANCODE_KP_ENTER: return keys::Enter;
        case SDL_SCANCODE_ESCAPE: return keys::Esc;
        case SDL_SCANCODE_BACKSPACE: return keys::Backspace;
        case SDL_SCANCODE_TAB: return (k.mod & KMOD_SHIFT) ? Key::ext(15) : keys::Tab;
        default: break;
    }
    if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F11)
        return keys::F(k.scancode - SDL_SCANCODE_F1 + 1);
    if (num) return std::nullopt;
    switch (k.scancode) {
        case SDL_SCANCODE_KP_8: return keys::Up;
        case SDL_SCANCODE_KP_2: return keys::Down;
        case SDL_SCANCODE_KP_4: return keys::Left;
        case SDL_SCANCODE_KP_6: return keys::Right;
        case SDL_SCANCODE_KP_7: return keys::Home;
        case SDL_SCANCODE_KP_1: return keys::End;
        case SDL_SCANCODE_KP_9: return keys::PgUp;
        case SDL_SCANCODE_KP_3: return keys::PgDn;
        case SDL_SCANCODE_KP_0: return keys::Insert;
        case SDL_SCANCODE_KP_PERIOD: return keys::Delete;
        case SDL_SCANCODE_KP_5: return Key::ext(76);
        default: return std::nullopt;
    }
}

// screen-YYYYMMDD-HHMMSS-mmm.png, local time: the names sort by time.
std::string screenshot_name() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    char name[64];
    std::snprintf(name, sizeof name, "screen-%s-%03ld", stamp, ts.tv_nsec / 1000000);
    std::string path = std::string(name) + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n) path = std::string(name) + "-" + std::to_string(n) + ".png";
    return path;
}

class WindowDevice final : public Device {
public:
    ~WindowDevice() override { close(); }

    bool open();

    Key wait_key(const Machine& m) override;
    void pause(const Machine& m, double seconds) override;
    void show(const Machine& m) override;
    void exec(const Machine& m, const std::string& path) override;
    void error_stop(const Machine& m) override;

private:
    void close();
    void present(const Machine& m);
    // Draws the pixels x0..x1-1, y0..y1-1 of `picture` scaled into the window surface.
    void draw(SDL_Surface* surface, const Image& picture, int x0, int y0, int x1, int y1);
    // Milliseconds until the picture of `m` next changes by itself; -1: it does not.
    int next_change(const Machine& m) const;
    void handle(const SDL_Event& e, const Machine& m);
    void screenshot(const Machine& m);
    void copy_text(const Machine& m);
    [[noreturn]] void closed();
    // Waits up to `ms` (-1: for ever) for an event and handles it; a window closed meanwhile ends
    // the program, or with `stopping`, only the wait: true then.
    bool next_event(const Machine& m, int ms, bool stopping = false);

    // Where the picture goes in a surface of w x h: at 4:3, as the screens were drawn for (the plot
    // screen's pixels 5 wide and 6 high where the window is large enough), or with square pixels.
    struct Placement {
        int x, y, w, h;
        int left(int px) const { return x + px * w / kImageW; }
        int top(int py) const { return y + py * h / kImageH; }
    };
    Placement place(int w, int h) const;
    bool square_ = false;  // Ctrl-Shift-A switches

    SDL_Window* win_ = nullptr;
    BlinkPictures pictures_;  // the screen last shown, in its blink phases
    Image shown_;          // the picture in the window
    bool valid_ = false;   // false: the whole window needs drawing, whatever shown_ says
    int surface_w_ = 0, surface_h_ = 0;
    std::deque<Key> keys_;    // keys pressed and not yet taken
    bool closing_ = false;    // the window was closed: no more requests about it
    Scrollback scrollback_;
};

bool WindowDevice::open() {
    if (win_ != nullptr) return true;
    // SIGINT and SIGTERM keep their own meaning: SDL would turn them into a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's pixels are written directly: no 3D device just to copy a picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // With no display SDL falls back on drivers whose windows nobody sees, unless asked for them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        g_error = "cannot open a window: no display could be reached (DISPLAY, WAYLAND_DISPLAY)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    // The largest whole scale that leaves room for the window's frame on the desktop.
    // At 4:3: 640x480 times that scale, so that the picture keeps its size whichever way it is shown.
    int scale = 1;
    SDL_Rect desk{};
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0)
        scale = std::max(1, std::min(desk.w / kImageW, (desk.h - 64) / (kImageW * 3 / 4)));
    win_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kImageW * scale, kImageW * 3 / 4 * scale, SDL_WINDOW_RESIZABLE);
    if (win_ == nullptr) {
        g_error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(win_, kImageW, kImageH);
    watch_x_window(win_);
    SDL_StartTextInput();
    valid_ = false;
    return true;
}

void WindowDevice::close() {
    if (win_ == nullptr) return;
    if (closing_ || window_gone()) {
        win_ = nullptr;  // the connection goes with the process
        return;
    }
    SDL_DestroyWindow(win_);
    win_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void WindowDevice::closed() {
    // The window is already going: no more requests to the display server, whose answer about a
    // window it has just removed (BadWindow) would end the program through Xlib with status 1.
    std::exit(128 + SIGTERM);
}

// The picture goes straight into the window's own pixels, scaled by the largest whole number that
// fits and centred; a change of the picture (a blink, a typed character) redraws only the rectangle
// that changed.
void WindowDevice::present(const Machine& live) {
    if (!open()) return;
    const Machine& m = scrollback_.view(live);
    const BlinkPhase phase =
        blink_phase_at(static_cast<double>(SDL_GetTicks64()), m.mode == Mode::Text && scrollback_.offset() == 0);
    const Image* picture = &pictures_.picture(m, phase);

    SDL_Surface* surface = SDL_GetWindowSurface(win_);
    if (surface == nullptr) return;
    if (surface->w != surface_w_ || surface->h != surface_h_) valid_ = false;  // resized meanwhile
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    int x0 = 0, y0 = 0, x1 = kImageW, y1 = kImageH;
    if (valid_) {
        const PixelBox box = changed_box(*picture, shown_);
        if (box.empty()) return;
        x0 = box.x0;
        y0 = box.y0;
        x1 = box.x1;
        y1 = box.y1;
    } else {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    draw(surface, *picture, x0, y0, x1, y1);
    shown_ = *picture;
    if (valid_) {
        const Placement at = place(surface->w, surface->h);
        const SDL_Rect r{at.left(x0), at.top(y0), at.left(x1) - at.left(x0), at.top(y1) - at.top(y0)};
        SDL_UpdateWindowSurfaceRects(win_, &r, 1);
    } else {
        SDL_UpdateWindowSurface(win_);
        valid_ = true;
    }
}

WindowDevice::Placement WindowDevice::place(int w, int h) const {
    if (square_) {
        const int s = std::max(1, std::min(w / kImageW, h / kImageH));
        return {(w - s * kImageW) / 2, (h - s * kImageH) / 2, s * kImageW, s * kImageH};
    }
    // 1600x1200 and its multiples give every plot pixel 5x6 window pixels; in between, the largest
    // 4:3 rectangle, each picture pixel a whole number of window pixels by nearest neighbour.
    int pw, ph;
    if (const int n = std::min(w / 1600, h / 1200); n >= 1) {
        pw = 1600 * n;
        ph = 1200 * n;
    } else {
        pw = std::max(4, std::min(w, h * 4 / 3) / 4 * 4);
        ph = pw * 3 / 4;
    }
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void WindowDevice::draw(SDL_Surface* surface, const Image& picture, int x0, int y0, int x1, int y1) {
    const Placement at = place(surface->w, surface->h);
    // one rectangle for each run of equal colour along a row
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1;) {
            const std::uint32_t rgb = picture.at(x, y);
            int end = x + 1;
            while (end < x1 && picture.at(end, y) == rgb) ++end;
            SDL_Rect r{at.left(x), at.top(y), at.left(end) - at.left(x), at.top(y + 1) - at.top(y)};
            SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                                                 static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb)));
            x = end;
        }
    }
}

int WindowDevice::next_change(const Machine& m) const {
    // The plot screen has neither a cursor nor blinking; on the text screen, blinking text changes
    // with every second change of the cursor.
    if (m.mode != Mode::Text) return -1;
    return ms_to_next_blink(static_cast<double>(SDL_GetTicks64()));
}

void WindowDevice::handle(const SDL_Event& e, const Machine& m) {
    switch (e.type) {
        case SDL_QUIT:
            closing_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closing_ = true; break;
                case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED:
                    valid_ = false;  // draw it all again
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& pressed = e.key.keysym;
            const bool shift = (pressed.mod & KMOD_SHIFT) != 0, ctrl = (pressed.mod & KMOD_CTRL) != 0;
            if (pressed.scancode == SDL_SCANCODE_F12) {
                if (!e.key.repeat) screenshot(m);
            } else if (ctrl && shift && pressed.sym == SDLK_c) {
                if (!e.key.repeat) copy_text(m);
            } else if (ctrl && shift && pressed.sym == SDLK_a) {
                if (!e.key.repeat) {
                    square_ = !square_;
                    valid_ = false;  // drawn again at the next present
                }
            } else if (shift && pressed.scancode == SDL_SCANCODE_PAGEUP) {
                keys_.push_back(scroll_keys::PageBack);
            } else if (shift && pressed.scancode == SDL_SCANCODE_PAGEDOWN) {
                keys_.push_back(scroll_keys::PageForward);
            } else if (auto k = extended_key(e.key.keysym)) {
                keys_.push_back(*k);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (y != 0) keys_.push_back(y > 0 ? scroll_keys::WheelBack : scroll_keys::WheelForward);
            break;
        }
        case SDL_TEXTINPUT:
            for (char32_t c : from_utf8(e.text.text))
                if (c >= 0x20 && c != 0x7F) keys_.push_back(Key::chr(c));
            break;
        default:
            break;
    }
}

void WindowDevice::screenshot(const Machine& m) {
    const std::string path = screenshot_name();
    if (put_picture(render(m), path, false)) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, path.c_str());
    else std::fprintf(stderr, "%s: cannot write %s\n", program_invocation_short_name, path.c_str());
}

// The text of the picture in the window, as terminals copy it: one line a row, trailing blanks
// and blank rows at the end left out.
void WindowDevice::copy_text(const Machine& m) {
    const std::string text = screen_text(scrollback_.view(m));
    if (SDL_SetClipboardText(text.c_str()) != 0)
        std::fprintf(stderr, "%s: cannot copy the screen: %s\n", program_invocation_short_name, SDL_GetError());
}

Key WindowDevice::wait_key(const Machine& m) {
    for (;;) {
        if (!keys_.empty()) {
            const Key k = keys_.front();
            keys_.pop_front();
            const bool back = scrollback_.offset() > 0;
            if (scrollback_.handle(m, k)) continue;
            if (back) present(m);  // the screen itself again before the key is handled
            return k;
        }
        present(m);
        next_event(m, next_change(m));
    }
}

bool WindowDevice::next_event(const Machine& m, int ms, bool stopping) {
    SDL_Event e;
    if (!window_gone() && (ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms))) handle(e, m);
    if (window_gone()) closing_ = true;
    if (closing_ && !stopping) closed();
    return closing_;
}

void WindowDevice::pause(const Machine& m, double seconds) {
    present(m);
    if (!(seconds > 0)) return;
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::min(seconds, 1e6) * 1000);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        int wait = static_cast<int>(end - now);
        if (const int change = next_change(m); change >= 0) wait = std::min(wait, change);
        next_event(m, wait);
        present(m);
    }
}

void WindowDevice::show(const Machine& m) {
    present(m);
    SDL_Event e;
    while (win_ != nullptr && SDL_PollEvent(&e)) handle(e, m);
    if (closing_ || window_gone()) closed();
}

void WindowDevice::exec(const Machine&, const std::string& path) {
    close();
    exec_program(path);
    // Not started: the window opens again with the next picture.
}

// The error line goes to standard output and stays in the window, which a desktop user may be the
// only one to see, until a key or the close of the window; the program then ends with its status.
void WindowDevice::error_stop(const Machine& m) {
    const std::string line = m.row_text(m.row) + "\n";
    std::fflush(stdout);
    write_fully(1, line);
    keys_.clear();  // typed ahead: not meant for the error line
    for (;;) {
        present(m);  // after a launcher that could not start, the window opens again
        if (win_ == nullptr) return;
        while (!keys_.empty()) {
            const Key k = keys_.front();
            keys_.pop_front();
            if (!scrollback_.handle(m, k)) return;  // the view of what scrolled off stays at hand
        }
        if (next_event(m, next_change(m), true)) return;
    }
}

}  // namespace

// Under the leak checker: what SDL's system libraries keep until the process ends is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

std::unique_ptr<Device> make_window_device() {
    auto dev = std::make_unique<WindowDevice>();
    if (!dev->open()) return nullptr;
    return dev;
}

#else  // a build without SDL2

std::unique_ptr<Device> make_window_device() { return nullptr; }

#endif

std::string window_error() {
#if HAVE_SDL2
    return g_error;
#else
    return "is not available in this build";
#endif
}
