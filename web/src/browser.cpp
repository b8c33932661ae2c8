// The browser front-end: the renderer's pixels on the page's canvas, keys from the page, and waits
// that give the browser back its thread (Asyncify), so that an idle page costs nothing.
//
// The page (front.js) owns the canvas, the key queue, the keypad and the buttons; this side shows the
// machine and asks for keys:
// - a key is a number: a character as itself, an extended key as kExtended + its scan code;
// - the text screen blinks as in the window (the cursor every 8 frames of 70 Hz, blinking text every
//   16); while a key is awaited the page blinks it from the pictures of the blinking box in each
//   phase, so that a blink runs no program code; the plot screen, a screen with nothing blinking and
//   a hidden page wait for a key alone;
// - only the pixels that changed go to the canvas (a blink is the cursor's cell and the blinking
//   text), and nothing while the page is hidden: it is drawn when it is shown again;
// - "Выход" goes back to the launcher page, which is this edition's menu of programs;
// - an error stop shows its line, waits for a key and then lets the page offer a new start.
// The session transcript is the --log file, kept in the page's memory file system; the session file
// (--save) is kept there too, and the page keeps a copy in its local storage after every line, so
// that a reload or a closed tab can continue it (--open of that copy). The report and the results
// table are made, when asked for, from what a recorder has heard of the session.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "shell/options.hpp"
#include "shell/run_main.hpp"
#include "shell/blink.hpp"
#include "shell/render.hpp"
#include "shell/report.hpp"
#include "shell/session_file.hpp"
#include "shell/session_log.hpp"
#include "shell/transcript.hpp"
#include "shell/write_failure.hpp"

