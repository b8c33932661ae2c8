// The browser front-end: the renderer's pixels on the page's canvas, keys from the page, and waits
// that give the browser back its thread (Asyncify), so that an idle page costs nothing.
//
// The page (front.js) owns the canvas, the key queue, the keypad and the buttons; this side shows the
// machine and asks for keys:
// - a key is a number: a character as itself, an extended key as kExtended + its scan code;
// - the text screen blinks as in the window (the cursor every 8 frames of 70 Hz, blinking text every
//   16), so a wait on the text screen wakes for the next change of the picture; the plot screen and a
//   hidden page wait for a key alone;
// - "Выход" goes back to the launcher page, which is this edition's menu of programs;
// - an error stop shows its line, waits for a key and then lets the page offer a new start.
// The session transcript is the --log file, kept in the page's memory file system; the session file
// (--save) is kept there too, and the page keeps a copy in its local storage after every line, so
// that a reload or a closed tab can continue it (--open of that copy).
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "shell/run_main.hpp"
#include "shell/render.hpp"
#include "shell/session_file.hpp"
#include "shell/session_log.hpp"
#include "shell/transcript.hpp"
#include "shell/write_failure.hpp"

namespace {

constexpr int kExtended = 0x1000000;
constexpr double kCursorMs = 8 * 1000.0 / 70;
constexpr double kTextBlinkMs = 2 * kCursorMs;
// A computation that shows progress (show()) gives the browser a frame at least this often.
constexpr double kYieldMs = 50;
constexpr const char* kLogPath = "/session.log";
constexpr const char* kSessionPath = "/session.txt";

// clang-format off
EM_JS(void, js_present, (const std::uint8_t* rgba, int size, const char* text), {
    Module.front.present(HEAPU8.subarray(rgba, rgba + size), UTF8ToString(text));
});
EM_ASYNC_JS(int, js_wait_key, (int timeout_ms), {
    return await Module.front.waitKey(timeout_ms);
});
EM_ASYNC_JS(void, js_sleep, (int ms), {
    await new Promise((resolve) => setTimeout(resolve, ms));
});
EM_ASYNC_JS(void, js_launcher, (), {
    Module.front.launcher();
    await new Promise(() => {});
});
EM_JS(void, js_stopped, (const char* line), {
    Module.front.stopped(UTF8ToString(line));
});
EM_JS(void, js_flush_keys, (), {
    Module.front.flushKeys();
});
// The session the page asks to continue ("" for none), the copy it keeps, a notice beside the screen.
EM_JS(int, js_session_to_open, (), {
    Module.front.opening = new TextEncoder().encode(Module.front.sessionToOpen() || "");
    return Module.front.opening.length;
});
EM_JS(void, js_session_copy, (char* to), {
    HEAPU8.set(Module.front.opening, to);
    Module.front.opening = null;
});
EM_JS(void, js_keep_session, (const char* text), {
    Module.front.keepSession(UTF8ToString(text));
});
EM_JS(void, js_notice, (const char* text), {
    Module.front.notice(UTF8ToString(text));
});
// Tests ask for pictures that stand still: blinking text shown, no cursor.
EM_JS(int, js_still, (), {
    return Module.front.still ? 1 : 0;
});
// clang-format on

std::vector<std::uint8_t> rgba_of(const Image& img) {
    std::vector<std::uint8_t> out(4 * static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    for (std::size_t i = 0, j = 0; i < img.rgb.size(); i += 3, j += 4) {
        out[j] = img.rgb[i];
        out[j + 1] = img.rgb[i + 1];
        out[j + 2] = img.rgb[i + 2];
        out[j + 3] = 255;
    }
    return out;
}

class BrowserDevice final : public Device {
public:
    Key wait_key(const Machine& m) override {
        for (;;) {
            present(m);
            const int code = js_wait_key(next_change(m));
            last_yield_ = emscripten_get_now();
            if (code >= kExtended) return Key::ext(static_cast<std::uint8_t>(code - kExtended));
            if (code > 0) return Key::chr(static_cast<char32_t>(code));
        }
    }

    // Keys pressed meanwhile stay queued for the next key wait.
    void pause(const Machine& m, double seconds) override {
        present(m);
        if (!(seconds > 0)) return;
        const double end = emscripten_get_now() + std::min(seconds, 1e6) * 1000;
        for (double now = emscripten_get_now(); now < end; now = emscripten_get_now()) {
            double wait = end - now;
            if (const int change = next_change(m); change >= 0) wait = std::min(wait, double(change));
            js_sleep(static_cast<int>(wait) + 1);
            present(m);
        }
        last_yield_ = emscripten_get_now();
    }

    void show(const Machine& m) override {
        present(m);
        if (emscripten_get_now() - last_yield_ >= kYieldMs) {
            js_sleep(0);
            last_yield_ = emscripten_get_now();
        }
    }

    void exec(const Machine& m, const std::string&) override {
        present(m);
        ended_ = true;
        js_launcher();
    }

    void error_stop(const Machine& m) override {
        js_flush_keys();
        wait_key(m);
        ended_ = true;
        js_stopped(m.row_text(m.row).c_str());
    }

    // The picture of the screen as it stands: blinking text shown, no cursor (as the window's F12).
    const std::vector<std::uint8_t>& still() {
        still_ = rgba_of(render(model_));
        return still_;
    }
    // The session so far in the --log format; the page on the screen is its last page.
    std::string transcript() const {
        std::ifstream in(kLogPath, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // with the rows that have scrolled off it, as the log will write it
        if (!ended_) text += live_ != nullptr ? Transcript().page(*live_) : model_.page_text() + "\f\n";
        return text;
    }

private:
    void present(const Machine& m) {
        live_ = &m;
        if (!same_picture(m, model_)) {
            take_screen(model_, m);
            for (auto& row : pictures_)
                for (auto& p : row) p.reset();
            shown_ = nullptr;
        }
        const double t = emscripten_get_now();
        BlinkPhase phase;
        phase.text = static_cast<long long>(t / kTextBlinkMs) % 2 == 0;
        phase.cursor = m.mode == Mode::Text && static_cast<long long>(t / kCursorMs) % 2 == 0;
        if (still_only_) phase = BlinkPhase{};
        auto& picture = pictures_[phase.text][phase.cursor];
        if (!picture) picture = rgba_of(render(m, phase));
        if (&*picture == shown_) return;
        shown_ = &*picture;
        const std::string text = m.page_text();
        js_present(picture->data(), static_cast<int>(picture->size()), text.c_str());
    }

    // Milliseconds until the picture changes by itself; -1: it does not.
    int next_change(const Machine& m) const {
        if (m.mode != Mode::Text || still_only_) return -1;
        const double t = emscripten_get_now();
        return static_cast<int>(kCursorMs - std::fmod(t, kCursorMs)) + 1;
    }

    Machine model_;
    const Machine* live_ = nullptr;  // the program's machine, which outlives the device
    std::optional<std::vector<std::uint8_t>> pictures_[2][2];
    const std::vector<std::uint8_t>* shown_ = nullptr;
    std::vector<std::uint8_t> still_;
    double last_yield_ = 0;
    bool ended_ = false;
    const bool still_only_ = js_still() != 0;
};

BrowserDevice* g_device = nullptr;
std::string g_transcript;
std::string g_session;

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Hands the page a copy of the session file after each line written (it listens after the recorder).
class SessionKeeper final : public DialogueListener {
public:
    void calculator_started(int, std::string_view) override { keep(); }
    void entry(const Entry&) override { keep(); }
    void taken_back(int) override { keep(); }

private:
    static void keep() { js_keep_session(file_text(kSessionPath).c_str()); }
};

}  // namespace

extern "C" {
// For the page's buttons, called while the program waits.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_still_picture() {
    return g_device != nullptr ? g_device->still().data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* web_transcript() {
    g_transcript = g_device != nullptr ? g_device->transcript() : std::string();
    return g_transcript.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_session() {
    g_session = file_text(kSessionPath);
    return g_session.c_str();
}
}

int run_main(const Program& p, int, char**) {
    // Both stay when the program has ended: the page still saves the last picture and the transcript.
    static std::unique_ptr<Device> dev;
    static std::unique_ptr<Console> console;
    // --save always, --open of the session the page asks to continue
    static SessionFiles sessions;
    static SessionKeeper keeper;
    std::string open_path;
    if (const int size = js_session_to_open(); size > 0) {
        std::string text(static_cast<std::size_t>(size), '\0');
        js_session_copy(text.data());
        std::ofstream(kSessionPath, std::ios::binary) << text;
        open_path = kSessionPath;
    }
    if (sessions.prepare(p, open_path, kSessionPath) != 0 && !open_path.empty()) {
        // not a session of this program: a new one instead
        js_notice(sessions.said().c_str());
        sessions = SessionFiles();
        sessions.prepare(p, "", kSessionPath);
    } else if (!sessions.said().empty()) {
        js_notice(sessions.said().c_str());
    }
    auto browser = std::make_unique<BrowserDevice>();
    g_device = browser.get();
    dev = std::move(browser);
    const int log_fd = open_session_log(kLogPath);
    if (log_fd >= 0)
        dev = std::make_unique<SessionLog>(std::move(dev), log_fd, p.name, session_heading(p.name, std::time(nullptr)));
    console = std::make_unique<Console>(*dev);
    Console& con = *console;
    sessions.attach(con);
    con.listen(keeper);
    con.help_lines = {" Кнопки под экраном: картинка,", "  протокол, открыть и сохранить", "  сеанс"};
    int code = 0;
    std::optional<WriteFailed> failed;
    try {
        run_menu(con, p);
    } catch (const Fault& f) {
        code = f.code;
    } catch (const WriteFailed& f) {
        failed = f;  // the transcript, in the page's memory: nothing to show but the reason
    }
    if (failed) {
        js_stopped(write_failure_text(*failed).c_str());
        return kExitIoError;
    }
    // Outside the handler: the stop waits for a key, and the wait suspends the program.
    con.error_stop(code);
    return code;
}