namespace {

constexpr int kExtended = 0x1000000;
// A computation that shows progress (show()) gives the browser a frame at least this often.
constexpr double kYieldMs = 50;
constexpr const char* kLogPath = "/session.log";
constexpr const char* kSessionPath = "/session.txt";

// clang-format off
// The pixels x..x+w-1, y..y+h-1 of the canvas; the reader's copy of the screen where `text` is not null.
EM_JS(void, js_present, (const std::uint8_t* rgba, int x, int y, int w, int h, const char* text), {
    Module.front.present(HEAPU8.subarray(rgba, rgba + 4 * w * h), x, y, w, h, text ? UTF8ToString(text) : null);
});
EM_JS(int, js_hidden, (), {
    return document.hidden ? 1 : 0;
});
EM_ASYNC_JS(int, js_wait_key, (int timeout_ms), {
    return await Module.front.waitKey(timeout_ms);
});
// As js_wait_key, the page blinking the screen meanwhile: `pictures`, four pointers to the pixels of
// the box in each phase; `same`, four phase numbers; `drawn`, the phase on the canvas. Then
// js_blink_drawn() tells the phase it left on the canvas.
EM_ASYNC_JS(int, js_wait_key_blinking, (const std::uint8_t* const* pictures, const int* same, int x, int y, int w, int h,
                                        int drawn, double cursor_ms), {
    const size = 4 * w * h;
    const rgba = [0, 1, 2, 3].map((k) => { const p = HEAPU32[(pictures >> 2) + k]; return HEAPU8.slice(p, p + size); });
    const phases = [0, 1, 2, 3].map((k) => HEAP32[(same >> 2) + k]);
    const blink = Module.front.blinkWhileWaiting(rgba, phases, x, y, w, h, drawn, cursor_ms);
    return await Module.front.waitKey(-1, blink);
});
EM_JS(int, js_blink_drawn, (), {
    return Module.front.blinkDrawn();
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

// The pixels of `box` as the canvas takes them, four bytes a pixel.
void rgba_of(const Image& img, const PixelBox& box, std::vector<std::uint8_t>& out) {
    out.resize(4 * static_cast<std::size_t>(box.x1 - box.x0) * static_cast<std::size_t>(box.y1 - box.y0));
    std::size_t j = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        const std::uint8_t* p = img.rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                                      static_cast<std::size_t>(box.x0));
        for (int x = box.x0; x < box.x1; ++x, p += 3, j += 4) {
            out[j] = p[0];
            out[j + 1] = p[1];
            out[j + 2] = p[2];
            out[j + 3] = 255;
        }
    }
}

std::vector<std::uint8_t> rgba_of(const Image& img) {
    std::vector<std::uint8_t> out;
    rgba_of(img, PixelBox{0, 0, img.width, img.height}, out);
    return out;
}

class BrowserDevice final : public Device {
public:
    Key wait_key(const Machine& m) override {
        for (;;) {
            present(m);
            const int code = blinks_on_page(m) ? wait_key_blinking(m) : js_wait_key(next_change(m));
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
        still_ = rgba_of(render(pictures_.screen()));
        return still_;
    }
    // The session so far in the --log format; the page on the screen is its last page.
    std::string transcript() const {
        std::ifstream in(kLogPath, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // with the rows that have scrolled off it, as the log will write it
        if (!ended_) text += live_ != nullptr ? Transcript().page(*live_) : pictures_.screen().page_text() + "\f\n";
        return text;
    }

private:
    void present(const Machine& m) {
        live_ = &m;
        if (js_hidden() != 0) return;  // drawn when the page is shown again
        const BlinkPhase phase = still_only_ ? BlinkPhase{} : blink_phase_at(emscripten_get_now(), m.mode == Mode::Text);
        const Image& picture = pictures_.picture(m, phase);
        presented_ = phase;
        const PixelBox box = drawn_ ? changed_box(picture, shown_) : PixelBox{0, 0, picture.width, picture.height};
        if (box.empty()) return;
        shown_ = picture;
        drawn_ = true;
        rgba_of(picture, box, rgba_);
        std::string text = m.page_text();
        const bool new_text = text != text_;
        if (new_text) text_ = std::move(text);
        js_present(rgba_.data(), box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, new_text ? text_.c_str() : nullptr);
    }

    // The page blinks the text screen itself while a key is awaited: no program code runs for a blink.
    bool blinks_on_page(const Machine& m) const { return m.mode == Mode::Text && !still_only_ && js_hidden() == 0; }

    int wait_key_blinking(const Machine& m) {
        // phase k: text shown = k / 2, cursor shown = k % 2
        const Image* pictures[4];
        for (int k = 0; k < 4; ++k) pictures[k] = &pictures_.picture(m, BlinkPhase{k / 2 != 0, k % 2 != 0});
        PixelBox box;
        for (int k = 1; k < 4; ++k) box = united(box, changed_box(*pictures[k], *pictures[0]));
        if (box.empty()) return js_wait_key(-1);  // nothing on this screen blinks
        int same[4];
        for (int k = 0; k < 4; ++k) {
            same[k] = k;
            for (int j = 0; j < k && same[k] == k; ++j)
                if (changed_box(*pictures[k], *pictures[j]).empty()) same[k] = j;
        }
        const int drawn = same[2 * int(presented_.text) + int(presented_.cursor)];
        const std::uint8_t* rgba[4];
        for (int k = 0; k < 4; ++k) {
            rgba_of(*pictures[k], box, blink_rgba_[k]);
            rgba[k] = blink_rgba_[k].data();
        }
        const int code = js_wait_key_blinking(rgba, same, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, drawn,
                                              kCursorBlinkMs);
        // the picture the page left on the canvas; pictures_ still holds this screen's
        shown_ = pictures_.picture(m, BlinkPhase{js_blink_drawn() / 2 != 0, js_blink_drawn() % 2 != 0});
        return code;
    }

    static PixelBox united(const PixelBox& a, const PixelBox& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        return PixelBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }

    // Milliseconds until the picture changes by itself; -1: it does not.
    int next_change(const Machine& m) const {
        if (m.mode != Mode::Text || still_only_) return -1;
        return ms_to_next_blink(emscripten_get_now());
    }

    BlinkPictures pictures_;
    std::vector<std::uint8_t> blink_rgba_[4];  // the blinking box in each phase, while a key is awaited
    const Machine* live_ = nullptr;  // the program's machine, which outlives the device
    Image shown_;                    // the picture on the canvas
    BlinkPhase presented_;           // its phase
    bool drawn_ = false;
    std::vector<std::uint8_t> rgba_;
    std::string text_;               // the reader's copy as last sent
    std::vector<std::uint8_t> still_;
    double last_yield_ = 0;
    bool ended_ = false;
    const bool still_only_ = js_still() != 0;
};

BrowserDevice* g_device = nullptr;
std::string g_transcript;
SessionRecord g_record;
Recorder g_recorder{g_record};
std::string g_report;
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
// The same as --report and --results would write now.
EMSCRIPTEN_KEEPALIVE const char* web_report() {
    g_report = report_html(g_recorder.so_far(), {});
    return g_report.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_results() {
    g_report = results_csv(g_recorder.so_far(), {});
    return g_report.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_session() {
    g_session = file_text(kSessionPath);
    return g_session.c_str();
}
}

namespace {

// The page's front-end: its device logs the session into the page's memory, and it stays with the
// console when the program has ended, for the page's buttons.
class BrowserFrontEnd final : public FrontEnd {
public:
    std::unique_ptr<Device> open(const Program& p, const Options&, bool& pipe, int&) override {
        pipe = false;
        // --save always, --open of the session the page asks to continue
        std::string open_path;
        if (const int size = js_session_to_open(); size > 0) {
            std::string text(static_cast<std::size_t>(size), '\0');
            js_session_copy(text.data());
            std::ofstream(kSessionPath, std::ios::binary) << text;
            open_path = kSessionPath;
        }
        if (sessions_.prepare(p, open_path, kSessionPath) != 0 && !open_path.empty()) {
            // not a session of this program: a new one instead
            js_notice(sessions_.said().c_str());
            sessions_ = SessionFiles();
            sessions_.prepare(p, "", kSessionPath);
        } else if (!sessions_.said().empty()) {
            js_notice(sessions_.said().c_str());
        }
        auto browser = std::make_unique<BrowserDevice>();
        g_device = browser.get();
        std::unique_ptr<Device> dev = std::move(browser);
        const int log_fd = open_session_log(kLogPath);
        if (log_fd >= 0)
            dev = std::make_unique<SessionLog>(std::move(dev), log_fd, p.name, session_heading(p.name, std::time(nullptr)));
        // what the page's report and results buttons are made from
        g_record.program = std::string(p.name);
        const std::string version = version_text(p.name);
        g_record.version = version.substr(0, version.find('\n'));
        g_record.when = local_date_time();
        return with_recorder(std::move(dev), g_recorder);
    }
    void attach(Console& con) override {
        g_recorder.watch(con.machine());
        con.listen(g_recorder);
        sessions_.attach(con);
        con.listen(keeper_);
        con.help_lines = {" Кнопки под экраном: картинка,", "  протокол, отчёт, результаты,", "  открыть и сохранить сеанс"};
    }
    void ended(std::unique_ptr<Console>& con, std::unique_ptr<Device>& dev) override {
        console_ = std::move(con);
        device_ = std::move(dev);
    }
    // The transcript is in the page's memory: nothing to show but the reason.
    void write_failed(const Program&, const std::string& why) override { js_stopped(why.c_str()); }

private:
    SessionFiles sessions_;
    SessionKeeper keeper_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Device> device_;
};

}  // namespace

FrontEnd& front_end() {
    static BrowserFrontEnd front;
    return front;
}
